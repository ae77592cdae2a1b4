// Input tests over the recording graphics service: the input layer and the action table started
// afresh, 20 ms frames, and key or button events queued for the next poll.
#pragma once

#include <gtest/gtest.h>

#include "platform/recording_hge.h"

class InputFixture : public ::testing::Test {
protected:
    static constexpr int kFrameMs = 20;

    void SetUp() override;
    // Also takes the log sink back.
    void TearDown() override;

    // An event of that type for a key code or mouse button, taken by the next poll.
    void Key(int type, int code);

    RecordingHge hge;
};
