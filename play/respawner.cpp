/*
 * Keeps two weighted lotteries, one for field elements and one for bonuses, built from one
 * template. Loading a level turns its Lua tables into entries with a cycle of strategies. A draw
 * picks an entry by current weight and hands its item to a factory, while ticks wear down the
 * entries' timers and swap in the next strategy's weight. The namespace functions are thin
 * wrappers over these shared lotteries, and an adapter object offers both as the refill source.
 */
#include "play/respawner.h"

#include <string>
#include <utility>

#include "engine/log.h"
#include "engine/timing.h"
#include "play/bonus.h"
#include "play/element_factory.h"
#include "play/elements.h"
#include "shell/lua_file.h"
#include "shell/weighted_random.h"

namespace {

constexpr const char* kTag = "RESPAWNER";

// One lottery: its entries in the level data's order and one chooser weight per entry.
template <class Item>
class Lottery {
public:
    explicit Lottery(const char* name) : name_(name) {}

    void Clear() {
        records_.clear();
        chooser_.Clear();
        emptyReported_ = false;
    }

    // The record and its chooser slot are added together, and an entry left out adds neither, so
    // an index picked by the chooser is also an index into the records.
    void Add(const Item& item, const std::vector<RespawnStrategy>& strategies) {
        if (strategies.empty()) {
            LOG_Print(LOG_WARNING, kTag, "Add", "%s entry %i has no strategies, left out", name_,
                      static_cast<int>(records_.size()) + 1);
            return;
        }
        Record record{item, strategies};
        // An entry starts in its first strategy; with a range of 3 to 6 the timer begins at 3, 4
        // or 5.
        record.timer = RND_Range(strategies[0].min_duration, strategies[0].max_duration);
        record.slot = chooser_.Add(strategies[0].weight);
        records_.push_back(std::move(record));
    }

    void Tick(int n) {
        for (Record& r : records_) {
            // With 2 respawns left, a tick of 5 brings the timer to -3 and the entry moves on
            // once; the next strategy still gets its full drawn duration.
            r.timer -= n;
            if (r.timer > 0) continue;
            // Whatever the timer went below 0 is dropped.
            r.current = (r.current + 1) % static_cast<int>(r.strategies.size());
            // The cycle wraps, so three strategies run 0, 1, 2, 0, and an entry with a single
            // strategy keeps its weight and only draws a new timer.
            const RespawnStrategy& next = r.strategies[static_cast<size_t>(r.current)];
            r.timer = RND_Range(next.min_duration, next.max_duration);
            chooser_.SetWeight(r.slot, next.weight);
        }
    }

    // True, logged once per load, when there are no entries.
    bool ReportIfEmpty(const char* function) {
        if (!records_.empty()) return false;
        // The flag is shared by the callers and reset by Clear, so a report from one function
        // silences the others until then.
        if (!emptyReported_) LOG_Print(LOG_WARNING, kTag, function, "the %s has no entries: nothing is respawned", name_);
        emptyReported_ = true;
        return true;
    }

    // An entry's index by weight; -1 when there are none.
    int PickIndex(const char* function) {
        if (ReportIfEmpty(function)) return -1;
        int index = chooser_.Pick();
        // An index past the records falls back to the first entry, which exists because the empty
        // case has already returned.
        return index < static_cast<int>(records_.size()) ? index : 0;
    }

    const Item& ItemAt(int index) const { return records_[static_cast<size_t>(index)].item; }
    // True the first time an entry's item could not be made.
    bool FirstFailure(int index) {
        Record& r = records_[static_cast<size_t>(index)];
        bool first = !r.failureReported;
        r.failureReported = true;
        return first;
    }
    int Size() const { return static_cast<int>(records_.size()); }
    // Throws std::out_of_range for a bad index, unlike ItemAt, which does no check and needs an
    // index from PickIndex.
    int WeightOf(int index) const { return chooser_.GetWeight(records_.at(static_cast<size_t>(index)).slot); }
    const char* Name() const { return name_; }

private:
    struct Record {
        Item item;
        std::vector<RespawnStrategy> strategies;
        int current = 0;
        int slot = 0;
        int timer = 0;  // respawns left in the current strategy
        bool failureReported = false;
    };

