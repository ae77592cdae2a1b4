/*
 * Tests particle systems from their Lua descriptions to the quads that reach a RecordingHge.
 * Fixture builds the engine data as text, Open loads it and runs VID_Init, Steps updates a system
 * and Drawn returns the centres of what one draw produced. Two clocks run side by side: each
 * update moves the particles by one step of the source's rate, while the system's lifetime grows
 * by g_frameDelta. At the fixture's settings an update emits one particle that lives 60 updates
 * and adds 20 ms to the age.
 */
#include "engine/particles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/fx.h"
#include "engine/k_main.h"
#include "engine/log.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "platform/recording_hge.h"
#include "tests/support/engine_data.h"
#include "tests/support/log_lines.h"

namespace {

using logtest::Capture;
using logtest::g_lines;
using logtest::Logged;

// One still particle per step, living one second.
constexpr const char* kSteadyFile = "emission = 60\nparticle_life = 1 1\n";

// Particle sprites, an effect and a source of the steady file; `originals` and `extra` add to it.
std::string Fixture(const std::string& dir, const std::string& originals, const std::string& extra = "") {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // loader opens it. `originals` lands inside ORIGINAL_PS, while `extra` runs after the tables
    // exist and may change them.
    std::ofstream(dir + "/steady.psi") << kSteadyFile;
    return "SPRITES = {\n"
           "  particle_0 = { '', 4, 4, -1000, 255, 255, 255, -1000, 255, 255, 255, -1000, 255, 255, 255, "
           "-1000, 255, 255, 255 },\n"
           "  particle_1 = { '', 2, 2, -1000, 0, 0, 255, -1000, 0, 0, 255, -1000, 0, 0, 255, -1000, 0, 0, 255 },\n"
           "}\n"
           "FX = { line = { stopflags = 2, motion = { type = 1 }, velocity = { type = 1, param = 0, "
           "data = { 0, 100, 100 } } } }\n"
           "ps = {\n"
           "  COMMON = { num_sprites = 2 },\n"
           "  SOURCE_PS = {\n"
           "    steady = { '" + dir + "/steady.psi', 'particle_0', 60, 1 },\n"
           "    blue   = { '" + dir + "/steady.psi', 'particle_1', 60, 2 },\n"
           "  },\n"
           "  ORIGINAL_PS = {\n" + originals + "  },\n"
           "}\n" + extra;
}

class ParticlesTest : public ::testing::Test {
protected:
    void SetUp() override {
        K_ResetConfig();
        g_hge = &hge;
        g_lines.clear();
        LOG_SetSink(Capture);
        // Lifetimes count in this unit: a lifetime of 100 ms is five updates.
        g_frameDelta = 20;
        g_quitRequest = false;
        // Starts at 1 so that a failed start, which sets 0, can be told from one that left the
        // code alone.
        g_quitCode = 1;
        std::srand(7);
        dir = MakeTestFolder("ps");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        // Goes first, while g_hge and the engine data that VID_Init worked with are still there.
        // The sink is removed later, so lines logged here go to Capture.
        VID_Destroy();
        CloseEngineData();
        FX_SetDeltaSource(nullptr);
        LOG_SetSink(nullptr);
        g_hge = nullptr;
        g_frameDelta = 0;
        g_quitRequest = false;
        K_ResetConfig();
    }

    // A failed ASSERT in here leaves only this helper, so the calling test would carry on with
    // nothing loaded.
    void Open(const std::string& originals, const std::string& extra = "") {
        ASSERT_TRUE(OpenEngineData(Fixture(dir, originals, extra)));
        ASSERT_EQ(VID_Init(), 1);
    }

    void Steps(int handle, int count) {
        for (int i = 0; i < count; ++i) VID_UpdatePS(handle);
    }

    // The centres of the quads drawn by one draw of the system.
    std::vector<std::pair<float, float>> Drawn(int handle) {
        // Dropping the earlier quads leaves just those of this draw. Drawing with -1000, -1000
        // doesn't move the system, and opposite corners v[0] and v[2] give the centre.
        hge.quads.clear();
        VID_DrawPS(handle, -1000, -1000);
        std::vector<std::pair<float, float>> centres;
        for (const auto& q : hge.quads)
            centres.emplace_back((q.v[0].x + q.v[2].x) / 2, (q.v[0].y + q.v[2].y) / 2);
        return centres;
    }

