// A screen test over the level engine (level_engine.h): run from the data folder with a user
// folder of its own and the log captured, the screen manager pumped a frame at a time under the
// test's pointer. The manager's screens, the profiles and a quit request are let go after it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/recording_hge.h"
#include "platform/recording_sound.h"
#include "tests/support/pointer_input.h"

class ScreenEngineTest : public ::testing::Test {
protected:
    // userFolder names the temporary user folder; RunUntil gives up after maxFrames.
    ScreenEngineTest(const char* userFolder, int frameMs, int maxFrames, float restX, float restY);

    void SetUp() override;
    void TearDown() override;

    // One frame of frameMs with the pointer at (x_, y_): input, particles, fades, the screens.
    void Frame(bool leftDown = false, bool escapeDown = false);
    void Frames(int n);
    bool RunUntil(const std::function<bool()>& done);
    void MoveTo(float x, float y);
    // How often the sample has been started.
    int Started(const std::string& sound) const;

    RecordingHge hge;
    RecordingSound snd;
    PointerInput pointer{hge};
    float x_;
    float y_;

private:
    const char* userFolder_;
    int frameMs_;
    int maxFrames_;
    char previous_[4096] = {};
};
