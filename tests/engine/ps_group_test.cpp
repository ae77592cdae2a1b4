/*
 * Checks how a TPsGroup keeps particle systems in numbered slots: when a slot's system is created,
 * stepped, stopped and freed, and when the slot can be given out again. The fixture loads small
 * Lua data, runs frames by hand and reads the outcome from recorded quads, system handles and log
 * lines. Time advances by g_frameDelta milliseconds a frame, so delays and particle lifetimes come
 * out as exact frame numbers.
 */
#include "engine/ps_group.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/fx.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "platform/recording_hge.h"
#include "tests/support/engine_data.h"
#include "tests/support/log_lines.h"

namespace {

using logtest::Capture;
using logtest::g_lines;
using logtest::Logged;

// Particles live 60 steps; one comes out each step.
std::string Fixture(const std::string& dir) {
    std::ofstream(dir + "/steady.psi") << "emission = 60\nparticle_life = 1 1\n";
    return "SPRITES = { particle_0 = { '', 4, 4, -1000, 255, 255, 255, -1000, 255, 255, 255, -1000, 255, 255, 255, "
           "-1000, 255, 255, 255 } }\n"
           "FX = { line = { stopflags = 2, motion = { type = 1 }, velocity = { type = 1, param = 0, "
           "data = { 0, 100, 100 } } } }\n"
           "ps = {\n"
           "  COMMON = { num_sprites = 1 },\n"
           "  SOURCE_PS = { steady = { '" + dir + "/steady.psi', 'particle_0', 60, 1 } },\n"
           "  ORIGINAL_PS = {\n"
           "    run     = { 0, 0, 0, 0, true, -1, 0, 0, 0, 0, 'steady', 0, 0 },\n"
           "    timed   = { 0, 0, 100, 0, true, -1, 0, 0, 0, 0, 'steady', 0, 0 },\n"
           "    delayed = { 0, 0, 0, 0, true, -1, 0, 0, 0, 200, 'steady', 0, 0 },\n"
           "    placed  = { 300, 200, 0, 0, true, -1, 0, 0, 0, 0, 'steady', 0, 0 },\n"
           "    orphan  = { 0, 0, 0, 0, true, -1, 0, 0, 0, 0, 'nowhere', 0, 0 },\n"
           "  },\n"
           "}\n";
}

class PsGroupTest : public ::testing::Test {
protected:
    // The HGE pointer and the data come before VID_Init, the group after it. The last clear keeps
    // setup messages out of the tests' log checks.
    void SetUp() override {
        K_ResetConfig();
        g_hge = &hge;
        g_lines.clear();
        LOG_SetSink(Capture);
        g_frameDelta = 20;
        std::string dir = MakeTestFolder("group");
        ASSERT_FALSE(dir.empty());
        ASSERT_TRUE(OpenEngineData(Fixture(dir)));
        ASSERT_EQ(VID_Init(), 1);
        group = std::make_unique<TPsGroup>();
        g_lines.clear();
    }
    // The group goes first, because its destructor deletes the systems it started while the video
    // layer still exists.
    void TearDown() override {
        group.reset();
        VID_Destroy();
        CloseEngineData();
        FX_SetDeltaSource(nullptr);
        LOG_SetSink(nullptr);
        g_hge = nullptr;
        g_frameDelta = 0;
        K_ResetConfig();
    }

    // One frame as the engine and an owner run it.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // The frame loop steps the systems added with true and the group steps the others. A
            // delayed system created in group->Update has missed this frame's automatic step, so
            // its first one comes in the next frame.
            VID_UpdateAutoPS();
            group->Update();
        }
    }
    size_t Drawn() {
        hge.quads.clear();
        group->Draw();
        return hge.quads.size();
    }
    // Whether live system `handle` exists, without logging about it.
    static bool Exists(int handle) {
        // A query for a missing handle adds a log line, which is the only sign used here. Cutting
        // the log back keeps later Logged checks undisturbed.
        size_t before = g_lines.size();
        VID_GetParticlesAlivePS(handle);
        bool exists = g_lines.size() == before;
        g_lines.resize(before);
        return exists;
    }

    RecordingHge hge;
    std::unique_ptr<TPsGroup> group;
};