    RecordingHge hge;
    std::string dir;
};

TEST_F(ParticlesTest, WithoutPsDataNothingLoadsAndTheStartSucceeds) {
    // A game without a ps table is valid: the start succeeds and only the later creation fails.
    ASSERT_TRUE(OpenEngineData("SPRITES = {}\n"));
    ASSERT_EQ(VID_Init(), 1);
    EXPECT_TRUE(Logged("K_VID_PS.VID_InitPS: 0 ps sprites has been loaded"));
    EXPECT_EQ(VID_CreatePS("spark", 0, 0), -1);
    EXPECT_TRUE(Logged("K_VID_PS.VID_CreatePS: original ps \"spark\" not found"));
    EXPECT_FALSE(g_quitRequest);
}

TEST_F(ParticlesTest, AMissingParticleSpriteFailsTheStartAndAsksToQuit) {
    std::string data = Fixture(dir, "");
    // The fixture describes particle_0 and particle_1, so a count of 3 makes index 2 the first one
    // missing.
    data += "ps.COMMON.num_sprites = 3\n";
    ASSERT_TRUE(OpenEngineData(data));
    EXPECT_EQ(VID_Init(), 0);
    EXPECT_TRUE(g_quitRequest);
    EXPECT_EQ(g_quitCode, 0);
    EXPECT_TRUE(Logged("sprite desc was not found for [2] \"particle_2\""));
}

TEST_F(ParticlesTest, BadEntriesAreLoggedAndSkippedWithoutLosingTheOthers) {
    // The file lacks the particle_life line that the steady file has, so it can be opened but not
    // used.
    std::ofstream(dir + "/broken.psi") << "emission = 60\n";
    std::string good;
    for (int i = 0; i < 12; ++i)
        good += "    good_" + std::to_string(i) + " = { 0, 0, 0, 0, true, -1, 0, 0, 0, 0, 'steady', 0, 0 },\n";
    // Each of the first lines breaks one thing: the key, the rate, the sprite, the file or the
    // length of the entry. Lua walks a table in no fixed order, so a dozen good entries on each
    // side make it likely that some come after a bad one and would be lost if loading stopped
    // there.
    std::string extra =
        "ps.SOURCE_PS[1] = { '" + dir + "/steady.psi', 'particle_0', 60, 1 }\n"
        "ps.SOURCE_PS.still = { '" + dir + "/steady.psi', 'particle_0', 0, 1 }\n"
        "ps.SOURCE_PS.stranger = { '" + dir + "/steady.psi', 'particle_9', 60, 1 }\n"
        "ps.SOURCE_PS.broken = { '" + dir + "/broken.psi', 'particle_0', 60, 1 }\n"
        "ps.SOURCE_PS.absent = { '" + dir + "/absent.psi', 'particle_0', 60, 1 }\n"
        "ps.SOURCE_PS.short = { '" + dir + "/steady.psi' }\n"
        "ps.SOURCE_PS.plain = 'steady'\n"
        "for i = 0, 11 do ps.SOURCE_PS['more_' .. i] = ps.SOURCE_PS.steady end\n"
        "ps.ORIGINAL_PS[true] = ps.ORIGINAL_PS.good_0\n"
        "ps.ORIGINAL_PS.bad = { 0, 0, 'long', 0, true, -1, 0, 0, 0, 0, 'steady', 0, 0 }\n"
        "ps.ORIGINAL_PS.cut = { 0, 0, 0, 0 }\n";
    Open(good, extra);

    const char* lines[] = {
        "VID_InitPS: ps.SOURCE_PS has a number key instead of a name",
        "VID_InitPS: source ps \"still\" has a wrong rate [0]",
        "VID_InitPS: source ps \"stranger\" uses unknown sprite \"particle_9\"",
        "VID_InitPS: source ps \"broken\": ",
        "VID_InitPS: source ps \"absent\": can't open ",
        "VID_InitPS: source ps \"short\" has a wrong description",
        "VID_InitPS: source ps \"plain\" has a wrong description",
        "VID_InitPS: 14 source ps has been loaded",  // steady, blue and the twelve more_
        "VID_InitPS: ps.ORIGINAL_PS has a boolean key instead of a name",
        "VID_InitPS: original ps \"bad\" has a wrong description",
        "VID_InitPS: original ps \"cut\" has a wrong description",
        "VID_InitPS: 12 ps has been loaded",
    };
    for (const char* line : lines) EXPECT_TRUE(Logged(line)) << line;
    for (int i = 0; i < 12; ++i) {
        std::string name = "good_" + std::to_string(i);
        EXPECT_GE(VID_CreatePS(name.c_str(), 0, 0), 0) << name;
    }
    // A refused entry must not stay behind under its name.
    EXPECT_EQ(VID_CreatePS("bad", 0, 0), -1);
}

TEST_F(ParticlesTest, LifetimeRulesOfTheOriginal) {
    // A first value of zero or less means no limit, whatever the second says. A second value that
    // isn't above the first is ignored: "500, 300" lasts 500 ms. With "200, 201" either value ends
    // between the ages of 200 and 220 ms, so the draw can't change the result.
    struct Case {
        const char* lifetime;  // positions 3, 4
        int lastAliveAge;      // the age (ms) at which the lifetime is still not over; -1 endless
    } cases[] = {{"0, 0", -1}, {"-5, 900", -1}, {"500, 300", 500}, {"300, 0", 300}, {"300, -1", 300}, {"200, 201", 200}};
    std::string originals;
    for (size_t i = 0; i < std::size(cases); ++i)
        originals += "    o" + std::to_string(i) + " = { 0, 0, " + cases[i].lifetime +
                     ", true, -1, 0, 0, 0, 0, 'steady', 0, 0 },\n";
    Open(originals);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        int h = VID_CreatePS(("o" + std::to_string(i)).c_str(), 0, 0);
        ASSERT_GE(h, 0);
        VID_StartPS(h, 10, 10);
        if (c.lastAliveAge < 0) {
            Steps(h, 500);  // ten seconds
            EXPECT_FALSE(VID_IsLifeTimeOverPS(h)) << c.lifetime;
            EXPECT_TRUE(VID_IsLivePS(h)) << c.lifetime;
            EXPECT_GT(VID_GetParticlesAlivePS(h), 0) << c.lifetime;
        } else {
            // 500 ms is 25 updates. At exactly that age the lifetime isn't over yet; the next
            // update, at 520 ms, passes it.
            Steps(h, c.lastAliveAge / 20);
            EXPECT_FALSE(VID_IsLifeTimeOverPS(h)) << c.lifetime;
            Steps(h, 1);
            EXPECT_TRUE(VID_IsLifeTimeOverPS(h)) << c.lifetime;
            EXPECT_TRUE(VID_IsLivePS(h)) << c.lifetime << ": its particles die out first";
        }
        VID_DeletePS(h);
    }
}

