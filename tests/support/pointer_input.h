// The pointer, the left mouse button and Escape as a test scripts them frame by frame: the
// recording service's pointer moves, and each change of the button or the key becomes its event
// for the next poll.
#pragma once

#include "platform/recording_hge.h"

class PointerInput {
public:
    explicit PointerInput(RecordingHge& hge) : hge_(hge) {}

    void Set(float x, float y, bool leftDown, bool escapeDown = false);
    // Both count as up again, without an event (the input layer was cleared, or a fresh control
    // is tried).
    void Forget() { leftDown_ = escapeDown_ = false; }

private:
    void Push(int type, int key);

    RecordingHge& hge_;
    bool leftDown_ = false;
    bool escapeDown_ = false;
};