TEST_F(PsGroupTest, ADelayedOriginalStartsOnTheFirstUpdatePastItsDelay) {
    // Five frames of 40 ms only equal the delay of 200; the sixth makes 240 and passes it. The 4
    // by 4 sprite is centred on the position, so 10, 20 puts its first corner at 8, 18.
    g_frameDelta = 40;
    EXPECT_EQ(group->Add("delayed", 10, 20, true), 0);
    Frames(5);  // 200 ms: not past it
    EXPECT_FALSE(Exists(0));
    EXPECT_EQ(Drawn(), 0u);
    Frames(1);
    ASSERT_TRUE(Exists(0));
    EXPECT_TRUE(VID_IsLivePS(0));
    Frames(1);
    ASSERT_EQ(Drawn(), 1u);
    EXPECT_FLOAT_EQ(hge.quads[0].v[0].x, 8) << "started at the position it was added with";
    EXPECT_FLOAT_EQ(hge.quads[0].v[0].y, 18);
}

TEST_F(PsGroupTest, AddWithFxStartsTheEffectOnlyForASystemStartedAtOnce) {
    FX_SetDeltaSource([] { return 0.25f; });
    int moving = group->AddWithFX("run", "line", 0, 0, 100, 0, true);
    int delayed = group->AddWithFX("delayed", "line", 0, 0, 100, 0, true);
    ASSERT_EQ(moving, 0);
    ASSERT_EQ(delayed, 1);
    // At 0.25 s a frame, system 0 finishes its 100 px line in four frames. The delayed one starts
    // at 220 ms; with the effect, its one step would move it 25 px, so a corner at -2 means it
    // still stands at 0.
    Frames(12);  // the delayed one starts in the eleventh frame
    ASSERT_TRUE(Exists(0));
    ASSERT_TRUE(Exists(1));
    EXPECT_FALSE(VID_IsStopFXPS(1));
    EXPECT_TRUE(VID_IsStopFXPS(0)) << "a second at 100 px/s ends the line";
    hge.quads.clear();
    VID_DrawPS(1, -1000, -1000);
    ASSERT_FALSE(hge.quads.empty());
    EXPECT_FLOAT_EQ(hge.quads.back().v[0].x, -2) << "no effect moves the delayed one";
}

TEST_F(PsGroupTest, ClearingOrDestroyingAGroupDeletesNoSystemForAPendingSlot) {
    // The outsider takes handle 0 on purpose: a pending slot whose unset handle were read as 0
    // would delete it.
    int outsider = VID_CreatePS("run", 0, 0);
    ASSERT_EQ(outsider, 0);
    group->Add("delayed", 0, 0, true);
    group->Clear();
    {
        TPsGroup other;
        other.Add("delayed", 0, 0, true);
    }
    EXPECT_TRUE(Exists(outsider));
    EXPECT_FALSE(Logged("wrong ps"));
}

TEST_F(PsGroupTest, ClearDeletesEveryStartedSystem) {
    group->Add("run", 0, 0, true);
    group->Add("run", 0, 0, true);
    group->Clear();
    EXPECT_FALSE(Exists(0));
    EXPECT_FALSE(Exists(1));
    EXPECT_EQ(group->Add("run", 0, 0, true), 0) << "every slot free again";
}

TEST_F(PsGroupTest, AddFailsWhenFullUnknownOrNotCreated) {
    for (int i = 0; i < TPsGroup::kSlots; ++i) ASSERT_EQ(group->Add("delayed", 0, 0, true), i);
    EXPECT_EQ(group->Add("delayed", 0, 0, true), -1) << "the 201st";
    group->Clear();

    EXPECT_EQ(group->Add("nothing", 0, 0, true), -1);
    EXPECT_FALSE(Logged("nothing")) << "an unknown name is not logged";
    EXPECT_EQ(group->Add("orphan", 0, 0, true), -1);
    EXPECT_EQ(group->Add("run", 0, 0, true), 0) << "a failed creation leaves its slot free";
}

TEST_F(PsGroupTest, DefaultPositionIsTakenForMinus1000) {
    // With -1000 the entry's own 300, 200 is used, and half a sprite less gives 298, 198.
    group->Add("placed", -1000, -1000, true);
    Frames(1);
    ASSERT_EQ(Drawn(), 1u);
    EXPECT_FLOAT_EQ(hge.quads[0].v[0].x, 298);
    EXPECT_FLOAT_EQ(hge.quads[0].v[0].y, 198);
}

