// The shipped main-menu sky: it builds from the shipped data with every piece found, and a whole
// day runs through without an error, the chimney smoking only from 9:00 to 18:00.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "platform/recording_hge.h"
#include "screens/menu_sky.h"
#include "shell/sprite_object.h"
#include "tests/support/game_data.h"

namespace {

std::vector<std::string> g_errors;
void Capture(const char* line) {
    std::string text = line;
    if (text.find("ERROR") != std::string::npos) g_errors.push_back(text);
}

class ShippedMenuSky : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        K_ResetConfig();
        g_hge = &hge;
        g_frameDelta = 16;
        g_errors.clear();
        LOG_SetSink(Capture);
        VID_Init();
        SpriteRefs_Clear();
    }
    void TearDown() override {
        VID_Destroy();
        LOG_SetSink(nullptr);
        g_frameDelta = 0;
        g_hge = nullptr;
        K_ResetConfig();
        GameDataTest::TearDown();
    }

    RecordingHge hge;
};

TEST_F(ShippedMenuSky, BuildsAndRunsAWholeDayWithoutAnError) {
    auto sky = TMenuSky::FromGameData();
    EXPECT_FLOAT_EQ(MenuSky_GetSpeed(), 0.1f) << "a four-minute day";
    EXPECT_FALSE(sky->GetStars().empty());

    // Half an hour a frame, from the data's start time round to it again.
    hge.frameSeconds = 5;
    float start = MenuSky_GetTime();
    bool smoked = false;
    for (int frame = 0; frame < 48; ++frame) {
        hge.ClearRecord();
        VID_UpdateAutoPS();
        sky->Update();
        sky->Render();
        float t = MenuSky_GetTime();
        if (sky->GetSmokeSlot() != -1) {
            smoked = true;
            EXPECT_TRUE(t >= 9 && t < 18) << t;
        }
        for (const hgeQuad& q : hge.quads) {
            if (q.tex == 0) continue;
            const std::string& file = hge.textures[q.tex].file;
            EXPECT_EQ(file.rfind("media/", 0), 0u) << "drawn from the generated media: " << file;
        }
    }
    EXPECT_TRUE(smoked);
    EXPECT_NEAR(MenuSky_GetTime(), start, 1e-3);
    EXPECT_TRUE(g_errors.empty()) << g_errors.front();
}

}  // namespace
