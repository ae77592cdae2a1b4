/*
 * Feeds key and mouse events to the input module and checks what the actions bound to them answer.
 * Events wait until Frame polls them, and then ACT_IsDown, ACT_IsUp or ACT_IsDoubleDown is asked
 * about an action. Asking changes the action's state, so a second question in the same frame can
 * get another answer. A new action is normally polled and asked once with nothing held, because a
 * key already down when the action is made doesn't count as a press. Times are worked out in
 * frames of 20 ms.
 */
#include "engine/input_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/input.h"
#include "engine/k_main.h"
#include "engine/log.h"
#include "engine/timing.h"
#include "tests/support/input_fixture.h"

namespace {

// These are key codes, as events carry them. ACT_Add takes table positions instead: Space has code
// 32 but position 56.
constexpr int kSpace = 32, kKeyA = 65, kEscape = 27;

std::vector<std::string> g_lines;
void Capture(const char* line) { g_lines.emplace_back(line); }

class ActionTest : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        g_lines.clear();
        LOG_SetSink(Capture);
    }

    // Press and Release just queue an event; the actions see it after the next Frame.
    void Press(int code) { Key(INPUT_KEYDOWN, code); }
    void Release(int code) { Key(INPUT_KEYUP, code); }
    void Frame() { INP_Update(); }

    // Frames (1-based) in which ACT_IsDown answers true while the key is held for `frames` frames.
    std::vector<int> DownFramesWhileHeld(int act, int code, int frames) {
        std::vector<int> hits;
        // One press is enough, since the key stays held until its release event.
        Press(code);
        for (int f = 1; f <= frames; ++f) {
            Frame();
            if (ACT_IsDown(act)) hits.push_back(f);
        }
        // The release is polled and the action asked once more, so a later call with the same
        // action starts from a key that is up.
        Release(code);
        Frame();
        EXPECT_FALSE(ACT_IsDown(act));
        return hits;
    }

    int KeyAction(int repeatMs, int code) {
        int act = ACT_Create(repeatMs);
        ACT_Add(act, kDeviceKeyboard, PositionOf(code));
        Frame();
        EXPECT_FALSE(ACT_IsDown(act));  // polled once with nothing held, as every frame does
        return act;
    }
    // The first match wins where several positions carry one code, and -1 means that no position
    // has it.
    static int PositionOf(int code) {
        for (int p = 0; p < kKeyboardPositions; ++p)
            if (INP_PositionCode(p) == code) return p;
        return -1;
    }

};

TEST_F(ActionTest, HeldKeyRepeatsAfterTheFirstDelayThenEveryInterval) {
    int act = KeyAction(500, kSpace);
    // 20 ms frames: the press, then the held time must pass 500 ms (26 frames) for each repeat.
    EXPECT_EQ(DownFramesWhileHeld(act, kSpace, 80), (std::vector<int>{1, 27, 53, 79}));
    // Only the first delay changes: 16 frames are 320 ms, the first step past 300, so the repeat
    // falls on frame 17. The next one takes the usual 26 frames and falls on frame 43; another
    // would be on 69, after the release.
    ACT_SetFirstRepeatTime(act, 300);
    EXPECT_EQ(DownFramesWhileHeld(act, kSpace, 60), (std::vector<int>{1, 17, 43}));
}

// A negative time means no repeat, and 0 means an answer in each frame. With 40 ms, frame 3 is
// exactly 40 ms after the press and still too early, so the repeat comes on frame 4.
TEST_F(ActionTest, RepeatKinds) {
    struct Case {
        int repeatMs;
        std::vector<int> hits;
    } cases[] = {{-5, {1}}, {0, {1, 2, 3, 4, 5, 6}}, {40, {1, 4}}};
    for (const auto& c : cases) {
        int act = KeyAction(c.repeatMs, kKeyA);
        EXPECT_EQ(DownFramesWhileHeld(act, kKeyA, 6), c.hits) << c.repeatMs;
        ACT_Delete(act);
    }
}

