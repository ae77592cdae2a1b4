/*
 * Opens the engine in two layers: the screen services, which need the engine data already open,
 * and around them the level play layer, which opens that data itself. Both work through globals
 * that refer to the caller's doubles, so hge and snd must outlive the matching close call.
 */
#include "tests/support/level_engine.h"

#include <gtest/gtest.h>

#include "engine/config.h"
#include "engine/font.h"
#include "engine/fx.h"
#include "engine/gui_tables.h"
#include "engine/ini.h"
#include "engine/input.h"
#include "engine/input_actions.h"
#include "engine/log.h"
#include "engine/scrconv.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "engine/window.h"
#include "platform/recording_hge.h"
#include "platform/recording_sound.h"
#include "platform/sound_service.h"
#include "play/bonus.h"
#include "play/element_factory.h"
#include "play/refill_source.h"
#include "shell/lua_file.h"
#include "shell/sprite_object.h"

namespace testutil {

void OpenScreenServices(RecordingHge& hge, RecordingSound& snd, int frameMs) {
    hge.frameSeconds = frameMs / 1000.0f;
    g_hge = &hge;
    g_screenW = 800;
    g_screenH = 600;
    g_frameDelta = frameMs;
    // Reads g_frameDelta at each call, so a later change to it reaches the fades too; 20 ms gives
    // 0.02 s.
    FX_SetDeltaSource([] { return static_cast<float>(g_frameDelta) / 1000.0f; });
    SetSoundFactory([&snd] { return &snd; });
    ASSERT_EQ(VID_Init(), 1);
    INP_Init();
    ACT_InitAll();
    ASSERT_EQ(SND_Init(), 1);
    FNT_Init();
    GUI_Init();
    SCRCONV_Init();
    SpriteRefs_Clear();
}

void CloseScreenServices() {
    SND_Destroy();
    SetSoundFactory(nullptr);
    FNT_Close();
    GUI_Close();
    VID_Destroy();
    INP_ClearAll();
    ACT_InitAll();
    FX_SetDeltaSource(nullptr);
    g_frameDelta = 0;
    g_hge = nullptr;
}

void OpenLevelEngine(RecordingHge& hge, RecordingSound& snd, int frameMs) {
    INI_Init();
    ASSERT_FALSE(INI_IsError());
    OpenScreenServices(hge, snd, frameMs);
    // A failed ASSERT returns just from the function it is in, so the failure is checked here to
    // stop the rest from opening.
    if (::testing::Test::HasFatalFailure()) return;
    SND_LoadAll(SND_SAMPLE);
    WIN_Init();
    g_gameLua.Open();
    g_gameLua.DoFile("k_gamedata.lua");
    RegisterElementCreators();
    RegisterBonusCreators();
    RefillSource_Set(nullptr);
}

void CloseLevelEngine() {
    // Cleared on close as well as on opening, so a source set by one test doesn't reach the next.
    RefillSource_Set(nullptr);
    CloseScreenServices();
    INI_Close();
    LOG_SetSink(nullptr);
    K_ResetConfig();
}

}  // namespace testutil
