// ORB_Act owns one engine input action and answers whether it fired the way its owner asked:
// pressed, released, double-pressed or any of these. Ask once per frame: the engine's tests move
// the action's state on.
#pragma once

#include "shell/engine_errors.h"

class ORB_Act {
public:
    enum Kind { kPressed = 1, kReleased = 2, kDoublePress = 3, kAny = 4 };

    // firstRepeatMs -1: no repeat, a held key fires once. Throws ORB_ActCreationError when the
    // engine's action table is full.
    ORB_Act(int kind, int firstRepeatMs);
    ~ORB_Act();
    ORB_Act(const ORB_Act&) = delete;
    ORB_Act& operator=(const ORB_Act&) = delete;

    void AddKey(int device, int key);
    // Any other kind never fires.
    bool IsTriggered();

private:
    int handle_;
    int kind_;
};
