// The help and credits windows on the shared dialog fixture: both are its 200 x 100 window with
// the corner at (200, 150). The help's panel has every id the window uses; its effects last 90 ms
// (five 20 ms frames) and its pictures are a texture of their own, so the flights, the potion and
// the bar can be counted and measured in the recorded quads.
#include "dialogs/win_help.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/win_credits.h"
#include "engine/timing.h"
#include "shell/gui_controls.h"
#include "shell/lua_file.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "tests/support/dialog_fixture.h"

namespace {

using namespace dialogtest;

// This has to match the fixture's frame time: the credits test expects the bar to lose exactly
// this much in one frame.
constexpr int kFrameMs = 20;
// Equal to the width given to SPRITES.wh_timer below. The expected width of the drawn bar is
// worked out from it, so change the two together.
constexpr int kBarWidth = 60;
// Points on the help's controls: the box at (+10, +10), close at (+120, +60), credits at (+60, +60).
constexpr int kCheckX = kCornerX + 15, kCheckY = kCornerY + 15;
// Ten pixels in from the button's corner at (120, 60), so the click lands inside the button and
// not on its edge.
constexpr int kCloseX = kCornerX + 130, kCloseY = kCornerY + 70;
constexpr int kCreditsX = kCornerX + 70, kCreditsY = kCornerY + 70;
constexpr int kFaceX = kCornerX + 190, kFaceY = kCornerY + 5;  // on the window, off every control

// The demo sheet is laid out so that a quad's texture corner names its sprite: the four small
// pictures sit at v = 0 with u = 0, 10, 20 and 30, and the timer is alone at v = 20. Quads and
// BarWidth rely on no two sharing a corner. The x of each cursor effect differs too (210, 220,
// 230), which lets a test tell which effect the pointer is following.
const char* kEngineData = R"(
TEXTURES.demo = "demo.png"
local function demo(x, w) return { "demo", x, 0, w, 10, 1, "", 0, 0, 0, "", 0, 0 } end
SPRITES.wh_element_1 = demo(0, 10)
SPRITES.wh_element_2 = demo(10, 10)
SPRITES.wh_potion = demo(20, 10)
SPRITES.wh_click = demo(30, 10)
SPRITES.wh_timer = { "demo", 0, 20, 60, 10, 1, "", 0, 500, 50, "", 0, 0 }
windows_sd.WINDOW_HELP = windows_sd.WINDOW_MESSAGE
windows_sd.WINDOW_CREDITS = windows_sd.WINDOW_MESSAGE
local function fx(ms, pos)
  return { stopflags = 1, lifetime = ms, pos = pos }
end
FX.cursor_1_1 = fx(90, { 210, 160, 0, 0 })
FX.cursor_1_2 = fx(90, { 220, 170, 0, 0 })
FX.cursor_2_1 = fx(90, { 230, 180, 0, 0 })
FX.element_task_fly_help = fx(90)
FX.wh_potion_fly = fx(90)
FX.click = fx(90)
FX.win_big_ps_appear = fx(90)
FX.win_ps_appear = fx(90)
-- Rises 100 px a second from (p1, p2), five 20 ms frames.
FX.credits_scroll = { stopflags = 1, lifetime = 90, motion = { type = 2, data = { type = 1, param = 0, data = { 0, 270, 270 } } },
                      velocity = { type = 1, param = 0, data = { 0, 100, 100 } } }
gui.CHECKS = { box = { 0, 0, 0, 0, 0, 0, 1000, 1000, 1000, 1000, 1, 1, 0, 0, 40, 20, 2,
                       "normal", "normal", "normal", "normal" } }
gui_ld.CHECKS = { wh_box = { "box", 10, 10, 1, "", "f", "f", "f", false, true } }
gui_ld.BUTTONS.wh_close = { "std", 120, 60, 1, "", "f", "f", "f", true }
gui_ld.BUTTONS.wh_credits = { "std", 60, 60, 1, "", "f", "f", "f", true }
gui_ld.BUTTONS.win_credits_button_ok = { "std", 80, 60, 1, "", "f", "f", "f", true }
gui.IMAGES = {}
for id = 1, 15 do gui.IMAGES["part_" .. id] = { x = 5 * id, y = id, sprite = "" } end
gui.TEXTS = { bar = { 0, 0, "f", "", 1, 1 }, win_credits_scroll_text = { 0, 0, "f", "", 1, 1 } }
)";