TEST_F(PsGroupTest, ASystemWhoseLifetimeIsOverIsFreedOnceItsParticlesAreGone) {
    EXPECT_EQ(group->Add("timed", 0, 0, true), 0);
    // After ten frames the lifetime is over but particles of 60 steps remain, so slot 0 is still
    // taken and the next Add gets 1. Seventy more frames outlast them, which frees system and
    // slot.
    Frames(10);
    EXPECT_TRUE(Exists(0));
    EXPECT_EQ(group->Add("run", 0, 0, true), 1);
    group->Stop(1, true);
    Frames(70);
    EXPECT_FALSE(Exists(0));
    EXPECT_EQ(group->Add("run", 0, 0, true), 0);
}

TEST_F(PsGroupTest, AnEndlessSystemStoppedThroughTheGroupIsFreedAndCanStartAgain) {
    // Unlike an ended lifetime, a stop frees only the system. The first five frames' particles are
    // alive 30 frames after it and gone after 70; slot 0 stays reserved, so Add gives 1 and Start
    // can build a new system there.
    ASSERT_EQ(group->Add("run", 0, 0, true), 0);
    Frames(5);
    group->Stop(0, false);
    Frames(30);
    EXPECT_TRUE(Exists(0)) << "its particles still live";
    EXPECT_GT(Drawn(), 0u);
    Frames(40);
    EXPECT_FALSE(Exists(0)) << "the live system is freed";
    EXPECT_EQ(Drawn(), 0u);
    EXPECT_EQ(group->Add("run", 0, 0, true), 1) << "the owner keeps its slot";
    // A button's cover particles: stopped at once, started again on every hover.
    group->Start(0, 10, 10);
    Frames(5);
    EXPECT_GT(Drawn(), 0u) << "the slot's system comes back";
    group->Clear();
    EXPECT_EQ(group->Add("run", 0, 0, true), 0) << "clearing frees every slot";
}

TEST_F(PsGroupTest, AStoppedSystemStartedAgainBeforeItIsOverStays) {
    ASSERT_EQ(group->Add("run", 0, 0, true), 0);
    Frames(5);
    group->Stop(0, false);
    Frames(10);
    group->Start(0, 50, 50);
    // A hundred frames exceed the 60 steps a particle lives, so a stop still in force would have
    // freed the system by now.
    Frames(100);
    EXPECT_TRUE(Exists(0));
    EXPECT_TRUE(VID_IsLivePS(0));
}

TEST_F(PsGroupTest, ASystemWhoseEffectEndedIsStoppedAndFreed) {
    FX_SetDeltaSource([] { return 0.5f; });
    ASSERT_EQ(group->AddWithFX("run", "line", 0, 0, 50, 0, true), 0);
    Frames(2);  // the line is over
    // No particle dies this early, so a system still emitting would show a higher count one frame
    // later.
    int alive = VID_GetParticlesAlivePS(0);
    Frames(1);
    EXPECT_LE(VID_GetParticlesAlivePS(0), alive) << "the emission has stopped";
    Frames(70);
    EXPECT_FALSE(Exists(0));
}

TEST_F(PsGroupTest, TheGroupUpdatesTheSystemsTheFrameLoopDoesNot) {
    group->Add("run", 0, 0, false);
    group->Add("run", 0, 0, true);
    // Three particles in both after three frames also means that neither system is stepped twice.
    Frames(3);
    EXPECT_EQ(VID_GetParticlesAlivePS(0), 3);
    EXPECT_EQ(VID_GetParticlesAlivePS(1), 3);
}

TEST_F(PsGroupTest, SlotCallsForPendingOrFreeSlotsAreIgnored) {
    group->Add("delayed", 0, 0, true);
    // Slot 0 is pending, 1 is free, and -1 and kSlots lie just outside the range.
    for (int slot : {0, 1, -1, TPsGroup::kSlots}) {
        group->Start(slot, 0, 0);
        group->Move(slot, 5, 5, true);
        group->Stop(slot, true);
    }
    EXPECT_FALSE(Logged("wrong ps"));
    Frames(11);
    EXPECT_TRUE(VID_IsLivePS(0)) << "the pending slot was not stopped";
}

TEST_F(PsGroupTest, MoveAndDrawForwardToTheSystem) {
    group->Add("run", 0, 0, true);
    Frames(1);
    // No step runs between the move and the draw, so the particle emitted at 0 was itself carried
    // along.
    group->Move(0, 40, 0, true);
    ASSERT_EQ(Drawn(), 1u);
    EXPECT_FLOAT_EQ(hge.quads[0].v[0].x, 38);
}

}  // namespace
