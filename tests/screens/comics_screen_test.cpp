// The comics screen run by the screen manager over the recording graphics service: page turns,
// the picture for the player's sex, the cross-fade, leaving to the next screen, and the comics
// that pass straight through.
#include "screens/comics_screen.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/log.h"
#include "engine/scrconv.h"
#include "shell/lua_file.h"
#include "shell/modul_manager.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/log_lines.h"
#include "tests/support/stand_in_screen.h"

namespace {

using namespace dialogtest;

// Pages p<n> (male) and p<n>f (female); the turn takes five 20 ms frames, the fades one.
const char* kMore = R"(
for _, name in ipairs({ "p1", "p1f", "p2", "p2f", "p3", "p3f" }) do
  TEXTURES[name] = name .. ".png"
  SPRITES[name] = { name, 0, 0, 800, 600, 1, "", 0, 0, 0, "", -1000, -1000 }
end
FX.SCRCONV_FADING_DARK = { stopflags = 1, lifetime = 10 }
FX.SCRCONV_FADING_LIGHT = { stopflags = 1, lifetime = 10 }
FX.comics_change_page = { stopflags = 1, lifetime = 100,
                          color_a = { type = 1, param = 0, data = { 0, 255, 255, 100, 0, 0 } } }
gui.TEXTS = { question_exit_game = { 50, 30, "f", "Leave?", 2, 1 } }
gui_ld.BUTTONS.comics_prev = { "std", 20, 540, 1, "", "f", "f", "f", true }
gui_ld.BUTTONS.comics_next = { "std", 700, 540, 1, "", "f", "f", "f", true }
)";

const char* kComics = R"(
comics = {
  { { "p1", "p1f" }, { "p2", "p2f" }, { "p3", "p3f" } },
  { { "p1", "p1f" } },
  [5] = {},
  [6] = { 42 },
}
)";

constexpr int kPrevX = 40, kPrevY = 550;
constexpr int kNextX = 720, kNextY = 550;
constexpr int kAwayX = 400, kAwayY = 300;
constexpr int kEnoughFrames = 20;

// What the next screen was made with.
std::vector<int> g_made;

ModulFactory Recorder(int id) {
    return [id](int) {
        g_made.push_back(id);
        return std::make_unique<StandInScreen>();
    };
}

struct Drawn {
    std::string page;  // texture file without ".png"
    int alpha;
};

class ComicsScreenTest : public DialogFixture {
protected:
    void SetUp() override {
        g_made.clear();
        g_quitCode = 0;
        OpenDialogs(kMore);
        if (HasFatalFailure()) return;
        logtest::g_lines.clear();
        LOG_SetSink(logtest::Capture);
        for (const char* name : {"p1", "p1f", "p2", "p2f", "p3", "p3f"})
            hge.textureSizes[std::string(name) + ".png"] = {800, 600};
        SCRCONV_Init();
        g_gameLua.Open();
        ASSERT_EQ(luaL_dostring(g_gameLua.GetState(), kComics), 0);
        Profiles_Init(nullptr, std::make_unique<TProfile>());
        // The screen itself is kept for the tests to look at until it hands over.
        g_modulManager.RegisterModule(kScreenComics, [this](int comic) {
            auto screen = std::make_unique<ComicsScreen>(comic);
            screen_ = screen.get();
            return screen;
        });
        g_modulManager.RegisterModule(kScreenMainMenu, Recorder(kScreenMainMenu));
        g_modulManager.RegisterModule(kScreenGame, Recorder(kScreenGame));
    }
    void TearDown() override {
        g_modulManager.Clear();
        Profiles_Init(nullptr, nullptr);
        g_gameLua.Open();
        DialogFixture::TearDown();
    }

    // A fresh fixture for the next case of a table.
    void Restart() {
        TearDown();
        SetUp();
    }

    void Open(int comic) {
        g_modulManager.PushRequest({ModulRequest::Create, kScreenComics, comic});
        g_modulManager.PushRequest({ModulRequest::Change, kScreenComics, 0});
        Frame();
    }
    // Opened and faded in, ready for the player.
    void OpenForReading(int comic) {
        Open(comic);
        ASSERT_NE(screen_, nullptr);
        for (int i = 0; i < kEnoughFrames && screen_->GetState() != ComicsScreen::kReading; ++i) Frame();
        ASSERT_EQ(screen_->GetState(), ComicsScreen::kReading);
    }