// The type of each entry has to agree with the table in the engine data that holds its name: 2 is
// found in IMAGES, 1 in TEXTS, 0 in BUTTONS and 6 in CHECKS. The credits delay of 45 is
// deliberately no multiple of the 20 ms frame, so a line sets off partway through one.
const char* kGameData = R"(
GuiCollections = { Help = {} }
for id = 1, 15 do table.insert(GuiCollections.Help, { type = 2, name = "part_" .. id, id = id }) end
table.insert(GuiCollections.Help, { type = 1, name = "bar", id = 16 })
table.insert(GuiCollections.Help, { type = 0, name = "wh_close", id = 17 })
table.insert(GuiCollections.Help, { type = 6, name = "wh_box", id = 18 })
table.insert(GuiCollections.Help, { type = 0, name = "wh_credits", id = 19 })
credits = { delay = 45, string_x = 50, string_y = 80, string_x2 = 50, string_y2 = 0,
            authors = { "one", "two", "three" } }
)";

class HelpTest : public DialogFixture {
protected:
    // The sheet's size is set before the dialogs are opened, and it must stay 64 x 32 because
    // Quads and BarWidth multiply by those numbers. The game's Lua state has to be open before
    // Lua() can run code in it. The help flag is set explicitly, so a test doesn't depend on the
    // default in TProfile.
    void SetUp() override {
        hge.textureSizes["demo.png"] = {64, 32};
        OpenDialogs(kEngineData);
        SetRestPoint(kFaceX, kFaceY);
        g_gameLua.Open();
        Lua(kGameData);
        Profiles_Init(nullptr, std::make_unique<TProfile>());
        profile().showHelp = true;
    }
    void TearDown() override {
        Profiles_Init(nullptr, nullptr);
        DialogFixture::TearDown();
    }

    static TProfile& profile() { return *Profiles_GetActive(); }
    // A failed ASSERT returns only from this helper, so the test goes on after a script error,
    // though it is already marked as failed. The code runs in the game's state and changes what
    // windows made afterwards read.
    static void Lua(const std::string& code) { ASSERT_EQ(luaL_dostring(g_gameLua.GetState(), code.c_str()), 0); }

    // Quads of the demo sheet cut from (u, v), in texture pixels.
    int Quads(float u, float v) {
        // Texture coordinates run from 0 to 1, so they are scaled back to pixels before comparing:
        // the potion's left edge is stored as 20 / 64 = 0.3125 and comes back as 20. Only the
        // first vertex, the quad's top left corner, is looked at.
        int count = 0;
        for (const hgeQuad& q : hge.quads)
            if (hge.textures[q.tex].file == "demo.png" && Near(q.v[0].tx * 64, u) && Near(q.v[0].ty * 32, v)) ++count;
        return count;
    }
    // Gives the width on screen, not on the texture. With no bar drawn the answer is -1, which
    // can't equal an expected width because those are at least 1.
    float BarWidth() {
        for (const hgeQuad& q : hge.quads)
            if (hge.textures[q.tex].file == "demo.png" && Near(q.v[0].ty * 32, 20)) return q.v[1].x - q.v[0].x;
        return -1;
    }
    // The small tolerance absorbs float rounding from the division by the texture size;
    // neighbouring sprites are 10 px apart, so it can't confuse them.
    static bool Near(float a, float b) { return a > b - 0.01f && a < b + 0.01f; }
    static bool Visible(WinHelp& help, int id) { return help.GetCollection().Get(id)->IsVisible(); }
    // The cast needs the id to belong to a text control; were its type changed in kGameData, the
    // cast would give null and the call would go through it.
    static std::string BarText(WinHelp& help) {
        return std::dynamic_pointer_cast<TGuiText>(help.GetCollection().Get(WinHelp::kBarText))->GetText();
    }
    static KGuiCheck& Box(WinHelp& help) {
        return std::dynamic_pointer_cast<TGuiCheck>(help.GetCollection().Get(WinHelp::kNoHelpCheck))->GetCheck();
    }
};

