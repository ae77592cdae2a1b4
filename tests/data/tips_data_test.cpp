// The shipped context tips: every tip number has its settings in WinTips, names controls, a
// window and a button the engine data describes, and opens with its words inside the window's
// frame; the tips level play asks for every frame are shown one time only. The shipped panels
// of GuiCollections build too.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dialogs/win_tips.h"
#include "engine/config.h"
#include "engine/font.h"
#include "engine/gui_tables.h"
#include "engine/ini.h"
#include "engine/input.h"
#include "engine/input_actions.h"
#include "engine/log.h"
#include "engine/video.h"
#include "engine/window.h"
#include "platform/recording_hge.h"
#include "shell/gui_collection.h"
#include "shell/lua_file.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "tests/support/game_data.h"

namespace {

std::vector<std::string> g_errors;
void Capture(const char* line) {
    std::string text = line;
    if (text.find("ERROR") != std::string::npos) g_errors.push_back(text);
}

constexpr int kFrame = 32;  // the window frame's width
constexpr const char* kFontFolder = "media/fonts/";

// Level play (and the spells and the bonus customers in it) asks for these every frame while
// their moment lasts: one that stays due would open again as soon as it closed.
bool AskedEveryFrame(int n) { return n <= 4 || (n >= 13 && n <= 29) || n >= 32; }

class ShippedTips : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        K_ResetConfig();
        g_hge = &hge;
        g_screenW = 800;
        g_screenH = 600;
        g_errors.clear();
        LOG_SetSink(Capture);
        VID_Init();
        INP_Init();
        ACT_InitAll();
        FNT_Init();
        GUI_Init();
        WIN_Init();
        Profiles_Init(nullptr, std::make_unique<TProfile>());
    }
    void TearDown() override {
        Profiles_Init(nullptr, nullptr);
        WIN_Init();
        FNT_Close();
        VID_Destroy();
        LOG_SetSink(nullptr);
        g_hge = nullptr;
        K_ResetConfig();
        GameDataTest::TearDown();
    }

    RecordingHge hge;
};

TEST_F(ShippedTips, EveryTipHasItsSettingsAndNamesWhatTheEngineDataDescribes) {
    lua_State* G = g_gameLua.GetState();
    lua_State* E = INI_GetState();
    std::set<std::string> keys = {"arrow_size"};
    for (int n = 0; n < kTipCount; ++n) {
        const std::string key = Tips_GetKey(n);
        SCOPED_TRACE(key);
        keys.insert(key);
        ASSERT_TRUE(HasEntry(G, {"WinTips", key}));
        LuaValue tip = g_gameLua.GetGlobal("WinTips").Field(key);
        EXPECT_TRUE(HasEntry(E, {"windows_sd", tip.Field("win_name").ToString()}));
        EXPECT_TRUE(HasEntry(E, {"gui_ld", "BUTTONS", tip.Field("button").ToString()}));
        EXPECT_NO_THROW(tip.Field("has_arrow").ToBool());
        EXPECT_NO_THROW(tip.Field("is_always_show").ToBool());
        EXPECT_NO_THROW(tip.Field("is_show_one_time").ToBool());
        EXPECT_EQ(tip.Field("coords").Length(), 2);
        if (AskedEveryFrame(n)) {
            EXPECT_TRUE(tip.Field("is_show_one_time").ToBool());
        }
        LuaValue gui = tip.Field("gui");
        EXPECT_GT(gui.Length(), 0);
        for (int i = 1; i <= gui.Length(); ++i) {
            LuaValue item = gui.Index(i);
            std::string name = item.Field("name").ToString();
            switch (item.Field("type").ToInt()) {
                case kGuiKindText: EXPECT_TRUE(HasEntry(E, {"gui", "TEXTS", name})) << name; break;
                case kGuiKindImage: {
                    ASSERT_TRUE(HasEntry(E, {"gui", "IMAGES", name})) << name;
                    std::string sprite;
                    PushPath(E, {"gui", "IMAGES", name, "sprite"});
                    sprite = lua_isstring(E, -1) ? lua_tostring(E, -1) : "";
                    lua_pop(E, 1);
                    if (!sprite.empty()) {
                        EXPECT_TRUE(HasEntry(E, {"SPRITES", sprite})) << sprite;
                    }
                    break;
                }
                case kGuiKindButton: EXPECT_TRUE(HasEntry(E, {"gui_ld", "BUTTONS", name})) << name; break;
                default: ADD_FAILURE() << name << ": a kind no tip shows";
            }
        }
    }
    EXPECT_GT(g_gameLua.GetGlobal("WinTips").Field("arrow_size").ToFloat(), 0);
    EXPECT_EQ(StringKeys(G, {"WinTips"}), keys) << "a key that no tip number names is never shown";
    EXPECT_TRUE(HasEntry(E, {"SPRITES", "win_tip_arrow"}));
}

TEST_F(ShippedTips, EveryTipOpensWithItsWordsInsideTheFrame) {
    for (int n = 0; n < kTipCount; ++n) {
        SCOPED_TRACE(Tips_GetKey(n));
        std::shared_ptr<WinTips> tip = Tips_Show(n, kTipOwnPoint, kTipOwnPoint);
        ASSERT_NE(tip, nullptr);
        const int num = tip->GetWindow();
        EXPECT_GE(WIN_GetDescX(num), 0);
        EXPECT_LE(WIN_GetDescX2(num), g_screenW);
        EXPECT_GE(WIN_GetDescY(num), 0);
        EXPECT_LE(WIN_GetDescY2(num), g_screenH);
        for (int id : {1, 3}) {
            auto text = std::dynamic_pointer_cast<TGuiText>(tip->GetCollection().Get(id));
            ASSERT_NE(text, nullptr) << id;
            EXPECT_FALSE(text->GetText().empty()) << id;
        }
        hge.quads.clear();
        tip->Render(-10000, -10000, 0, 1, 0);
        int glyphs = 0;
        for (const hgeQuad& q : hge.quads) {
            if (hge.textures[q.tex].file.rfind(kFontFolder, 0) != 0) continue;
            ++glyphs;
            for (const hgeVertex& v : q.v) {
                EXPECT_GE(v.x, WIN_GetDescX(num) + kFrame);
                EXPECT_LE(v.x, WIN_GetDescX2(num) - kFrame);
                EXPECT_GE(v.y, WIN_GetDescY(num) + kFrame);
                EXPECT_LE(v.y, WIN_GetDescY2(num) - kFrame);
            }
        }
        if (FNT_Load("font_main")) {
            EXPECT_GT(glyphs, 0);
        }
    }
    for (const auto& line : g_errors) ADD_FAILURE() << line;
}

TEST_F(ShippedTips, EveryShippedPanelBuilds) {
    for (const std::string& panel : StringKeys(g_gameLua.GetState(), {"GuiCollections"})) {
        TGuiCollection collection;
        EXPECT_NO_THROW(collection.Load(g_gameLua.GetGlobal("GuiCollections").Field(panel))) << panel;
    }
    for (const auto& line : g_errors) ADD_FAILURE() << line;
}

}  // namespace
