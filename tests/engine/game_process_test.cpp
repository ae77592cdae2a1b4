// The real program, headless: it opens, runs frames, and closes when a close request is repeated
// over its exit question, leaving its log and screen settings in the user folder.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/hge_service.h"
#include "platform/sdl_hge.h"
#include "tests/support/game_process.h"
#include "tests/support/temp_dir.h"

namespace {

bool BackendAvailable() {
    HgeService* hge = CreateSdlHge();
    if (!hge) return false;
    hge->Release();
    return true;
}

TEST(GameProcess, RunsHeadlessAndClosesOnASecondRequest) {
    if (!BackendAvailable()) GTEST_SKIP() << "no graphics backend built";
    std::string home = testutil::MakeTempDir("game");
    testutil::GameProcess game(home);
    ASSERT_TRUE(game.Start());
    // Long enough for the window, the data and a good number of frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    int code = -1;
    ASSERT_FALSE(game.Wait(0, &code)) << "the game ended by itself with code " << code;
    // Level play answers the first close request with its exit question; the second consents.
    game.Terminate();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_FALSE(game.Wait(0, &code)) << "the first close request only asks, but the game ended with code " << code;
    game.Terminate();
    ASSERT_TRUE(game.Wait(15000, &code)) << "no clean close after the second close request";
    EXPECT_EQ(code, 0);
    std::string log = testutil::ReadFile(game.UserDir() + "/Glimmerhold.log");
    EXPECT_NE(log.find("Glimmerhold v."), std::string::npos);
    EXPECT_NE(log.find("userdata directory is"), std::string::npos);
    EXPECT_EQ(log.find("[ ERROR"), std::string::npos) << log;
    EXPECT_NE(log.find("AVERAGE FPS"), std::string::npos);
    std::string screen = testutil::ReadFile(game.UserDir() + "/screen.lua");
    EXPECT_NE(screen.find("screen.SCREEN\t= {"), std::string::npos);
    EXPECT_NE(screen.find("\tw           = 800;"), std::string::npos);
    // A first run plays as a profile of its own, kept for the next run.
    std::string profiles = testutil::ReadFile(game.UserDir() + "/profiles.lua");
    EXPECT_NE(profiles.find("ACTIVE_PROFILE = \"Player\";\n"), std::string::npos) << profiles;
    EXPECT_NE(profiles.find("PROFILES[\"Player\"][0] = 1;\n"), std::string::npos) << profiles;
}

}  // namespace
