// Context tips on the shared dialog fixture: two tips of the game data's shape on its 200 x 100
// message window (MECHANICS, tip 0, with an arrow; BOX, tip 14, without), an arrow sprite of
// its own texture, and a profile made afresh for each test.
#include "dialogs/win_tips.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "dialogs/win_message.h"
#include "engine/log.h"
#include "shell/engine_errors.h"
#include "shell/lua_file.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/log_lines.h"

namespace {

using namespace dialogtest;

constexpr int kMechanics = 0;
constexpr int kBox = 14;
constexpr int kShop = 5;  // has no settings here
// Has to equal arrow_size in kGameData, as the expected window positions are worked out from it.
constexpr float kArrowSize = 24;
constexpr float kWinW = 200, kWinH = 100;

// The arrow has a texture file of its own, so its quads can be told from the window's by file
// name.
const char* kEngineData = R"(
TEXTURES.arrow = "arrow.png"
SPRITES.win_tip_arrow = { "arrow", 0, 0, 16, 16, 1, "", 0, 0, 0, "", 0, 0 }
gui.TEXTS = { tip_title = { 20, 10, "f", "Hello", 2, 1 } }
)";

// MECHANICS points to the lower right of the screen and BOX lies in the upper left half. No table
// is made for SHOP, which the missing settings test needs.
const char* kGameData = R"(
WinTips = { arrow_size = 24 }
local function tip(arrow, coords)
  return { win_name = "WINDOW_MESSAGE", button = "win_message_ok",
           gui = { { type = 1, name = "tip_title", id = 1 } },
           has_arrow = arrow, coords = coords, is_always_show = false, is_show_one_time = true }
end
WinTips.MECHANICS = tip(true, { 600, 500 })
WinTips.BOX = tip(false, { 300, 200 })
)";

// Runs the tips against two sources the tests can change: the settings in the game's Lua state and
// the seen flags in the active profile.
class TipsTest : public DialogFixture {
protected:
    void SetUp() override {
        // The size is set before OpenDialogs runs the settings that name this texture.
        hge.textureSizes["arrow.png"] = {16, 16};
        OpenDialogs(kEngineData);
        g_gameLua.Open();
        ASSERT_EQ(luaL_dostring(g_gameLua.GetState(), kGameData), 0);
        Profiles_Init(nullptr, std::make_unique<TProfile>());
        profile().showTips = true;
    }
    void TearDown() override {
        Profiles_Init(nullptr, nullptr);
        DialogFixture::TearDown();
    }

    // Needs the active profile that SetUp installs; the pointer isn't checked.
    static TProfile& profile() { return *Profiles_GetActive(); }
    static void Lua(const std::string& code) { ASSERT_EQ(luaL_dostring(g_gameLua.GetState(), code.c_str()), 0); }

    // Draws as well as updates, so a test that counts quads has to clear hge.quads first.
    void Frame(WinBase& window, int x, int y, bool leftDown, bool escapeDown = false) {
        Input(x, y, leftDown, escapeDown);
        window.Update();
        window.Render(-10000, -10000, 0, 1, 0);
    }
    void Show(WinBase& window) {
        window.OnShow();
        Frame(window, 0, 0, false);
        Frame(window, 0, 0, false);
    }
    // Counts the arrow's quads and reports where the first stands in drawing order. firstIndex is
    // left untouched when there is none, so callers preset it to -1.
    int ArrowQuads(int* firstIndex = nullptr) {
        int count = 0;
        for (size_t i = 0; i < hge.quads.size(); ++i) {
            if (hge.textures[hge.quads[i].tex].file != "arrow.png") continue;
            if (count++ == 0 && firstIndex) *firstIndex = static_cast<int>(i);
        }
        return count;
    }
    // Gives -1 when no window was drawn.
    int FirstWindowQuad() {
        for (size_t i = 0; i < hge.quads.size(); ++i)
            if (hge.textures[hge.quads[i].tex].file == "pieces.png") return static_cast<int>(i);
        return -1;
    }
};

// A tip is due when tips are switched on or it is always shown, unless it is a one-time tip
// already seen. Row four: tips on, once, seen, so not due. Row seven: tips off but always, and
// seen without once, so still due.
TEST_F(TipsTest, DueByShowTipsTheTipsFlagsAndWhetherItWasSeen) {
    struct Case {
        bool showTips, always, once, seen, due;
    } cases[] = {
        {true, false, false, false, true},  {true, false, false, true, true},   {true, false, true, false, true},
        {true, false, true, true, false},   {false, false, false, false, false}, {false, false, true, false, false},
        {false, true, false, true, true},   {false, true, true, false, true},   {false, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "showTips " << c.showTips << " always " << c.always << " once " << c.once
                                        << " seen " << c.seen);
        profile().showTips = c.showTips;
        profile().tips[kMechanics] = c.seen;
        // The flags are changed in Lua between the cases, so Tips_ShouldShow has to read them at
        // each call.
        Lua(std::string("WinTips.MECHANICS.is_always_show = ") + (c.always ? "true" : "false") +
            "; WinTips.MECHANICS.is_show_one_time = " + (c.once ? "true" : "false"));
        EXPECT_EQ(Tips_ShouldShow(kMechanics), c.due);
    }
}

