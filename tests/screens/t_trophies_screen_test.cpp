// The trophies screen over the shipped data, made by the screen manager from the factory the
// program registers for id 4: what it shows of the player's record, the presentation of a new
// trophy and when its flag is set and saved, the owned trophies' windows and hints, the way back
// to return_module, and the close request.
#include "screens/t_trophies_screen.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/win_question.h"
#include "dialogs/win_trophy_have.h"
#include "engine/config.h"
#include "engine/input.h"
#include "engine/scrconv.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "platform/recording_sound.h"
#include "platform/sound_service.h"
#include "shell/lua_file.h"
#include "shell/profile_list.h"
#include "tests/support/log_lines.h"
#include "tests/support/pointer_input.h"
#include "tests/support/shipped_windows.h"
#include "tests/support/temp_dir.h"

namespace {

using Screen = TTropiesScreen;

// Off every control and trophy.
constexpr int kRestX = 790, kRestY = 590;
// Clicking here leaves the screen in its normal state; while a new trophy is being presented the
// button is disabled and the same click must have no effect.
constexpr int kBackX = 166, kBackY = 548;
// Trophy k's place on the shelves, as the shipped data puts it.
struct Place {
    int x, y;
};
// The index is the trophy number: 0 to 4 stand on the top shelf, 5 to 9 on the middle one and 10
// to 13 on the bottom one, 90 pixels apart. Trophy 9, for example, is the last of the middle row
// at (738, 270).
constexpr Place kPlaces[Screen::kTrophies] = {
    {378, 140}, {468, 140}, {558, 140}, {648, 140}, {738, 140}, {378, 270}, {468, 270},
    {558, 270}, {648, 270}, {738, 270}, {423, 400}, {513, 400}, {603, 400}, {693, 400},
};
// The trophy window's OK: "WINDOW_TROPHY_HAVE" opens with its corner at (190, 150).
constexpr int kOkX = 190 + 210, kOkY = 150 + 256;
// Bounds every wait for a state, so a screen that gets stuck fails its test instead of hanging it.
// At 0.02 s a frame this is 8 seconds of game time.
constexpr int kEnoughFrames = 400;

// Stands in for the screen that opened the trophies screen and stays alive under it.
struct CallerScreen : T_Modul {
    // The count is the proof that the manager runs the caller again: a test notes it before
    // leaving and expects it to have grown afterwards.
    void Process() override { ++frames; }
    int frames = 0;
};

// Runs the real module manager with recorded sound and a temporary profile directory. The tests
// drive it by Open and Frame, and look at the result through the borrowed screen pointer, the
// profile, the log and the saved file.
class TrophiesScreenTest : public ShippedWindowsTest {
protected:
    void SetUp() override {
        ShippedWindowsTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it has to be
        // asked for here before anything is built on top of it.
        if (HasFatalFailure()) return;
        // The same frame length is given twice, 0.02 in seconds here and 20 in milliseconds below;
        // the two have to be changed together.
        hge.frameSeconds = 0.02f;
        g_frameDelta = 20;
        g_quitRequest = false;
        g_quitCode = 0;
        hge.textureSizes["media/trophies_back.png"] = {800, 600};
        hge.textureSizes["media/trophies.png"] = {560, 160};
        snd = std::make_unique<RecordingSound>();
        // The factory hands out a borrowed pointer. The fixture keeps the ownership, so the
        // recorder outlives the sound system that TearDown closes.
        SetSoundFactory([this] { return snd.get(); });
        ASSERT_EQ(SND_Init(), 1);
        SND_LoadAll(SND_SAMPLE);  // as the program does at start-up
        SCRCONV_Init();

        // Set before any profile is made, so that what is saved lands in the temporary directory,
        // where SavedTrophy reads it back.
        g_userDataDir = testutil::MakeTempDir("trophies_screen");
        Profiles_Init(g_gameLua.GetState(), std::make_unique<TProfile>());
        ASSERT_TRUE(Profiles_Create("Ann"));
        ASSERT_TRUE(Profiles_Select("Ann"));
        // Tests that do not care about the way back still need a registered screen here; 0 would
        // be logged as a fault.
        Profile().return_module = kScreenMainMenu;

        for (int id : {kScreenMainMenu, kScreenGame, kScreenBonusGame, kScreenShop}) {
            g_modulManager.RegisterModule(id, [this, id](int) {
                auto made = std::make_unique<CallerScreen>();
                // Borrowed from the manager, which owns the module once it is returned; the
                // pointer holds until the manager drops it.
                callers[id] = made.get();
                return made;
            });
            g_modulManager.PushRequest({ModulRequest::Create, id, 0});
        }
        // As the program registers it; the test only keeps a look at what it made.
        g_modulManager.RegisterModule(kScreenTrophies, [this](int param) {
            std::unique_ptr<T_Modul> made = TTropiesScreen::Create(param);
            // The cast relies on Create making this screen type. The pointer dangles once the
            // manager deletes the screen, so a test that sees that happen resets it.
            screen = static_cast<Screen*>(made.get());
            return made;
        });
    }
    void TearDown() override {
        // The modules go first, while the sound, the profile and the script data they may use are
        // still there.
        g_modulManager.Clear();
        SND_Destroy();
        // The factory lambda captures this fixture and must not stay registered after it.
        SetSoundFactory(nullptr);
        g_quitRequest = false;
        g_quitCode = 0;
        ShippedWindowsTest::TearDown();
    }

