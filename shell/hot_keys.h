// The global hot keys: F9 or F11 switches between window and full screen, F2 or F10 takes a
// screenshot. Each key acts once per press however long it is held, and a key already held when
// the hot keys are made counts only after it is released. Ask each action once per frame.
#pragma once

#include "shell/orb_act.h"

class THotKeys {
public:
    THotKeys();
    bool IsWindowModeTriggered() { return windowMode_.IsTriggered(); }
    bool IsScreenshotTriggered() { return screenshot_.IsTriggered(); }

private:
    ORB_Act windowMode_;
    ORB_Act screenshot_;
};
