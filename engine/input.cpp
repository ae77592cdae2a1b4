#include "engine/input.h"

#include <algorithm>
#include <cmath>

#include "engine/config.h"
#include "engine/cursor.h"
#include "platform/hge_service.h"

namespace {

constexpr int kFillerCode = 123;
constexpr int kVirtualKeyCodes = 256;
// Room for the key and button events held over to later polls.
constexpr int kCarriedEventLimit = 64;

// Keyboard positions and their virtual-key codes. Unused positions carry the filler code, which
// is also F12's, so F12 lands on the first filler (83) and is forced up with it.
struct PositionRange {
    int first;
    int codes[13];
    int count;
};
constexpr PositionRange kPositionCodes[] = {
    {0, {27}, 1},
    {1, {49, 50, 51, 52, 53, 54, 55, 56, 57, 48}, 10},
    {11, {189, 187, 8, 9}, 4},
    {15, {81, 87, 69, 82, 84, 89, 85, 73, 79, 80}, 10},
    {25, {219, 221, 13, 17}, 4},
    {29, {65, 83, 68, 70, 71, 72, 74, 75, 76}, 9},
    {38, {186, 222, 192, 16, 220}, 5},
    {43, {90, 88, 67, 86, 66, 78, 77}, 7},
    {50, {188, 190, 191, 16, 106, 18, 32, 20}, 8},
    {58, {112, 113, 114, 115, 116, 117, 118, 119, 120, 121}, 10},
    {68, {144, 145}, 2},
    {70, {103, 104, 105, 109, 100, 101, 102, 107, 97, 98, 99, 96, 110}, 13},
    {84, {122, 123}, 2},
    {105, {13, 17}, 2},
    {115, {111}, 1},
    {117, {18, 19}, 2},
    {119, {36, 38, 34, 37, 39, 35, 40, 33, 45, 46}, 10},
    {129, {91, 92, 93}, 3},
};

// Caps Lock, Num Lock, Scroll Lock, the fillers (with F12), the Windows and Applications keys.
struct PositionSpan {
    int first, last;
};
constexpr PositionSpan kForcedUp[] = {{57, 57}, {68, 69}, {83, 83}, {86, 104}, {107, 114}, {116, 116}, {129, 143}};

struct InputState {
    int codeAt[kKeyboardPositions] = {};
    int positionOf[kVirtualKeyCodes] = {};  // first position of each code, -1 when none
    int keys[kInputDevices][kInputKeysPerDevice] = {};
    int wheelUp = 0;
    int wheelDown = 0;
    int mouseX = 0, mouseY = 0;
    bool systemCursorMode = false;
    bool systemCursorVisible = true;
    bool pointerMayLeave = true;
    int typed[kTypedPerFrame] = {};  // this frame's typed characters (code points)
    int typedCount = 0;
    bool changedInPoll[kInputDevices][kInputKeysPerDevice] = {};
    hgeInputEvent carried[kCarriedEventLimit] = {};  // oldest first
    int carriedCount = 0;
} g_inp;

void BuildPositionTable() {
    std::fill(std::begin(g_inp.codeAt), std::end(g_inp.codeAt), kFillerCode);
    for (const auto& range : kPositionCodes)
        for (int i = 0; i < range.count; ++i) g_inp.codeAt[range.first + i] = range.codes[i];
    std::fill(std::begin(g_inp.positionOf), std::end(g_inp.positionOf), -1);
    for (int position = kKeyboardPositions - 1; position >= 0; --position)
        g_inp.positionOf[g_inp.codeAt[position]] = position;
}

// The (device, key) an event sets; device -1 for one that sets none.
struct KeySlot {
    int device = -1, key = -1;
};

KeySlot SlotOf(const hgeInputEvent& event) {
    if (event.type == INPUT_KEYDOWN || event.type == INPUT_KEYUP) {
        if (event.key < 0 || event.key >= kVirtualKeyCodes) return {};
        int position = g_inp.positionOf[event.key];
        return position >= 0 ? KeySlot{kDeviceKeyboard, position} : KeySlot{};
    }
    if (event.type == INPUT_MBUTTONDOWN || event.type == INPUT_MBUTTONUP) {
        int key = event.key == HGEK_LBUTTON ? kMouseLeft : event.key == HGEK_RBUTTON ? kMouseRight
                                                         : event.key == HGEK_MBUTTON ? kMouseMiddle : -1;
        return key >= 0 ? KeySlot{kDeviceMouse, key} : KeySlot{};
    }
    return {};
}

void SetKeyState(const hgeInputEvent& event, KeySlot slot) {
    int value = event.type == INPUT_KEYDOWN || event.type == INPUT_MBUTTONDOWN ? 1 : 0;
    int& state = g_inp.keys[slot.device][slot.key];
    if (state != value) g_inp.changedInPoll[slot.device][slot.key] = true;
    state = value;
}

// A key or button changes at most once per poll: the frame's actions see a press and a release
// that came in one poll as a press in this frame and a release in the next. Its later events wait
// for the next poll, in order.
void ApplyKeyEvent(const hgeInputEvent& event) {
    KeySlot slot = SlotOf(event);
    if (slot.device < 0) return;
    if (!g_inp.changedInPoll[slot.device][slot.key]) {
        SetKeyState(event, slot);
        return;
    }
    if (g_inp.carriedCount == kCarriedEventLimit) {
        // A flood: the oldest held-over event gives up its own frame, so the order still holds.
        SetKeyState(g_inp.carried[0], SlotOf(g_inp.carried[0]));
        std::copy(g_inp.carried + 1, g_inp.carried + kCarriedEventLimit, g_inp.carried);
        --g_inp.carriedCount;
    }
    g_inp.carried[g_inp.carriedCount++] = event;
}

void QueueWheel(int notches) {
    if (notches > 0) {
        g_inp.wheelUp = std::min(kWheelQueueLimit, g_inp.wheelUp + std::min(notches, kWheelQueueLimit));
        g_inp.wheelDown = 0;
    } else if (notches < 0) {
        int size = notches < -kWheelQueueLimit ? kWheelQueueLimit : -notches;
        g_inp.wheelDown = std::min(kWheelQueueLimit, g_inp.wheelDown + size);
        g_inp.wheelUp = 0;
    }
}

void TakeEvents() {
    g_inp.typedCount = 0;
    for (auto& device : g_inp.changedInPoll) std::fill(std::begin(device), std::end(device), false);
    hgeInputEvent earlier[kCarriedEventLimit];
    int earlierCount = g_inp.carriedCount;
    std::copy(g_inp.carried, g_inp.carried + earlierCount, earlier);
    g_inp.carriedCount = 0;
    for (int i = 0; i < earlierCount; ++i) ApplyKeyEvent(earlier[i]);

    hgeInputEvent event;
    while (g_hge->Input_GetEvent(&event)) {
        switch (event.type) {
        case INPUT_KEYDOWN:
            // Typed text is not held over: it keeps its order with the other keys' characters.
            if (event.chr > 0 && g_inp.typedCount < kTypedPerFrame) g_inp.typed[g_inp.typedCount++] = event.chr;
            ApplyKeyEvent(event);
            break;
        case INPUT_KEYUP:
        case INPUT_MBUTTONDOWN:
        case INPUT_MBUTTONUP: ApplyKeyEvent(event); break;
        case INPUT_MOUSEWHEEL: QueueWheel(event.wheel); break;
        default: break;
        }
    }
}

void StepWheel() {
    g_inp.keys[kDeviceMouse][kWheelUp] = g_inp.wheelUp > 0 ? 1 : 0;
    if (g_inp.wheelUp > 0) --g_inp.wheelUp;
    g_inp.keys[kDeviceMouse][kWheelDown] = g_inp.wheelDown > 0 ? 1 : 0;
    if (g_inp.wheelDown > 0) --g_inp.wheelDown;
}

int ClampToScreen(float value, int size) {
    if (!(value >= 0)) return 0;  // also NaN
    int pixel = value >= static_cast<float>(size) ? size - 1 : static_cast<int>(std::floor(value));
    return std::clamp(pixel, 0, std::max(0, size - 1));
}

// The service answers in game coordinates and says whether the pointer is over the picture. In a
// window a pointer outside keeps the last position, unless it may not leave: then it is put back on
// the edge; in full screen it is held at the edge.
void ReadMouse() {
    float x = static_cast<float>(g_inp.mouseX), y = static_cast<float>(g_inp.mouseY);
    bool inside = g_hge->Input_GetMousePos(&x, &y);
    bool heldInside = !g_inp.pointerMayLeave && !INP_IsSystemCursorShown();
    if (g_screenWindowed && !inside && !heldInside) return;
    g_inp.mouseX = ClampToScreen(x, g_screenW);
    g_inp.mouseY = ClampToScreen(y, g_screenH);
    if (g_screenWindowed && !inside)
        g_hge->Input_SetMousePos(static_cast<float>(g_inp.mouseX), static_cast<float>(g_inp.mouseY));
}

void ShowArrow(bool shown) {
    if (!g_hge) return;
    g_hge->System_SetStateBool(HGE_HIDEMOUSE, !shown);
    g_hge->Input_ShowSystemCursor(shown);
}

}  // namespace

