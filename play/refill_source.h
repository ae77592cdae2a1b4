// Where the field's refill gets its new elements and their bonuses: the level's element and bonus
// respawners implement it, tests give a plain scripted source. The field holds no source until one
// is set, and then refills nothing.
#pragma once

#include <memory>
#include <vector>

class TElement;
class TBonus;

// Draws for one slot before a refill gives up on an obstacle it may not place (or on a draw that
// gave no element): the remaining slots are left to the next refill.
constexpr int kMaxRefillRedraws = 200;

class TRefillSource {
public:
    virtual ~TRefillSource() = default;

    // One new element, or none for an item without a creator; ticking advances by one respawn.
    virtual std::unique_ptr<TElement> Respawn(bool tick) = 0;
    // Advances the element lottery by n respawns.
    virtual void Tick(int n) = 0;
    // The bonus for a new element that accepts one, or none; ticking advances by one.
    virtual std::unique_ptr<TBonus> RespawnBonus(bool tick) = 0;

    // Fills the slots in order without ticking; an obstacle drawn while `obstacles` is at
    // `maxObstacles` or above is thrown away and the slot drawn again. Then ticks once by the
    // number of slots filled. Slots it gave up on are cut off the end of the list.
    virtual void DrawElements(std::vector<std::unique_ptr<TElement>>& slots, int obstacles, int maxObstacles);
};

void RefillSource_Set(TRefillSource* source);
TRefillSource* RefillSource_Get();
