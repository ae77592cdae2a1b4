/*
 * Checks the effect wrappers TFxCounter and TFxEffect, the time source they share and the
 * functions that create effects. Two clocks are involved: frame counters gather milliseconds from
 * g_frameDelta through a time source, while curves advance by the seconds the delta source
 * returns. The fixture fixes both, at 16 ms and an eighth of a second, and loads the table in
 * which effects are found by name. Update(-1) leaves the step to these sources.
 */
#include "shell/fx_object.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/fx.h"
#include "engine/config.h"
#include "engine/timing.h"
#include "platform/recording_hge.h"
#include "tests/support/engine_data.h"

namespace {

// Times in the curves are milliseconds; effects step by an eighth of a second each update.
constexpr const char* kData = R"(
FX = {
  still = {},
  fade = {stopflags = 1, lifetime = 500, color_a = {type = 1, param = 0, data = {0, 0, 0, 500, 250, 250}}},
  busy = {pos = {50, 60, 0, 0}, angle = {type = 1, param = 0, data = {0, 90, 90}},
          hscale = {type = 1, param = 0, data = {0, 2, 2}}, vscale = {type = 1, param = 0, data = {0, 3, 3}},
          color_r = {type = 1, param = 0, data = {0, 10, 10}},
          counter = {0, 0, 0, 9, 4, -10000, 0, 1, false, 10, 1000}},
}
)";
// An eighth is exact in binary, so repeated steps land exactly on 250 and 500 ms.
constexpr float kStepSeconds = 0.125f;
// A frame passes each time more than 10 ms have gathered.
constexpr const char* kTenMsFrames = "___SCNT_10_50_";

class FxObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_hge = &hge_;
        g_frameDelta = 16;
        FX_SetDeltaSource([] { return kStepSeconds; });
        ASSERT_TRUE(OpenEngineData(kData));
    }
    void TearDown() override {
        CloseEngineData();
        FX_SetDeltaSource(nullptr);
        g_frameDelta = 0;
        g_hge = nullptr;
    }

    RecordingHge hge_;
};

TEST_F(FxObjectTest, ATimeSourceScalesTheFrameDeltaTruncatingTowardZero) {
    struct Case {
        float speed;
        int delta;
        int want;
    } cases[] = {{1.0f, 16, 16}, {0.5f, 15, 7}, {1.5f, 15, 22}, {-0.5f, 15, -7}, {0.0f, 50, 0}};
    // 1.5 * 15 is 22.5 and gives 22; -0.5 * 15 is -7.5 and gives -7, where rounding down would
    // give -8.
    for (const Case& c : cases) {
        g_frameDelta = c.delta;
        TTimeSource source(c.speed);
        EXPECT_EQ(source.GetDelta(), c.want) << c.speed << " x " << c.delta;
    }
    g_frameDelta = 16;
    EXPECT_EQ(g_defaultTimeSource.GetDelta(), 16);
}

TEST_F(FxObjectTest, UpdateStepsTheFrameCounterByItsOwnStepAndPutsTheFrameDeltaBack) {
    TFxCounter counter;
    counter.Start(kTenMsFrames);
    // One 10 ms frame passes and 6 ms stay gathered for the next update.
    counter.Update(-1);  // 16 ms from the default source
    EXPECT_EQ(counter.GetCounter(), 1);
    EXPECT_EQ(g_frameDelta, 16);

    // Differs from the step of 40 passed next, so a step left behind in the global would show.
    g_frameDelta = 3;
    counter.Update(40);  // 6 + 40 ms gathered: four more frames
    EXPECT_EQ(counter.GetCounter(), 5);
    EXPECT_EQ(g_frameDelta, 3);

    TTimeSource slow(0.5f);
    counter.SetTimeSource(&slow);
    g_frameDelta = 24;
    // A step of 0 also asks the time source: half of 24 is 12 ms, and the 18 ms gathered make one
    // frame.
    counter.Update(0);  // 6 + 12 ms
    EXPECT_EQ(counter.GetCounter(), 6);
    EXPECT_EQ(g_frameDelta, 24);
}