TEST_F(ParticlesTest, AtTheEndOfItsLifeASystemDiesOutOrEndsAtOnce) {
    // The two differ only in the fifth field: true lets the living particles finish, false removes
    // them with the system.
    Open("    fade = { 0, 0, 100, 0, true, -1, 0, 0, 0, 0, 'steady', 0, 0 },\n"
         "    cut  = { 0, 0, 100, 0, false, -1, 0, 0, 0, 0, 'steady', 0, 0 },\n");
    int fade = VID_CreatePS("fade", 0, 0);
    int cut = VID_CreatePS("cut", 0, 0);
    for (int h : {fade, cut}) {
        VID_StartPS(h, -1000, -1000);
        // Five updates reach 100 ms, which still counts as alive; the sixth passes the limit.
        Steps(h, 6);  // 120 ms: past the lifetime
    }
    EXPECT_FALSE(VID_IsLivePS(cut));
    EXPECT_EQ(VID_GetParticlesAlivePS(cut), 0);
    EXPECT_TRUE(VID_IsLivePS(fade));
    int left = VID_GetParticlesAlivePS(fade);
    EXPECT_EQ(left, 6) << "one a step up to the step that passed the lifetime, none after";
    // Sixteen updates in all, well short of the 60 a particle lives, so an unchanged count means
    // that nothing was emitted and nothing died.
    Steps(fade, 10);
    EXPECT_EQ(VID_GetParticlesAlivePS(fade), left) << "the emission stopped";
    // Sixty more take even the youngest particle past its second, and with the last one gone the
    // system stops being live.
    Steps(fade, 60);
    EXPECT_EQ(VID_GetParticlesAlivePS(fade), 0);
    EXPECT_FALSE(VID_IsLivePS(fade));

    // A start runs it again, emission and all.
    VID_StartPS(fade, -1000, -1000);
    Steps(fade, 3);
    EXPECT_TRUE(VID_IsLivePS(fade));
    EXPECT_EQ(VID_GetParticlesAlivePS(fade), 3);
}

