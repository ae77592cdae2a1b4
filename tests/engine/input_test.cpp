#include "engine/input.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/k_main.h"
#include "platform/recording_hge.h"

namespace {

// key carries a key code for keyboard events and a button code for mouse events. wheel counts
// notches, with negative numbers for down.
hgeInputEvent Event(int type, int key, int wheel = 0) {
    hgeInputEvent e;
    e.type = type;
    e.key = key;
    e.wheel = wheel;
    return e;
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        K_ResetConfig();
        g_hge = &hge;
        // The clamping test rests on this size: the largest coordinates are 799 and 599.
        g_screenW = 800;
        g_screenH = 600;
        g_screenWindowed = true;
        ASSERT_EQ(INP_Init(), 1);
    }
    void TearDown() override {
        // Held keys and waiting events are not part of the fixture, so without this they would
        // reach the next test.
        INP_ClearAll();
        // hge is a member and is destroyed with the fixture, so the global must not keep pointing
        // to it.
        g_hge = nullptr;
        // The focus test installs a callback that writes to one of its local variables, which is
        // gone by now.
        g_gameCallbacks = GameCallbacks{};
        K_ResetConfig();
    }

    // Without arguments this is a frame in which nothing new happens.
    void Poll(std::initializer_list<hgeInputEvent> events = {}) {
        for (const auto& e : events) hge.events.push_back(e);
        INP_Update();
    }

    // Looks through the whole table, so a key that also sets a wrong position is noticed.
    std::set<int> HeldPositions() {
        std::set<int> held;
        for (int p = 0; p < kKeyboardPositions; ++p)
            if (INP_IsKeyHeld(kDeviceKeyboard, p)) held.insert(p);
        return held;
    }

    RecordingHge hge;
};

TEST_F(InputTest, KeyCodesReachTheirFirstPosition) {
    // An empty set means that the code has no position of its own, and then the any-key query must
    // stay false too. Codes 16 and 13 stand twice in the table, at 41 and 53 and at 27 and 105,
    // but an event sets the first place alone.
    struct Case {
        int code;
        std::set<int> positions;
    } cases[] = {
        {27, {0}},   {49, {1}},   {48, {10}},  {8, {13}},   {81, {15}},   {13, {27}},   {17, {28}},
        {16, {41}},  {18, {55}},  {32, {56}},  {112, {58}}, {121, {67}},  {103, {70}},  {110, {82}},
        {122, {84}}, {111, {115}}, {19, {118}}, {36, {119}}, {46, {128}}, {220, {42}},
        // Caps Lock, Num Lock, Scroll Lock, F12 (the filler's code), Windows and Applications keys.
        {20, {}},    {144, {}},   {145, {}},   {123, {}},   {91, {}},     {92, {}},     {93, {}},
        // Codes outside the table.
        {0, {}},     {250, {}},   {-5, {}},    {100000, {}},
    };
    for (const auto& c : cases) {
        Poll({Event(INPUT_KEYDOWN, c.code)});
        EXPECT_EQ(HeldPositions(), c.positions) << "code " << c.code;
        EXPECT_EQ(INP_IsAnyKeyboardKeyHeld(), !c.positions.empty()) << "code " << c.code;
        // The release leaves the table empty for the next case.
        Poll({Event(INPUT_KEYUP, c.code)});
        EXPECT_TRUE(HeldPositions().empty()) << "code " << c.code;
    }
}

TEST_F(InputTest, PositionTableHasTheFillerWhereNoKeyIs) {
    std::set<int> fillers;
    for (int p = 0; p < kKeyboardPositions; ++p)
        if (INP_PositionCode(p) == 123) fillers.insert(p);
    // Pressing F12 holds none of these positions, although they carry its code; the key code test
    // above checks that with 123.
    std::set<int> expected = {83, 85, 116};  // 85 is F12 itself
    for (int p = 86; p <= 104; ++p) expected.insert(p);
    for (int p = 107; p <= 114; ++p) expected.insert(p);
    for (int p = 132; p <= 143; ++p) expected.insert(p);
    EXPECT_EQ(fillers, expected);
    EXPECT_EQ(INP_PositionCode(53), 16) << "right Shift's position carries Shift's code";
    EXPECT_EQ(INP_PositionCode(105), 13);
    // The last position is 143, so 144 is the first one outside the table and gives -1.
    EXPECT_EQ(INP_PositionCode(144), -1);
}