    // Dereferenced without a check: it needs the active profile that SetUp selected.
    static TProfile& Profile() { return *Profiles_GetActive(); }

    // The caller's part: the trophies screen made with `param` and made current.
    void Open(int param) {
        // The trophy to present travels with the Create request; the Change request that makes the
        // screen current carries no parameter of its own.
        g_modulManager.PushRequest({ModulRequest::Create, kScreenTrophies, param});
        g_modulManager.PushRequest({ModulRequest::Change, kScreenTrophies, 0});
        Frame();
        // A fatal assertion in a helper ends only the helper, not the test that called it.
        ASSERT_NE(screen, nullptr);
    }
    // One turn of the main loop. The pointer and key are set before INP_Update so that Process
    // sees them in this same frame. Called without arguments it rests the pointer off everything
    // with button and key up, which also serves as the release after a press.
    void Frame(int x = kRestX, int y = kRestY, bool leftDown = false, bool escapeDown = false) {
        pointer.Set(static_cast<float>(x), static_cast<float>(y), leftDown, escapeDown);
        INP_Update();
        SCRCONV_Update();
        hge.quads.clear();
        g_modulManager.Process();
    }
    // Frames until the screen is in `state`; false when it never gets there.
    bool RunUntil(const std::string& state) {
        // The state is tested before each frame, so a state already reached costs no frame, and
        // once more after the last one. The screen must stay alive throughout, so wait only for
        // states it has before it is deleted.
        for (int i = 0; i < kEnoughFrames; ++i) {
            if (screen->GetState() == state) return true;
            Frame();
        }
        return screen->GetState() == state;
    }
    // Hover, press and release take a frame each, so that the press and the release each show up
    // as a change from the frame before.
    void Click(int x, int y) {
        Frame(x, y);
        Frame(x, y, true);
        Frame(x, y);
    }
    // The second frame lets the key up again; without it a following press would look like the
    // same key still held.
    void PressEscape() {
        Frame(kRestX, kRestY, false, true);
        Frame();
    }
    // A missing control fails the test but does not stop it, and then reads as hidden.
    bool Visible(int id) const {
        std::shared_ptr<TGuiControl> control = screen->GetControl(id);
        EXPECT_NE(control, nullptr) << "control " << id;
        return control && control->IsVisible();
    }
    // The cast gives null both for a missing control and for one that is not a text; either fails
    // the test and yields an empty string.
    std::string Text(int id) const {
        auto text = std::dynamic_pointer_cast<TGuiText>(screen->GetControl(id));
        EXPECT_NE(text, nullptr) << "text " << id;
        return text ? text->GetText() : "";
    }
    bool BackEnabled() const { return screen->GetControl(Screen::kBackButton)->IsEnabled(); }
    // Trophy k's flag as the profile file holds it.
    static bool SavedTrophy(int k) {
        // Takes the first trophy list in the file, which is enough while a test makes only one
        // profile.
        std::string file = testutil::ReadFile(g_userDataDir + "/profiles.lua");
        auto at = file.find("trophies = { ");
        if (at == std::string::npos) return false;
        // 13 is the length of the searched text, so reading starts at the first flag.
        std::istringstream flags(file.substr(at + 13));
        int flag = 0;
        char comma = 0;
        // Reads k + 1 pairs of flag and separator and keeps the last flag: for k = 2, "0, 1, 1,"
        // gives 0, then 1, then 1, and the result is true.
        for (int i = 0; i <= k; ++i) flags >> flag >> comma;
        return flag != 0;
    }

