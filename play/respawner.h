// The refill's two lotteries, loaded per level and per visitor: the element respawner picks the
// field's new elements, the bonus respawner the bonuses they carry. Each entry has a cycle of
// strategies, each giving the entry's weight for a number of respawns; the element respawner
// advances by the new elements of a refill, the bonus respawner by one per bonus asked for.
// Both are process-wide and empty until a level is loaded; Respawners_RefillSource is what the
// field's refill draws from.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "play/refill_source.h"

class LuaValue;
class TElement;
class TBonus;

struct RespawnStrategy {
    int min_duration = 0;  // respawns, drawn from min up to but not including max
    int max_duration = 0;
    int weight = 0;
};

struct ElementItem {
    int type = 0;
    int a = 0;
    int b = 0;
    bool operator==(const ElementItem&) const = default;
};

struct BonusItem {
    int kind = 0;
    int param = 0;
    bool operator==(const BonusItem&) const = default;
};

namespace TElementRespawner {
// Replaces the content with set n of the level's `element_respawner` (Lua errors are thrown).
void Load(const LuaValue& level, int n);
// An entry without strategies is logged and left out.
void Add(const ElementItem& item, const std::vector<RespawnStrategy>& strategies);
void Clear();
int Size();
// Every entry n respawns on; an entry moves by at most one strategy per tick.
void Tick(int n);
// An entry's item by the current weights; none (logged once per load) when there are no entries.
std::optional<ElementItem> Pick();
// Pick, tick by one when asked, then the factory's element; none for no entries or a type without
// a creator (logged once per entry).
std::unique_ptr<TElement> Respawn(bool tick);
// The refill's draw: see TRefillSource::DrawElements. With no entries the slots are all dropped.
void DrawElements(std::vector<std::unique_ptr<TElement>>& slots, int obstacles, int maxObstacles);
// The current weight of entry i, for checks.
int GetWeight(int i);
}  // namespace TElementRespawner

namespace TBonusRespawner {
// Replaces the content with set n of the level's `bonus_respawner`.
void Load(const LuaValue& level, int n);
void Add(const BonusItem& item, const std::vector<RespawnStrategy>& strategies);
void Clear();
int Size();
void Tick(int n);
std::optional<BonusItem> Pick();
int GetWeight(int i);
}  // namespace TBonusRespawner

// A bonus for a new element: pick, tick by one when asked, then the factory's bonus; none for a
// kind without a creator (that entry's weight is a share of no bonus) or when there are no entries.
std::unique_ptr<TBonus> RespawnBonus(bool tick);

// The two respawners as the field's refill source.
TRefillSource& Respawners_RefillSource();
