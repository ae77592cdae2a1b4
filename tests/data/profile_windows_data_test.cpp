// The shipped profiles, new-profile, rename and continue windows: every control, text and
// sprite they name is in the data (no error logged), and with eight long names everything drawn
// stays inside the window, every glyph inside its frame, and no row reaches the buttons.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <string>

#include "dialogs/win_continue.h"
#include "dialogs/win_new_profile.h"
#include "dialogs/win_profiles.h"
#include "dialogs/win_rename.h"
#include "engine/config.h"
#include "engine/font.h"
#include "engine/gui_tables.h"
#include "engine/input.h"
#include "engine/input_actions.h"
#include "engine/log.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "engine/window.h"
#include "platform/recording_hge.h"
#include "shell/lua_file.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "tests/support/game_data.h"
#include "tests/support/log_lines.h"
#include "tests/support/shipped_windows.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kFontFolder = "media/fonts/";

class ShippedProfileWindows : public ShippedPlayerWindowsTest {
protected:

    // A few drawn frames; returns the lowest point a glyph reached.
    float ExpectDrawnInside(WinBase& window, const char* what) {
        const int num = window.GetWindow();
        float lowest = 0;
        int glyphs = 0;
        window.OnShow();
        for (int frame = 0; frame < 3; ++frame) {
            INP_Update();
            hge.quads.clear();
            window.Update();
            window.Render(-10000, -10000, 0, 1, 0);
        }
        for (const hgeQuad& q : hge.quads) {
            const bool glyph = hge.textures[q.tex].file.rfind(kFontFolder, 0) == 0;
            glyphs += glyph ? 1 : 0;
            const int inset = glyph ? kFrame : 0;
            for (const hgeVertex& v : q.v) {
                EXPECT_GE(v.x, WIN_GetDescX(num) + inset) << what;
                EXPECT_LE(v.x, WIN_GetDescX2(num) - inset) << what;
                EXPECT_GE(v.y, WIN_GetDescY(num) + inset) << what;
                EXPECT_LE(v.y, WIN_GetDescY2(num) - inset) << what;
                if (glyph) lowest = std::max(lowest, v.y);
            }
        }
        if (FNT_Load("font_main")) {
            EXPECT_GT(glyphs, 0) << what;
        }
        return lowest;
    }
};

TEST_F(ShippedProfileWindows, EightLongNamesAndEveryControlFitTheirWindows) {
    for (int i = 1; i <= static_cast<int>(kMaxProfiles); ++i)
        ASSERT_TRUE(Profiles_Create("Wilhelmina Mwanga " + std::to_string(i)));
    ASSERT_TRUE(Profiles_Select("Wilhelmina Mwanga 1"));
    WinProfiles profiles;
    EXPECT_GT(profiles.GetRowHeight(), 0);
    ExpectDrawnInside(profiles, "profiles");
    EXPECT_EQ(profiles.GetChild(), nullptr);
    // The last row's band (rows from the name text at 64) ends above every button (centred,
    // 36 high): a click on a button selects no row.
    const float lastRowBottom = profiles.GetPos().y + 64 + 7.5f * static_cast<float>(profiles.GetRowHeight());
    for (int i = 0; i < WinProfiles::kButtonCount; ++i) EXPECT_LT(lastRowBottom, profiles.GetButton(i).GetY() - 18) << i;

    WinNewProfile asked;
    asked.SetText(DefaultProfileName());
    EXPECT_FALSE(DefaultProfileName().empty());
    ExpectDrawnInside(asked, "new profile");
    WinRename rename;
    rename.SetText("Wilhelmina Mwanga 8");
    ExpectDrawnInside(rename, "rename");
    WinContinue again;
    ExpectDrawnInside(again, "continue");
    for (const auto& line : logtest::Matching("ERROR")) ADD_FAILURE() << line;
}

}  // namespace