TEST_F(ActionTest, KeyHeldAtCreationOrResetCountsOnlyAfterRelease) {
    Press(kSpace);
    Frame();
    int act = ACT_Create(-1);
    // Position 56 is Space, which is held already when both actions are made.
    ACT_Add(act, kDeviceKeyboard, 56);
    int up = ACT_Create(-1);
    ACT_Add(up, kDeviceKeyboard, 56);
    for (int f = 0; f < 3; ++f) {
        Frame();
        EXPECT_FALSE(ACT_IsDown(act));
        EXPECT_FALSE(ACT_IsUp(up));
    }
    Release(kSpace);
    Frame();
    EXPECT_FALSE(ACT_IsDown(act));
    EXPECT_FALSE(ACT_IsUp(up)) << "the release of a press held from before is no release";
    // After the release has been seen, a new press counts as usual.
    EXPECT_EQ(DownFramesWhileHeld(act, kSpace, 2), (std::vector<int>{1}));

    Press(kSpace);
    Frame();
    ASSERT_TRUE(ACT_IsDown(act));
    // A reset under a held key puts the action in the same state as one made while the key was
    // down: it waits for the release.
    ACT_ResetFull(act);
    Frame();
    EXPECT_FALSE(ACT_IsDown(act));
    Release(kSpace);
    Frame();
    EXPECT_FALSE(ACT_IsDown(act));
    EXPECT_EQ(DownFramesWhileHeld(act, kSpace, 2), (std::vector<int>{1}));
}

TEST_F(ActionTest, FocusGainResetsEveryAction) {
    int act = KeyAction(-1, kSpace);
    Press(kSpace);
    Frame();
    ASSERT_TRUE(ACT_IsDown(act));
    K_FocusGainFunc();
    Frame();
    EXPECT_FALSE(ACT_IsDown(act));
}

TEST_F(ActionTest, UpAnswersOnceOnRelease) {
    int act = ACT_Create(-1);
    // Position 0 is Escape. With two bindings the action counts as up when neither is held.
    ACT_Add(act, kDeviceKeyboard, 0);
    ACT_Add(act, kDeviceMouse, kMouseLeft);
    Frame();
    EXPECT_FALSE(ACT_IsUp(act));
    Press(kEscape);
    Frame();
    EXPECT_FALSE(ACT_IsUp(act));
    // The button goes down in the same poll that lets Escape go, so the action passes from one
    // binding to the other without being up in between.
    Key(INPUT_MBUTTONDOWN, HGEK_LBUTTON);
    Release(kEscape);
    Frame();
    EXPECT_FALSE(ACT_IsUp(act)) << "another binding is still down";
    Key(INPUT_MBUTTONUP, HGEK_LBUTTON);
    Frame();
    EXPECT_TRUE(ACT_IsUp(act));
    Frame();
    EXPECT_FALSE(ACT_IsUp(act));
}

TEST_F(ActionTest, AnyKeyBinding) {
    int act = ACT_Create(-1);
    ACT_Add(act, kDeviceKeyboard, kAnyKey);
    Frame();
    EXPECT_FALSE(ACT_IsDown(act));
    Press(kKeyA);
    Frame();
    EXPECT_TRUE(ACT_IsDown(act));
    // The first question used up the press, although no new frame has come.
    EXPECT_FALSE(ACT_IsDown(act)) << "held, no repeat";

    int up = ACT_Create(-1);
    ACT_Add(up, kDeviceMouse, kMouseRight);
    ACT_Add(up, kDeviceKeyboard, kAnyKey);
    Frame();
    EXPECT_FALSE(ACT_IsUp(up)) << "A was held when the action was made";
    Release(kKeyA);
    Frame();
    EXPECT_FALSE(ACT_IsUp(up));
    // With two keys down, letting one go is no release for the any-key binding; it answers when
    // the last one is up.
    Press(kSpace);
    Press(kKeyA);
    Frame();
    EXPECT_FALSE(ACT_IsUp(up));
    Release(kSpace);
    Frame();
    EXPECT_FALSE(ACT_IsUp(up)) << "A is still down";
    Release(kKeyA);
    Frame();
    EXPECT_TRUE(ACT_IsUp(up));
    Frame();
    EXPECT_FALSE(ACT_IsUp(up));

    // A key held through a reset is no any-key press, even though the other binding is up.
    Press(kSpace);
    Frame();
    // Space is still held here, so its later release must not be reported.
    ACT_ResetFull(up);
    Frame();
    EXPECT_FALSE(ACT_IsUp(up));
    Release(kSpace);
    Frame();
    EXPECT_FALSE(ACT_IsUp(up));

    // The other binding's release answers through the shared held flag.
    Key(INPUT_MBUTTONDOWN, HGEK_RBUTTON);
    Frame();
    EXPECT_FALSE(ACT_IsUp(up));
    Key(INPUT_MBUTTONUP, HGEK_RBUTTON);
    Frame();
    EXPECT_TRUE(ACT_IsUp(up));

    int mouseAny = ACT_Create(-1);
    ACT_Add(mouseAny, kDeviceMouse, kAnyKey);
    Press(kKeyA);
    Frame();
    Frame();
    EXPECT_FALSE(ACT_IsDown(mouseAny)) << "any key means the keyboard only";
}

