/*
 * Writes small Lua files to a temporary folder, opens them through INI_Init and checks what the
 * readers, iterators and save buffer give back. A getter walks a path of table names, then
 * optional positions, and leaves its outcome in a flag that INI_IsError reads. The log sink, the
 * data files and g_userDataDir have to be in place before INI_Init, and INI_Close ends each
 * session. Captured log lines are shared through one global list, which the fixtures that install
 * the sink clear. The last fixture opens no Lua file and checks just how the user data folder is
 * chosen.
 */
#include "engine/ini.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/log.h"
#include "tests/support/temp_dir.h"

#include <sys/stat.h>

namespace {

std::vector<std::string> g_lines;
// The sink is a free function with no fixture to write to, so the lines go into a global that
// outlives each test.
void Capture(const char* line) { g_lines.emplace_back(line); }

// num and str hold a number and a string of digits, so a test can tell a converted value from a
// refused one. N has number keys alone, unlike G, and the iterators treat the two differently.
constexpr const char* kFixture = R"(
version = { DATA = { version = "9.9" } }
screen = {}
T = {
  F = {
    num = 5, str = "7", word = "abc", flag = true, off = false, zero = 0,
    list = { 10, 20, 30 },
    grid = { { 1, 2, 3 }, { 4, 5, 6 } },
  },
  G = { a = 1, b = 2, c = 3 },
  N = { 100, 200 },
}
)";

class IniTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_lines.clear();
        LOG_SetSink(Capture);
        dir_ = testutil::MakeTempDir("ini");
        testutil::WriteFile(dir_ + "/k_engine_data.lua", kFixture);
        // The user folder is named here but not created. The save test depends on that for its
        // failing first save.
        g_userDataDir = dir_ + "/user";
        // INI_Init opens k_engine_data.lua by its bare name, so the working directory has to be
        // the temporary folder during the call.
        testutil::ScopedChdir cd(dir_);
        INI_Init();
        ASSERT_FALSE(INI_IsError());
    }
    void TearDown() override {
        INI_Close();
        LOG_SetSink(nullptr);
    }
    std::string dir_;
};

// A failed read gives 0 or an empty string, which could also be real values, so the flag is what
// tells them apart. It must be read before the next getter call replaces it.
TEST_F(IniTest, GettersReadPathsAndReportFailures) {
    std::string s;
    INI_GetStr(s, "T", "F", "num");
    EXPECT_EQ(s, "5");  // numbers read as their Lua text
    EXPECT_FALSE(INI_IsError());
    // A boolean has no text here. s still holds "5" from the call before, so the empty result
    // shows that a failed read clears the buffer.
    INI_GetStr(s, "T", "F", "flag");
    EXPECT_TRUE(INI_IsError());
    EXPECT_EQ(s, "");

    EXPECT_EQ(INI_GetInt("T", "F", "num"), 5);
    EXPECT_EQ(INI_GetInt("T", "F", "str"), 0);  // a string is not a number here
    EXPECT_TRUE(INI_IsError());
    EXPECT_EQ(INI_GetInt("T", "F", "word"), 0);
    EXPECT_TRUE(INI_IsError());
    EXPECT_FLOAT_EQ(INI_GetFloat("T", "F", "num"), 5.0f);
    EXPECT_EQ(INI_GetInt("T", "nothing", "num"), 0);
    EXPECT_TRUE(INI_IsError());
    EXPECT_EQ(INI_GetInt("NoSuchTable", "F", "num"), 0);
    EXPECT_TRUE(INI_IsError());
    EXPECT_EQ(INI_GetInt("T", "F", "num"), 5);
    EXPECT_FALSE(INI_IsError()) << "the flag reports the last call only";
}

