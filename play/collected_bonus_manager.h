// The collected-bonus manager as level play reaches it: set up per level, fed the points of each
// collection, armed, disarmed and fired by the player, updated and drawn each play frame, and
// the source of the hover wobble of the group under the cursor.
//
// The collected bonuses themselves (the spells a player earns) are not part of this build yet, so
// the manager never holds one: points are taken and dropped, arming finds nothing to arm, nothing
// is ever armed or at work and the panel stays empty. Only the four hover effects run, and the
// saved game carries the totals the manager keeps.
#pragma once

#include <cstdint>

class LuaValue;
class TBinaryReader;
class TBinaryWriter;

// A cell's extra draw offsets, scales and angle (degrees), added with TCell::AddTransform.
struct CellTransform {
    float dx = 0;
    float dy = 0;
    float hscale = 1.0f;
    float vscale = 1.0f;
    float angle = 0;
};

constexpr int kHoverEffects = 4;
constexpr int kCollectedBonusKinds = 6;  // kinds 0 to 5
constexpr int kCollectedBonusMaxLevel = 2;
constexpr std::int32_t kNoCollectedBonus = -1;  // no kind chosen, no bonus held

// The saved fields, in the file's order.
struct CollectedBonusSave {
    std::int32_t total = 0;                       // points toward the next grant
    std::int32_t kind = kNoCollectedBonus;        // the chosen kind
    std::int32_t previousKind = kNoCollectedBonus;
    std::int32_t level = kNoCollectedBonus;       // of the held bonus
};

namespace CollectedBonusManager {

// Made once with the level screen, released with it.
void LoadResources();
void Release();
// A level starts with no points and no bonus.
void Init(const LuaValue& level);

// The number of elements of a collection.
void AddPoints(int n);
void Arm();
void Disarm();
// Fires the armed bonus at the cell.
void Apply(int x, int y);

// Once per play frame, after the cells' transforms were reset.
void Update();
void Render();

bool IsArmed();
bool IsWorking();
// A bonus is held and not at work.
bool IsHeldIdle();
// The held idle bonus's level, -1 when none.
int GetHeldLevel();

// Hover effect number (x + y * field width) mod 4.
CellTransform HoverTransform(int x, int y);

// The points total, the kind, the previous kind and the held bonus's level (-1: none held).
void Save(TBinaryWriter& out);
// Reads and checks the fields: points not below 0, kinds -1 to 5, a level -1 to 2 and a held
// bonus only of a chosen kind. False, with the reader marked failed and a log line, otherwise.
bool Read(TBinaryReader& in, CollectedBonusSave& save);
// Nothing armed or at work; the totals as saved. A saved held bonus can't be made again while
// the bonuses are not in the build: the manager stays empty-handed.
void Apply(const CollectedBonusSave& save);
bool Load(TBinaryReader& in);

}  // namespace CollectedBonusManager