TEST_F(HelpTest, TheBarRunsDownShownInHundredsUntilThePotionRefillsItBelowHalf) {
    // Odd frame times: the text must still drop its tens and units.
    g_frameDelta = 30;
    // The same 30 ms frame in the other unit: both clocks are set so that code reading
    // milliseconds and code reading seconds agree.
    hge.frameSeconds = 0.03f;
    WinHelp help;
    Show(help);
    EXPECT_EQ(help.GetBarTime(), WinHelp::kBarFull);
    int lowest = WinHelp::kBarFull;
    bool refilled = false;
    bool potionDrawn = false;
    // Step B is 0 at the start as well, so the loop may end on step 0 only once a refill has been
    // seen. The limit of 600 frames stops a demonstration that never comes round.
    for (int frame = 0; frame < 600 && !(refilled && help.GetStepB() == 0); ++frame) {
        // Taken before the frame, because the text shows the time the frame began with, while the
        // bar's width further down is compared with the time after it.
        const int before = help.GetBarTime();
        const int stepBefore = help.GetStepB();
        Frame(help);
        SCOPED_TRACE(testing::Message() << "frame " << frame << " bar " << before);
        // Integer division drops the tens and units: 5970 / 100 * 100 gives 5900.
        EXPECT_EQ(BarText(help), std::to_string(before / 100 * 100));
        // At 30 ms a frame the bar passes 3000 exactly after 100 frames. It still runs down from
        // there, to 2970, and that same frame has to start the rescue.
        if (stepBefore == 0 && before >= 3000) {
            EXPECT_EQ(help.GetBarTime(), before - 30);
        }
        if (stepBefore == 0 && help.GetBarTime() < 3000) {
            EXPECT_EQ(help.GetStepB(), 1) << "the rescue starts";
        }
        if (stepBefore >= 1 && stepBefore <= 4) {
            EXPECT_EQ(help.GetBarTime(), before) << "held during the rescue";
        }
        if (help.GetStepB() == 5) potionDrawn = potionDrawn || Quads(20, 0) == 1;
        // The bar is filled on the very frame that leaves step 5, once the potion's flight is
        // over, so the change of step is what is caught here.
        if (stepBefore == 5 && help.GetStepB() == 6) {
            EXPECT_EQ(help.GetBarTime(), WinHelp::kBarFull);
            refilled = true;
        }
        lowest = std::min(lowest, help.GetBarTime());
        // The multiplication comes first, since dividing first would give 0 for every time below
        // full. With 2970 left it is 60 * 2970 / 6000 = 29, the fraction dropped.
        const int expected = std::max(1, kBarWidth * help.GetBarTime() / WinHelp::kBarFull);
        EXPECT_EQ(BarWidth(), expected) << "cut to the time left, at least a pixel";
    }
    EXPECT_TRUE(refilled);
    EXPECT_TRUE(potionDrawn);
    EXPECT_EQ(help.GetStepB(), 0) << "the demonstration loops";
    EXPECT_GE(lowest, 2900) << "the bar only runs down until the rescue starts";
    EXPECT_LT(lowest, 3000);
}

