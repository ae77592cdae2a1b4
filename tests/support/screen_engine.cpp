/*
 * Drives the screen manager without a real window: the scripted pointer becomes input, then
 * particles, fades and screens each advance once. The pointer rests where MoveTo last put it, and
 * waiting for a condition is just running more frames. Setup changes the working folder, so
 * teardown has to return to the saved one.
 */
#include "tests/support/screen_engine.h"

#include <unistd.h>

#include "engine/config.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/scrconv.h"
#include "engine/timing.h"
#include "shell/modul_manager.h"
#include "shell/profile_list.h"
#include "tests/support/level_engine.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"

ScreenEngineTest::ScreenEngineTest(const char* userFolder, int frameMs, int maxFrames, float restX, float restY)
    : x_(restX), y_(restY), userFolder_(userFolder), frameMs_(frameMs), maxFrames_(maxFrames) {}

void ScreenEngineTest::SetUp() {
    ASSERT_NE(::getcwd(previous_, sizeof previous_), nullptr);
    ASSERT_EQ(::chdir(GLIMMER_DATA_DIR), 0);
    K_ResetConfig();
    logtest::g_lines.clear();
    LOG_SetSink(logtest::Capture);
    g_userDataDir = testutil::MakeTempDir(userFolder_);
    testutil::OpenLevelEngine(hge, snd, frameMs_);
}

void ScreenEngineTest::TearDown() {
    // The screens and profiles go while the level engine under them is still open.
    g_modulManager.Clear();
    Profiles_Init(nullptr, nullptr);
    g_quitRequest = false;
    g_quitCode = 0;
    testutil::CloseLevelEngine();
    ASSERT_EQ(::chdir(previous_), 0);
}

void ScreenEngineTest::Frame(bool leftDown, bool escapeDown) {
    // Queued before INP_Update, so a press is there for this same frame's poll.
    pointer.Set(x_, y_, leftDown, escapeDown);
    g_frameDelta = frameMs_;
    INP_Update();
    VID_UpdateAutoPS();
    SCRCONV_Update();
    g_modulManager.Process();
    // Drops this frame's graphics record; the sound events in `snd` stay, which lets Started count
    // over the whole test.
    hge.ClearRecord();
}

void ScreenEngineTest::Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

bool ScreenEngineTest::RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < maxFrames_; ++i) {
        if (done()) return true;
        Frame();
    }
    // The condition is tested before each frame and once after the last, so with a limit of 3 it
    // is tested up to four times.
    return done();
}

void ScreenEngineTest::MoveTo(float x, float y) {
    x_ = x;
    y_ = y;
}

int ScreenEngineTest::Started(const std::string& sound) const {
    int n = 0;
    for (const std::string& e : snd.events)
        if (e.rfind("start media/sounds/" + sound + ".wav", 0) == 0) ++n;
    return n;
}