TEST_F(ActionTest, DoublePressWithinAndOutsideTheWindow) {
    K_SetConfig(K_CFG_DOUBLE_PRESS, K_IntValue(100));
    int act = KeyAction(-1, kSpace);
    // An event of 0 polls a frame with nothing new. The question is asked in each frame, so an
    // answer in a wrong frame would show.
    auto frame = [&](int event) {
        if (event) Key(event, kSpace);
        Frame();
        return ACT_IsDoubleDown(act);
    };
    EXPECT_FALSE(frame(INPUT_KEYDOWN));
    EXPECT_FALSE(frame(0));
    EXPECT_FALSE(frame(INPUT_KEYUP));
    // The release came in the third frame and the next press comes in the eighth: five frames of
    // 20 ms make exactly 100 ms.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(frame(0));
    EXPECT_TRUE(frame(INPUT_KEYDOWN)) << "100 ms after the release is still inside the window";
    EXPECT_FALSE(frame(0)) << "once per second press";
    EXPECT_FALSE(frame(INPUT_KEYUP));

    // Slower than the window: the second press counts as a first one.
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(frame(0));
    // This press comes seven frames, 140 ms, after the release.
    EXPECT_FALSE(frame(INPUT_KEYDOWN));
    EXPECT_FALSE(frame(INPUT_KEYUP));
    // The late press served as a first one, so this press, 20 ms after its release, completes a
    // new pair.
    EXPECT_TRUE(frame(INPUT_KEYDOWN));
}

// Under load a click's press and release, or a whole double click, come in one poll.
TEST_F(ActionTest, ClicksWithinOneFrameAreSeenByEveryQueryOnce) {
    K_SetConfig(K_CFG_DOUBLE_PRESS, K_IntValue(100));
    struct Binding {
        const char* name;
        int device, key;
        int downEvent, upEvent, code;
    } bindings[] = {
        {"Space", kDeviceKeyboard, 56, INPUT_KEYDOWN, INPUT_KEYUP, kSpace},
        {"left button", kDeviceMouse, kMouseLeft, INPUT_MBUTTONDOWN, INPUT_MBUTTONUP, HGEK_LBUTTON},
        {"right button", kDeviceMouse, kMouseRight, INPUT_MBUTTONDOWN, INPUT_MBUTTONUP, HGEK_RBUTTON},
        {"middle button", kDeviceMouse, kMouseMiddle, INPUT_MBUTTONDOWN, INPUT_MBUTTONUP, HGEK_MBUTTON},
    };
    // A key changes once per poll, so the rest of a click is spread over later frames. The double
    // click at frame 10 reads as down 10, up 11, down 12, up 13. The press at 10 is 160 ms after
    // the release at 2, too late for a pair, while the one at 12 is 20 ms after the release at 11.
    struct Query {
        const char* name;
        bool (*asked)(int);
        std::vector<int> fires;
    } queries[] = {
        // A click at frame 1, a double click at frame 10 (after the window), each inside its frame.
        {"down", ACT_IsDown, {1, 10, 12}},
        {"up", ACT_IsUp, {2, 11, 13}},
        {"double down", ACT_IsDoubleDown, {12}},
    };
    for (const auto& b : bindings) {
        for (const auto& q : queries) {
            // Each pair gets its own action, because an answer given to one query could change
            // what another sees.
            int act = ACT_Create(-1);
            ACT_Add(act, b.device, b.key);
            Frame();
            // The result is ignored: the question lets the new action see its key up before the
            // first click.
            q.asked(act);
            std::vector<int> fires;
            // The last change falls on frame 13, so the remaining frames also catch a late or
            // doubled answer, and the key is up when the next pair starts.
            for (int f = 1; f <= 16; ++f) {
                int clicks = f == 1 ? 1 : f == 10 ? 2 : 0;
                for (int i = 0; i < clicks; ++i) {
                    Key(b.downEvent, b.code);
                    Key(b.upEvent, b.code);
                }
                Frame();
                if (q.asked(act)) fires.push_back(f);
            }
            EXPECT_EQ(fires, q.fires) << b.name << ", " << q.name;
            ACT_Delete(act);
        }
    }
}

