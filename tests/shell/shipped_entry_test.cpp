// The entry as the program puts it together: the real executable, headless, shows in its log which
// of its steps this build leaves empty, and nothing else it would have to warn about.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/os_services.h"
#include "tests/support/game_process.h"
#include "tests/support/temp_dir.h"

namespace {

// The intro's logos take some seconds first; a slow machine may take far longer.
constexpr int kSoundsLoadedS = 60;

std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
}

TEST(ShippedEntry, LogsOnlyTheStepsThisBuildLacksAndNoWarning) {
    std::string home = testutil::MakeTempDir("shipped");
    testutil::GameProcess game(home);
    // Level play, this build's first screen, plays as the player the profiles window would make.
    ASSERT_TRUE(game.WritePlayer(testutil::ReadFile(std::string(GLIMMER_DATA_DIR) + "/userdata/default_profile.lua")));
    ASSERT_TRUE(game.Start());
    const std::string logPath = game.UserDir() + "/Glimmerhold.log";
    // The intro loads the sounds once its logos have been shown; its loading goes on after that.
    std::string log;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kSoundsLoadedS);
    while (std::chrono::steady_clock::now() < deadline) {
        log = testutil::ReadFile(logPath);
        if (log.find("SND_LoadAll") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    log = testutil::ReadFile(logPath);
    int code = -1;
    ASSERT_FALSE(game.Wait(0, &code)) << "the game ended by itself with code " << code << "\n" << log;

    // F2/F9 are the engine's and never a step; every step of the game's own is bound.
    const std::string prefix = "[ :) ] GAME.Game_Init: not in this build yet: ";
    const std::vector<std::string> empty = {};
    std::vector<std::string> logged;
    for (const std::string& line : LinesWith(log, "not in this build yet")) {
        auto at = line.find(prefix);
        logged.push_back(at == std::string::npos ? line : line.substr(at + prefix.size()));
    }
    EXPECT_EQ(logged, empty) << log;
    EXPECT_TRUE(LinesWith(log, "[ WARNING").empty()) << log;
    EXPECT_TRUE(LinesWith(log, "[ ERROR").empty()) << log;
}

// The options and high scores as main binds them: read at the start (the hand-edited options
// come back in the game's own layout) and written when a logout ends the game.
TEST(ShippedEntry, ReadsTheSettingsFilesAtTheStartAndWritesThemAtTheEnd) {
    std::string home = testutil::MakeTempDir("shipped_settings");
    testutil::GameProcess game(home);
    const std::string dir = game.UserDir();
    for (const std::string& folder : {home + "/share", home + "/share/KorvaneGames", dir}) os::CreateDirectory(folder);
    testutil::WriteFile(dir + "/options.lua", "options = { music_vol = 70, sound_vol = 20, custom_cursors = true }");
    testutil::WriteFile(dir + "/highscores.lua",
                        "HIGHSCORES_MAX_POSITION = 2\nHIGHSCORES = { { { name = 'Ann', score = 9 } } }");
    ASSERT_TRUE(game.Start());
    const std::string logPath = dir + "/Glimmerhold.log";
    std::string log;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kSoundsLoadedS);
    while (std::chrono::steady_clock::now() < deadline) {
        log = testutil::ReadFile(logPath);
        if (log.find("SND_LoadAll") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    game.Terminate();
    int code = -1;
    ASSERT_TRUE(game.Wait(20000, &code)) << log;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(testutil::ReadFile(dir + "/options.lua"),
              "options = {\nmusic_vol = 70;\nsound_vol = 20;\ncustom_cursors = 1;\n};");
    EXPECT_EQ(testutil::ReadFile(dir + "/highscores.lua"),
              "HIGHSCORES_MAX_POSITION = 2;\nHIGHSCORES\t= {};HIGHSCORES[1] = {{name = \"Ann\", score = 9},};\n");
}

}  // namespace
