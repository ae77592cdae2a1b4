/*
 * Saves and loads the three options through options.lua in a temporary user folder, checking the
 * exact text written and the fallback to defaults when a file can't be used. The options are
 * globals, so TearDown puts back their defaults and the old folder for the tests that follow.
 * Scramble separates a save from a load, as otherwise the values still in memory would pass for
 * values read.
 */
#include "shell/options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/config.h"
#include "engine/log.h"
#include "shell/lua_file.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"

namespace {

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        logtest::g_lines.clear();
        LOG_SetSink(logtest::Capture);
        savedUserDir_ = g_userDataDir;
        g_userDataDir = testutil::MakeTempDir("options");
        // A fresh Lua state, so no options table from an earlier test is around.
        g_gameLua.Open();
    }
    void TearDown() override {
        g_userDataDir = savedUserDir_;
        g_optMusicVolume = kDefaultMusicVolume;
        g_optSoundVolume = kDefaultSoundVolume;
        g_optCustomCursors = kDefaultCustomCursors;
        LOG_SetSink(nullptr);
    }
    // Worked out on each call, because the user folder is set anew for each test.
    static std::string Path() { return g_userDataDir + "/options.lua"; }
    // Values no default equals, so a load that reads nothing shows.
    static void Scramble() {
        g_optMusicVolume = 3;
        g_optSoundVolume = 4;
        g_optCustomCursors = true;
    }

    std::string savedUserDir_;
};

TEST_F(OptionsTest, SaveWritesTheExactTextAndLoadReadsItBack) {
    g_optMusicVolume = 70;
    g_optSoundVolume = 20;
    g_optCustomCursors = true;
    Options_Save();
    EXPECT_EQ(testutil::ReadFile(Path()), "options = {\nmusic_vol = 70;\nsound_vol = 20;\ncustom_cursors = 1;\n};");

    Scramble();
    Options_Load();
    EXPECT_EQ(g_optMusicVolume, 70);
    EXPECT_EQ(g_optSoundVolume, 20);
    EXPECT_TRUE(g_optCustomCursors);
    EXPECT_EQ(logtest::Logged("OPTIONS"), 0);
}

TEST_F(OptionsTest, LoadTakesTheDefaultsForAllThreeWhenTheFileCantBeUsed) {
    struct Case {
        const char* what;
        const char* text;  // nullptr: no file
    } cases[] = {
        {"missing file", nullptr},
        {"missing key keeps none of the read volumes", "options = { music_vol = 70; sound_vol = 20; }"},
        {"wrong type", "options = { music_vol = 70; sound_vol = 'loud'; custom_cursors = 1; }"},
        {"no table", "music_vol = 70"},
        {"syntax error", "options = { music_vol = "},
        {"runtime error", "options = { music_vol = 70; sound_vol = 20; custom_cursors = 1; } error('x')"},
        {"no library in reach", "os.remove('x'); options = { music_vol = 1; sound_vol = 1; custom_cursors = 1; }"},
        {"endless loop", "while true do end"},
    };
    // A load is all or nothing: with the cursor key missing, the volumes 70 and 20 have already
    // been readable, yet both must end at their defaults. Each failure is logged once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logtest::g_lines.clear();
        if (c.text)
            testutil::WriteFile(Path(), c.text);
        else
            std::remove(Path().c_str());
        Scramble();
        Options_Load();
        EXPECT_EQ(g_optMusicVolume, kDefaultMusicVolume);
        EXPECT_EQ(g_optSoundVolume, kDefaultSoundVolume);
        EXPECT_EQ(g_optCustomCursors, kDefaultCustomCursors);
        EXPECT_EQ(logtest::Logged("Options_Load"), 1);
    }
}

TEST_F(OptionsTest, LoadDoesNotTakeATableLeftByAnEarlierLoad) {
    testutil::WriteFile(Path(), "options = { music_vol = 70; sound_vol = 20; custom_cursors = 1; }");
    Options_Load();
    // Without this check, a first load that failed would make the final default look like a
    // success.
    ASSERT_EQ(g_optMusicVolume, 70);
    // A file with only a comment runs without error but sets no table. If the table of the first
    // load were still visible, the volume would stay at 70.
    testutil::WriteFile(Path(), "-- emptied by hand\n");
    Options_Load();
    EXPECT_EQ(g_optMusicVolume, kDefaultMusicVolume);
}

TEST_F(OptionsTest, CursorChoiceReadsAsLuaTruthOrNumber) {
    struct Case {
        const char* value;
        // In Lua the number 0 counts as true, so numbers need a test of their own; a plain truth
        // test would turn "0" into custom cursors.
        bool custom;
    } cases[] = {{"true", true}, {"1", true}, {"false", false}, {"0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        testutil::WriteFile(Path(), std::string("options = { music_vol = 5; sound_vol = 6; custom_cursors = ") +
                                        c.value + "; }");
        Options_Load();
        EXPECT_EQ(g_optCustomCursors, c.custom);
        // Shows that the file was really used, which a false cursor choice can't show by itself,
        // since false is also the default.
        EXPECT_EQ(g_optMusicVolume, 5);
    }
}

}  // namespace