TEST_F(ParticlesTest, PositionsOfMinus1000AreNotGiven) {
    // 300, 200 is the default place of the system, and 5, 7 is the offset of its source, added to
    // whichever place is used.
    Open("    placed = { 300, 200, 0, 0, true, -1, 0, 0, 0, 0, 'steady', 5, 7 },\n");
    int atDefault = VID_CreatePS("placed", -1000, -1000);
    int atGiven = VID_CreatePS("placed", 10, 20);
    // Creation falls back to the default only when both coordinates are -1000. With one of them
    // given, the other counts as a real position: -1000 + 5 = -995.
    int halfGiven = VID_CreatePS("placed", -1000, 20);
    struct Case {
        int handle;
        float x, y;
    } cases[] = {{atDefault, 305, 207}, {atGiven, 15, 27}, {halfGiven, -995, 27}};
    for (const auto& c : cases) {
        VID_StartPS(c.handle, 50, -1000);  // one coordinate not given: no move
        Steps(c.handle, 1);
        auto drawn = Drawn(c.handle);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_FLOAT_EQ(drawn[0].first, c.x);
        EXPECT_FLOAT_EQ(drawn[0].second, c.y);
    }
    // Drawn somewhere else: the system goes there; its particles stay where they were sent.
    VID_DrawPS(atGiven, 100, 100);
    Steps(atGiven, 2);
    auto drawn = Drawn(atGiven);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_FLOAT_EQ(drawn[0].first, 15);
    EXPECT_GE(drawn[1].first, 15) << "the step after the move spreads along the way";
    EXPECT_LE(drawn[1].first, 105);
    EXPECT_FLOAT_EQ(drawn[2].first, 105);
    EXPECT_FLOAT_EQ(drawn[2].second, 107);
}

TEST_F(ParticlesTest, MovingKeepsOffsetsAndCanTakeTheParticlesAlong) {
    Open("    pair = { 0, 0, 0, 0, true, -1, 0, 0, 0, 0, 'steady', 0, 0, 'blue', 10, 0 },\n");
    int h = VID_CreatePS("pair", 0, 0);
    VID_StartPS(h, 100, 100);
    Steps(h, 1);
    // The true flag shifts living particles by the same distance as the system, so the one sent
    // out at 100 is found at 200.
    VID_MovePS(h, 200, 100, true);
    auto drawn = Drawn(h);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_FLOAT_EQ(drawn[0].first, 200);
    EXPECT_FLOAT_EQ(drawn[1].first, 210) << "the second source keeps its offset";
    EXPECT_EQ(hge.quads[0].blend, BLEND_COLORMUL | BLEND_ALPHAADD) << "blend 1: additive";
    EXPECT_EQ(hge.quads[1].blend, BLEND_COLORMUL | BLEND_ALPHABLEND) << "other blends: alpha";
    EXPECT_EQ(VID_GetParticlesAlivePS(h), 2);

    // With true the particles go at once. Whether the system is live is asked only after another
    // update.
    VID_StopPS(h, true);
    EXPECT_EQ(VID_GetParticlesAlivePS(h), 0);
    VID_UpdatePS(h);
    EXPECT_FALSE(VID_IsLivePS(h)) << "stopped with nothing left";
}