TEST_F(InputTest, MouseButtonsAndOtherDevices) {
    // Button code 3 belongs to none of the three buttons and must not set one of them.
    Poll({Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON), Event(INPUT_MBUTTONDOWN, HGEK_MBUTTON), Event(INPUT_MBUTTONDOWN, 3)});
    EXPECT_TRUE(INP_IsKeyHeld(kDeviceMouse, kMouseLeft));
    EXPECT_FALSE(INP_IsKeyHeld(kDeviceMouse, kMouseRight));
    EXPECT_TRUE(INP_IsKeyHeld(kDeviceMouse, kMouseMiddle));
    EXPECT_FALSE(INP_IsAnyKeyboardKeyHeld());
    Poll({Event(INPUT_MBUTTONUP, HGEK_LBUTTON), Event(INPUT_MBUTTONDOWN, HGEK_RBUTTON)});
    EXPECT_FALSE(INP_IsKeyHeld(kDeviceMouse, kMouseLeft));
    EXPECT_TRUE(INP_IsKeyHeld(kDeviceMouse, kMouseRight));
    // The right and middle buttons are still held at this point, so a device number that was
    // wrongly taken for the mouse could show up here.
    for (int device : {-1, 0, 2, 4})
        for (int key : {0, 4, 149}) EXPECT_FALSE(INP_IsKeyHeld(device, key));
    EXPECT_FALSE(INP_IsKeyHeld(kDeviceMouse, 150));
    EXPECT_FALSE(INP_IsKeyHeld(kDeviceMouse, -1));
}

TEST_F(InputTest, WheelNotchesAreQueuedOneFramePerNotch) {
    // Each notch is held for one frame and at most 15 wait. A turn the other way drops what is
    // queued: 4 up and then 1 down leaves a single frame of down.
    struct Case {
        std::vector<int> notches;  // wheel events of the first frame
        int upFrames, downFrames;
    } cases[] = {
        {{3}, 3, 0}, {{1, 1, 1}, 3, 0}, {{20}, 15, 0}, {{-2}, 0, 2}, {{4, -1}, 0, 1}, {{-4, 2}, 2, 0},
        {{-100000}, 0, 15},
    };
    for (const auto& c : cases) {
        for (int n : c.notches) hge.events.push_back(Event(INPUT_MOUSEWHEEL, 0, n));
        int up = 0, down = 0;
        // Twenty frames are more than the 15 that can wait, so the queue is empty again before the
        // next case.
        for (int frame = 0; frame < 20; ++frame) {
            Poll();
            bool isUp = INP_IsKeyHeld(kDeviceMouse, kWheelUp), isDown = INP_IsKeyHeld(kDeviceMouse, kWheelDown);
            // Held frames come first and in a row.
            if (isUp) {
                // up is the number of held frames so far. It equals the frame number only while
                // they run from frame 0 without a gap.
                EXPECT_EQ(up++, frame);
            }
            if (isDown) {
                EXPECT_EQ(down++, frame);
            }
        }
        EXPECT_EQ(up, c.upFrames) << c.notches.front();
        EXPECT_EQ(down, c.downFrames) << c.notches.front();
    }
}

