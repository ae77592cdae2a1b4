// The shipped comics: every page has a picture for each keeper that the engine data holds, and
// both comics read through with the shipped buttons, page by page, for both keepers, without an
// error; the shipped static tables load.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/gui_static.h"
#include "engine/ini.h"
#include "engine/input.h"
#include "engine/scrconv.h"
#include "engine/timing.h"
#include "screens/comics_screen.h"
#include "shell/lua_file.h"
#include "shell/modul_manager.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "tests/support/game_data.h"
#include "tests/support/log_lines.h"
#include "tests/support/pointer_input.h"
#include "tests/support/shipped_windows.h"
#include "tests/support/stand_in_screen.h"

namespace {

constexpr int kComics = 2;
constexpr int kNextX = 720, kNextY = 574;  // the shipped next button's centre
// At 20 ms a frame this is 4 seconds of game time for a comic. A screen that never hands over then
// fails a check instead of hanging the run.
constexpr int kFrameLimit = 200;

class ShippedComics : public ShippedWindowsTest {
protected:
    void SetUp() override {
        ShippedWindowsTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here.
        if (HasFatalFailure()) return;
        // The same frame step in seconds and in milliseconds; change both together.
        hge.frameSeconds = 0.02f;
        g_frameDelta = 20;
        SCRCONV_Init();
        Register();
    }
    void TearDown() override {
        // The manager is global and its factories capture this fixture, so they must not stay
        // behind when it is destroyed.
        g_modulManager.Clear();
        ShippedWindowsTest::TearDown();
    }

    void Register() {
        for (int id : {kScreenMainMenu, kScreenGame})
            g_modulManager.RegisterModule(id, [this](int) {
                // Creating either the menu or the game counts as the end of the comic; which one
                // it was isn't recorded.
                handedOver_ = true;
                return std::make_unique<StandInScreen>();
            });
        g_modulManager.RegisterModule(kScreenComics, [this](int comic) {
            auto screen = std::make_unique<ComicsScreen>(comic);
            // The manager takes ownership, so this pointer is good only as long as the manager
            // keeps the screen.
            screen_ = screen.get();
            return screen;
        });
    }

    void Frame(bool leftDown) {
        // The pointer is set before INP_Update so that this frame sees it, and the quads are
        // cleared before Process so that only this frame's drawing is left afterwards.
        pointer_.Set(kNextX, kNextY, leftDown);
        INP_Update();
        hge.quads.clear();
        SCRCONV_Update();
        g_modulManager.Process();
    }
    // The page textures drawn in the last frame.
    std::set<std::string> PagesDrawn() const {
        std::set<std::string> files;
        for (const hgeQuad& q : hge.quads) {
            const std::string& file = hge.textures.at(q.tex).file;
            // rfind from position 0 matches only at the start of the name, so this is a prefix
            // test.
            if (file.rfind("media/comics_", 0) == 0) files.insert(file);
        }
        return files;
    }