TEST_F(TipsTest, ShowingMarksTheTipSeenSoAOneTimeTipIsDueOnce) {
    ASSERT_TRUE(Tips_ShouldShow(kBox));
    // The tip is made but OnShow is never called, so the seen flag must be set by Tips_Show
    // itself.
    std::shared_ptr<WinTips> tip = Tips_Show(kBox, kTipOwnPoint, kTipOwnPoint);
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(profile().tips[kBox]);
    EXPECT_FALSE(profile().tips[kMechanics]);
    EXPECT_FALSE(Tips_ShouldShow(kBox)) << "seen when made, even though it was never shown";
    EXPECT_TRUE(Tips_ShouldShow(kMechanics));
}

TEST_F(TipsTest, BadNumbersAndMissingSettingsShowNothingAndAreLogged) {
    logtest::g_lines.clear();
    LOG_SetSink(logtest::Capture);
    // One below the range, the first number past its end, and one far outside.
    for (int n : {-1, kTipCount, 1000}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(Tips_ShouldShow(n));
        EXPECT_EQ(Tips_Show(n, 100, 100), nullptr);
        // Two lines for each number: one from Tips_ShouldShow and one from Tips_Show.
        EXPECT_EQ(logtest::Logged("wrong tip [" + std::to_string(n) + "]"), 2);
    }
    // A wrong number must not touch the profile's flags.
    for (bool seen : profile().tips) EXPECT_FALSE(seen);

    // A valid number without settings is logged by the tip's name, not as a wrong number.
    EXPECT_FALSE(Tips_ShouldShow(kShop));
    EXPECT_EQ(logtest::Logged("tip SHOP unreadable"), 1);
}

TEST_F(TipsTest, ATipWhoseWindowCantBeMadeStaysUnseen) {
    Lua("WinTips.BOX.win_name = 'NO_SUCH_WINDOW'");
    EXPECT_THROW(Tips_Show(kBox, 300, 200), KWindowCreationError);
    // The window has to be made before the flag is set, or the player would lose a tip that never
    // appeared.
    EXPECT_FALSE(profile().tips[kBox]);
}

// The window goes to the side of the point that faces the middle of the 800 x 600 screen, one
// arrow size away. For (600, 100) its corner is at 600 - 200 - 24 = 376 and 100 + 24 = 124, with
// the arrow at 90 degrees. A point exactly on the middle counts as left and top.
TEST_F(TipsTest, AnArrowedTipStandsOffThePointTowardsTheScreensMiddle) {
    struct Case {
        const char* quarter;
        float x, y;
        float winX, winY, angle;
    } cases[] = {
        {"top left", 100, 100, 100 + kArrowSize, 100 + kArrowSize, 0},
        {"top right", 600, 100, 600 - kWinW - kArrowSize, 100 + kArrowSize, 90},
        {"bottom right", 600, 500, 600 - kWinW - kArrowSize, 500 - kWinH - kArrowSize, 180},
        {"bottom left", 100, 500, 100 + kArrowSize, 500 - kWinH - kArrowSize, 270},
        {"the middle counts as top left", 400, 300, 400 + kArrowSize, 300 + kArrowSize, 0},
        {"just past the middle", 401, 301, 401 - kWinW - kArrowSize, 301 - kWinH - kArrowSize, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quarter);
        // The tip is one-time and already seen after the first pass, yet Tips_Show still makes it:
        // whether it is due is for the caller to ask.
        std::shared_ptr<WinTips> tip = Tips_Show(kMechanics, c.x, c.y);
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(tip->HasArrow());
        EXPECT_EQ(tip->GetArrowAngle(), c.angle);
        EXPECT_EQ(tip->GetArrowPoint().x, c.x);
        EXPECT_EQ(tip->GetArrowPoint().y, c.y);
        EXPECT_EQ(tip->GetPos().x, c.winX);
        EXPECT_EQ(tip->GetPos().y, c.winY);
        std::shared_ptr<TGuiControl> title = tip->GetCollection().Get(1);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->GetX(), c.winX + 20) << "the controls go with the window";
        EXPECT_EQ(title->GetY(), c.winY + 10);
    }
}

