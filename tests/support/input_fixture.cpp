/*
 * Points the engine's global graphics pointer at the fixture's own recorder for one test, and
 * resets the configuration and the action table both before and after it.
 */
#include "tests/support/input_fixture.h"

#include "engine/config.h"
#include "engine/input.h"
#include "engine/input_actions.h"
#include "engine/log.h"
#include "engine/timing.h"

void InputFixture::SetUp() {
    K_ResetConfig();
    g_hge = &hge;
    INP_Init();
    ACT_InitAll();
    g_frameDelta = kFrameMs;
}

void InputFixture::TearDown() {
    LOG_SetSink(nullptr);
    INP_ClearAll();
    ACT_InitAll();
    g_hge = nullptr;
    g_frameDelta = 0;
    K_ResetConfig();
}

void InputFixture::Key(int type, int code) {
    hgeInputEvent e;
    e.type = type;
    e.key = code;
    hge.events.push_back(e);
}
