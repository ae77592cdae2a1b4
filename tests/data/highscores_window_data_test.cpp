// The shipped high-score window: every control it names is in the data (no error logged), and a
// full table of ten long names with the new name's edit box on the last row is drawn inside the
// window, every glyph inside its frame, the rows clear of the OK button and of one another's
// columns, and each line of captions or a row on one height.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "dialogs/win_highscores.h"
#include "engine/config.h"
#include "engine/font.h"
#include "engine/input.h"
#include "engine/timing.h"
#include "engine/window.h"
#include "shell/gui_controls.h"
#include "shell/highscores.h"
#include "shell/lua_file.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "tests/support/log_lines.h"
#include "tests/support/shipped_windows.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kEditHeight = 32;    // the edit_field sprite
constexpr int kButtonHalf = 18;    // button_small, centred on its place
constexpr int kEditTextWidth = 184;  // the most the edit lets a name take

class ShippedHighscoresWindow : public ShippedPlayerWindowsTest {
protected:
    void SetUp() override {
        ShippedPlayerWindowsTest::SetUp();
        testutil::WriteFile(g_userDataDir + "/highscores.lua", "HIGHSCORES_MAX_POSITION = 10;\nHIGHSCORES = { {} }\n");
        HS_Load(g_gameLua.GetState());
    }
    void TearDown() override {
        HS_Load(nullptr);
        ShippedPlayerWindowsTest::TearDown();
    }
};

TEST_F(ShippedHighscoresWindow, TenLongRowsAndTheNameEntryFitTheWindow) {
    for (int i = 1; i <= 9; ++i) HS_AddScore(WinHighscores::kTable, 10000000 - i, "Wilhelmina Mwanga " + std::to_string(i));
    ASSERT_TRUE(Profiles_Create("Wilhelmina Mwanga 10"));
    ASSERT_TRUE(Profiles_Select("Wilhelmina Mwanga 10"));
    Profiles_GetActive()->total_mana = 10;
    Profiles_GetActive()->is_open_highscores = true;

    WinHighscores window;
    EXPECT_GT(window.GetRowHeight(), 0);
    window.OnShow();
    ASSERT_EQ(window.GetMode(), WinHighscores::kNameEntry);
    ASSERT_EQ(window.GetPosition(), 9);
    ASSERT_EQ(window.GetRows().size(), 10u);
    for (int frame = 0; frame < 3; ++frame) {
        INP_Update();
        hge.quads.clear();
        window.Update();
        window.Render(-10000, -10000, 0, 1, 0);
    }
    const int num = window.GetWindow();
    for (const hgeQuad& q : hge.quads)
        for (const hgeVertex& v : q.v) {
            EXPECT_GE(v.x, WIN_GetDescX(num));
            EXPECT_LE(v.x, WIN_GetDescX2(num));
            EXPECT_GE(v.y, WIN_GetDescY(num));
            EXPECT_LE(v.y, WIN_GetDescY2(num));
        }
    const int glyphs = ExpectGlyphsInsideFrame(num);
    if (FNT_Load("font_main")) {
        EXPECT_GT(glyphs, 0);
        // The longest name the edit takes ends before the widest score begins.
        const TGuiText score("win_hs_score");  // right-aligned at its place
        const float scoreRight = window.GetPos().x + score.GetLocalX();
        const int widestScore = FNT_GetWidth("font_main", "%d", 9999999);
        EXPECT_LT(window.GetEdit().GetX() + 10 + kEditTextWidth, scoreRight - static_cast<float>(widestScore));
    }
    // The edit box sits on the last row and ends above the button.
    EXPECT_LT(window.GetEdit().GetY() + kEditHeight, window.GetOkButton().GetY() - kButtonHalf);
    for (const auto& line : logtest::Matching("ERROR")) ADD_FAILURE() << line;
}

// The two captions, and each row's place, name and score, stand on one line: every glyph of a
// line starts at the same height.
TEST_F(ShippedHighscoresWindow, CaptionsAndRowsKeepTheirColumnsOnOneLine) {
    if (!FNT_Load("font_main")) GTEST_SKIP() << "no font to measure";
    HS_AddScore(WinHighscores::kTable, 1234, "Anna");
    HS_AddScore(WinHighscores::kTable, 567, "Bo");
    WinHighscores window;
    window.OnShow();
    for (int frame = 0; frame < 3; ++frame) {
        INP_Update();
        hge.quads.clear();
        window.Update();
        window.Render(-10000, -10000, 0, 1, 0);
    }
    // Lines are far apart (a row height); glyph tops a few pixels apart belong to one line.
    std::set<float> tops;
    for (const hgeQuad& q : hge.quads)
        if (hge.textures[q.tex].file.rfind("media/fonts/", 0) == 0)
            tops.insert(std::min({q.v[0].y, q.v[1].y, q.v[2].y, q.v[3].y}));
    constexpr float kSameLine = 8;
    int lines = 0;
    float lineTop = -1000;
    for (float y : tops) {
        if (y - lineTop < kSameLine)
            ADD_FAILURE() << "a line starts at " << lineTop << " and at " << y;
        else
            ++lines, lineTop = y;
    }
    EXPECT_GE(lines, 3) << "the captions and two rows";
}

}  // namespace
