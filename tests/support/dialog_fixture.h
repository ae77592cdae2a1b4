// Dialog tests over the recording graphics service: engine data for the question and the message
// window, the modules a window needs, and frames of pointer, left button and Escape. Both windows
// are 200 x 100 and open centred on (300, 200), so their corner is at (200, 150); their buttons
// are 40 x 20, placed by their top-left corners; no effect outlasts one 20 ms frame.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/recording_hge.h"
#include "shell/win_base.h"
#include "tests/support/pointer_input.h"

namespace dialogtest {

constexpr int kCornerX = 200, kCornerY = 150;
// Points on the buttons: yes at (+20, +60), no at (+120, +60), the message's ok at (+80, +60).
constexpr int kYesX = kCornerX + 30, kYesY = kCornerY + 70;
constexpr int kNoX = kCornerX + 130, kNoY = kCornerY + 70;
constexpr int kOkX = kCornerX + 90, kOkY = kCornerY + 70;

class DialogFixture : public ::testing::Test {
protected:
    // The windows' engine data followed by `more`, Lua that adds the test's own entries (its
    // gui.TEXTS, further FX).
    void OpenDialogs(const std::string& more);
    void TearDown() override;

    // This frame's pointer, left button and Escape, then the input poll.
    void Input(int x, int y, bool leftDown, bool escapeDown = false);

    // Window frames for tests that drive a whole window: where the pointer rests between clicks (a
    // point on the window off every control), one frame of input, update and a draw into a
    // cleared quad list, showing past the opening effect, and a click of over, press, release.
    void SetRestPoint(int x, int y) {
        restX_ = x;
        restY_ = y;
    }
    void Frame(WinBase& window) { Frame(window, restX_, restY_); }
    void Frame(WinBase& window, int x, int y, bool leftDown = false, bool escapeDown = false);
    void Show(WinBase& window);
    void Click(WinBase& window, int x, int y);

    RecordingHge hge;

private:
    PointerInput pointer_{hge};
    int restX_ = kCornerX, restY_ = kCornerY;
};

}  // namespace dialogtest
