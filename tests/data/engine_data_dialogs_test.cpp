// The shipped question and message windows: every text their owners name exists, is worded in
// the texts table, and the window with that text, its buttons and their captions fits inside
// the window's frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/win_message.h"
#include "dialogs/win_options.h"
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

// The options window's controls all exist: the sliders cover every volume, each list has its two
// items, and the window with its captions is drawn inside its frame.
TEST_F(ShippedDialogs, OptionsWindowHasEveryControlAndFitsItsFrame) {
    WinOptions options;
    options.OnShow();
    for (TGuiSlider* slider : {&options.GetMusicSlider(), &options.GetSoundSlider()}) {
        for (int volume : {0, 70, 100}) {
            slider->GetSlider().SetValue(volume);
            EXPECT_EQ(slider->GetSlider().GetValue(), volume);
        }
    }
    for (TGuiList* list : {&options.GetFullScreenList(), &options.GetQualityList(), &options.GetCursorsList(),
                           &options.GetTipsList()}) {
        list->GetList().SetIndex(1);
        EXPECT_EQ(list->GetList().GetIndex(), 1);
    }
    ExpectDrawnInside(options, "WINDOW_OPTIONS");
    for (const char* sound : {"menu_move_normal", "menu_in"}) {
        std::string file;
        INI_GetStr(file, "sounds", "SOUNDS", sound, 0);
        EXPECT_FALSE(file.empty()) << sound;
    }
    for (const auto& line : logtest::Matching("ERROR")) ADD_FAILURE() << line;
}

}  // namespace