TEST_F(InputTest, MousePositionIsClampedAndKeptOutsideTheWindow) {
    // The cases build on each other, so their order matters. In a window, a cursor outside it
    // keeps the last position: the second case still expects 10, 20 from the first. In full screen
    // the inside flag makes no difference and the position is clamped. Fractions are cut off, so
    // 10.7 becomes 10.
    struct Case {
        bool windowed, inside;
        float x, y;
        int wantX, wantY;
    } cases[] = {
        {true, true, 10.7f, 20.2f, 10, 20},  {true, false, 500, 500, 10, 20},   {true, true, 900, -4, 799, 0},
        {true, false, 1, 1, 799, 0},         {false, false, -30, 700, 0, 599}, {false, true, 400, 300, 400, 300},
        {false, false, 1000, 20, 799, 20},
    };
    for (const auto& c : cases) {
        g_screenWindowed = c.windowed;
        hge.mouseInside = c.inside;
        hge.mouseX = c.x;
        hge.mouseY = c.y;
        Poll();
        EXPECT_EQ(INP_GetMouseX(), c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(INP_GetMouseY(), c.wantY) << c.x << "," << c.y;
    }
}

TEST_F(InputTest, SystemCursorModeAtStartFollowsTheConfiguration) {
    // Setting 0 hides the cursor, 1 shows it and 2 leaves the engine's state alone.
    struct Case {
        int config;
        bool touched, shown;
    } cases[] = {{0, true, false}, {1, true, true}, {2, false, false}};
    for (const auto& c : cases) {
        RecordingHge fresh;
        // Starts from the opposite of the wanted state, so a call that did nothing would be
        // noticed. With setting 2 the recorder keeps its cursor shown while the module answers
        // false, so that answer doesn't come from the engine.
        fresh.cursorShown = !c.shown;
        g_hge = &fresh;
        K_SetConfig(K_CFG_SYSTEM_CURSOR, K_IntValue(c.config));
        INP_Init();
        EXPECT_EQ(fresh.boolStates.count(HGE_HIDEMOUSE) == 1, c.touched) << c.config;
        if (c.touched) {
            EXPECT_EQ(fresh.boolStates[HGE_HIDEMOUSE], !c.shown) << c.config;
            EXPECT_EQ(fresh.cursorShown, c.shown) << c.config;
        }
        EXPECT_EQ(INP_IsSystemCursorShown(), c.shown) << c.config;
    }
    // fresh ends with each round of the loop, and TearDown still uses the input module, so the
    // pointer goes back to the fixture's object.
    g_hge = &hge;
}

TEST_F(InputTest, SystemCursorShowsOnlyInModeAndWhenVisible) {
    // Mode and visibility are two separate switches, and the cursor shows when both are on.
    // HGE_HIDEMOUSE has the opposite sense: true hides.
    INP_UseSystemCursor(false);
    EXPECT_TRUE(hge.boolStates[HGE_HIDEMOUSE]);
    EXPECT_FALSE(hge.cursorShown);
    INP_ShowSystemCursor(true);  // visible, but the mode is off: nothing shows
    EXPECT_TRUE(hge.boolStates[HGE_HIDEMOUSE]);
    EXPECT_FALSE(INP_IsSystemCursorShown());
    INP_UseSystemCursor(true);
    EXPECT_FALSE(hge.boolStates[HGE_HIDEMOUSE]);
    EXPECT_TRUE(hge.cursorShown);
    EXPECT_TRUE(INP_IsSystemCursorShown());
    INP_ShowSystemCursor(false);
    EXPECT_TRUE(hge.boolStates[HGE_HIDEMOUSE]);
    EXPECT_FALSE(hge.cursorShown);
    EXPECT_FALSE(INP_IsSystemCursorShown());
    // Turning the mode on again must not undo the hiding.
    INP_UseSystemCursor(true);  // still hidden
    EXPECT_FALSE(hge.cursorShown);
    INP_ShowSystemCursor(true);
    EXPECT_TRUE(hge.cursorShown);
    EXPECT_FALSE(hge.boolStates[HGE_HIDEMOUSE]);
}

TEST_F(InputTest, AKeyOrButtonChangesOncePerPoll) {
    // held is the expected answer frame by frame. A double click gives 10100: the first press, its
    // release, the second press, its release, then nothing more. For the held key the release
    // applies at once and the new press waits a frame, which gives 011.
    struct Case {
        const char* name;
        std::vector<hgeInputEvent> before;  // polled first: what is held when the case starts
        std::vector<hgeInputEvent> events;  // all in one poll
        int device, key;
        std::string held;  // per frame from that poll on: 1 held, 0 up
    } cases[] = {
        {"key click", {}, {Event(INPUT_KEYDOWN, 65), Event(INPUT_KEYUP, 65)}, kDeviceKeyboard, 29, "100"},
        {"left click", {}, {Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON), Event(INPUT_MBUTTONUP, HGEK_LBUTTON)},
         kDeviceMouse, kMouseLeft, "100"},
        {"right click", {}, {Event(INPUT_MBUTTONDOWN, HGEK_RBUTTON), Event(INPUT_MBUTTONUP, HGEK_RBUTTON)},
         kDeviceMouse, kMouseRight, "100"},
        {"middle click", {}, {Event(INPUT_MBUTTONDOWN, HGEK_MBUTTON), Event(INPUT_MBUTTONUP, HGEK_MBUTTON)},
         kDeviceMouse, kMouseMiddle, "100"},
        {"double click",
         {},
         {Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON), Event(INPUT_MBUTTONUP, HGEK_LBUTTON),
          Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON), Event(INPUT_MBUTTONUP, HGEK_LBUTTON)},
         kDeviceMouse, kMouseLeft, "10100"},
        {"held key let go and pressed again", {Event(INPUT_KEYDOWN, 32)},
         {Event(INPUT_KEYUP, 32), Event(INPUT_KEYDOWN, 32)}, kDeviceKeyboard, 56, "011"},
        {"a repeated press or release is no change", {},
         {Event(INPUT_KEYUP, 32), Event(INPUT_KEYDOWN, 32), Event(INPUT_KEYDOWN, 32)}, kDeviceKeyboard, 56, "11"},
        {"other keys are not held back", {},
         {Event(INPUT_KEYDOWN, 65), Event(INPUT_KEYUP, 65), Event(INPUT_KEYDOWN, 66), Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON)},
         kDeviceKeyboard, 47, "11"},
    };
    for (const auto& c : cases) {
        Poll();
        for (const auto& e : c.before) hge.events.push_back(e);
        // Applies the starting state in a poll of its own. Sent together with the case's events,
        // it would use up the key's one change.
        Poll();
        for (const auto& e : c.events) hge.events.push_back(e);
        std::string held;
        for (size_t frame = 0; frame < c.held.size(); ++frame) {
            Poll();
            held += INP_IsKeyHeld(c.device, c.key) ? '1' : '0';
        }
        EXPECT_EQ(held, c.held) << c.name;
        // Some cases end with a key still down, so the state is cleared before the next one.
        INP_ClearAll();
    }

    // A press that comes in the poll after a click still follows that click's release.
    Poll({Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON), Event(INPUT_MBUTTONUP, HGEK_LBUTTON)});
    EXPECT_TRUE(INP_IsKeyHeld(kDeviceMouse, kMouseLeft));
    Poll({Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON)});
    // The release left over from the click uses up this poll's change, so the new press waits for
    // the next poll and then stays held.
    EXPECT_FALSE(INP_IsKeyHeld(kDeviceMouse, kMouseLeft));
    Poll();
    EXPECT_TRUE(INP_IsKeyHeld(kDeviceMouse, kMouseLeft));
    Poll();
    EXPECT_TRUE(INP_IsKeyHeld(kDeviceMouse, kMouseLeft));
}

