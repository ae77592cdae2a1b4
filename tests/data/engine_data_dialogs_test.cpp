// The shipped question and message windows: every text their owners name exists, is worded in
// the texts table, and the window with that text, its buttons and their captions fits inside
// the window's frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/win_message.h"
#include "dialogs/win_question.h"
#include "engine/font.h"
#include "engine/ini.h"
#include "engine/window.h"
#include "tests/support/log_lines.h"
#include "tests/support/shipped_windows.h"

namespace {

constexpr const char* kQuestions[] = {"question_exit_game", "game_confirm_exit", "confirm_newgame",
                                      "question_delete_player"};
constexpr const char* kMessages[] = {"message_options_restart", "win_all_bonus_visitors_open"};
constexpr const char* kTextFont = "media/fonts/font_main.png";

class ShippedDialogs : public ShippedWindowsTest {
protected:
    // Every quad of one draw of the window lies inside its box, and the text's glyphs inside the
    // frame (once the media build has made the font).
    void ExpectDrawnInside(WinBase& window, const std::string& what) {
        int num = window.GetWindow();
        hge.quads.clear();
        window.Render(-10000, -10000, 0, 1, 0);
        EXPECT_FALSE(hge.quads.empty()) << what;
        int glyphs = 0;
        for (const hgeQuad& q : hge.quads) {
            bool glyph = hge.textures[q.tex].file == kTextFont;
            glyphs += glyph ? 1 : 0;
            int inset = glyph ? kFrame : 0;
            for (const hgeVertex& v : q.v) {
                EXPECT_GE(v.x, WIN_GetDescX(num) + inset) << what;
                EXPECT_LE(v.x, WIN_GetDescX2(num) - inset) << what;
                EXPECT_GE(v.y, WIN_GetDescY(num) + inset) << what;
                EXPECT_LE(v.y, WIN_GetDescY2(num) - inset) << what;
            }
        }
        if (FNT_Load("font_main")) {
            EXPECT_GT(glyphs, 0) << what;
        }
    }
    static std::string Wording(const char* name) {
        std::string text;
        INI_GetStr(text, "texts", "DIALOGS", name);
        return text;
    }
};

TEST_F(ShippedDialogs, EveryNamedTextExistsAndFitsItsWindow) {
    WinQuestion question;
    for (const char* name : kQuestions) {
        question.SetText(name);
        ASSERT_NE(question.GetText(), nullptr);
        EXPECT_FALSE(question.GetText()->GetText().empty()) << name;
        EXPECT_EQ(question.GetText()->GetText(), Wording(name)) << name;
        ExpectDrawnInside(question, name);
    }
    WinMessage message;
    for (const char* name : kMessages) {
        message.SetText(name);
        ASSERT_NE(message.GetText(), nullptr);
        EXPECT_FALSE(message.GetText()->GetText().empty()) << name;
        EXPECT_EQ(message.GetText()->GetText(), Wording(name)) << name;
        ExpectDrawnInside(message, name);
    }
    for (const auto& line : logtest::Matching("ERROR")) ADD_FAILURE() << line;
}

}  // namespace
