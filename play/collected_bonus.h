// Collected bonuses: the spells the player earns by collecting and fires at a cell. Each acts on
// the square around its target whose half-width grows with its level (0 to 2). The field kinds
// work through field events and let the field fall a while later; the moving kinds lift the
// movable elements of the square, fly them to the target and back into the cells shuffled or
// sorted. While lifted, their cells hold a stand-in that nothing falls through, is refilled over
// or destroys, so an element can't be lost between lifting and putting back.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "play/field_event.h"

class TElement;
class TFxEffect;
class TSprite;

// The kind numbers of getCollecteBonus.
enum CollectedBonusKind : int {
    kSpellShuffle = 0,
    kSpellTotalDestroyer = 1,
    kSpellSorter = 2,
    kSpellColorDestroyer = 3,
    kSpellStoneDestroyer = 4,
    kSpellColorChanger = 5,
};
constexpr int kSpellLevels = 3;

class TCollectedBonus {
public:
    // Reads `radius` of the kind's table in the game's `collected_bonus`; the icon by name.
    TCollectedBonus(const char* key, const char* icon);
    virtual ~TCollectedBonus();
    TCollectedBonus(const TCollectedBonus&) = delete;
    TCollectedBonus& operator=(const TCollectedBonus&) = delete;

    // Whether cell (cx, cy) is in the area when the target is (tx, ty).
    virtual bool Affects(int tx, int ty, int cx, int cy) const = 0;
    virtual bool CanApply(int x, int y) const = 0;
    virtual void Apply(int x, int y) = 0;
    // One frame of work after firing; true when it is done.
    virtual bool Update() = 0;
    // What the bonus shows while at work.
    virtual void Render() {}

    // Clamped to 0..2.
    void AddLevel(int n);
    int GetLevel() const { return level_; }
    int GetRadius() const { return radius_[static_cast<size_t>(level_)]; }
    void RenderIcon(float x, float y, float angle, float hscale, float vscale);

protected:
    // Chebyshev distance at most the current radius.
    bool InSquare(int tx, int ty, int cx, int cy) const;
    const char* Key() const { return key_; }

private:
    const char* key_;
    int level_ = 0;
    std::unique_ptr<TSprite> icon_;
    std::array<int, kSpellLevels> radius_{};
};

// The kinds that act through field events, then let the field fall after `time_to_work` ms.
class TFieldSpell : public TCollectedBonus {
public:
    TFieldSpell(const char* key, const char* icon, const char* sound);
    void Apply(int x, int y) override;
    bool Update() override;

protected:
    // Posts the kind's events for a target (x, y); Apply flushes them.
    virtual void Post(int x, int y) = 0;

private:
    const char* sound_;
    int timeToWork_ = 0;
};

// Any cell of the field is a target; every cell of the square it affects is destroyed.
class TFieldDestroyer : public TFieldSpell {
public:
    using TFieldSpell::TFieldSpell;
    bool CanApply(int x, int y) const override;

protected:
    void Post(int x, int y) override;
};

class TCollectedBonusTotalDestroyer : public TFieldDestroyer {
public:
    TCollectedBonusTotalDestroyer();
    bool Affects(int tx, int ty, int cx, int cy) const override;
};

// Only what has no colour: boxes take a hit, stones break.
class TCollectedBonusStoneDestroyer : public TFieldDestroyer {
public:
    TCollectedBonusStoneDestroyer();
    bool Affects(int tx, int ty, int cx, int cy) const override;
};

// The target's colour in the square; what lies next to the destroyed cells gets a neighbour hit.
class TCollectedBonusColorDestroyer : public TFieldSpell {
public:
    TCollectedBonusColorDestroyer();
    bool Affects(int tx, int ty, int cx, int cy) const override;
    bool CanApply(int x, int y) const override;

protected:
    void Post(int x, int y) override;
};

// Each coloured cell of the square takes the next colour present on the field, the last the first.
class TCollectedBonusColorChanger : public TFieldSpell {
public:
    TCollectedBonusColorChanger();
    bool Affects(int tx, int ty, int cx, int cy) const override;
    bool CanApply(int x, int y) const override;

protected:
    void Post(int x, int y) override;
};

// Lifts the square's movable elements, flies them to the target, rearranges and flies them back.
class TMovingSpell : public TCollectedBonus {
public:
    TMovingSpell(const char* key, const char* icon, const char* soundFormat);
    // A spell destroyed at work puts its elements back where it took them, if their stand-ins are
    // still there.
    ~TMovingSpell() override;

    bool Affects(int tx, int ty, int cx, int cy) const override;
    bool CanApply(int x, int y) const override;
    void Apply(int x, int y) override;
    bool Update() override;
    void Render() override;

    int GetPhase() const { return phase_; }
    const std::vector<CellPos>& GetCells() const { return cells_; }
    const std::vector<std::unique_ptr<TElement>>& GetLifted() const { return lifted_; }

protected:
    // Pairs the lifted elements with the cells they will go back to, index by index.
    virtual void Arrange() = 0;

    std::vector<std::unique_ptr<TElement>> lifted_;
    std::vector<CellPos> cells_;

private:
    // Every effect one step; true when all are over.
    bool StepEffects();
    void PutBack();

    const char* soundFormat_;
    std::vector<std::unique_ptr<TFxEffect>> effects_;
    std::vector<TElement*> standIns_;  // owned by the cells they hold
    int phase_ = 0;
};

class TCollectedBonusShuffle : public TMovingSpell {
public:
    TCollectedBonusShuffle();

protected:
    void Arrange() override;
};

class TCollectedBonusSorter : public TMovingSpell {
public:
    TCollectedBonusSorter();

protected:
    void Arrange() override;
};

// A new bonus of the kind at level 0; none, logged, for a kind outside 0 to 5.
std::unique_ptr<TCollectedBonus> getCollecteBonus(int kind);
