// Windows over the shipped data: the game data of GameDataTest, then video, input, fonts, GUI and
// windows over the recording graphics service, a fresh active profile, and every engine log line
// caught in logtest::g_lines from before the data opens.
#pragma once

#include <string>

#include "platform/recording_hge.h"
#include "tests/support/game_data.h"

class ShippedWindowsTest : public GameDataTest {
protected:
    static constexpr int kFrame = 32;  // the window frame's width

    void SetUp() override;
    void TearDown() override;

    // Every glyph of the last draw (a quad from the fonts folder) lies inside the frame of window
    // `num`; returns how many there were.
    int ExpectGlyphsInsideFrame(int num);

    RecordingHge hge;
};

// The windows that read and write the player's files: 20 ms frames, the user folder a fresh
// temporary one, and a profile list over the game's state.
class ShippedPlayerWindowsTest : public ShippedWindowsTest {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::string savedUserDir_;
};