TEST_F(TipsTest, ATipWithoutArrowIsCentredOnThePointAndKeepsItsAngle) {
    // Centring gives 300.9 - 100 = 200.9 and 200.9 - 50 = 150.9, which are cut to 200 and 150, not
    // rounded.
    std::shared_ptr<WinTips> tip = Tips_Show(kBox, 300.9f, 200.9f);
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(tip->HasArrow());
    EXPECT_EQ(tip->GetPos().x, 200) << "truncated";
    EXPECT_EQ(tip->GetPos().y, 150);
    EXPECT_EQ(tip->GetArrowAngle(), 0);

    // The first placing turns the arrow to 90. With an arrow, (500, 400) would turn it to 180, so
    // the 90 that stays shows that a placing without one leaves the angle alone.
    tip->PlaceAt(600, 100, true);
    tip->PlaceAt(500, 400, false);
    EXPECT_FALSE(tip->HasArrow());
    EXPECT_EQ(tip->GetArrowAngle(), 90);
    EXPECT_EQ(tip->GetPos().x, 400);
    EXPECT_EQ(tip->GetPos().y, 350);
}

TEST_F(TipsTest, NoPointGivenTakesTheTipsCoords) {
    // kTipOwnPoint for both numbers means the coords in the settings, here (600, 500), which are
    // then placed like any other point.
    std::shared_ptr<WinTips> tip = Tips_Show(kMechanics, kTipOwnPoint, kTipOwnPoint);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetArrowPoint().x, 600);
    EXPECT_EQ(tip->GetArrowPoint().y, 500);
    EXPECT_EQ(tip->GetArrowAngle(), 180);
    EXPECT_EQ(tip->GetPos().x, 600 - kWinW - kArrowSize);
}

TEST_F(TipsTest, TheArrowIsDrawnUnderTheWindowAtThePointOnlyWhenTheTipHasOne) {
    std::shared_ptr<WinTips> arrowed = Tips_Show(kMechanics, 100, 100);
    Show(*arrowed);
    hge.quads.clear();
    arrowed->Render(-10000, -10000, 0, 1, 0);
    int arrow = -1;
    EXPECT_EQ(ArrowQuads(&arrow), 1);
    // A lower index means drawn earlier and so underneath.
    EXPECT_LT(arrow, FirstWindowQuad());
    // Stops the test before a -1 could be used as an index.
    ASSERT_GE(arrow, 0);
    // Angle 0 and the hot spot at the sprite's corner: the corner is the point.
    EXPECT_FLOAT_EQ(hge.quads[arrow].v[0].x, 100);
    EXPECT_FLOAT_EQ(hge.quads[arrow].v[0].y, 100);

    std::shared_ptr<WinTips> plain = Tips_Show(kBox, 300, 200);
    Show(*plain);
    hge.quads.clear();
    plain->Render(-10000, -10000, 0, 1, 0);
    EXPECT_EQ(ArrowQuads(), 0);
    EXPECT_GE(FirstWindowQuad(), 0);
}

TEST_F(TipsTest, TheButtonOrEscapeClosesTheTip) {
    std::shared_ptr<WinTips> tip = Tips_Show(kBox, 300, 200);  // corner at (200, 150), as the fixture's
    Show(*tip);
    Frame(*tip, kOkX, kOkY, false);
    Frame(*tip, kOkX, kOkY, true);
    Frame(*tip, kOkX, kOkY, false);
    Frame(*tip, kOkX, kOkY, false);
    EXPECT_TRUE(tip->IsClosed());

    int result = -100;
    // Set after the first closing, so the result can come from Escape alone.
    tip->SetCallback([&result](DialogResult::type r, void*) { result = r; });
    Show(*tip);
    Frame(*tip, 0, 0, false, true);
    Frame(*tip, 0, 0, false, false);
    Frame(*tip, 0, 0, false);
    EXPECT_TRUE(tip->IsClosed());
    EXPECT_EQ(result, DialogResult::Cancel);
}

TEST_F(TipsTest, ATipCantBeDraggedWhereAMessageCould) {
    // The same drag for both windows: a press at (300, 170) and five steps of 10 px. The message
    // shows that these moves do drag a window, without which a tip that stays put would prove
    // nothing.
    auto drag = [this](WinBase& window) {
        Show(window);
        const int faceX = kCornerX + 100, faceY = kCornerY + 20;  // off the button
        Frame(window, faceX, faceY, false);
        Frame(window, faceX, faceY, true);
        for (int step = 1; step <= 5; ++step) Frame(window, faceX + 10 * step, faceY + 10 * step, true);
        Frame(window, faceX + 50, faceY + 50, false);
        return window.GetPos();
    };
    WinMessage message;
    TPointF moved = drag(message);
    EXPECT_NE(moved.x, kCornerX) << "the drag would move an ordinary window";

    std::shared_ptr<WinTips> tip = Tips_Show(kBox, 300, 200);
    TPointF kept = drag(*tip);
    EXPECT_EQ(kept.x, kCornerX);
    EXPECT_EQ(kept.y, kCornerY);
    // The controls must stay as well, not just the window frame.
    EXPECT_EQ(tip->GetCollection().GetPos().x, kCornerX);
}

}  // namespace
