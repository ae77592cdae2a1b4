/*
 * Binds both actions to two keys each, firing on a press and without repeat, so either key of a
 * pair is enough by itself.
 */
#include "shell/hot_keys.h"

#include "engine/input.h"

namespace {

constexpr int kNoRepeat = -1;

// Positions in the engine's keyboard table.
constexpr int kPosF2 = 59, kPosF9 = 66, kPosF10 = 67, kPosF11 = 84;

}  // namespace

THotKeys::THotKeys() : windowMode_(ORB_Act::kPressed, kNoRepeat), screenshot_(ORB_Act::kPressed, kNoRepeat) {
    windowMode_.AddKey(kDeviceKeyboard, kPosF9);
    windowMode_.AddKey(kDeviceKeyboard, kPosF11);
    screenshot_.AddKey(kDeviceKeyboard, kPosF2);
    screenshot_.AddKey(kDeviceKeyboard, kPosF10);
}