// The seven frames begin at 6000, 5980, 5960, 5940, 5920, 5900 and 5880. Rounded down to hundreds,
// that is 6000 once, 5900 five times and then 5800.
TEST_F(HelpTest, TheFirstBarTextsAreTheFullBarThenItsFirstHundredGone) {
    WinHelp help;
    Show(help);
    std::vector<std::string> texts;
    for (int frame = 0; frame < 7; ++frame) {
        Frame(help);
        texts.push_back(BarText(help));
    }
    // The text shows the time at the frame's start: 100 ms have gone after five 20 ms frames.
    EXPECT_EQ(texts, (std::vector<std::string>{"6000", "5900", "5900", "5900", "5900", "5900", "5800"}));
}

TEST_F(HelpTest, TheGroupsAreClickedAndFlyToTheirTasksInALoop) {
    WinHelp help;
    Show(help);
    EXPECT_EQ(help.GetStepA(), 0);
    for (int id : {1, 2, 12, 13, 15}) EXPECT_FALSE(Visible(help, id)) << id;
    for (int id : {3, 4, 5, 6, 7, 8, 9, 10, 11, 14}) EXPECT_TRUE(Visible(help, id)) << id;
    EXPECT_FLOAT_EQ(help.GetCollection().Get(WinHelp::kPointerA)->GetX(), 210) << "on cursor_1_1 from the start";

    // Holds each step as it is entered, starting with the present one. Nine entries are the eight
    // steps and the return to 0.
    std::vector<int> steps = {help.GetStepA()};
    bool firstFlown = false, secondFlown = false;
    size_t marks = 0;
    for (int frame = 0; frame < 300 && steps.size() < 9; ++frame) {
        const int before = help.GetStepA();
        Frame(help);
        const int step = help.GetStepA();
        // Only changes are recorded, so a step that came and went within a single frame would be
        // missing from the list and fail the final comparison.
        if (step != steps.back()) {
            steps.push_back(step);
            SCOPED_TRACE(testing::Message() << "entered step " << step);
            // Steps 2 and 5 have no case here because they are the flights, which are checked by
            // counting quads below. Case 0 is reached only when the loop comes round, as the
            // starting 0 is already in the list.
            switch (step) {
                case 1:
                    for (int id : {3, 4, 5}) EXPECT_FALSE(Visible(help, id));
                    EXPECT_TRUE(Visible(help, 6));
                    EXPECT_EQ(help.GetClickMarks(), marks + 1);
                    break;
                case 3:
                    EXPECT_TRUE(Visible(help, 1)) << "the first task filled";
                    EXPECT_FALSE(Visible(help, 2));
                    break;
                case 4: for (int id : {6, 7, 8, 9}) EXPECT_FALSE(Visible(help, id)); break;
                case 6: EXPECT_TRUE(Visible(help, 2)); break;
                case 7:
                    for (int id : {10, 1, 2}) EXPECT_FALSE(Visible(help, id)) << id;
                    break;
                case 0:
                    for (int id : {10, 3, 4, 5, 6, 7, 8, 9}) EXPECT_TRUE(Visible(help, id)) << id;
                    break;
            }
        }
        // Updated after the switch, so that case 1 compares the new count with that of the frame
        // before.
        marks = help.GetClickMarks();
        // The flag stays set once a frame has shown the full count, because the elements needn't
        // all be in the air on every frame of the step. The three match ids 3 to 5, the four of
        // the second group ids 6 to 9.
        if (step == 2) firstFlown = firstFlown || Quads(0, 0) == 3;
        if (step == 5) secondFlown = secondFlown || Quads(10, 0) == 4;
        // Skips the frame that enters step 3 and checks the pointer only once a whole frame has
        // begun and ended in that step.
        if (before == 3 && step == 3) {
            EXPECT_FLOAT_EQ(help.GetCollection().Get(WinHelp::kPointerA)->GetX(), 220) << "on cursor_1_2";
        }
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0}));
    EXPECT_TRUE(firstFlown) << "three elements of the first group in flight";
    EXPECT_TRUE(secondFlown) << "four of the second";
}