TEST_F(IniTest, BoolOfMissingLastKeyIsFalseWithoutError) {
    EXPECT_TRUE(INI_GetBool("T", "F", "flag"));
    EXPECT_FALSE(INI_GetBool("T", "F", "off"));
    EXPECT_TRUE(INI_GetBool("T", "F", "num"));
    // In Lua itself 0 counts as true; this getter treats the number 0 as false and 5 as true.
    EXPECT_FALSE(INI_GetBool("T", "F", "zero"));
    EXPECT_FALSE(INI_GetBool("T", "F", "missing"));
    EXPECT_FALSE(INI_IsError());
    // Here the gap is a table in the middle of the path, not the last key, and that does set the
    // flag.
    EXPECT_FALSE(INI_GetBool("T", "missing", "flag"));
    EXPECT_TRUE(INI_IsError());
}

TEST_F(IniTest, PositionsAreZeroBasedSecondAppliedFirst) {
    EXPECT_EQ(INI_GetInt("T", "F", "list", 2), 30);
    // The second position, 0, picks the row { 1, 2, 3 } and the first, 2, picks its third item, 3.
    // Applied the other way round, row 2 would not exist.
    EXPECT_EQ(INI_GetInt("T", "F", "grid", 2, 0), 3);
    EXPECT_EQ(INI_GetInt("T", "F", "grid", 0, 1), 4);
    // list has three items at positions 0 to 2, so 3 is one past the end.
    EXPECT_EQ(INI_GetInt("T", "F", "list", 3), 0);
    EXPECT_TRUE(INI_IsError());
}

// The path that breaks at "x" and the missing table matter most: an early return that left a value
// behind would make the Lua stack grow with each failed read.
TEST_F(IniTest, StackIsUnchangedByEveryCall) {
    lua_State* L = INI_GetState();
    int top = lua_gettop(L);
    std::string s;
    INI_GetStr(s, "T", "F", "word");
    INI_GetInt("T", "x", "y", 1, 2);
    INI_NextKey(s, "T", false);
    INI_NextSubKey(s, "T", "G", false);
    INI_NextKey(s, "Missing", false);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(IniTest, IteratorsWalkNamedKeysAndRestart) {
    std::string key;
    std::vector<std::string> seen;
    // The walk starts with false, goes on with true and ends when the flag is set, so the flag is
    // tested before the key is used.
    INI_NextSubKey(key, "T", "G", false);
    while (!INI_IsError()) {
        seen.push_back(key);
        INI_NextSubKey(key, "T", "G", true);
    }
    // Lua gives no fixed order for the keys of a table, so the names are sorted before they are
    // compared.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));

    std::string first, again;
    INI_NextKey(first, "T", false);
    // This step moves the walk past the first key, so that the next call has something to restart
    // from.
    INI_NextKey(again, "T", true);
    INI_NextKey(again, "T", false);
    EXPECT_EQ(first, again) << "continue false starts from the beginning";
}

TEST_F(IniTest, NumberKeyedTableReturnsOneKeyThenEnds) {
    std::string key;
    // N has two items, yet the walk gives the first key as the text "1" and then ends. A list
    // can't be read in full this way.
    INI_NextSubKey(key, "T", "N", false);
    EXPECT_FALSE(INI_IsError());
    EXPECT_EQ(key, "1");
    INI_NextSubKey(key, "T", "N", true);
    EXPECT_TRUE(INI_IsError());
    EXPECT_EQ(key, "1") << "the buffer is left unchanged at the end";
}

// These readers work on the table at the top of the caller's stack and leave the stack as it was.
TEST_F(IniTest, StackReadersConvertLikeTheGetters) {
    lua_State* L = INI_GetState();
    lua_getglobal(L, "T");
    lua_getfield(L, -1, "F");
    int top = lua_gettop(L);
    std::string s;
    INI_FieldStr(s, L, "num");
    EXPECT_EQ(s, "5");
    EXPECT_EQ(INI_FieldInt(L, "num"), 5);
    EXPECT_EQ(INI_FieldInt(L, "word"), 0);
    EXPECT_TRUE(INI_FieldBool(L, "flag"));
    EXPECT_TRUE(INI_FieldBool(L, "num"));
    EXPECT_FALSE(INI_FieldBool(L, "missing"));
    // list now lies above F, so the item readers see it. Their index counts from 1 as in Lua: item
    // 2 is 20, while position 2 in INI_GetInt is 30.
    lua_getfield(L, -1, "list");
    EXPECT_EQ(INI_ItemInt(L, 2), 20);
    EXPECT_FLOAT_EQ(INI_ItemFloat(L, 3), 30.0f);
    INI_ItemStr(s, L, 1);
    EXPECT_EQ(s, "10");
    // s holds "10" here, so the empty text shows that a missing item clears it.
    INI_ItemStr(s, L, 9);
    EXPECT_EQ(s, "");
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), top);
    lua_pushboolean(L, 1);
    INI_CopyStr(s, L, -1);
    EXPECT_EQ(s, "");
    // Takes off the boolean, F and T.
    lua_pop(L, 3);
}

