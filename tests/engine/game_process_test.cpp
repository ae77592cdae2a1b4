// The real program, headless: it opens on the intro, runs frames, and ends at once on SIGTERM (a
// logout), leaving its log, its screen settings and the profiles file in the user folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>

#include "platform/hge_service.h"
#include "platform/os_services.h"
#include "platform/sdl_hge.h"
#include "tests/support/game_process.h"
#include "tests/support/temp_dir.h"

namespace {

// The shipped logos take over six seconds of the game's clock before the loading starts; a slow
// machine may take far longer on the wall clock.
constexpr long kLogosMs = 6000;
constexpr int kIntroLoadingS = 60;

bool BackendAvailable() {
    HgeService* hge = CreateSdlHge();
    if (!hge) return false;
    hge->Release();
    return true;
}

// The game's own clock in a log line's "{hh:mm:ss:ms}" field, in milliseconds; -1 without one.
long LogClockMs(const std::string& line) {
    int h = 0, m = 0, sec = 0, ms = 0;
    if (std::sscanf(line.c_str(), "{%d:%d:%d:%d}", &h, &m, &sec, &ms) != 4) return -1;
    return ((h * 60L + m) * 60L + sec) * 1000L + ms;
}

std::string LineWith(const std::string& text, const std::string& part) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) return line;
    return "";
}

TEST(GameProcess, StartsOnTheIntroAndOneSigtermWhileItPlaysEndsCleanly) {
    if (!BackendAvailable()) GTEST_SKIP() << "no graphics backend built";
    std::string home = testutil::MakeTempDir("game");
    testutil::GameProcess game(home);
    ASSERT_TRUE(game.Start());
    // The intro loads the sounds a third of the way through its loading bar, after both logos.
    const std::string logPath = game.UserDir() + "/Glimmerhold.log";
    std::string log, loaded;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kIntroLoadingS);
    while (loaded.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        log = testutil::ReadFile(logPath);
        loaded = LineWith(log, "SND_LoadAll");
    }
    ASSERT_FALSE(loaded.empty()) << log;
    EXPECT_GE(LogClockMs(loaded), kLogosMs) << "the logos came first: " << loaded;
    int code = -1;
    ASSERT_FALSE(game.Wait(0, &code)) << "the game ended by itself with code " << code;
    // No exit question: whoever sends it won't answer one.
    game.Terminate();
    ASSERT_TRUE(game.Wait(5000, &code)) << "one SIGTERM did not end the game";
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(os::FileExists(game.UserDir() + "/Player.sav")) << "no day was played";
    log = testutil::ReadFile(logPath);
    EXPECT_NE(log.find("Glimmerhold v."), std::string::npos);
    EXPECT_NE(log.find("userdata directory is"), std::string::npos);
    EXPECT_EQ(log.find("[ ERROR"), std::string::npos) << log;
    EXPECT_NE(log.find("AVERAGE FPS"), std::string::npos);
    std::string screen = testutil::ReadFile(game.UserDir() + "/screen.lua");
    EXPECT_NE(screen.find("screen.SCREEN\t= {"), std::string::npos);
    EXPECT_NE(screen.find("\tw           = 800;"), std::string::npos);
    EXPECT_TRUE(os::FileExists(game.UserDir() + "/profiles.lua"));
}

}  // namespace