    std::unique_ptr<RecordingSound> snd;
    PointerInput pointer{hge};
    // Not owned. It points to the screen the manager made or, in tests that need no frames, to a
    // local one; those reset it before the local goes out of scope.
    Screen* screen = nullptr;
    std::map<int, CallerScreen*> callers;
};

TEST_F(TrophiesScreenTest, WithoutANewTrophyTheFadeInLeadsStraightToTheRecordWithTheOwnedTrophies) {
    // One trophy from each shelf.
    for (int k : {2, 7, 13}) Profile().trophies[k] = true;
    Open(Screen::kNoTrophy);
    EXPECT_EQ(screen->GetState(), "appearing");
    ASSERT_TRUE(RunUntil("normal"));
    for (int k = 0; k < Screen::kTrophies; ++k) {
        EXPECT_EQ(Visible(Screen::kFirstTrophy + k), Profile().trophies[k]) << "trophy " << k;
        EXPECT_FALSE(Visible(Screen::kFirstHint + k)) << "hint " << k;
    }
    EXPECT_TRUE(BackEnabled());
    EXPECT_EQ(Text(Screen::kPlayerName), "Ann");
    // The owned trophies twinkle; the sparkle timers run at twice the frame's pace.
    for (int i = 0; i < 50 && screen->GetSparkleCount() == 0; ++i) Frame();
    EXPECT_GT(screen->GetSparkleCount(), 0u);
    // Everything it names is in the shipped data.
    for (const std::string& line : logtest::Matching("ERROR")) ADD_FAILURE() << line;
}

TEST_F(TrophiesScreenTest, ATrophyNumberOutsideTheFourteenIsLoggedAndNothingIsPresented) {
    // kTrophies is 14, the first number past the valid 0 to 13.
    Open(Screen::kTrophies);
    EXPECT_EQ(screen->GetNewTrophy(), Screen::kNoTrophy);
    EXPECT_EQ(logtest::Logged("no trophy 14 to present"), 1);
    EXPECT_TRUE(RunUntil("normal"));
}

TEST_F(TrophiesScreenTest, TheRatingShowsOneMarkPerHalfPointOfAverageSatisfaction) {
    struct Case {
        int served, satisfaction, marks;
    };
    const Case cases[] = {
        {40, 130, 7},  // 3.25: marks 0 to 6
        {0, 0, 10},    // no visitor yet: the best rating
        {10, 0, 1},    // the first mark always shows
        {4, 9, 5},     // 2.25: marks 0 to 4
        {10, 50, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.served << " served, " << c.satisfaction);
        Profile().total_visitors_served = c.served;
        Profile().total_visitor_satisfaction = c.satisfaction;
        // Built directly, without the manager, and no frame is run: what is checked is what the
        // constructor alone has set up from the profile.
        Screen made(Screen::kNoTrophy);
        screen = &made;
        int shown = 0;
        for (int i = 0; i < Screen::kMarks; ++i) {
            bool visible = Visible(Screen::kFirstMark + i);
            // Checked mark by mark, since the right total could also come from a row with gaps.
            EXPECT_EQ(visible, i < c.marks) << "mark " << i;
            shown += visible;
        }
        EXPECT_EQ(shown, c.marks);
        screen = nullptr;
    }
}

// The next rank's score is the ranks_score entry after the player's own rank, so rank 3 shows
// entry 4. Rank 10 has no next one, and the caption for the top rank takes the place of both
// controls.
TEST_F(TrophiesScreenTest, TheRankShowsTheNextRanksScoreBelowTheTopAndTheTopRankCaptionAtIt) {
    struct Case {
        int rank, sex;
        const char* title;
        bool next;
        const char* nextScore;
    };
    const Case cases[] = {
        {3, 0, "Herb Keeper", true, "6000"},  // ranks_score[4]
        {0, 0, "Shop Apprentice", true, "500"},
        {8, 1, "Court Enchantress", true, "58000"},
        {10, 0, "Grand Magister", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        Profile().rank = c.rank;
        Profile().sex = c.sex;
        Profile().rank_score = 4321;
        Screen made(Screen::kNoTrophy);
        screen = &made;
        EXPECT_EQ(Text(Screen::kRankTitle), c.title);
        EXPECT_EQ(Text(Screen::kRankScore), "4321");
        EXPECT_EQ(Visible(Screen::kNextRankCaption), c.next);
        EXPECT_EQ(Visible(Screen::kNextRankScore), c.next);
        EXPECT_EQ(Visible(Screen::kTopRankCaption), !c.next);
        if (c.next) {
            EXPECT_EQ(Text(Screen::kNextRankScore), c.nextScore);
        }
        screen = nullptr;
    }
}

TEST_F(TrophiesScreenTest, AShortRankListHidesTheNextRankInsteadOfFailing) {
    lua_State* L = g_gameLua.GetState();
    // Two entries are too few for rank 3, which needs entry 4. The list is replaced before the
    // screen is built, because the constructor reads it.
    ASSERT_EQ(luaL_dostring(L, "ranks_score = { 500, 1500 }"), 0);
    Profile().rank = 3;
    Screen made(Screen::kNoTrophy);
    screen = &made;
    EXPECT_FALSE(Visible(Screen::kNextRankScore));
    EXPECT_FALSE(Visible(Screen::kNextRankCaption));
    // Rank 3 is not the top one, so a missing score must not be taken for having reached it.
    EXPECT_FALSE(Visible(Screen::kTopRankCaption));
    EXPECT_EQ(logtest::Logged("ranks_score has no entry 4"), 1);
    screen = nullptr;
}

TEST_F(TrophiesScreenTest, TheStatisticsShowTheProfilesCounters) {
    TProfile& p = Profile();
    p.elements_collected = 1234;
    p.devices_sold = 56;
    p.levels_completed = 7;
    p.potions_used = 8;
    p.maximum_combo = 9;
    p.emeralds_gained = 101;
    Screen made(Screen::kNoTrophy);
    screen = &made;
    // All six values differ, so two counters shown in each other's place would be noticed.
    const char* expected[] = {"1234", "56", "7", "8", "9", "101"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Text(Screen::kFirstStatistic + i), expected[i]) << i;
    screen = nullptr;
}

TEST_F(TrophiesScreenTest, ANewTrophyIsPresentedThenFliesToItsPlaceAndOnlyThenIsItsFlagSet) {
    constexpr int kNew = 5;
    Profile().trophies[1] = true;
    Open(kNew);
    ASSERT_TRUE(RunUntil("new_trophy_appearing"));
    EXPECT_FALSE(BackEnabled());
    EXPECT_FALSE(Visible(Screen::kFirstTrophy + kNew));
    EXPECT_TRUE(Visible(Screen::kFirstTrophy + 1));

    // Keys while it appears are ignored; the first one after starts its way to the shelf.
    PressEscape();
    EXPECT_EQ(screen->GetState(), "new_trophy_appearing");
    ASSERT_TRUE(RunUntil("new_trophy_input"));
    // Ten idle frames, 0.2 s, would be enough to notice a presentation that moves on by itself.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(screen->GetState(), "new_trophy_input") << "it waits for the player";
    EXPECT_FALSE(Profile().trophies[kNew]);
    PressEscape();
    EXPECT_EQ(screen->GetState(), "new_trophy_disappearing");
    // The flag is still unset while the trophy is on its way; it changes only with the arrival.
    EXPECT_FALSE(Profile().trophies[kNew]);
    EXPECT_FALSE(BackEnabled());
    Click(kBackX, kBackY);  // disabled: not kept for later

    ASSERT_TRUE(RunUntil("normal"));
    EXPECT_TRUE(Profile().trophies[kNew]);
    EXPECT_TRUE(Visible(Screen::kFirstTrophy + kNew));
    // The flying picture gives way to the one on the shelf, so a second fade-in there would make
    // the trophy blink.
    EXPECT_EQ(screen->GetControl(Screen::kFirstTrophy + kNew)->GetAlpha(), 255.0f) << "shown at once";
    EXPECT_EQ(screen->GetNewTrophy(), Screen::kNoTrophy);
    EXPECT_TRUE(BackEnabled());
    // Neither the Escape that ended the presentation nor that click leaves the screen.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(screen->GetState(), "normal");
    for (const std::string& line : logtest::Matching("ERROR")) ADD_FAILURE() << line;
}

TEST_F(TrophiesScreenTest, TheFlagThePresentationSetIsWrittenWhenTheScreenLeaves) {
    // The last trophy, so SavedTrophy has to read through the whole list of fourteen flags.
    constexpr int kNew = 13;
    Profile().return_module = kScreenShop;
    Open(kNew);
    ASSERT_TRUE(RunUntil("new_trophy_input"));
    PressEscape();
    ASSERT_TRUE(RunUntil("normal"));
    // At this point the flag is set in memory but not in the file.
    EXPECT_FALSE(SavedTrophy(kNew)) << "not before the screen leaves";
    Click(kBackX, kBackY);
    ASSERT_TRUE(RunUntil("appear"));
    EXPECT_TRUE(SavedTrophy(kNew));
}

TEST_F(TrophiesScreenTest, LeavingChangesToReturnModuleAndDeletesTheScreen) {
    struct Case {
        int returnModule;
        bool byEscape;
        int expected;
    };
    const Case cases[] = {
        {kScreenMainMenu, false, kScreenMainMenu}, {kScreenGame, true, kScreenGame},
        {kScreenBonusGame, false, kScreenBonusGame}, {kScreenShop, true, kScreenShop},
        {0, true, kScreenMainMenu},  // never set: the main menu, and the fault logged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.returnModule);
        // The log gathers over the cases; emptied here, the counts below belong to this case
        // alone.
        logtest::g_lines.clear();
        Profile().return_module = c.returnModule;
        Open(Screen::kNoTrophy);
        ASSERT_TRUE(RunUntil("normal"));
        // The caller stays alive under the trophies screen, so its count is compared with this
        // value and not with zero.
        int before = callers[c.expected]->frames;
        if (c.byEscape)
            PressEscape();
        else
            Click(kBackX, kBackY);
        EXPECT_EQ(screen->GetState(), "closing");
        ASSERT_TRUE(RunUntil("appear"));
        // "appear" is the last state read from the screen. From this frame on the caller runs, and
        // the screen pointer must not be used again.
        Frame();
        EXPECT_GT(callers[c.expected]->frames, before) << "the caller runs again";
        EXPECT_EQ(logtest::Logged("is no screen to go back to"), c.returnModule == 0 ? 1 : 0);
        // The trophies screen is gone: made current again, there is nothing to run.
        g_modulManager.PushRequest({ModulRequest::Change, kScreenTrophies, 0});
        Frame();
        EXPECT_EQ(logtest::Logged("No Module to Process"), 1);
        // Reset so that the assertion in Open proves the next case made a new screen, and does not
        // pass on the old pointer.
        screen = nullptr;
    }
}

TEST_F(TrophiesScreenTest, AnOwnedTrophyOpensItsWindowAndAnUnownedOneOnlyItsHint) {
    constexpr int kOwned = 4, kUnowned = 9;
    Profile().trophies[kOwned] = true;
    Open(Screen::kNoTrophy);
    ASSERT_TRUE(RunUntil("normal"));

    const Place unowned = kPlaces[kUnowned];
    Frame(unowned.x, unowned.y);
    EXPECT_TRUE(Visible(Screen::kFirstHint + kUnowned)) << "the hint says how it is won";
    Click(unowned.x, unowned.y);
    EXPECT_EQ(screen->GetDialog(), nullptr);
    // Moves the pointer back to its resting place, which takes the hint away.
    Frame();
    EXPECT_FALSE(Visible(Screen::kFirstHint + kUnowned));

    const Place owned = kPlaces[kOwned];
    Click(owned.x, owned.y);
    auto window = std::dynamic_pointer_cast<WinTrophyHave>(screen->GetDialog());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetTrophy(), kOwned);
    EXPECT_FALSE(window->GetText().GetText().empty());
    // The pointer is still over the trophy, yet its hint must not show together with the window.
    EXPECT_FALSE(Visible(Screen::kFirstHint + kOwned));
    EXPECT_FALSE(BackEnabled());

    // Escape closes the window, and only the window.
    for (int i = 0; i < 20; ++i) Frame();
    PressEscape();
    for (int i = 0; i < 20 && screen->GetDialog(); ++i) Frame();
    EXPECT_EQ(screen->GetDialog(), nullptr);
    EXPECT_EQ(screen->GetState(), "normal");
    EXPECT_TRUE(BackEnabled());

    // Opening the same trophy a second time shows that closing by Escape left the screen usable;
    // this time OK closes the window.
    Click(owned.x, owned.y);
    ASSERT_NE(screen->GetDialog(), nullptr);
    for (int i = 0; i < 20; ++i) Frame();
    Click(kOkX, kOkY);
    for (int i = 0; i < 20 && screen->GetDialog(); ++i) Frame();
    EXPECT_EQ(screen->GetDialog(), nullptr);
    EXPECT_EQ(screen->GetState(), "normal");
}

TEST_F(TrophiesScreenTest, TheFirstCloseRequestAsksTheSecondEndsAndSavesTheAwardedFlag) {
    constexpr int kNew = 0;
    Open(kNew);
    ASSERT_TRUE(RunUntil("new_trophy_input"));
    PressEscape();
    ASSERT_TRUE(RunUntil("normal"));

    // The first request is refused and puts up the exit question. The second, with the question
    // still open, is granted, sets the quit request and code, and saves, all without a frame in
    // between.
    EXPECT_FALSE(g_modulManager.OnExit());
    ASSERT_NE(screen->GetDialog(), nullptr);
    EXPECT_EQ(screen->GetDialog(), screen->GetExitQuestion());
    EXPECT_FALSE(g_quitRequest);
    EXPECT_FALSE(SavedTrophy(kNew));
    EXPECT_TRUE(g_modulManager.OnExit());
    EXPECT_TRUE(g_quitRequest);
    EXPECT_EQ(g_quitCode, 1);
    EXPECT_TRUE(SavedTrophy(kNew));
}

TEST_F(TrophiesScreenTest, TheExitQuestionOverATrophyWindowComesAsItsChild) {
    Profile().trophies[3] = true;
    Open(Screen::kNoTrophy);
    ASSERT_TRUE(RunUntil("normal"));
    Click(kPlaces[3].x, kPlaces[3].y);
    std::shared_ptr<WinBase> window = screen->GetDialog();
    ASSERT_NE(window, nullptr);
    // A window is already open, so the question is attached to it as its child and does not
    // replace it as the screen's dialog. The second request must still find it there and be
    // granted.
    EXPECT_FALSE(g_modulManager.OnExit());
    EXPECT_EQ(window->GetChild(), screen->GetExitQuestion());
    EXPECT_TRUE(g_modulManager.OnExit());
}

}  // namespace
