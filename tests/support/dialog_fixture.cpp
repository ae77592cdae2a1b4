/*
 * Builds a small Lua engine data text, opens the engine modules on it and feeds windows scripted
 * frames. A test calls OpenDialogs itself, as there is no SetUp here, while gtest runs TearDown
 * afterwards. Show and Click go through Frame, which goes through Input, so the input is polled
 * before the window updates and draws.
 */
#include "tests/support/dialog_fixture.h"

#include "engine/config.h"
#include "engine/font.h"
#include "engine/gui_tables.h"
#include "engine/input.h"
#include "engine/input_actions.h"
#include "engine/log.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "engine/window.h"
#include "tests/support/engine_data.h"

namespace dialogtest {

namespace {

// framed() returns a new table on each call, so the two windows have equal entries but don't share
// one.
const char* kWindowData = R"(
TEXTURES = { pieces = "pieces.png", normal = "normal.png" }
SPRITES = {
  panel = { "pieces", 0, 0, 200, 100, 1, "", 0, 0, 0, "", 0, 0 },
  normal = { "normal", 0, 0, 40, 20, 1, "", 0, 0, 0, "", 0, 0 },
}
FX = {
  no_fx = {},
  window_open = { stopflags = 1, lifetime = 10 },
  window_close = { stopflags = 1, lifetime = 10 },
}
windows_res = { plain = { tile = { { "panel", 1, 0, 0, 0, 200, 100 } } } }
local function framed()
  return { res_name = "plain", start_xy = { 300, 200 }, is_movable = true, is_movable_check_borders = false,
           element0 = { "panel", 0, 0, true } }
end
windows_sd = { WINDOW_QUESTION = framed(), WINDOW_MESSAGE = framed() }
gui = {
  BUTTONS = { std = { 20, 10, 20, 10, 20, 10, 1000, 1000, 1000, 1000, 1, 1, 0, 0, 40, 20, "normal", "normal" } },
}
gui_ld = { BUTTONS = {
  win_question_yes = { "std", 20, 60, 1, "", "f", "f", "f", true },
  win_question_no = { "std", 120, 60, 1, "", "f", "f", "f", true },
  win_message_ok = { "std", 80, 60, 1, "", "f", "f", "f", true },
} }
)";

}  // namespace

// `more` runs after the tables above in the same Lua text, so it can add fields to them.
void DialogFixture::OpenDialogs(const std::string& more) {
    K_ResetConfig();
    hge.textureSizes["pieces.png"] = {256, 128};
    hge.textureSizes["normal.png"] = {64, 32};
    hge.frameSeconds = 0.02f;
    g_hge = &hge;
    g_screenW = 800;
    g_screenH = 600;
    g_quitRequest = false;
    LOG_SetSink([](const char*) {});
    ASSERT_TRUE(OpenEngineData(std::string(kWindowData) + more));
    ASSERT_EQ(VID_Init(), 1);
    INP_Init();
    ACT_InitAll();
    FNT_Init();
    GUI_Init();
    WIN_Init();
    g_frameDelta = 20;
}

void DialogFixture::TearDown() {
    FNT_Close();
    VID_Destroy();
    CloseEngineData();
    LOG_SetSink(nullptr);
    g_quitRequest = false;
    g_frameDelta = 0;
    // hge is a member of the fixture, so the global pointer must be let go before the fixture is
    // destroyed.
    g_hge = nullptr;
}

void DialogFixture::Input(int x, int y, bool leftDown, bool escapeDown) {
    pointer_.Set(static_cast<float>(x), static_cast<float>(y), leftDown, escapeDown);
    INP_Update();
}

void DialogFixture::Frame(WinBase& window, int x, int y, bool leftDown, bool escapeDown) {
    Input(x, y, leftDown, escapeDown);
    hge.quads.clear();
    window.Update();
    window.Render(-10000, -10000, 0, 1, 0);
}

void DialogFixture::Show(WinBase& window) {
    window.OnShow();
    Frame(window);
}

// kYesX, kYesY is (230, 220), inside the yes button's 220 to 260 by 210 to 230. The first frame
// has the button up, so the second is a fresh press.
void DialogFixture::Click(WinBase& window, int x, int y) {
    Frame(window, x, y, false);
    Frame(window, x, y, true);
    Frame(window, x, y, false);
}

}  // namespace dialogtest