TEST_F(IniTest, SaveBufferLimitAndEmptying) {
    std::string nearlyFull(kIniSaveBufferLimit - 2, 'x');  // + line feed = 99,999
    INI_SetStr(nearlyFull.c_str());
    EXPECT_EQ(INI_SaveBufferLength(), kIniSaveBufferLimit - 1);
    INI_SaveFile("a.txt");  // folder missing: warning, buffer emptied anyway
    EXPECT_EQ(INI_SaveBufferLength(), 0u);
    ASSERT_FALSE(g_lines.empty());
    EXPECT_NE(g_lines.back().find("WARNING"), std::string::npos);
    EXPECT_NE(g_lines.back().find("saving file '"), std::string::npos);

    // 99,999 characters and the line feed make 100,000, and the buffer has to stay below that, so
    // the string is refused and logged.
    std::string exact(kIniSaveBufferLimit - 1, 'y');  // + line feed reaches 100,000
    INI_SetStr(exact.c_str());
    EXPECT_EQ(INI_SaveBufferLength(), 0u);
    EXPECT_NE(g_lines.back().find("save buffer full. string"), std::string::npos);

    ASSERT_TRUE(testutil::Exists(dir_) );
    ::mkdir((dir_ + "/user").c_str(), 0755);
    INI_SetStr("one");
    INI_SaveFile("b.txt");
    EXPECT_EQ(testutil::ReadFile(dir_ + "/user/b.txt"), "one\n");
    // The first save emptied the buffer, so this one replaces the file's text with nothing.
    INI_SaveFile("b.txt");
    EXPECT_EQ(testutil::ReadFile(dir_ + "/user/b.txt"), "") << "second save writes an empty file";
}

// INI_Init is left to Open, so that each test can choose both files first. The user folder exists
// from the start because screen.lua is written there.
class IniScreenFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        LOG_SetSink(Capture);
        g_lines.clear();
        dir_ = testutil::MakeTempDir("scr");
        ::mkdir((dir_ + "/user").c_str(), 0755);
        g_userDataDir = dir_ + "/user";
    }
    void TearDown() override {
        INI_Close();
        LOG_SetSink(nullptr);
    }
    // An empty screenFile writes nothing, and it doesn't remove a screen.lua from an earlier call.
    // A test that opens twice calls INI_Close in between.
    void Open(const std::string& engineData, const std::string& screenFile) {
        testutil::WriteFile(dir_ + "/k_engine_data.lua", engineData);
        if (!screenFile.empty()) testutil::WriteFile(dir_ + "/user/screen.lua", screenFile);
        testutil::ScopedChdir cd(dir_);
        INI_Init();
    }
    std::string dir_;
};

TEST_F(IniScreenFileTest, UserFileGetsNoLibrariesAndOnlyTheFourValues) {
    Open("screen = {}",
         "os.execute('touch " + dir_ + "/pwned')\n");
    // The user's file fails at os, which is nil without the libraries, but that failure doesn't
    // count as an error of INI_Init.
    EXPECT_FALSE(INI_IsError());
    EXPECT_FALSE(testutil::Exists(dir_ + "/pwned"));
    INI_Close();
    Open("screen = {}",
         "screen.SCREEN = { w = 1024, h = 768, bpp = 32, is_windowed = 1, evil = 'x' }\n"
         "hacked = true\n");
    EXPECT_EQ(INI_GetInt("screen", "SCREEN", "w"), 1024);
    EXPECT_EQ(INI_GetInt("screen", "SCREEN", "bpp"), 32);
    EXPECT_TRUE(INI_GetBool("screen", "SCREEN", "is_windowed"));
    std::string s;
    INI_GetStr(s, "screen", "SCREEN", "evil");
    EXPECT_TRUE(INI_IsError());
    // The global set by the user's file must not show up in the state that the getters read.
    lua_getglobal(INI_GetState(), "hacked");
    EXPECT_TRUE(lua_isnil(INI_GetState(), -1));
    lua_pop(INI_GetState(), 1);
}

