/*
 * Runs a wait down by g_frameDelta, testing before it subtracts.
 */
#include "play/countdown.h"

#include "engine/timing.h"

bool TCountdown::Step() {
    if (left_ <= 0) return true;
    left_ -= g_frameDelta;
    return false;
}