    void Frame(int x = kAwayX, int y = kAwayY, bool leftDown = false, bool escapeDown = false) {
        Input(x, y, leftDown, escapeDown);
        hge.quads.clear();
        SCRCONV_Update();
        g_modulManager.Process();
    }
    void Click(int x, int y) {
        Frame(x, y);
        Frame(x, y, true);
        Frame(x, y);
    }
    // Until the pages stand still again.
    void FinishTurn() {
        for (int i = 0; i < kEnoughFrames && screen_->GetState() == ComicsScreen::kTurning; ++i) Frame();
        ASSERT_EQ(screen_->GetState(), ComicsScreen::kReading);
    }
    // Until the screen has handed over; false when it never does.
    bool RunUntilHandedOver() {
        for (int i = 0; i < kEnoughFrames && g_made.empty(); ++i) Frame();
        return !g_made.empty();
    }

    // The pages of the last frame in drawing order.
    std::vector<Drawn> Pages() const {
        std::vector<Drawn> pages;
        for (const hgeQuad& q : hge.quads) {
            auto it = hge.textures.find(q.tex);
            if (it == hge.textures.end()) continue;
            const std::string& file = it->second.file;
            // p<n>.png or p<n>f.png; the windows' pieces.png is not a page.
            if (file.size() < 6 || file[0] != 'p' || !std::isdigit(static_cast<unsigned char>(file[1]))) continue;
            pages.push_back({file.substr(0, file.size() - 4), static_cast<int>(q.v[0].col >> 24)});
        }
        return pages;
    }
    int ButtonsDrawn() const {
        int buttons = 0;
        for (const hgeQuad& q : hge.quads) {
            auto it = hge.textures.find(q.tex);
            if (it != hge.textures.end() && it->second.file == "normal.png") ++buttons;
        }
        return buttons;
    }

    ComicsScreen* screen_ = nullptr;
};

TEST_F(ComicsScreenTest, TurnsForwardAndBackShowingThePictureForThePlayersSex) {
    // Any sex other than 0 takes the second picture.
    const struct {
        int sex;
        const char* suffix;
    } cases[] = {{0, ""}, {1, "f"}, {7, "f"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sex);
        Profiles_GetActive()->sex = c.sex;
        OpenForReading(1);
        auto page = [&](int n) { return "p" + std::to_string(n) + c.suffix; };
        Frame();
        ASSERT_EQ(Pages().size(), 1u);
        EXPECT_EQ(Pages()[0].page, page(1));
        EXPECT_EQ(ButtonsDrawn(), 1) << "no way back from the first page";

        Click(kNextX, kNextY);
        ASSERT_EQ(screen_->GetState(), ComicsScreen::kTurning);
        EXPECT_EQ(screen_->GetPage(), 2);
        // The frame of the click already draws the new page over the old: it comes in from clear.
        std::vector<Drawn> turning = Pages();
        ASSERT_EQ(turning.size(), 2u);
        EXPECT_EQ(turning[0].page, page(1));
        EXPECT_EQ(turning[0].alpha, 255);
        EXPECT_EQ(turning[1].page, page(2));
        EXPECT_EQ(turning[1].alpha, 0);
        // The two add up to a whole page all the way through.
        Frame();
        turning = Pages();
        ASSERT_EQ(turning.size(), 2u);
        EXPECT_GT(turning[1].alpha, 0);
        EXPECT_LT(turning[1].alpha, 255);
        EXPECT_EQ(turning[0].alpha + turning[1].alpha, 255);

        FinishTurn();
        Frame();
        ASSERT_EQ(Pages().size(), 1u);
        EXPECT_EQ(Pages()[0].page, page(2));
        EXPECT_EQ(Pages()[0].alpha, 255);
        EXPECT_EQ(ButtonsDrawn(), 2);

        Click(kPrevX, kPrevY);
        EXPECT_EQ(screen_->GetPage(), 1);
        FinishTurn();
        Frame();
        ASSERT_EQ(Pages().size(), 1u);
        EXPECT_EQ(Pages()[0].page, page(1));
        EXPECT_EQ(Pages()[0].alpha, 255);
        EXPECT_EQ(ButtonsDrawn(), 1);

        Restart();
    }
}

TEST_F(ComicsScreenTest, ClicksDuringATurnAreIgnored) {
    OpenForReading(1);
    Click(kNextX, kNextY);
    ASSERT_EQ(screen_->GetState(), ComicsScreen::kTurning);
    Click(kNextX, kNextY);
    Frame(kNextX, kNextY, true);  // held on into the settled page
    FinishTurn();
    Frame(kNextX, kNextY);
    Frame(kNextX, kNextY);
    EXPECT_EQ(screen_->GetPage(), 2);
    EXPECT_EQ(screen_->GetState(), ComicsScreen::kReading);
}