TEST_F(ParticlesTest, StopEmissionLetsTheParticlesLiveOn) {
    Open("    run = { 0, 0, 0, 0, true, -1, 0, 0, 0, 0, 'steady', 0, 0 },\n");
    int h = VID_CreatePS("run", 0, 0);
    VID_StartPS(h, 0, 0);
    Steps(h, 4);
    VID_StopEmissionPS(h);
    // Eight updates in all are too few for a particle to die, so the four sent out before the stop
    // must all remain.
    Steps(h, 4);
    EXPECT_EQ(VID_GetParticlesAlivePS(h), 4);
    EXPECT_TRUE(VID_IsLivePS(h)) << "an emission stop is not a stop";
}

TEST_F(ParticlesTest, AnAttachedEffectMovesTheSystemInRealTime) {
    Open("    run = { 0, 0, 0, 0, true, -1, 0, 0, 0, 0, 'steady', 0, 0 },\n");
    // Effects take their seconds from this source and not from g_frameDelta, so each update moves
    // the line by a quarter second whatever the 20 ms frame says.
    FX_SetDeltaSource([] { return 0.25f; });
    int h = VID_CreatePS("run", 0, 0);
    VID_StartPS(h, 0, 0);
    Steps(h, 1);
    EXPECT_FALSE(VID_IsStopFXPS(h)) << "no effect yet";
    VID_AddFX(h, "line", 40, 0, 90, 0);  // 100 px/s from (40, 0) to (90, 0)
    auto drawn = Drawn(h);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].first, 40) << "attaching takes the particles along";
    Steps(h, 1);  // a quarter second at 100 px/s: at 65
    drawn = Drawn(h);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_FLOAT_EQ(drawn[0].first, 40) << "the particles of a moving system stay behind";
    EXPECT_GE(drawn[1].first, 40);
    EXPECT_LE(drawn[1].first, 65);
    EXPECT_FALSE(VID_IsStopFXPS(h));
    Steps(h, 1);  // at 90, the end of the line
    EXPECT_TRUE(VID_IsStopFXPS(h));
    Steps(h, 2);
    drawn = Drawn(h);
    // One particle from before the effect and one for each of the four updates since. The last was
    // emitted at 90, where the system rests after the line ends.
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_FLOAT_EQ(drawn[4].first, 90);
}

TEST_F(ParticlesTest, JitterMovesEmittersOnRandomTicks) {
    // The sixth field picks the way the emitter shakes inside a 10 by 6 area: 0 adds 0 to 9 and 0
    // to 5, while 1 is centred and adds -5 to 4 and -3 to 2. The value 2 leaves the emitter in
    // place.
    Open("    shaky = { 0, 0, 0, 0, true, 0, 10, 6, 1, 0, 'steady', 0, 0 },\n"
         "    centred = { 0, 0, 0, 0, true, 1, 10, 6, 1, 0, 'steady', 0, 0 },\n"
         "    other = { 0, 0, 0, 0, true, 2, 10, 6, 1, 0, 'steady', 0, 0 },\n");
    struct Case {
        const char* name;
        float lowX, highX, lowY, highY;
    } cases[] = {{"shaky", 100, 109, 100, 105}, {"centred", 95, 104, 97, 102}, {"other", 100, 100, 100, 100}};
    g_frameDelta = 100;  // every frame a random tick
    for (const auto& c : cases) {
        int h = VID_CreatePS(c.name, 100, 100);
        VID_StartPS(h, -1000, -1000);
        for (int i = 0; i < 30; ++i) {
            // The frame loop isn't running here, so the random tick has to be advanced by hand
            // before each update.
            RND_Tick();
            VID_UpdatePS(h);
        }
        auto drawn = Drawn(h);
        ASSERT_EQ(drawn.size(), 30u) << c.name;  // one a step, each living 60 steps
        // Limits alone would also accept an emitter that stands still, so a change of x is asked
        // for wherever the range is wider than one value.
        bool moved = false;
        for (const auto& [x, y] : drawn) {
            EXPECT_GE(x, c.lowX) << c.name;
            EXPECT_LE(x, c.highX) << c.name;
            EXPECT_GE(y, c.lowY) << c.name;
            EXPECT_LE(y, c.highY) << c.name;
            moved = moved || x != drawn[0].first;
        }
        EXPECT_EQ(moved, c.lowX != c.highX) << c.name;
        VID_DeletePS(h);
    }
}

