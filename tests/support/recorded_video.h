// The engine's video over the recording graphics service and a throwaway engine data: for tests
// of game objects that draw sprites and run effects. Frames are 16 ms; effects step by a fixed
// time of the test's choosing.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/recording_hge.h"

class RecordedVideoTest : public ::testing::Test {
protected:
    void OpenVideo(const std::string& engineData, float effectStepSeconds);
    void CloseVideo();

    RecordingHge hge_;
};
