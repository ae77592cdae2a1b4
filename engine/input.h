// Keyboard, mouse and the system cursor. The frame's poll turns the graphics service's events into
// held states addressed by (device, key): device 1 is the keyboard by table position (0..143, not
// by key code; a code listed twice reaches only its first position), device 3 the mouse buttons
// and the wheel, whose notches are queued and held one frame each. A key or button changes at most
// once per poll, so a press and release in one frame are a press there and a release in the next.
#pragma once

constexpr int kInputDevices = 4;
constexpr int kInputKeysPerDevice = 150;
constexpr int kKeyboardPositions = 144;

constexpr int kDeviceKeyboard = 1;
constexpr int kDeviceMouse = 3;
constexpr int kMouseLeft = 4;
constexpr int kMouseRight = 5;
constexpr int kMouseMiddle = 6;
constexpr int kWheelUp = 7;
constexpr int kWheelDown = 8;
constexpr int kAnyKey = -100;  // with device 1: any keyboard key

constexpr int kWheelQueueLimit = 15;
constexpr int kTypedPerFrame = 32;

int INP_Init();
void INP_Update();
// Drops every held key, button and queued wheel notch (the window lost the focus, so their
// releases would never arrive).
void INP_ClearAll();

// The characters typed in this frame's key presses (Unicode code points, in order); 0 outside.
int INP_GetTypedCount();
int INP_GetTyped(int index);

int INP_GetMouseX();
int INP_GetMouseY();

// False keeps the pointer inside the window while no cursor is seen: in a window, a pointer that
// leaves while neither the drawn cursor nor the system arrow shows is put back on the edge.
void INP_LetPointerLeave(bool mayLeave);

void INP_UseSystemCursor(bool on);
void INP_ShowSystemCursor(bool visible);
bool INP_IsSystemCursorShown();

// The states the input actions test; anything outside the table is never held.
bool INP_IsKeyHeld(int device, int key);
bool INP_IsAnyKeyboardKeyHeld();
// The virtual-key code at a keyboard position (the filler code 123 for unused ones), -1 outside.
int INP_PositionCode(int position);