TEST_F(ParticlesTest, CreationErrorsLeaveTheSlotFree) {
    // The second source exists nowhere, but this comes out only at creation: the original itself
    // loads and the call returns -1.
    Open("    orphan = { 0, 0, 0, 0, true, -1, 0, 0, 0, 0, 'steady', 0, 0, 'nowhere', 0, 0 },\n"
         "    run = { 0, 0, 0, 0, true, -1, 0, 0, 0, 0, 'steady', 0, 0 },\n");
    EXPECT_EQ(VID_CreatePS("orphan", 0, 0), -1);
    EXPECT_TRUE(Logged("K_VID_PS.VID_CreatePS: source ps \"nowhere\" not found"));
    // Handle 0 shows that the failed attempt didn't keep the first slot.
    EXPECT_EQ(VID_CreatePS("run", 0, 0), 0);
}

TEST_F(ParticlesTest, BadHandlesAreLoggedAndAnsweredNeutrally) {
    Open("    run = { 0, 0, 0, 0, true, -1, 0, 0, 0, 0, 'steady', 0, 0 },\n");
    // A deleted system leaves an index that is within range but names an empty slot, so a range
    // check alone wouldn't catch it.
    int freed = VID_CreatePS("run", 0, 0);
    VID_DeletePS(freed);
    struct Call {
        const char* name;
        std::function<void(int)> call;
    } calls[] = {
        {"VID_StartPS", [](int h) { VID_StartPS(h, 0, 0); }},
        {"VID_StopPS", [](int h) { VID_StopPS(h, true); }},
        {"VID_StopEmissionPS", [](int h) { VID_StopEmissionPS(h); }},
        {"VID_MovePS", [](int h) { VID_MovePS(h, 0, 0, true); }},
        {"VID_AutoUpdatePS", [](int h) { VID_AutoUpdatePS(h, false); }},
        {"VID_AddFX", [](int h) { VID_AddFX(h, "line", 0, 0, 0, 0); }},
        {"VID_UpdatePS", [](int h) { VID_UpdatePS(h); }},
        {"VID_DrawPS", [](int h) { VID_DrawPS(h, 0, 0); }},
        {"VID_IsLivePS", [](int h) { EXPECT_FALSE(VID_IsLivePS(h)); }},
        {"VID_IsLifeTimeOverPS", [](int h) { EXPECT_FALSE(VID_IsLifeTimeOverPS(h)); }},
        {"VID_IsStopFXPS", [](int h) { EXPECT_FALSE(VID_IsStopFXPS(h)); }},
        {"VID_GetParticlesAlivePS", [](int h) { EXPECT_EQ(VID_GetParticlesAlivePS(h), 0); }},
        {"VID_DeletePS", [](int h) { VID_DeletePS(h); }},
    };
    for (const auto& c : calls) {
        // Below the range, one past its end, and in range but empty.
        for (int h : {-1, kMaxLivePs, freed}) {
            // Cleared for each call, so that a line from the handle before can't pass for this
            // one.
            g_lines.clear();
            c.call(h);
            std::string want = std::string("K_VID_PS.") + c.name + ": wrong ps [" + std::to_string(h) + "]";
            EXPECT_TRUE(Logged(want)) << want;
        }
    }
    EXPECT_TRUE(hge.quads.empty());
    g_lines.clear();
    VID_DeleteOriginalPS(kMaxOriginalPs);
    VID_DeleteSourcePS(-1);
    EXPECT_TRUE(Logged("VID_DeleteOriginalPS: wrong original ps [500]"));
    EXPECT_TRUE(Logged("VID_DeleteSourcePS: wrong source ps [-1]"));
}

TEST_F(ParticlesTest, OverfilledSourcesKeepWhatFits) {
    // With steady and blue there are 503 sources for 500 slots; those beyond are dropped and the
    // start still succeeds.
    Open("", "for i = 1, 501 do ps.SOURCE_PS['s' .. i] = ps.SOURCE_PS.steady end\n");
    EXPECT_TRUE(Logged("VID_InitPS: source ps array is overfilled"));
    EXPECT_TRUE(Logged("VID_InitPS: 500 source ps has been loaded"));
}