// The tick is the opposite of the profile's flag: state 1 goes with showHelp false. The rows
// without clicks make sure that showing the window alone writes nothing to the profile, and the
// last one that a second click undoes the first.
TEST_F(HelpTest, TheBoxIsTickedWhenTheHelpIsOffAndClickingItSetsTheProfile) {
    struct Case {
        bool showHelp;
        int clicks;
        bool after;
    } cases[] = {
        {true, 0, true}, {false, 0, false}, {true, 1, false}, {false, 1, true}, {true, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "showHelp " << c.showHelp << ", " << c.clicks << " clicks");
        // Set before the window is made, so the box can take its first state from it.
        profile().showHelp = c.showHelp;
        WinHelp help;
        Show(help);
        EXPECT_EQ(Box(help).GetState(), c.showHelp ? 0 : 1);
        for (int i = 0; i < c.clicks; ++i) Click(help, kCheckX, kCheckY);
        Frame(help);
        EXPECT_EQ(profile().showHelp, c.after);
        EXPECT_EQ(Box(help).GetState(), c.after ? 0 : 1);
        EXPECT_FALSE(help.IsClosing());
    }
}

TEST_F(HelpTest, CloseGivesNoResultAndEscapeCancels) {
    struct Case {
        bool escape;
        int result;
    } cases[] = {{true, DialogResult::Cancel}, {false, DialogResult::None}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escape ? "Escape" : "close");
        WinHelp help;
        int told = -2;
        help.SetCallback([&](DialogResult::type result, void*) { told = result; });
        Show(help);
        if (c.escape) {
            Frame(help);  // a fresh cancel action waits for Escape to be seen up first
            Frame(help, kFaceX, kFaceY, false, true);
            Frame(help, kFaceX, kFaceY, false, false);
        } else {
            Click(help, kCloseX, kCloseY);
        }
        // Closing has an effect to play, so the window gets a few frames to finish, and the check
        // after the loop fails if it hasn't.
        for (int i = 0; i < 5 && !help.IsClosed(); ++i) Frame(help);
        EXPECT_TRUE(help.IsClosed());
        EXPECT_EQ(told, c.result);
    }
}

TEST_F(HelpTest, TheCreditsPauseTheDemonstrationsUntilTheyClose) {
    WinHelp help;
    Show(help);
    // Lets the bar leave its full value first; otherwise a reset to full could pass for a pause.
    for (int i = 0; i < 3; ++i) Frame(help);
    Click(help, kCreditsX, kCreditsY);
    auto credits = std::dynamic_pointer_cast<WinCredits>(help.GetChild());
    ASSERT_NE(credits, nullptr);
    const int bar = help.GetBarTime();
    const int stepA = help.GetStepA();
    // These 30 frames are 600 ms, long enough to take 600 off a running bar and to outlast several
    // 90 ms effects.
    for (int i = 0; i < 30; ++i) Frame(help);
    EXPECT_EQ(help.GetBarTime(), bar);
    EXPECT_EQ(help.GetStepA(), stepA);

    Click(help, kOkX, kOkY);
    for (int i = 0; i < 5 && help.GetChild(); ++i) Frame(help);
    EXPECT_EQ(help.GetChild(), nullptr);
    EXPECT_FALSE(help.IsClosing()) << "the help binds no handler and stays open";
    Frame(help);
    // Exactly one frame is taken off, so the time spent under the credits is not made up
    // afterwards.
    EXPECT_EQ(help.GetBarTime(), bar - kFrameMs) << "and goes on";
}

// Derived from the help's fixture because its scripts already hold the credits table, the scroll
// effect and the OK button.
class CreditsTest : public HelpTest {
protected:
    // 80 is string_y in kGameData. With no lines at all the answer is true.
    static bool AllAtStart(WinCredits& credits) {
        for (size_t i = 0; i < credits.GetLineCount(); ++i)
            if (credits.GetLineFx(i).GetY() != 80) return false;
        return true;
    }
};

