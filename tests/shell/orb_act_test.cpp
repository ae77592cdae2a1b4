/*
 * Feeds key and mouse events into the input system frame by frame and records in which frames an
 * ORB_Act says it was triggered. A frame has a fixed order: the events first, then INP_Update,
 * then one call of IsTriggered. Frames count from 0, and frame 0 passes without input.
 */
#include "shell/orb_act.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/config.h"
#include "engine/input.h"
#include "engine/input_actions.h"
#include "engine/log.h"
#include "engine/timing.h"
#include "tests/support/input_fixture.h"

namespace {

// Events carry the key code, while AddKey takes the key's position. SetUp checks that the two
// pairs belong together, since otherwise no action would see its key.
constexpr int kVkEscape = 27, kVkF2 = 113;
constexpr int kPosEscape = 0, kPosF2 = 59;
constexpr int kDoublePressMs = 300;

void IgnoreLog(const char*) {}

class OrbActTest : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        K_SetConfig(K_CFG_DOUBLE_PRESS, K_IntValue(kDoublePressMs));
        LOG_SetSink(IgnoreLog);
        ASSERT_EQ(INP_PositionCode(kPosEscape), kVkEscape);
        ASSERT_EQ(INP_PositionCode(kPosF2), kVkF2);
    }

    // Runs `frames` frames with `code` held in the listed ones; the frames in which the action fired.
    std::set<int> FiringFrames(ORB_Act& act, int code, const std::set<int>& held, int frames) {
        std::set<int> fired;
        bool down = false;
        for (int f = 0; f < frames; ++f) {
            bool wanted = held.count(f) > 0;
            // An event is sent only when the state changes: held frames 1, 2, 3 give one key down
            // in frame 1 and one key up in frame 4.
            if (wanted != down) Key(wanted ? INPUT_KEYDOWN : INPUT_KEYUP, code);
            down = wanted;
            INP_Update();
            if (act.IsTriggered()) fired.insert(f);
        }
        return fired;
    }
};

TEST_F(OrbActTest, EachKindFiresOnItsOwnMomentsOfPressesAndReleases) {
    // Esc: held 1-3, tapped at 5, then a press at 30 and one at 50, too late to pair with it.
    const std::set<int> held = {1, 2, 3, 5, 30, 50};
    struct Case {
        int kind;
        std::set<int> fires;
    } cases[] = {
        {ORB_Act::kPressed, {1, 5, 30, 50}},
        {ORB_Act::kReleased, {4, 6, 31, 51}},
        {ORB_Act::kDoublePress, {5}},
        // The release tests share the held flag with the press test asked first, which takes
        // the release: "any" answers on the presses.
        {ORB_Act::kAny, {1, 5, 30, 50}},
        {0, {}},
        {5, {}},
    };
    for (const Case& c : cases) {
        // A new action for each kind, so no press remembered from the last case can pair with one
        // here. The -1 means no repeat.
        ORB_Act act(c.kind, -1);
        act.AddKey(kDeviceKeyboard, kPosEscape);
        EXPECT_EQ(FiringFrames(act, kVkEscape, held, 60), c.fires) << "kind " << c.kind;
    }
}

TEST_F(OrbActTest, EachKindSeesAClickWithinOneFrameOnce) {
    struct Case {
        int kind;
        std::set<int> fires;
    } cases[] = {
        {ORB_Act::kPressed, {1, 3}},
        {ORB_Act::kReleased, {2, 4}},
        {ORB_Act::kDoublePress, {3}},
        {ORB_Act::kAny, {1, 3}},
    };
    for (const Case& c : cases) {
        ORB_Act act(c.kind, -1);
        act.AddKey(kDeviceMouse, kMouseLeft);
        std::set<int> fired;
        for (int f = 0; f < 8; ++f) {
            if (f == 1 || f == 3) {
                // Both events arrive before the same update, so the button is already up when the
                // action is asked. The press must still count in this frame, and the release shows
                // one frame later.
                Key(INPUT_MBUTTONDOWN, HGEK_LBUTTON);
                Key(INPUT_MBUTTONUP, HGEK_LBUTTON);
            }
            INP_Update();
            if (act.IsTriggered()) fired.insert(f);
        }
        EXPECT_EQ(fired, c.fires) << "kind " << c.kind;
    }
}

TEST_F(OrbActTest, AHeldKeyFiresOnceWithoutRepeatAndAgainWithIt) {
    std::set<int> held;
    for (int f = 1; f <= 20; ++f) held.insert(f);
    ORB_Act once(ORB_Act::kPressed, -1);
    once.AddKey(kDeviceKeyboard, kPosF2);
    // Frame 21 of the 22 lets the key go, so the second action starts with the key up.
    EXPECT_EQ(FiringFrames(once, kVkF2, held, 22), (std::set<int>{1}));

    ORB_Act repeating(ORB_Act::kPressed, 100);
    repeating.AddKey(kDeviceKeyboard, kPosF2);
    // More than 100 ms after the first, then every 100 ms.
    EXPECT_EQ(FiringFrames(repeating, kVkF2, held, 22), (std::set<int>{1, 7, 13, 19}));
}

TEST_F(OrbActTest, AFullActionTableThrowsAndADestroyedWrapperFreesItsAction) {
    // Leaves exactly one free slot. The first wrapper takes it, and the second has to fail.
    for (int i = 0; i < kMaxActions - 1; ++i) ASSERT_GE(ACT_Create(-1), 0);
    auto last = std::make_unique<ORB_Act>(ORB_Act::kPressed, -1);
    try {
        ORB_Act extra(ORB_Act::kPressed, -1);
        ADD_FAILURE() << "no error";
    } catch (const ORB_ActCreationError& e) {
        EXPECT_STREQ(e.what(), "ne poshlo");
    }
    last.reset();
    EXPECT_GE(ACT_Create(-1), 0) << "the wrapper's slot is free again";
}

}  // namespace