int INP_Init() {
    BuildPositionTable();
    g_inp.pointerMayLeave = true;
    g_inp.systemCursorVisible = true;
    g_inp.systemCursorMode = false;
    int mode = K_ConfigInt(K_CFG_SYSTEM_CURSOR);
    if (mode == 0) {
        ShowArrow(false);
    } else if (mode == 1) {
        g_inp.systemCursorMode = true;
        ShowArrow(true);
    }
    CUR_Init();  // broken cursor data only leaves the cursors off
    INP_ClearAll();
    return 1;
}

void INP_ClearAll() {
    for (auto& device : g_inp.keys) std::fill(std::begin(device), std::end(device), 0);
    g_inp.carriedCount = 0;
    g_inp.wheelUp = 0;
    g_inp.wheelDown = 0;
}

void INP_Update() {
    if (!g_hge) return;
    TakeEvents();
    StepWheel();
    for (const auto& span : kForcedUp)
        for (int position = span.first; position <= span.last; ++position) g_inp.keys[kDeviceKeyboard][position] = 0;
    ReadMouse();
    CUR_Update();
}

void INP_LetPointerLeave(bool mayLeave) { g_inp.pointerMayLeave = mayLeave; }

int INP_GetTypedCount() { return g_inp.typedCount; }
int INP_GetTyped(int index) { return index >= 0 && index < g_inp.typedCount ? g_inp.typed[index] : 0; }

int INP_GetMouseX() { return g_inp.mouseX; }
int INP_GetMouseY() { return g_inp.mouseY; }

void INP_UseSystemCursor(bool on) {
    g_inp.systemCursorMode = on;
    if (!on)
        ShowArrow(false);
    else if (g_inp.systemCursorVisible)
        ShowArrow(true);
}

void INP_ShowSystemCursor(bool visible) {
    g_inp.systemCursorVisible = visible;
    if (!visible)
        ShowArrow(false);
    else if (g_inp.systemCursorMode)
        ShowArrow(true);
}

bool INP_IsSystemCursorShown() { return g_inp.systemCursorMode && g_inp.systemCursorVisible; }

bool INP_IsKeyHeld(int device, int key) {
    if (device < 0 || device >= kInputDevices || key < 0 || key >= kInputKeysPerDevice) return false;
    return g_inp.keys[device][key] == 1;
}

bool INP_IsAnyKeyboardKeyHeld() {
    const int* row = g_inp.keys[kDeviceKeyboard];
    return std::any_of(row, row + kKeyboardPositions, [](int state) { return state == 1; });
}

int INP_PositionCode(int position) {
    if (position < 0 || position >= kKeyboardPositions) return -1;
    return g_inp.codeAt[position];
}