TEST_F(IniScreenFileTest, BinaryChunkAndEndlessLoopAreRefused) {
    // The escape byte followed by "Lua" is how a precompiled Lua chunk begins.
    Open("screen = {}", std::string("\x1bLua") + "garbage");
    EXPECT_FALSE(INI_IsError());
    INI_GetInt("screen", "SCREEN", "w");
    EXPECT_TRUE(INI_IsError());
    INI_Close();
    // If the loop were not cut off, Open would never return and the test would hang instead of
    // failing.
    Open("screen = {}", "while true do end");
    EXPECT_FALSE(INI_IsError());
}

TEST_F(IniScreenFileTest, BrokenEngineDataSetsTheFlagAndLogs) {
    Open("this is not lua", "");
    EXPECT_TRUE(INI_IsError());
    ASSERT_FALSE(g_lines.empty());
    // The whole line is compared, prefix included, so a change in the log format shows up here
    // too.
    EXPECT_EQ(g_lines[0], "{00:00:00:000} [ ERROR :( ] LUA_INI.INI_Init: can't dofile k_engine_data.lua");
}

class UserDataDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        K_ResetConfig();
        // The application name becomes the last folder of the chosen path in release mode.
        K_SetConfig(K_CFG_APP_NAME, K_TextValue("GlimTest"));
        base_ = testutil::MakeTempDir("udd");
    }
    void TearDown() override { K_ResetConfig(); }
    std::string base_;
};

TEST_F(UserDataDirTest, ChoosesByReleaseSwitchAndWritableFolders) {
    testutil::ScopedChdir cd(base_);
    K_SetConfig(K_CFG_RELEASE, K_BoolValue(false));
    INI_ChooseUserDataDir();
    EXPECT_EQ(g_userDataDir, base_ + "/userdata");
    EXPECT_FALSE(testutil::Exists(base_ + "/userdata")) << "never created outside release mode";

    K_SetConfig(K_CFG_RELEASE, K_BoolValue(true));
    {
        testutil::ScopedEnv data("XDG_DATA_HOME", base_ + "/share");
        // Neither share nor the folders below it exist yet, so the missing parents have to be
        // created as well.
        INI_ChooseUserDataDir();
        EXPECT_EQ(g_userDataDir, base_ + "/share/KorvaneGames/GlimTest");
        EXPECT_TRUE(testutil::Exists(g_userDataDir));
        INI_ChooseUserDataDir();  // already there: probed, same answer
        EXPECT_EQ(g_userDataDir, base_ + "/share/KorvaneGames/GlimTest");
    }
    // A data home that can't exist (a file in the way) falls back to the config home.
    testutil::WriteFile(base_ + "/blocker", "");
    {
        testutil::ScopedEnv data("XDG_DATA_HOME", base_ + "/blocker/share");
        testutil::ScopedEnv config("XDG_CONFIG_HOME", base_ + "/config");
        INI_ChooseUserDataDir();
        EXPECT_EQ(g_userDataDir, base_ + "/config/KorvaneGames/GlimTest");
    }
    {
        testutil::ScopedEnv data("XDG_DATA_HOME", base_ + "/blocker/share");
        testutil::ScopedEnv config("XDG_CONFIG_HOME", base_ + "/blocker/config");
        // HOME is blocked too, so no folder below it can be created and the choice ends at
        // userdata in the working directory.
        testutil::ScopedEnv home("HOME", base_ + "/blocker");
        INI_ChooseUserDataDir();
        EXPECT_EQ(g_userDataDir, base_ + "/userdata");
    }
}

}  // namespace
