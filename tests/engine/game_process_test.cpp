// The real program, headless: it opens, runs frames, and ends at once on SIGTERM (a logout), saving
// the day in play and leaving its log and screen settings in the user folder.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/hge_service.h"
#include "platform/os_services.h"
#include "platform/sdl_hge.h"
#include "tests/support/game_process.h"
#include "tests/support/temp_dir.h"

namespace {

// The day's opening has played and its first visitor waits at the counter by then.
constexpr int kIntoPlayMs = 14000;

bool BackendAvailable() {
    HgeService* hge = CreateSdlHge();
    if (!hge) return false;
    hge->Release();
    return true;
}

TEST(GameProcess, RunsHeadlessAndOneSigtermDuringPlaySavesTheDayAndEndsCleanly) {
    if (!BackendAvailable()) GTEST_SKIP() << "no graphics backend built";
    std::string home = testutil::MakeTempDir("game");
    testutil::GameProcess game(home);
    // A player who turned the tips off: a tip waits for a click, which a headless run can't give,
    // and the day is only saved while a visitor's task runs.
    std::string defaults = testutil::ReadFile(std::string(GLIMMER_DATA_DIR) + "/userdata/default_profile.lua");
    auto tips = defaults.find("showTips = 1;");
    ASSERT_NE(tips, std::string::npos);
    defaults.replace(tips, 13, "showTips = 0;");
    for (const std::string& dir : {home + "/share", home + "/share/KorvaneGames", game.UserDir()})
        os::CreateDirectory(dir);
    ASSERT_TRUE(os::WriteFileAtomic(game.UserDir() + "/default_profile.lua", defaults));
    ASSERT_TRUE(game.WritePlayer(defaults));
    ASSERT_TRUE(game.Start());
    // Long enough for the window, the data, the day's opening and its first visitor's task.
    std::this_thread::sleep_for(std::chrono::milliseconds(kIntoPlayMs));
    int code = -1;
    ASSERT_FALSE(game.Wait(0, &code)) << "the game ended by itself with code " << code;
    // No exit question: whoever sends it won't answer one.
    game.Terminate();
    ASSERT_TRUE(game.Wait(5000, &code)) << "one SIGTERM did not end the game";
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(os::FileExists(game.UserDir() + "/Player.sav")) << "the day in play was not saved";
    std::string log = testutil::ReadFile(game.UserDir() + "/Glimmerhold.log");
    EXPECT_NE(log.find("Glimmerhold v."), std::string::npos);
    EXPECT_NE(log.find("userdata directory is"), std::string::npos);
    EXPECT_EQ(log.find("[ ERROR"), std::string::npos) << log;
    EXPECT_NE(log.find("AVERAGE FPS"), std::string::npos);
    std::string screen = testutil::ReadFile(game.UserDir() + "/screen.lua");
    EXPECT_NE(screen.find("screen.SCREEN\t= {"), std::string::npos);
    EXPECT_NE(screen.find("\tw           = 800;"), std::string::npos);
    // The player's profile stays active and remembers the saved day for the next run.
    std::string profiles = testutil::ReadFile(game.UserDir() + "/profiles.lua");
    EXPECT_NE(profiles.find("ACTIVE_PROFILE = \"Player\";\n"), std::string::npos) << profiles;
    EXPECT_NE(profiles.find("PROFILES[\"Player\"][0] = 1;\n"), std::string::npos) << profiles;
    EXPECT_NE(profiles.find("saved_game = 1;"), std::string::npos) << profiles;
}

}  // namespace
