/*
 * Sets the engine's globals before the video starts over them, and takes them down in reverse.
 * VID_Destroy runs while g_hge still points at the recording service, and g_hge is cleared last.
 */
#include "tests/support/recorded_video.h"

#include "engine/config.h"
#include "engine/fx.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "shell/sprite_object.h"
#include "tests/support/engine_data.h"

void RecordedVideoTest::OpenVideo(const std::string& engineData, float effectStepSeconds) {
    K_ResetConfig();
    g_hge = &hge_;
    g_frameDelta = 16;
    FX_SetDeltaSource([effectStepSeconds] { return effectStepSeconds; });
    ASSERT_TRUE(OpenEngineData(engineData));
    ASSERT_EQ(VID_Init(), 1);
    SpriteRefs_Clear();
}

void RecordedVideoTest::CloseVideo() {
    VID_Destroy();
    CloseEngineData();
    FX_SetDeltaSource(nullptr);
    g_frameDelta = 0;
    g_hge = nullptr;
}
