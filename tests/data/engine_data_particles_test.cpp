// The shipped particle systems and cursors: every source and original of `ps` loads from its
// particle file and sprite, every original can be made and shows particles once fired, the names
// the game asks for exist, and both cursors of `cursors` load.
#include <gtest/gtest.h>
#include <lua.hpp>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/cursor.h"
#include "engine/ini.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "platform/recording_hge.h"
#include "tests/support/log_lines.h"

namespace {

using logtest::Capture;
using logtest::g_lines;
using logtest::Logged;

// Each test runs on an engine brought up afresh by the fixture, with a recorder in place of the
// graphics library, so drawing can be judged by the quads it leaves. Keys lists the string keys of
// a nested Lua table, and the tests feed those names back to the engine or compare their number
// with the logged totals. The log sink is set before anything loads, because the tests read those
// load messages from g_lines afterwards. A missing table gives an empty list.
std::vector<std::string> Keys(lua_State* L, const char* table, const char* field) {
    std::vector<std::string> keys;
    lua_getglobal(L, table);
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, field);
        if (lua_istable(L, -1)) {
            lua_pushnil(L);
            while (lua_next(L, -2) != 0) {
                // The type is tested before lua_tostring, which would turn a numeric key into a
                // string in place and confuse the next lua_next.
                if (lua_type(L, -2) == LUA_TSTRING) keys.emplace_back(lua_tostring(L, -2));
                // Pops the value only; the key has to stay on the stack for lua_next to go on
                // from.
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return keys;
}

class ShippedData : public ::testing::Test {
protected:
    // The recorder and the sink must be in place before VID_Init, and g_lines is emptied so that
    // lines from an earlier test cannot satisfy Logged.
    void SetUp() override {
        ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(::chdir(GLIMMER_DATA_DIR), 0);
        K_ResetConfig();
        g_hge = &hge;
        g_lines.clear();
        LOG_SetSink(Capture);
        INI_Init();
        ASSERT_FALSE(INI_IsError());
        ASSERT_EQ(VID_Init(), 1);
    }
    // Video goes down first, while both the Lua state and g_hge are still there. The frame step is
    // zeroed because it is a global that the first test changes.
    void TearDown() override {
        VID_Destroy();
        INI_Close();
        LOG_SetSink(nullptr);
        g_hge = nullptr;
        g_frameDelta = 0;
        ASSERT_EQ(::chdir(previous), 0);
    }

    char previous[4096];
    RecordingHge hge;
};

TEST_F(ShippedData, EveryParticleSystemLoadsAndShowsParticles) {
    for (const auto& line : g_lines) EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
    lua_State* L = INI_GetState();
    auto sources = Keys(L, "ps", "SOURCE_PS");
    auto originals = Keys(L, "ps", "ORIGINAL_PS");
    // The total is built from the table itself: 12 keys would demand the line "12 source ps has
    // been loaded".
    EXPECT_TRUE(Logged(std::to_string(sources.size()) + " source ps has been loaded"));
    EXPECT_TRUE(Logged(std::to_string(originals.size()) + " ps has been loaded"));

    // With this step the three updates below advance a system by 48 in all, and by then it must
    // have live particles.
    g_frameDelta = 16;
    for (const auto& name : originals) {
        int h = VID_CreatePS(name.c_str(), 400, 300);
        ASSERT_GE(h, 0) << name;
        VID_StartPS(h, -1000, -1000);
        for (int i = 0; i < 3; ++i) VID_UpdatePS(h);
        EXPECT_GT(VID_GetParticlesAlivePS(h), 0) << name;
        // Forgets the quads of earlier systems, so whatever is found after the draw came from this
        // one.
        hge.quads.clear();
        VID_DrawPS(h, -1000, -1000);
        EXPECT_FALSE(hge.quads.empty()) << name;
        VID_DeletePS(h);
    }
}

TEST_F(ShippedData, TheParticleSystemsTheGameNamesExist) {
    std::vector<std::string> names = {"win_appear", "bonus_bomb_delete", "device_fly_train"};
    for (int kind = 0; kind < 6; ++kind) {
        names.push_back("element_delete_" + std::to_string(kind));
        names.push_back("element_train_" + std::to_string(kind));
    }
    for (const auto& name : names) EXPECT_GE(VID_FindOriginalPS(name.c_str()), 0) << name;
}

TEST_F(ShippedData, BothCursorsLoad) {
    ASSERT_EQ(CUR_Init(), 1);
    EXPECT_TRUE(Logged("2 mouse cursors has been loaded"));
    EXPECT_EQ(CUR_SetNum("cursor_menu"), 1);
    EXPECT_EQ(CUR_SetNum("cursor_bonus"), 1);
}

}  // namespace