    ComicsScreen* screen_ = nullptr;
    bool handedOver_ = false;
    PointerInput pointer_{hge};
};

TEST_F(ShippedComics, EveryPageHasAPictureForEachKeeper) {
    lua_State* G = g_gameLua.GetState();
    std::set<std::string> sprites = StringKeys(INI_GetState(), {"SPRITES"});
    for (int comic = 1; comic <= kComics; ++comic) {
        PushPath(G, {"comics"});
        lua_rawgeti(G, -1, comic);
        ASSERT_TRUE(lua_istable(G, -1)) << comic;
        int pages = static_cast<int>(lua_objlen(G, -1));
        EXPECT_GT(pages, 0) << comic;
        for (int page = 1; page <= pages; ++page) {
            lua_rawgeti(G, -1, page);
            for (int keeper = 1; keeper <= 2; ++keeper) {
                lua_rawgeti(G, -1, keeper);
                ASSERT_TRUE(lua_isstring(G, -1)) << comic << "/" << page << "/" << keeper;
                EXPECT_TRUE(sprites.count(lua_tostring(G, -1))) << lua_tostring(G, -1);
                lua_pop(G, 1);
            }
            lua_pop(G, 1);
        }
        // Takes off the comic and the comics table; the pages and names were popped inside the
        // loops.
        lua_pop(G, 2);
    }
    PushPath(G, {"COMICS_DISABLED"});
    // Demands a real false: a missing value is nil, which Lua also treats as false, but it fails
    // here.
    EXPECT_TRUE(lua_isboolean(G, -1) && !lua_toboolean(G, -1)) << "the comics are shown";
    lua_pop(G, 1);
    EXPECT_TRUE(HasEntry(INI_GetState(), {"FX", "comics_change_page"}));
}

TEST_F(ShippedComics, BothComicsReadThroughForBothKeepers) {
    for (int sex : {0, 1}) {
        for (int comic = 1; comic <= kComics; ++comic) {
            SCOPED_TRACE("sex " + std::to_string(sex) + ", comic " + std::to_string(comic));
            // Set before the screen is created, so the profile already has this value when the
            // screen's constructor runs.
            Profiles_GetActive()->sex = sex;
            logtest::g_lines.clear();
            handedOver_ = false;
            g_modulManager.PushRequest({ModulRequest::Create, kScreenComics, comic});
            g_modulManager.PushRequest({ModulRequest::Change, kScreenComics, 0});
            // Requests are only queued until this frame's Process, which builds the screen and
            // fills screen_.
            Frame(false);
            ASSERT_NE(screen_, nullptr);
            const int pages = screen_->GetPageCount();
            std::set<std::string> seen;
            int frames = 0;
            // Clicks on next as soon as a page stands still; one press and release each.
            bool pressed = false;
            for (; frames < kFrameLimit && !handedOver_; ++frames) {
                bool reading = screen_->GetState() == ComicsScreen::kReading;
                if (reading) {
                    std::set<std::string> drawn = PagesDrawn();
                    EXPECT_EQ(drawn.size(), 1u);
                    seen.insert(drawn.begin(), drawn.end());
                }
                // Presses only when the button was up in the frame before. Three reading frames in
                // a row give down, up, down, and outside reading the button is released.
                pressed = reading && !pressed;
                Frame(pressed);
            }
            EXPECT_TRUE(handedOver_);
            // Holds only if each page has a texture file of its own, since the set merges repeated
            // names.
            EXPECT_EQ(static_cast<int>(seen.size()), pages);
            const std::string suffix = sex ? "_f.png" : ".png";
            for (const std::string& file : seen) {
                // The subtraction can't wrap: the collected names begin with a 13-character
                // prefix, longer than either suffix.
                EXPECT_EQ(file.compare(file.size() - suffix.size(), suffix.size(), suffix), 0) << file;
                // A name ending in _f.png also ends in .png, so the suffix check alone would let
                // the other keeper's pages through.
                if (!sex) {
                    EXPECT_EQ(file.find("_f.png"), std::string::npos) << file;
                }
            }
            // The streamed part is evaluated only on failure, so front() is not called on an empty
            // list.
            EXPECT_EQ(logtest::Logged("ERROR"), 0) << logtest::Matching("ERROR").front();
            // Clears this run's screen from the manager; the factories are then registered again
            // for the next run.
            g_modulManager.Clear();
            Register();
        }
    }
}

TEST_F(ShippedComics, TheStaticTablesLoad) {
    logtest::g_lines.clear();
    EXPECT_EQ(GUI_STATIC_Init(), 1);
    // The counts are matched as exact text, so adding an entry to the shipped static tables means
    // changing these lines too.
    EXPECT_EQ(logtest::Logged("3 (2 different) simple gui static texts has been loaded"), 1);
    EXPECT_EQ(logtest::Logged("3 (1 different) gui static longs has been loaded"), 1);
    EXPECT_EQ(logtest::Logged("2 (1 different) gui static doubles has been loaded"), 1);
    EXPECT_NE(GUI_STATIC_FindText("shop_hours_1"), nullptr);
}

}  // namespace