TEST_F(InputTest, AFloodOfClicksEndsInTheLastEventsState) {
    // 200 clicks and a last press make 401 changes. Not all of them need to be seen, but the final
    // state has to be that of the last event.
    for (int i = 0; i < 200; ++i) {
        hge.events.push_back(Event(INPUT_MBUTTONDOWN, HGEK_RBUTTON));
        hge.events.push_back(Event(INPUT_MBUTTONUP, HGEK_RBUTTON));
    }
    hge.events.push_back(Event(INPUT_MBUTTONDOWN, HGEK_RBUTTON));
    int changes = 0;
    bool was = false;
    // 500 frames are enough for all 401 changes, one per frame, so nothing is still waiting at the
    // end.
    for (int frame = 0; frame < 500; ++frame) {
        Poll();
        bool held = INP_IsKeyHeld(kDeviceMouse, kMouseRight);
        // Adds 1 in each frame where the state differs from the frame before.
        changes += held != was;
        was = held;
    }
    EXPECT_TRUE(was) << "the last press holds";
    EXPECT_GT(changes, 60) << "the last clicks, that fit the queue, are still seen one by one";
}

TEST_F(InputTest, TypedCharactersStayInTheirFrameAndOrder) {
    auto typed = [](int code, int chr) {
        hgeInputEvent e = Event(INPUT_KEYDOWN, code);
        e.chr = chr;
        return e;
    };
    // The second 'a' waits a poll for its key state, not for its character.
    Poll({typed(65, 'a'), Event(INPUT_KEYUP, 65), typed(65, 'a'), typed(66, 'b')});
    std::string text;
    for (int i = 0; i < INP_GetTypedCount(); ++i) text += static_cast<char>(INP_GetTyped(i));
    EXPECT_EQ(text, "aab");
    Poll();
    EXPECT_EQ(INP_GetTypedCount(), 0);
    // This third poll applies the second press of A, after the release in the poll before. The key
    // is held from here on, but its character was already given.
    Poll();
    EXPECT_EQ(INP_GetTypedCount(), 0) << "a held-over press types nothing again";
    EXPECT_TRUE(INP_IsKeyHeld(kDeviceKeyboard, 29));
}

TEST_F(InputTest, LosingTheFocusReleasesEverything) {
    // Leaves something of each kind behind: a held key, a held button, queued notches, and a right
    // button with a release and a press still waiting.
    Poll({Event(INPUT_KEYDOWN, 65), Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON), Event(INPUT_MOUSEWHEEL, 0, 5),
          Event(INPUT_MBUTTONDOWN, HGEK_RBUTTON), Event(INPUT_MBUTTONUP, HGEK_RBUTTON), Event(INPUT_MBUTTONDOWN, HGEK_RBUTTON)});
    ASSERT_TRUE(INP_IsAnyKeyboardKeyHeld());
    bool told = false;
    // The callback is a lambda without captures, so it reaches the local flag through a static
    // pointer.
    static bool* toldFlag;
    toldFlag = &told;
    g_gameCallbacks.OnFocusLost = [] { *toldFlag = true; };
    K_FocusLostFunc();
    EXPECT_TRUE(told);
    Poll();
    EXPECT_FALSE(INP_IsAnyKeyboardKeyHeld());
    EXPECT_FALSE(INP_IsKeyHeld(kDeviceMouse, kMouseLeft));
    EXPECT_FALSE(INP_IsKeyHeld(kDeviceMouse, kWheelUp)) << "queued notches are dropped too";
    // If the waiting events had survived, the poll before would have taken the release and this
    // one the press, so the check needs both polls.
    Poll();
    EXPECT_FALSE(INP_IsKeyHeld(kDeviceMouse, kMouseRight)) << "and so are held-over presses";
}

}  // namespace