TEST_F(ActionTest, BindingsBeyondEightOrOutsideTheTable) {
    int act = ACT_Create(-1);
    for (int p = 1; p <= 8; ++p) ACT_Add(act, kDeviceKeyboard, p);  // keys 1..8
    ACT_Add(act, kDeviceKeyboard, 9);                               // takes 8's place
    ACT_Add(act, 7, 500);                                           // replaces again; never down
    // An action keeps eight bindings and a further one replaces the last, so this puts 9 back.
    // Keys 1 to 7 and 9 remain.
    ACT_Add(act, kDeviceKeyboard, 9);
    Frame();
    ACT_IsDown(act);
    EXPECT_EQ(DownFramesWhileHeld(act, '9', 1), (std::vector<int>{1}));
    EXPECT_EQ(DownFramesWhileHeld(act, '8', 1), (std::vector<int>{}));
    EXPECT_EQ(DownFramesWhileHeld(act, '1', 1), (std::vector<int>{1}));

    // None of these device and position pairs may read as down, even while a real button is held.
    int odd = ACT_Create(-1);
    ACT_Add(odd, 3, 150);
    ACT_Add(odd, -1, 4);
    ACT_Add(odd, 3, -100);
    Key(INPUT_MBUTTONDOWN, HGEK_LBUTTON);
    Frame();
    Frame();
    EXPECT_FALSE(ACT_IsDown(odd));
}

TEST_F(ActionTest, TableLimitsAndBadIds) {
    // Ids are handed out in order from 0, so the last one is kMaxActions - 1.
    for (int i = 0; i < kMaxActions; ++i) ASSERT_EQ(ACT_Create(0), i);
    EXPECT_EQ(ACT_Create(0), -1);
    EXPECT_NE(g_lines.back().find("[ ERROR :( ] K_ACT.ACT_Create: array is overfilled"), std::string::npos);
    // A freed slot is given out again under the same id, so an id kept after ACT_Delete can come
    // to mean another action.
    ACT_Delete(10);
    EXPECT_EQ(ACT_Create(0), 10);
    // Empties the table, which makes ids 3 and 5 below unused. They are then refused just like
    // 1000 and -1, which lie outside it.
    ACT_InitAll();

    struct Case {
        void (*call)();
        const char* line;
    } cases[] = {
        {[] { EXPECT_FALSE(ACT_IsDown(5)); }, "K_ACT.ACT_IsDown: wrong act [5]"},
        {[] { EXPECT_FALSE(ACT_IsUp(1000)); }, "K_ACT.ACT_IsUp: wrong act [1000]"},
        {[] { EXPECT_FALSE(ACT_IsDoubleDown(-1)); }, "K_ACT.ACT_IsDown: wrong act [-1]"},
        {[] { ACT_Add(3, 1, 1); }, "K_ACT.ACT_Add: wrong act [3]"},
        {[] { ACT_Delete(3); }, "K_ACT.ACT_Delete: wrong act [3]"},
        {[] { ACT_SetFirstRepeatTime(3, 1); }, "K_ACT.ACT_SetFirstRepeatTime: wrong act [3]"},
        {[] { ACT_ResetFull(3); }, "K_ACT.ACT_ResetFull: wrong act [3]"},
    };
    for (const auto& c : cases) {
        g_lines.clear();
        c.call();
        // One bad call logs exactly one line, so a check that let the call run on into a second
        // report would fail here.
        ASSERT_EQ(g_lines.size(), 1u) << c.line;
        EXPECT_NE(g_lines[0].find(c.line), std::string::npos) << g_lines[0];
    }
    g_lines.clear();
    // The table is empty, so a reset that also went through free slots would log a wrong id for
    // them, as ACT_ResetFull(3) does above.
    ACT_ResetAll();
    EXPECT_TRUE(g_lines.empty()) << "free slots are skipped";
}

}  // namespace
