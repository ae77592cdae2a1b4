// What the field's elements and bonuses and the collected bonuses reach in the running level: its
// collected list, its action queue, its particle group, its tip anchor cells and the counters that
// firing bonuses and spells raise. The level controller implements it and registers itself for its
// lifetime; with none registered (no level runs) elements still answer their events, and what they
// would show or record is dropped.
#pragma once

#include <memory>
#include <string>

#include "play/field_event.h"

class TFxEffect;
class TSprite;

// Indexes of the tip anchor cells: the cell where one of the kind first appeared in the level.
enum TipAnchor : int {
    kTipAnchorBox = 0,
    kTipAnchorStone,
    kTipAnchorLock,
    kTipAnchorCoin,
    kTipAnchorBomb,
    kTipAnchorColorDestroyer,
    kTipAnchorColorChanger,
    kTipAnchorMultiplier,
    kTipAnchorCount
};
constexpr int kTipAnchorNone = -1000;  // both coordinates of an unset anchor

class TLevelHost {
public:
    virtual ~TLevelHost() = default;

    // A collected element's screen point and kind, for the collection's scoring and flights.
    virtual void AddToCollected(float x, float y, int kind) = 0;
    // One effect-driven sprite action on the level's action queue; it owns both.
    virtual void AddFxSpriteAction(std::unique_ptr<TFxEffect> effect, std::unique_ptr<TSprite> sprite) = 0;
    // A particle system of the level's particle group, updated automatically.
    virtual void AddParticles(const std::string& name, int x, int y) = 0;
    virtual CellPos& TipAnchorCell(TipAnchor which) = 0;

    // A field bonus fired: one more for the turn's count.
    virtual void AddBonusInTurn() = 0;
    // The mana multiplier becomes the larger of itself and the factor.
    virtual void RaiseMultiplier(int factor) = 0;
    // n gems fly from the screen point to the gem counter and are added when they arrive.
    virtual void CoinFly(float x, float y, int n) = 0;
    // A collected bonus was fired in this level.
    virtual void SetCollectedBonusUsed() = 0;
};

void LevelHost_Set(TLevelHost* host);
TLevelHost* LevelHost_Get();

// The anchor becomes (x, y) when it is still unset.
void LevelHost_MarkTipAnchor(TipAnchor which, int x, int y);
