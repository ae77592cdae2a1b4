// The options window on the shared dialog fixture (the 200 x 100 window, corner at (200, 150)).
// Both sliders run 0..100 over a 100-pixel track, one pixel a step, so the knob of a value v sits
// at the corner's x + v; the four lists are two arrows of 20 x 20 each, stacked on the right.
#include "dialogs/win_options.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/config.h"
#include "shell/options.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace dialogtest;

constexpr int kFaceX = kCornerX + 190, kFaceY = kCornerY + 95;  // on the window, off every control
// Sliders begin at 0 and 30 and are 20 high, so 10 more is the middle of the knob. The lists below
// follow the same rule with rows 22 apart: 10, 32, 54 and 76.
constexpr int kMusicY = kCornerY + 10, kSoundY = kCornerY + 40;
constexpr int kRightArrowX = kCornerX + 170;
constexpr int kFullScreenY = kCornerY + 10, kQualityY = kCornerY + 32, kCursorsY = kCornerY + 54,
              kTipsY = kCornerY + 76;
// The centre of the 40 x 20 done button, which the data places at (0, 60).
constexpr int kDoneX = kCornerX + 20, kDoneY = kCornerY + 70;

// Runs on top of the shared fixture's data and only adds to its tables. The options window reuses
// the message window's entry, so both have the same size and corner and one set of coordinates
// serves for both. The loop gives the four lists their names and stacks them in the order of the
// kFullScreenY to kTipsY constants.
const char* kEngineData = R"(
TEXTURES.track = "track.png"
SPRITES.track = { "track", 0, 0, 120, 10, 1, "", 0, 0, 0, "", 0, 0 }
windows_sd.WINDOW_OPTIONS = windows_sd.WINDOW_MESSAGE
FX.win_ps_appear = { stopflags = 1, lifetime = 10 }
gui.SLIDERS = { s = { 1000, 1000, 1, 0, 0, 20, 20, 0, 0, 100, "track", "normal" } }
gui.LISTS = { l = { 40, 10, 0, 0, 60, 0, 20, 0, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1, 1, 1, 1,
                    0, 0, 20, 20, 60, 0, 20, 20, "normal", "normal", "normal", "normal", "normal" } }
gui_ld.SLIDERS = { win_options_slider_music_1 = { "s", 0, 0, 1, 0, 101, 50, true },
                   win_options_slider_sound_1 = { "s", 0, 30, 1, 0, 101, 50, true } }
gui_ld.LISTS = {}
for n, name in ipairs({ "fullscreen", "quality", "cursors", "showtips" }) do
  gui_ld.LISTS["win_options_list_" .. name .. "_1"] = { "l", 110, (n - 1) * 22, 1, "f", 2, 0, true, "", "" }
end
gui_ld.BUTTONS.win_options_button_done = { "std", 0, 60, 1, "", "f", "f", "f", true }
gui.TEXTS = { message_options_restart = { 10, 10, "f", "", 1, 1 } }
)";

class OptionsWindowTest : public DialogFixture {
protected:
    // The user directory is pointed at a fresh temporary one, so that writing the options touches
    // no real file and a missing options.lua means that nothing was saved. The settings are
    // globals which the tests change, so each test begins from the same values here.
    void SetUp() override {
        hge.textureSizes["track.png"] = {128, 16};
        OpenDialogs(kEngineData);
        SetRestPoint(kFaceX, kFaceY);
        savedUserDir_ = g_userDataDir;
        g_userDataDir = testutil::MakeTempDir("winoptions");
        // The list takes ownership of the profile, so it is reached through Profiles_GetActive()
        // from here on.
        Profiles_Init(nullptr, std::make_unique<TProfile>());
        Profiles_GetActive()->showTips = true;
        g_optMusicVolume = 50;
        g_optSoundVolume = 50;
        g_optCustomCursors = true;
        g_screenWindowed = true;
        g_screenBpp = 32;
    }
    // The test's profile and directory are dropped and the options go back to their defaults
    // before the base class shuts the engine down.
    void TearDown() override {
        Profiles_Init(nullptr, nullptr);
        g_userDataDir = savedUserDir_;
        g_optMusicVolume = kDefaultMusicVolume;
        g_optSoundVolume = kDefaultSoundVolume;
        g_optCustomCursors = kDefaultCustomCursors;
        DialogFixture::TearDown();
    }
    // Grabs the knob of a slider at `value` and lets it go `by` pixels (steps) further right.
    void Drag(WinBase& window, int y, int value, int by) {
        // The knob is 20 pixels wide and its left edge is at corner + value, so 5 more lands
        // inside it. For value 50 the press is at 200 + 55 = 255; moving by 20 to 275 gives 70. A
        // negative `by` slides to the left.
        const int x = kCornerX + value + 5;
        Frame(window, x, y, false);
        Frame(window, x, y, true);
        Frame(window, x + by, y, true);
        Frame(window, x + by, y, false);
    }
    // Built at each call, because the directory is known only after SetUp has run.
    static std::string OptionsPath() { return g_userDataDir + "/options.lua"; }

    std::string savedUserDir_;
};

