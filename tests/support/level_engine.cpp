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

void OpenLevelEngine(RecordingHge& hge, RecordingSound& snd, int frameMs) {
    hge.frameSeconds = frameMs / 1000.0f;
    g_hge = &hge;
    g_screenW = 800;
    g_screenH = 600;
    g_frameDelta = frameMs;
    FX_SetDeltaSource([] { return static_cast<float>(g_frameDelta) / 1000.0f; });
    SetSoundFactory([&snd] { return &snd; });
    INI_Init();
    ASSERT_FALSE(INI_IsError());
    ASSERT_EQ(VID_Init(), 1);
    INP_Init();
    ACT_InitAll();
    ASSERT_EQ(SND_Init(), 1);
    SND_LoadAll(SND_SAMPLE);
    FNT_Init();
    GUI_Init();
    WIN_Init();
    SCRCONV_Init();
    SpriteRefs_Clear();
    g_gameLua.Open();
    g_gameLua.DoFile("k_gamedata.lua");
    RegisterElementCreators();
    RegisterBonusCreators();
    RefillSource_Set(nullptr);
}

void CloseLevelEngine() {
    RefillSource_Set(nullptr);
    SND_Destroy();
    SetSoundFactory(nullptr);
    FNT_Close();
    GUI_Close();
    VID_Destroy();
    INI_Close();
    INP_ClearAll();
    ACT_InitAll();
    FX_SetDeltaSource(nullptr);
    LOG_SetSink(nullptr);
    g_frameDelta = 0;
    g_hge = nullptr;
    K_ResetConfig();
}

}  // namespace testutil
