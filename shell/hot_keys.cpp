#include "shell/hot_keys.h"

#include "engine/config.h"
#include "platform/hge_service.h"

namespace {

constexpr int kKeyboard = 1;

// Engine keyboard positions of the function keys and the ones bound here.
constexpr int kPosF1 = 58, kPosF10 = 67, kPosF11 = 84, kPosF12 = 85;
constexpr int kPosF2 = 59, kPosF9 = 66;
constexpr int kVkF1 = 112, kVkF11 = 122;

// 0 for a position that isn't a function key: the hot keys bind nothing else.
int VirtualKeyOfPosition(int position) {
    if (position >= kPosF1 && position <= kPosF10) return kVkF1 + (position - kPosF1);
    if (position >= kPosF11 && position <= kPosF12) return kVkF11 + (position - kPosF11);
    return 0;
}

}  // namespace

void HotKeyAction::AddKey(int device, int key) {
    int vk = device == kKeyboard ? VirtualKeyOfPosition(key) : 0;
    if (vk) virtualKeys_.push_back(vk);
}

bool HotKeyAction::AnyBindingDown() const {
    if (!g_hge) return false;
    for (int vk : virtualKeys_)
        if (g_hge->Input_GetKeyState(vk)) return true;
    return false;
}

bool HotKeyAction::IsTriggered() {
    if (!AnyBindingDown()) {
        held_ = false;
        waitForRelease_ = false;
        return false;
    }
    if (waitForRelease_ || held_) return false;
    held_ = true;
    return true;
}

THotKeys::THotKeys() {
    screenshot_.AddKey(kKeyboard, kPosF2);
    screenshot_.AddKey(kKeyboard, kPosF10);
    windowMode_.AddKey(kKeyboard, kPosF9);
    windowMode_.AddKey(kKeyboard, kPosF11);
}