TEST_F(FxObjectTest, StartAtTruncatesTheParametersAndStartsAgainFromTheTable) {
    TFxEffect effect("fade");
    effect.Update(-1);
    effect.Update(-1);
    // Two steps reach 250 of 500 ms, halfway up the curve to 250.
    EXPECT_EQ(effect.GetColor().a, 125);
    effect.StartAt(10.7f, -3.9f, 0, 0);
    EXPECT_FLOAT_EQ(effect.GetPos().x, 10);
    EXPECT_FLOAT_EQ(effect.GetPos().y, -3);
    EXPECT_EQ(effect.GetColor().a, 0) << "from the start";
    EXPECT_FALSE(effect.IsOver());
}

TEST_F(FxObjectTest, ACounterReportsNeutralValuesWhateverItsEffectDoes) {
    TFxCounter counter;
    counter.Start("busy");
    TFxEffect effect("busy");
    counter.Update(-1);
    effect.Update(-1);

    EXPECT_FLOAT_EQ(counter.GetPos().x, -10000);
    EXPECT_FLOAT_EQ(counter.GetPos().y, -10000);
    EXPECT_EQ(counter.GetColor(), TColor(255, 255, 255, 255));
    EXPECT_FLOAT_EQ(counter.GetAngle(), 0);
    EXPECT_FLOAT_EQ(counter.GetScale(), 1);
    EXPECT_EQ(counter.GetCounter(), effect.GetCounter());
    EXPECT_EQ(counter.GetCounter(), 5) << "frame 4 and 16 ms of 10 ms frames";

    EXPECT_FLOAT_EQ(effect.GetPos().x, 50);
    EXPECT_FLOAT_EQ(effect.GetPos().y, 60);
    EXPECT_EQ(effect.GetColor(), TColor(255, 10, 255, 255));
    EXPECT_FLOAT_EQ(effect.GetAngle(), 90);
    // The single scale is the horizontal one, 2, not the vertical 3.
    EXPECT_FLOAT_EQ(effect.GetScale(), 2);
    EXPECT_FLOAT_EQ(effect.GetHScale(), 2);
    EXPECT_FLOAT_EQ(effect.GetVScale(), 3);
}

TEST_F(FxObjectTest, StopEndsAndRestartReplaysFromTheTable) {
    TFxEffect effect("fade");
    effect.Update(-1);
    effect.Stop();
    EXPECT_TRUE(effect.IsOver());
    effect.Restart();
    EXPECT_FALSE(effect.IsOver());
    EXPECT_EQ(effect.GetColor().a, 0);
    for (int i = 0; i < 4; ++i) effect.Update(-1);
    EXPECT_TRUE(effect.IsOver()) << "half a second of lifetime";
}

TEST_F(FxObjectTest, AnEffectMadeFromARunningOneContinuesFromTheSamePoint) {
    CFX running("fade", 0, 0, 0, 0);
    running.Update(kStepSeconds);
    std::unique_ptr<TFxEffect> copy = CreateFxEffectFromCfx(running);
    EXPECT_EQ(copy->GetTimeSource(), &g_defaultTimeSource);
    // After 125 of 500 ms the curve stands at 62.5, which is truncated.
    EXPECT_EQ(copy->GetColor().a, 62);
    copy->Update(-1);
    // A copy that had started afresh would show 62 again after this one step.
    EXPECT_EQ(copy->GetColor().a, 125);
    EXPECT_EQ(running.GetColorA(), 62) << "the original is left alone";

    std::unique_ptr<TFxEffect> fresh = CreateFxEffect("fade");
    EXPECT_EQ(fresh->GetTimeSource(), &g_defaultTimeSource);
    EXPECT_EQ(fresh->GetColor().a, 0);
}

}  // namespace