TEST_F(ParticlesTest, OverfilledOriginalsAndLiveSystemsKeepWhatFits) {
    Open("", "for i = 1, 501 do ps.ORIGINAL_PS['o' .. i] = { 0, 0, 0, 0, true, -1, 0, 0, 0, 0, 'steady', 0, 0 } end\n");
    EXPECT_TRUE(Logged("VID_LoadOriginalPS: original ps array is overfilled"));
    EXPECT_TRUE(Logged("VID_InitPS: 500 ps has been loaded"));
    // The table is full, so even a name that exists in the data gets 0 here.
    EXPECT_EQ(VID_LoadOriginalPS("o1"), 0);

    // Which of the 501 was left out depends on Lua's table order. Only one is missing, so if o1
    // isn't loaded, o2 must be.
    int loaded = VID_FindOriginalPS("o1") >= 0 ? 1 : 2;
    std::string name = "o" + std::to_string(loaded);
    // Slots are handed out from 0 upward, so the handle equals the number of systems made before
    // it.
    for (int i = 0; i < kMaxLivePs; ++i) ASSERT_EQ(VID_CreatePS(name.c_str(), 0, 0), i);
    g_lines.clear();
    EXPECT_EQ(VID_CreatePS(name.c_str(), 0, 0), -1);
    EXPECT_TRUE(Logged("K_VID_PS.VID_CreatePS: ps array is overfilled"));
}

TEST_F(ParticlesTest, TheFrameLoopUpdatesOnlyAutoUpdatedSystems) {
    Open("    run = { 0, 0, 0, 0, true, -1, 0, 0, 0, 0, 'steady', 0, 0 },\n");
    std::uint32_t now = 1000;
    // Set before TIME_Init, so that timing starts from this clock. The lambda refers to the local
    // variable, and the clock is therefore reset before the function ends.
    TIME_SetClock([&now] { return now; });
    TIME_Init();
    int automatic = VID_CreatePS("run", 0, 0);
    int manual = VID_CreatePS("run", 0, 0);
    // The other system is left as created, which shows that updating by the frame loop is the
    // default.
    VID_AutoUpdatePS(manual, false);
    VID_StartPS(automatic, 0, 0);
    VID_StartPS(manual, 0, 0);
    for (int frame = 0; frame < 3; ++frame) {
        now += 20;
        K_FrameFunc();
    }
    TIME_SetClock(nullptr);
    EXPECT_EQ(VID_GetParticlesAlivePS(automatic), 3);
    EXPECT_EQ(VID_GetParticlesAlivePS(manual), 0);
}

TEST_F(ParticlesTest, DestroyDeletesEverythingAndSaysSo) {
    Open("    run = { 0, 0, 0, 0, true, -1, 0, 0, 0, 0, 'steady', 0, 0 },\n");
    int h = VID_CreatePS("run", 0, 0);
    g_lines.clear();
    // TearDown calls VID_Destroy after this, so destroying has to work with nothing left to
    // delete.
    VID_DestroyPS();
    EXPECT_TRUE(Logged("original ps \"run\"[0] has been deleted"));
    // The index of the source depends on the order in which Lua walks the table, so the text
    // before and after it is matched separately.
    EXPECT_TRUE(Logged("source ps \"steady\"["));
    EXPECT_TRUE(Logged("] using sprite \"particle_0\"[0] has been deleted"));
    EXPECT_FALSE(VID_IsLivePS(h));
    EXPECT_TRUE(Logged("K_VID_PS.VID_IsLivePS: wrong ps [0]"));
    EXPECT_EQ(VID_FindOriginalPS("run"), -1);
}

TEST_F(ParticlesTest, ASystemWhoseSpriteIsGoneDrawsNothing) {
    Open("    run = { 0, 0, 0, 0, true, -1, 0, 0, 0, 0, 'steady', 0, 0 },\n");
    int h = VID_CreatePS("run", 0, 0);
    VID_StartPS(h, 0, 0);
    Steps(h, 2);
    ASSERT_EQ(Drawn(h).size(), 2u);
    // The source still refers to this sprite and its particles are still there; the draw has to
    // leave them out instead of using a sprite that no longer exists.
    VID_DeleteSprite(0);  // particle_0
    EXPECT_TRUE(Drawn(h).empty());
}

}  // namespace