// The second line is due at 45 ms and the third at 90 ms. Frames end at 20, 40, 60, 80 and 100 ms,
// so they first move in frames 3 and 5, while the first line moves in frame 1.
TEST_F(CreditsTest, EachLineSetsOffItsDelayAfterTheOneBeforeAndEveryLoopKeepsTheStagger) {
    WinCredits credits;
    ASSERT_EQ(credits.GetLineCount(), 3u);
    EXPECT_EQ(credits.GetLine(1).GetText(), "two");
    Show(credits);

    // The frame of each loop in which each line first moves, counted from the loop's start.
    std::vector<std::vector<int>> loops;
    // -1 stands for a line that hasn't moved yet in this loop; each entry is then written once.
    std::vector<int> setOff(3, -1);
    int loopStart = 0;
    for (int frame = 1; frame < 100 && loops.size() < 3; ++frame) {
        Frame(credits);
        for (size_t i = 0; i < 3; ++i)
            if (setOff[i] < 0 && credits.GetLineFx(i).GetY() < 80) setOff[i] = frame - loopStart;
        if (frame == 1) {
            EXPECT_LT(credits.GetLineFx(0).GetY(), 80);
            // The effect's position is a float and the cast drops its fraction, as the line's own
            // placing has to.
            EXPECT_EQ(credits.GetLine(0).GetLocalY(), static_cast<int>(credits.GetLineFx(0).GetY()))
                << "placed at its effect in whole pixels, from the window's corner";
            EXPECT_EQ(credits.GetLine(0).GetLocalX(), 50);
            EXPECT_EQ(credits.GetLine(0).GetColor().a, 255);
        }
        // A loop counts as over only if the last line has moved. Without that condition, lines
        // still waiting at their start could be taken for a finished loop. The frame that puts
        // them back is the new loop's frame 0.
        if (AllAtStart(credits) && setOff[2] >= 0) {
            loops.push_back(setOff);
            setOff.assign(3, -1);
            loopStart = frame;
        }
    }
    ASSERT_EQ(loops.size(), 3u);
    // 45 ms apart: the second line waits past two 20 ms frames, the third past four.
    for (const auto& loop : loops) EXPECT_EQ(loop, (std::vector<int>{1, 3, 5}));
}

TEST_F(CreditsTest, OneLineStartsOverAsSoonAsItIsOverAndNoLinesStillClose) {
    // Run before the window is made, because the constructor already builds the lines: their count
    // is right before any showing.
    Lua("credits.authors = { 'alone' }");
    WinCredits one;
    Show(one);
    int frames = 0;
    // The frame comes before the test, since the line is at its start to begin with. The effect
    // lasts 90 ms, so the fifth frame, at 100 ms, is the first to pass its end.
    do {
        Frame(one);
        ++frames;
    } while (!AllAtStart(one) && frames < 20);
    EXPECT_EQ(frames, 5) << "its five frames of effect, then at once from the start";

    Lua("credits.authors = {}");
    WinCredits none;
    EXPECT_EQ(none.GetLineCount(), 0u);
    Show(none);
    Frame(none);
    Click(none, kOkX, kOkY);
    for (int i = 0; i < 5 && !none.IsClosed(); ++i) Frame(none);
    EXPECT_TRUE(none.IsClosed());
    EXPECT_EQ(none.GetResult(), DialogResult::None);
}

TEST_F(CreditsTest, ShownAgainTheLinesStartUnseenFromTheirPlaces) {
    WinCredits credits;
    Show(credits);
    for (int i = 0; i < 3; ++i) Frame(credits);
    // Shown again without being closed, partway through the scroll, so positions, delays and
    // colours all have to be reset by OnShow itself.
    credits.OnShow();
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(credits.GetLine(i).GetColor().a, 0);
    Frame(credits);  // the opening effect
    Frame(credits);
    // Only the first line can have moved by now: the second would need 45 ms of scrolling.
    EXPECT_LT(credits.GetLine(0).GetLocalY(), 80);
    EXPECT_EQ(credits.GetLine(1).GetLocalY(), 80) << "waiting its delay again";
}

}  // namespace