// Full screen, 32 bits, custom cursors and tips shown are each the first item of their list; a
// windowed game therefore selects the second item of the first list.
TEST_F(OptionsWindowTest, ShowingSelectsThePresentSettings) {
    g_optMusicVolume = 30;
    g_optSoundVolume = 80;
    WinOptions options;
    Show(options);
    EXPECT_EQ(options.GetMusicSlider().GetSlider().GetValue(), 30);
    EXPECT_EQ(options.GetSoundSlider().GetSlider().GetValue(), 80);
    EXPECT_EQ(options.GetFullScreenList().GetList().GetIndex(), WinOptions::kSecondItem);
    EXPECT_EQ(options.GetQualityList().GetList().GetIndex(), WinOptions::kFirstItem);
    EXPECT_EQ(options.GetCursorsList().GetList().GetIndex(), WinOptions::kFirstItem);
    EXPECT_EQ(options.GetTipsList().GetList().GetIndex(), WinOptions::kFirstItem);

    g_screenWindowed = false;
    g_screenBpp = 16;
    g_optCustomCursors = false;
    Profiles_GetActive()->showTips = false;
    // The same window is shown again, so the selection must be read afresh each time and not only
    // when the window is built.
    Show(options);
    EXPECT_EQ(options.GetFullScreenList().GetList().GetIndex(), WinOptions::kFirstItem);
    for (TGuiList* list : {&options.GetQualityList(), &options.GetCursorsList(), &options.GetTipsList()})
        EXPECT_EQ(list->GetList().GetIndex(), WinOptions::kSecondItem);
}

TEST_F(OptionsWindowTest, EscapeAfterASlideKeepsTheVolumeButWritesNothing) {
    WinOptions options;
    // A start value that stands for "not called", so a missing callback fails the check below.
    int told = -2;
    options.SetCallback([&](DialogResult::type result, void*) { told = result; });
    Show(options);
    const TPointF before = options.GetPos();
    // The volumes change during the slide itself: 50 + 20 = 70 here and 50 - 30 = 20 for the
    // sound. Escape doesn't take them back.
    Drag(options, kMusicY, 50, 20);
    Drag(options, kSoundY, 50, -30);
    EXPECT_EQ(g_optMusicVolume, 70);
    EXPECT_EQ(g_optSoundVolume, 20);
    EXPECT_EQ(options.GetPos().x, before.x) << "the slide did not drag the window";
    EXPECT_EQ(options.GetPos().y, before.y);

    Click(options, kRightArrowX, kFullScreenY);  // full screen chosen, not applied yet
    Frame(options, kFaceX, kFaceY, false, true);
    Frame(options);
    // Closing may take a few frames. The limit of five keeps a window that never closes from
    // hanging the test; the next check reports it.
    for (int i = 0; i < 5 && !options.IsClosed(); ++i) Frame(options);
    EXPECT_TRUE(options.IsClosed());
    EXPECT_EQ(told, DialogResult::Cancel);
    EXPECT_EQ(g_optMusicVolume, 70);
    EXPECT_EQ(g_optSoundVolume, 20);
    // Unlike the volumes, the window mode waits for Done, so leaving by Escape drops the choice.
    EXPECT_TRUE(g_screenWindowed);
    EXPECT_FALSE(testutil::Exists(OptionsPath()));
}

TEST_F(OptionsWindowTest, DoneSwitchesTheWindowModeAndWritesTheOptions) {
    WinOptions options;
    int told = -2;
    options.SetCallback([&](DialogResult::type result, void*) { told = result; });
    Show(options);
    Drag(options, kMusicY, 50, 20);
    Drag(options, kSoundY, 50, -30);
    Click(options, kRightArrowX, kFullScreenY);
    Click(options, kDoneX, kDoneY);
    for (int i = 0; i < 5 && !options.IsClosed(); ++i) Frame(options);
    EXPECT_TRUE(options.IsClosed());
    // Done reports None, which lets the caller tell it from Escape's Cancel.
    EXPECT_EQ(told, DialogResult::None);
    EXPECT_FALSE(g_screenWindowed);
    // The whole text is compared, so order, line breaks and the cursors flag written as 1 all
    // count. The window mode is switched but is not among the saved values.
    EXPECT_EQ(testutil::ReadFile(OptionsPath()),
              "options = {\nmusic_vol = 70;\nsound_vol = 20;\ncustom_cursors = 1;\n};");
}

TEST_F(OptionsWindowTest, EveryQualityClickShowsTheRestartMessage) {
    WinOptions options;
    Show(options);
    // SetUp starts at 32 bits and the list has two items, so the first click goes to 16 and the
    // second returns to 32. The message appears for both.
    const int depths[] = {16, 32};  // the second click wraps back to the depth running now
    for (int depth : depths) {
        SCOPED_TRACE(depth);
        Click(options, kRightArrowX, kQualityY);
        EXPECT_EQ(g_screenBpp, depth);
        // An assert, since the click on OK below only makes sense while the message is the active
        // child.
        ASSERT_EQ(options.GetChild(), options.GetRestartMessage());
        // The message's OK closes it and hands the frame back to the options.
        Frame(options);
        Click(options, kCornerX + 90, kCornerY + 70);
        for (int i = 0; i < 5 && options.GetChild(); ++i) Frame(options);
        ASSERT_EQ(options.GetChild(), nullptr);
    }
    // Changing the quality alone, without Done, must not write the file.
    EXPECT_FALSE(testutil::Exists(OptionsPath()));
}

TEST_F(OptionsWindowTest, CursorsApplyAtOnceAndTipsLandInTheProfile) {
    WinOptions options;
    Show(options);
    Click(options, kRightArrowX, kCursorsY);
    EXPECT_FALSE(g_optCustomCursors);
    // Tips start as shown, so the first click turns them off and the second wraps round to on
    // again; each click reaches the profile without Done.
    Click(options, kRightArrowX, kTipsY);
    EXPECT_FALSE(Profiles_GetActive()->showTips);
    Click(options, kRightArrowX, kTipsY);
    EXPECT_TRUE(Profiles_GetActive()->showTips);
    EXPECT_FALSE(testutil::Exists(OptionsPath())) << "tips are the profile's, not the options file's";
}

}  // namespace