// Leaving goes through a fade to dark; the next screen is made afterwards with parameter 0 and
// the comics screen is gone.
TEST_F(ComicsScreenTest, TheLastPageLeavesForLevelPlayOrAfterAWonGameForTheMainMenu) {
    const struct {
        bool won;
        int next;
    } cases[] = {{false, kScreenGame}, {true, kScreenMainMenu}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.won);
        Profiles_GetActive()->is_game_win = c.won;
        OpenForReading(2);  // one page
        EXPECT_EQ(screen_->GetPageCount(), 1);
        Frame();
        EXPECT_EQ(ButtonsDrawn(), 1) << "a one-page comic never shows the way back";
        Click(kNextX, kNextY);
        EXPECT_EQ(screen_->GetState(), ComicsScreen::kLeaving);
        Frame();
        EXPECT_TRUE(SCRCONV_IsFadingDark());
        ASSERT_TRUE(RunUntilHandedOver());
        EXPECT_FALSE(SCRCONV_IsFadingDark()) << "the screens change under the dark picture";
        EXPECT_EQ(g_made, std::vector<int>{c.next});
        Frame();
        EXPECT_TRUE(Pages().empty()) << "the comic is gone";
        EXPECT_EQ(g_made.size(), 1u) << "asked for once";

        Restart();
    }
}

TEST_F(ComicsScreenTest, EscapeReleasedLeavesFromAnyPage) {
    OpenForReading(1);
    Click(kNextX, kNextY);
    FinishTurn();
    Frame(kAwayX, kAwayY, false, true);
    EXPECT_EQ(screen_->GetState(), ComicsScreen::kReading) << "left on the release";
    Frame(kAwayX, kAwayY, false, false);
    EXPECT_EQ(screen_->GetState(), ComicsScreen::kLeaving);
    EXPECT_TRUE(RunUntilHandedOver());
    EXPECT_EQ(g_made, std::vector<int>{kScreenGame});
}

// Switched off, or with nothing to show, a comic draws nothing, starts no fade and hands over in
// its second frame; no page is read, so a broken one does no harm.
TEST_F(ComicsScreenTest, ADisabledOrEmptyComicPassesStraightThrough) {
    const struct {
        const char* lua;
        int comic;
    } cases[] = {
        {"COMICS_DISABLED = true", 1},
        {"COMICS_DISABLED = true", 6},   // its page is not a list
        {"COMICS_DISABLED = false", 5},  // no pages
        {"", 9},                         // no such comic
        {"comics = nil", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lua) + ", comic " + std::to_string(c.comic));
        ASSERT_EQ(luaL_dostring(g_gameLua.GetState(), c.lua), 0);
        for (int frame = 1; frame <= 2; ++frame) {
            if (frame == 1)
                Open(c.comic);
            else
                Frame();
            EXPECT_TRUE(Pages().empty()) << frame;
            EXPECT_EQ(ButtonsDrawn(), 0) << frame;
            EXPECT_FALSE(SCRCONV_IsFadingDark() || SCRCONV_IsFadingLight()) << frame;
        }
        EXPECT_TRUE(g_made.empty());
        Frame();  // the requests of the second frame run first in the next
        EXPECT_EQ(g_made, std::vector<int>{kScreenGame});
        EXPECT_EQ(logtest::Logged("COMICS.MakePage"), 0);

        Restart();
    }
}

TEST_F(ComicsScreenTest, CloseRequestAsksFirstAndConsentsWhileTheQuestionIsShown) {
    OpenForReading(1);
    EXPECT_FALSE(g_modulManager.OnExit());
    EXPECT_NE(screen_->GetOpenDialog(), nullptr);
    EXPECT_FALSE(g_quitRequest);
    // The page stays still under the question.
    Click(kNextX, kNextY);
    EXPECT_EQ(screen_->GetPage(), 1);

    EXPECT_TRUE(g_modulManager.OnExit());
    EXPECT_EQ(g_quitCode, 1);
    EXPECT_TRUE(g_quitRequest);
}

TEST_F(ComicsScreenTest, YesToTheExitQuestionEndsTheGame) {
    OpenForReading(1);
    ASSERT_FALSE(g_modulManager.OnExit());
    for (int i = 0; i < 3; ++i) Frame(kYesX, kYesY);
    Click(kYesX, kYesY);
    for (int i = 0; i < 3 && screen_->GetOpenDialog(); ++i) Frame(kYesX, kYesY);
    EXPECT_EQ(screen_->GetOpenDialog(), nullptr);
    EXPECT_EQ(g_quitCode, 1);
    EXPECT_TRUE(g_quitRequest);
}

TEST_F(ComicsScreenTest, EscapeThatCancelsTheExitQuestionLeavesTheComicOpen) {
    OpenForReading(1);
    ASSERT_FALSE(g_modulManager.OnExit());
    for (int i = 0; i < 3; ++i) Frame();
    Frame(kAwayX, kAwayY, false, true);
    Frame(kAwayX, kAwayY, false, false);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(screen_->GetOpenDialog(), nullptr);
    EXPECT_FALSE(g_quitRequest);
    EXPECT_EQ(screen_->GetState(), ComicsScreen::kReading);
}

}  // namespace
