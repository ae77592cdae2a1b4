// The global hot keys: F9 or F11 switches between window and full screen, F2 or F10 takes a
// screenshot. Each key acts once per press however long it is held, and a key already held when
// the hot keys are made counts only after it is released. Ask each action once per frame.
#pragma once

#include <vector>

// A keyboard action of the pressed kind without repeat, bound by the engine's keyboard positions
// (device 1). It reads the held keys from the graphics service.
class HotKeyAction {
public:
    void AddKey(int device, int key);
    bool IsTriggered();

private:
    bool AnyBindingDown() const;

    std::vector<int> virtualKeys_;
    bool held_ = false;
    bool waitForRelease_ = true;
};

class THotKeys {
public:
    THotKeys();
    bool IsWindowModeTriggered() { return windowMode_.IsTriggered(); }
    bool IsScreenshotTriggered() { return screenshot_.IsTriggered(); }

private:
    HotKeyAction windowMode_;
    HotKeyAction screenshot_;
};