    // Not copied, so the text must outlive the lottery; both instances pass string literals.
    const char* name_;
    std::vector<Record> records_;
    TWeightedRandom chooser_;
    bool emptyReported_ = false;
};

Lottery<ElementItem> g_elements("element respawner");
Lottery<BonusItem> g_bonuses("bonus respawner");

std::vector<RespawnStrategy> ReadStrategies(const LuaValue& list) {
    std::vector<RespawnStrategy> strategies;
    for (int j = 1, count = list.Length(); j <= count; ++j) {
        LuaValue s = list.Index(j);
        RespawnStrategy strategy;
        strategy.weight = s.Field("weight").ToInt();
        strategy.min_duration = s.Field("min_duration").ToInt();
        strategy.max_duration = s.Field("max_duration").ToInt();
        strategies.push_back(strategy);
    }
    return strategies;
}

template <class Item, class ReadItem>
void LoadSet(Lottery<Item>& lottery, const LuaValue& level, const char* field, int n, ReadItem readItem) {
    // The old entries go before the Lua data is read, so an error thrown midway leaves the lottery
    // with only the entries added until then.
    lottery.Clear();
    LuaValue set = level.Field(field).Index(n);
    int count = set.Length();
    for (int i = 1; i <= count; ++i) {
        LuaValue entry = set.Index(i);
        Item item = readItem(entry.Field("item"));
        lottery.Add(item, ReadStrategies(entry.Field("strategies")));
    }
    if (lottery.Size() == 0)
        LOG_Print(LOG_WARNING, kTag, "Load", "%s set %i of the level has no entries", field, n);
}

// The field's refill draws from the two respawners.
class LevelRespawners : public TRefillSource {
public:
    std::unique_ptr<TElement> Respawn(bool tick) override { return TElementRespawner::Respawn(tick); }
    void Tick(int n) override { TElementRespawner::Tick(n); }
    // The leading :: selects the free function; without it the method would call itself without
    // end.
    std::unique_ptr<TBonus> RespawnBonus(bool tick) override { return ::RespawnBonus(tick); }
    void DrawElements(std::vector<std::unique_ptr<TElement>>& slots, int obstacles, int maxObstacles) override {
        // Nothing to draw from: a redraw for every slot would find nothing either.
        if (g_elements.ReportIfEmpty("DrawElements")) {
            slots.clear();
            return;
        }
        // The base version calls back into the overrides above with ticking off, so the slots of
        // one refill are all drawn with the same weights.
        TRefillSource::DrawElements(slots, obstacles, maxObstacles);
    }
};

LevelRespawners g_refillSource;

}  // namespace

// --- TElementRespawner ---

void TElementRespawner::Load(const LuaValue& level, int n) {
    LoadSet(g_elements, level, "element_respawner", n, [](const LuaValue& item) {
        return ElementItem{item.Field("type").ToInt(), item.Index(1).ToInt(), item.Index(2).ToInt()};
    });
}

void TElementRespawner::Add(const ElementItem& item, const std::vector<RespawnStrategy>& strategies) {
    g_elements.Add(item, strategies);
}

void TElementRespawner::Clear() { g_elements.Clear(); }

int TElementRespawner::Size() { return g_elements.Size(); }

void TElementRespawner::Tick(int n) { g_elements.Tick(n); }

std::optional<ElementItem> TElementRespawner::Pick() {
    int index = g_elements.PickIndex("Pick");
    if (index < 0) return std::nullopt;
    return g_elements.ItemAt(index);
}

std::unique_ptr<TElement> TElementRespawner::Respawn(bool tick) {
    int index = g_elements.PickIndex("Respawn");
    if (index < 0) return nullptr;
    ElementItem item = g_elements.ItemAt(index);
    // The pick comes before the tick, so changed weights count only from the next draw; the tick
    // happens even when the factory then makes nothing.
    if (tick) Tick(1);
    std::unique_ptr<TElement> element = ElementFactory::Create(item.type, item.a, item.b);
    if (!element && g_elements.FirstFailure(index))
        LOG_Print(LOG_WARNING, kTag, "Respawn", "element respawner entry %i: no element of type %i, nothing made",
                  index + 1, item.type);
    return element;
}

void TElementRespawner::DrawElements(std::vector<std::unique_ptr<TElement>>& slots, int obstacles, int maxObstacles) {
    g_refillSource.DrawElements(slots, obstacles, maxObstacles);
}

int TElementRespawner::GetWeight(int i) { return g_elements.WeightOf(i); }

// --- TBonusRespawner ---

void TBonusRespawner::Load(const LuaValue& level, int n) {
    LoadSet(g_bonuses, level, "bonus_respawner", n,
            [](const LuaValue& item) { return BonusItem{item.Field("type").ToInt(), item.Index(1).ToInt()}; });
}

void TBonusRespawner::Add(const BonusItem& item, const std::vector<RespawnStrategy>& strategies) {
    g_bonuses.Add(item, strategies);
}

void TBonusRespawner::Clear() { g_bonuses.Clear(); }

int TBonusRespawner::Size() { return g_bonuses.Size(); }

void TBonusRespawner::Tick(int n) { g_bonuses.Tick(n); }

std::optional<BonusItem> TBonusRespawner::Pick() {
    int index = g_bonuses.PickIndex("Pick");
    if (index < 0) return std::nullopt;
    return g_bonuses.ItemAt(index);
}

int TBonusRespawner::GetWeight(int i) { return g_bonuses.WeightOf(i); }

std::unique_ptr<TBonus> RespawnBonus(bool tick) {
    int index = g_bonuses.PickIndex("RespawnBonus");
    if (index < 0) return nullptr;
    BonusItem item = g_bonuses.ItemAt(index);
    // The bonus lottery advances per request, even for a kind that yields no bonus, but not when
    // it is empty.
    if (tick) TBonusRespawner::Tick(1);
    // A kind without a creator is the data's way to give no bonus.
    return CreateBonus(item.kind, item.param);
}

// Hands out the same process-wide object on each call, so the caller must not delete it; it has no
// state of its own and works on the two lotteries.
TRefillSource& Respawners_RefillSource() { return g_refillSource; }
