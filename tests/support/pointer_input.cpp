/*
 * Turns each frame's scripted state into events by comparing it with the last one: a button held
 * for three frames pushes one down event, not three.
 */
#include "tests/support/pointer_input.h"

namespace {

constexpr int kEscape = 27;

}  // namespace

void PointerInput::Set(float x, float y, bool leftDown, bool escapeDown) {
    hge_.mouseX = x;
    hge_.mouseY = y;
    if (leftDown != leftDown_) Push(leftDown ? INPUT_MBUTTONDOWN : INPUT_MBUTTONUP, HGEK_LBUTTON);
    if (escapeDown != escapeDown_) Push(escapeDown ? INPUT_KEYDOWN : INPUT_KEYUP, kEscape);
    leftDown_ = leftDown;
    escapeDown_ = escapeDown;
}

void PointerInput::Push(int type, int key) {
    hgeInputEvent e;
    e.type = type;
    e.key = key;
    hge_.events.push_back(e);
}
