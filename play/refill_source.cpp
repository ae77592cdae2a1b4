/*
 * Fills the slots of one refill from whichever source implements the drawing calls, and keeps the
 * one registered source as a plain pointer that it does not own.
 */
#include "play/refill_source.h"

#include "engine/log.h"
#include "play/elements.h"

namespace {
constexpr const char* kTag = "GAMEFIELD";
TRefillSource* g_refillSource = nullptr;
}  // namespace

void TRefillSource::DrawElements(std::vector<std::unique_ptr<TElement>>& slots, int obstacles, int maxObstacles) {
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        // The draw count starts again for each slot, and a missing element uses up a draw just as
        // a refused obstacle does.
        for (int draws = 1;; ++draws) {
            std::unique_ptr<TElement> element = Respawn(false);
            if (element && !element->IsObstacle()) {
                slots[slot] = std::move(element);
                break;
            }
            if (element && obstacles < maxObstacles) {
                ++obstacles;
                slots[slot] = std::move(element);
                break;
            }
            // Weights that can only give obstacles at the cap would draw for ever.
            if (draws >= kMaxRefillRedraws) {
                LOG_Print(LOG_WARNING, kTag, "DrawElements",
                          "no placeable element after %i draws, %i of %i new elements left to the next refill",
                          draws, static_cast<int>(slots.size() - slot), static_cast<int>(slots.size()));
                // Only filled slots stay and count as respawns: giving up at index 3 of 5 leaves
                // three elements and ticks by 3.
                slots.resize(slot);
                Tick(static_cast<int>(slot));
                return;
            }
        }
    }
    Tick(static_cast<int>(slots.size()));
}

void RefillSource_Set(TRefillSource* source) { g_refillSource = source; }

TRefillSource* RefillSource_Get() { return g_refillSource; }
