/*
 * Checks the particle emitter and its drawing without opening a window. A case takes the
 * description from Steady, changes the fields under test, starts the system, advances it with
 * Update and then counts live particles or reads the quads that Render left in a RecordingHge. The
 * constructor's last argument sets the stepping: 60 gives fixed steps of 1/60 s, 0 makes an update
 * one step of the length passed in. Most expected numbers follow from emission rate times time.
 */
#include "platform/particle_system.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/quad_sprite.h"
#include "platform/recording_hge.h"

namespace {

// 60 particles a second at 60 steps a second: one particle per step, each living 1 s, still.
ParticleInfo Steady() {
    ParticleInfo info;
    info.emission = 60;
    info.particleLifeMin = info.particleLifeMax = 1;
    return info;
}

// The mean of the four corners equals the particle's position only if the sprite's hot spot is its
// middle. Cases that use it set the hot spot to half the sprite's size.
float Centre(const hgeQuad& q, int axis) {
    float sum = 0;
    for (const auto& v : q.v) sum += axis == 0 ? v.x : v.y;
    return sum / 4;
}

TEST(ParticleSystem, WithARateEachUpdateTakesAtMostOneFixedStep) {
    ParticleSystem ps(Steady(), nullptr, 60);
    ps.Fire();
    ps.Update(16);  // milliseconds taken for seconds: still one step
    EXPECT_EQ(ps.GetParticlesAlive(), 1);
    EXPECT_NEAR(ps.GetAge(), 1.0f / 60, 1e-6);
    ps.Update(0);
    ps.Update(-5);
    // NaN compares false with everything, so a guard that only asks whether the time is zero or
    // less would let it through.
    ps.Update(NAN);
    EXPECT_EQ(ps.GetParticlesAlive(), 1) << "no time, no step";

    ParticleSystem fine(Steady(), nullptr, 60);
    fine.Fire();
    // A step is 16.7 ms. The first 10 ms fall short of it, the second make 20 ms, enough for one
    // step and one particle.
    fine.Update(1.0f / 100);
    EXPECT_EQ(fine.GetParticlesAlive(), 0) << "part of a step waits";
    fine.Update(1.0f / 100);
    EXPECT_EQ(fine.GetParticlesAlive(), 1);
}

TEST(ParticleSystem, WithoutARateAnUpdateIsOneStepOfItsLength) {
    ParticleSystem ps(Steady(), nullptr, 0);
    ps.Fire();
    ps.Update(0.5f);
    EXPECT_EQ(ps.GetParticlesAlive(), 30);
}

TEST(ParticleSystem, EmitterLifetimeEndsTheEmissionAndParticlesDieOut) {
    ParticleInfo info = Steady();
    info.lifetime = 0.1f;
    ParticleSystem ps(info, nullptr, 0);
    ps.Fire();
    // Twenty steps make 0.2 s, twice the emitter's lifetime. 60 a second for 0.1 s is 6 particles,
    // give or take one for rounding at the end, and with a life of 1 s none has died yet.
    for (int i = 0; i < 20; ++i) ps.Update(0.01f);
    EXPECT_FALSE(ps.IsRunning());
    int emitted = ps.GetParticlesAlive();
    EXPECT_GE(emitted, 5);
    EXPECT_LE(emitted, 7);
    ps.Update(1.0f);
    EXPECT_EQ(ps.GetParticlesAlive(), 0);
}

TEST(ParticleSystem, ParticlesAreCappedAndStopCanKillThem) {
    ParticleInfo info = Steady();
    info.emission = 10000;
    ParticleSystem ps(info, nullptr, 0);
    ps.Fire();
    ps.Update(1.0f);
    // The rate asks for 10000 particles in this one step; the surplus is dropped.
    EXPECT_EQ(ps.GetParticlesAlive(), kMaxParticles);
    ps.Stop(false);
    EXPECT_EQ(ps.GetParticlesAlive(), kMaxParticles) << "a plain stop lets them live";
    ps.Update(0.1f);
    EXPECT_EQ(ps.GetParticlesAlive(), kMaxParticles) << "and sends no more";
    ps.Stop(true);
    EXPECT_EQ(ps.GetParticlesAlive(), 0);
}

TEST(ParticleSystem, ZeroEmissionSendsNothingWhileRunning) {
    ParticleSystem ps(Steady(), nullptr, 0);
    ps.SetEmission(0);
    ps.Fire();
    ps.Update(1.0f);
    EXPECT_TRUE(ps.IsRunning());
    EXPECT_EQ(ps.GetParticlesAlive(), 0);
}

TEST(ParticleSystem, MovesWithOrWithoutItsParticles) {
    RecordingHge hge;
    QuadSprite sprite(0, 1, 1, 0, 0, 2, 2);
    sprite.SetHotSpot(1, 1);
    ParticleInfo info = Steady();
    info.emission = 1;
    ParticleSystem ps(info, &sprite, 0);
    ps.FireAt(100, 50);
    ps.Update(1.0f);  // one particle at the emitter
    ps.Stop(false);
    // The last argument decides whether live particles go along. The first move takes the particle
    // from x 100 to 130, the second moves only the emitter, so the particle stays at y 50 while
    // GetY gives 80.
    ps.MoveTo(130, 50, true);
    ps.MoveTo(130, 80, false);
    ps.Render(hge);
    ASSERT_EQ(hge.quads.size(), 1u);
    EXPECT_NEAR(Centre(hge.quads[0], 0), 130, 1e-3);
    EXPECT_NEAR(Centre(hge.quads[0], 1), 50, 1e-3);
    EXPECT_FLOAT_EQ(ps.GetY(), 80);
}

TEST(ParticleSystem, AMovingEmitterLaysItsParticlesAlongTheWay) {
    ParticleInfo info = Steady();
    info.emission = 200;
    ParticleSystem ps(info, nullptr, 0);
    QuadSprite sprite(0, 1, 1, 0, 0, 2, 2);
    sprite.SetHotSpot(1, 1);
    ps.SetSprite(&sprite);
    ps.FireAt(0, 0);
    ps.MoveTo(100, 0, false);
    // 200 a second for 0.5 s gives 100 particles, spread between the old place and the new one.
    // Were they all born at either end, one of the two bounds below would fail.
    ps.Update(0.5f);
    RecordingHge hge;
    ps.Render(hge);
    ASSERT_EQ(hge.quads.size(), 100u);
    float low = 1e9f, high = -1e9f;
    for (const auto& q : hge.quads) {
        low = std::min(low, Centre(q, 0));
        high = std::max(high, Centre(q, 0));
    }
    EXPECT_LT(low, 20);
    EXPECT_GT(high, 80);
}

TEST(ParticleSystem, ParticleMotionFollowsDirectionGravityAndGrowth) {
    ParticleInfo info = Steady();
    info.emission = 1;
    info.direction = static_cast<float>(M_PI / 2);  // right
    info.speedMin = info.speedMax = 100;
    info.gravityMin = info.gravityMax = 100;
    info.particleLifeMin = info.particleLifeMax = 10;
    info.sizeStart = 1;
    info.sizeEnd = 3;  // after 1 s of 10: 1.2
    ParticleSystem ps(info, nullptr, 0);
    QuadSprite sprite(0, 1, 1, 0, 0, 10, 10);
    sprite.SetHotSpot(5, 5);
    ps.SetSprite(&sprite);
    ps.FireAt(0, 0);
    ps.Update(1.0f);  // emitted, not yet moved
    ps.Stop(false);
    // Small steps, because speed and place are summed step by step: with gravity 100 and steps of
    // 0.01 s a plain sum is off by about 0.5, within the tolerance of 1. The width is 10 × 1.2 =
    // 12.
    for (int i = 0; i < 100; ++i) ps.Update(0.01f);
    RecordingHge hge;
    ps.Render(hge);
    ASSERT_EQ(hge.quads.size(), 1u);
    const hgeQuad& q = hge.quads[0];
    EXPECT_NEAR(Centre(q, 0), 100, 0.5);
    EXPECT_NEAR(Centre(q, 1), 50, 1.0) << "gravity: a t² / 2";
    EXPECT_NEAR(q.v[1].x - q.v[0].x, 12, 0.05);
}

TEST(ParticleSystem, RenderTintsTheSpriteAndTakesTheSystemsBlend) {
    ParticleInfo info = Steady();
    info.emission = 1;
    info.colorStart = info.colorEnd = {1.0f, 0.5f, 0.0f, 1.0f};
    ParticleSystem ps(info, nullptr, 0);
    QuadSprite sprite(0, 1, 1, 0, 0, 4, 4);
    sprite.SetColor(0xFF80FFFF);
    // Only corner 2 gets this colour, so the tint has to be worked out corner by corner.
    sprite.SetColor(0x80FFFFFF, 2);
    sprite.SetBlendMode(BLEND_DEFAULT);
    ps.SetSprite(&sprite);
    ps.SetBlend(BLEND_COLORMUL | BLEND_ALPHAADD);
    ps.Fire();
    ps.Update(1.0f);
    RecordingHge hge;
    ps.Render(hge);
    ASSERT_EQ(hge.quads.size(), 1u);
    // The channels are multiplied: red 0x80 × 1, green 0xFF × 0.5 rounded up to 0x80, blue × 0.
    // Corner 2 keeps its own alpha of 0x80.
    EXPECT_EQ(hge.quads[0].v[0].col, 0xFF808000u);
    EXPECT_EQ(hge.quads[0].v[2].col, 0x80FF8000u);
    EXPECT_EQ(hge.quads[0].blend, BLEND_COLORMUL | BLEND_ALPHAADD);
    EXPECT_EQ(sprite.GetColor(0), 0xFF80FFFFu) << "the sprite's own colours stay";
}

}  // namespace
