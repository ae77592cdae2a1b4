/*
 * Builds the window for one owned trophy and then waits for its OK button. The constructor does
 * nearly all the work: it opens the base window, fills the picture and the words from the game
 * data and registers the controls. After that, Process only polls the button.
 */
#include "dialogs/win_trophy_have.h"

#include <string>

#include "engine/ini.h"
#include "shell/game_lookup.h"
#include "shell/lua_file.h"

WinTrophyHave::WinTrophyHave(int trophy)
    : WinBase("WINDOW_TROPHY_HAVE", "window_open", "window_close"),
      trophy_(trophy),
      light1_("trophy_win_have_light_1"),
      light2_("trophy_win_have_light_2"),
      picture_("trophy_win_have_device_image"),
      text_("trophy_win_have_text"),
      ok_("trophy_win_have_ok") {
    // The data numbers the trophies from 1.
    const int m = trophy + 1;
    // A missing scale throws from here, before any control has been registered with the window.
    float scale = g_gameLua.GetGlobal("trophies_screen").Field("window_have_trophy_scale").Index(m).ToFloat();
    picture_.SetSprite(Numbered("trophy_", m));
    picture_.SetHScale(scale);
    picture_.SetVScale(scale);
    std::string words;
    INI_GetStr(words, "texts", "TROPHIES", Numbered("trophy", m).c_str());
    text_.SetText(words);
    // The casts give the braced list one element type; it could not be deduced from pointers to
    // different control classes.
    for (TGuiControl* control : {static_cast<TGuiControl*>(&light1_), static_cast<TGuiControl*>(&light2_),
                                 static_cast<TGuiControl*>(&picture_), static_cast<TGuiControl*>(&text_),
                                 static_cast<TGuiControl*>(&ok_)})
        AddControl(control);

    // Shown once, so the sparkles round the frame start with the window itself.
    TPointF at = GetPos();
    int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    GetPsGroup().AddWithFX("win_appear", "win_ps_appear", x, y, x, y, true);
}

void WinTrophyHave::Process() {
    if (ok_.IsClicked()) {
        SetResult(DialogResult::Ok);
        Close();
    }
}
