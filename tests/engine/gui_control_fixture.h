// Shared set-up of the engine control tests: a control's engine data opened over the recording
// graphics service with the modules every control needs, and frames of pointer and left button.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/font.h"
#include "engine/gui_tables.h"
#include "engine/input.h"
#include "engine/input_actions.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "engine/window.h"
#include "platform/recording_hge.h"
#include "tests/support/engine_data.h"
#include "tests/support/pointer_input.h"

namespace guitest {

class ControlTest : public ::testing::Test {
protected:
    // An 800 x 600 window, the data's textures at the sizes put into hge.textureSizes before, and
    // 10 ms frames.
    void OpenControls(const char* data) {
        K_ResetConfig();
        g_hge = &hge;
        g_screenW = 800;
        g_screenH = 600;
        g_screenWindowed = true;
        g_quitRequest = false;
        ASSERT_TRUE(OpenEngineData(data));
        ASSERT_EQ(VID_Init(), 1);
        INP_Init();
        ACT_InitAll();
        FNT_Init();
        GUI_Init();
        WIN_SetPressTaken(false);
        g_frameDelta = 10;
    }
    void TearDown() override {
        WIN_SetPressTaken(false);
        FNT_Close();
        VID_Destroy();
        CloseEngineData();
        g_quitRequest = false;
        g_frameDelta = 0;
        g_hge = nullptr;
    }

    // One frame of input: the pointer, the left button, the poll, then the control's update
    // with a frame delta of `dt`.
    template <class Control>
    void Step(Control& control, int x, int y, bool down, int dt = 10) {
        pointer.Set(static_cast<float>(x), static_cast<float>(y), down);
        INP_Update();
        g_frameDelta = dt;
        control.Update();
    }

    // The quads of the last draws that used that texture file.
    std::vector<hgeQuad> QuadsOf(const std::string& file) {
        std::vector<hgeQuad> out;
        for (const hgeQuad& q : hge.quads)
            if (hge.textures[q.tex].file == file) out.push_back(q);
        return out;
    }

    RecordingHge hge;
    PointerInput pointer{hge};
};

}  // namespace guitest
