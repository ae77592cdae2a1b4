/*
 * Runs the emitter as a step-by-step simulation: Update turns elapsed time into steps, and Step
 * ages and moves the living particles, then has Emit add new ones. Everything random is settled in
 * Emit, so a particle's later path follows from its stored values and the emitter's position. The
 * emitter's position at the previous step is kept beside the current one, and the difference gives
 * both the trail and the heading of new particles. Render only reads the particles, so it may run
 * any number of times between updates.
 */
#include "platform/particle_system.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "platform/hge_service.h"
#include "platform/quad_sprite.h"

namespace {

// Built on first use with a fixed seed, so the same sequence of calls gives the same particles in
// each run. All systems share it, so adding one changes the numbers the others draw.
std::mt19937& Generator() {
    static std::mt19937 generator(0x6c1e);
    return generator;
}

// An empty, reversed or NaN range gives `low` without drawing a number, since the distribution
// requires low <= high.
float Uniform(float low, float high) {
    if (!(high > low)) return low;
    return std::uniform_real_distribution<float>(low, high)(Generator());
}

// A start value up to `variation` of the way toward the end value.
float VariedStart(float start, float end, float variation) {
    return start + (end - start) * Uniform(0, variation);
}

// Clamping keeps the result within a byte, so Modulate's shifts can't spill into a neighbouring
// channel. Adding 0.5 rounds to nearest: 0.5 of 255 is 127.5 and becomes 128.
std::uint32_t Channel(float unit, std::uint32_t spriteChannel) {
    float clamped = std::clamp(unit, 0.0f, 1.0f);
    return static_cast<std::uint32_t>(clamped * static_cast<float>(spriteChannel) + 0.5f);
}

std::uint32_t Modulate(const ParticleColor& c, std::uint32_t sprite) {
    return Channel(c.a, sprite >> 24) << 24 | Channel(c.r, (sprite >> 16) & 0xFF) << 16 |
           Channel(c.g, (sprite >> 8) & 0xFF) << 8 | Channel(c.b, sprite & 0xFF);
}

}  // namespace

void ParticleSystem::SeedRandom(unsigned seed) { Generator().seed(seed); }

// A negative or NaN rate becomes 0, which Update takes as no fixed step.
ParticleSystem::ParticleSystem(const ParticleInfo& info, QuadSprite* sprite, float rate)
    : info_(info), sprite_(sprite), rate_(rate > 0 ? rate : 0) {}

std::unique_ptr<ParticleSystem> ParticleSystem::FromFile(const std::string& path, QuadSprite* sprite, float rate,
                                                         std::string& error) {
    ParticleInfo info;
    if (!ParticleInfo_Load(path, info, error)) return nullptr;
    return std::make_unique<ParticleSystem>(info, sprite, rate);
}

void ParticleSystem::Fire() {
    running_ = true;
    age_ = 0;
}

// Stop must come first: only with the emitter stopped does MoveTo bring the previous position
// along, which is what prevents the trail.
void ParticleSystem::FireAt(float x, float y) {
    Stop(false);
    MoveTo(x, y, false);
    Fire();
}

void ParticleSystem::Stop(bool killParticles) {
    running_ = false;
    if (killParticles) particles_.clear();
}

void ParticleSystem::MoveTo(float x, float y, bool moveParticles) {
    if (moveParticles) {
        float dx = x - x_, dy = y - y_;
        for (auto& p : particles_) {
            p.x += dx;
            p.y += dy;
        }
        // Shifting the previous position equally leaves the pending trail as it was, so this jump
        // adds nothing to it.
        prevX_ += dx;
        prevY_ += dy;
    } else if (!running_) {
        prevX_ = x;
        prevY_ = y;
    }
    x_ = x;
    y_ = y;
}

void ParticleSystem::Update(float dt) {
    if (!(dt > 0)) return;  // also NaN
    if (rate_ <= 0) {
        Step(dt);
        return;
    }
    float step = 1.0f / rate_;
    residue_ += dt;
    if (residue_ < step) return;
    // At rate 50 a step is 0.02 s: an update of 0.05 s moves the system by 0.02 and keeps 0.01.
    residue_ = std::fmod(residue_, step);
    Step(step);
}

void ParticleSystem::Step(float dt) {
    if (running_) {
        age_ += dt;
        // Checked before Emit, so the step that reaches the lifetime sends nothing.
        if (info_.lifetime >= 0 && age_ >= info_.lifetime) running_ = false;
    }
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            // The last particle fills the gap and `i` stays put, so that one is still updated in
            // this step. Drawing order therefore changes as particles die.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Radial pushes away from the emitter, tangential turns clockwise round it (y points down).
        float dx = p.x - x_, dy = p.y - y_;
        float length = std::sqrt(dx * dx + dy * dy);
        // At the emitter itself there is no direction, so both accelerations drop out instead of
        // dividing by almost zero.
        float rx = length > 1e-4f ? dx / length : 0, ry = length > 1e-4f ? dy / length : 0;
        // (-ry, rx) is the outward direction turned a quarter: right of the emitter (1, 0) it
        // gives (0, 1), which is down on screen.
        float ax = rx * p.radialAccel - ry * p.tangentialAccel;
        float ay = ry * p.radialAccel + rx * p.tangentialAccel + p.gravity;
        p.vx += ax * dt;
        p.vy += ay * dt;
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        p.size += p.sizeDelta * dt;
        p.spin += p.spinDelta * dt;
        p.angle += p.spin * dt;
        p.color.r += p.colorDelta.r * dt;
        p.color.g += p.colorDelta.g * dt;
        p.color.b += p.colorDelta.b * dt;
        p.color.a += p.colorDelta.a * dt;
        ++i;
    }
    Emit(dt);
    prevX_ = x_;
    prevY_ = y_;
}

void ParticleSystem::Emit(float dt) {
    if (!running_) return;
    // The fraction carries over: 30 per second at 0.02 s owes 0.6, so the first step sends none
    // and the second, owing 1.2, sends one and keeps 0.2.
    float owed = static_cast<float>(info_.emission) * dt + emissionResidue_;
    int count = static_cast<int>(owed);
    emissionResidue_ = owed - static_cast<float>(count);
    float moveX = x_ - prevX_, moveY = y_ - prevY_;
    float heading = moveX != 0 || moveY != 0 ? std::atan2(moveX, -moveY) : 0;  // 0 up, clockwise
    for (int k = 0; k < count && particles_.size() < static_cast<size_t>(kMaxParticles); ++k) {
        Particle p{};
        // Spread over the way the emitter went since the last step, so a fast emitter leaves a line.
        float along = Uniform(0, 1);
        p.x = prevX_ + moveX * along;
        p.y = prevY_ + moveY * along;
        float angle = info_.direction + Uniform(-info_.spread / 2, info_.spread / 2);
        if (info_.relative) angle += heading;
        float speed = Uniform(info_.speedMin, info_.speedMax);
        p.vx = std::sin(angle) * speed;
        p.vy = -std::cos(angle) * speed;
        p.gravity = Uniform(info_.gravityMin, info_.gravityMax);
        p.radialAccel = Uniform(info_.radialAccelMin, info_.radialAccelMax);
        p.tangentialAccel = Uniform(info_.tangentialAccelMin, info_.tangentialAccelMax);
        p.life = Uniform(info_.particleLifeMin, info_.particleLifeMax);
        p.age = 0;
        p.size = VariedStart(info_.sizeStart, info_.sizeEnd, info_.sizeVariation);
        // The rate that reaches the end value just as life runs out: from 2 to 3 over 4 s is 0.25
        // per second. It needs a life above 0, which ParticleInfo_Parse enforces.
        p.sizeDelta = (info_.sizeEnd - p.size) / p.life;
        p.spin = VariedStart(info_.spinStart, info_.spinEnd, info_.spinVariation);
        p.spinDelta = (info_.spinEnd - p.spin) / p.life;
        p.angle = 0;
        const ParticleColor& from = info_.colorStart;
        const ParticleColor& to = info_.colorEnd;
        // Each channel draws its own amount, so variation can shift the hue as well as the
        // strength.
        p.color.r = VariedStart(from.r, to.r, info_.colorVariation);
        p.color.g = VariedStart(from.g, to.g, info_.colorVariation);
        p.color.b = VariedStart(from.b, to.b, info_.colorVariation);
        p.color.a = VariedStart(from.a, to.a, info_.alphaVariation);
        p.colorDelta = {(to.r - p.color.r) / p.life, (to.g - p.color.g) / p.life, (to.b - p.color.b) / p.life,
                        (to.a - p.color.a) / p.life};
        particles_.push_back(p);
    }
}

void ParticleSystem::Render(HgeService& hge) {
    if (!sprite_) return;
    sprite_->SetBlendMode(info_.blend);
    std::uint32_t colours[4];
    for (const auto& p : particles_) {
        for (int corner = 0; corner < 4; ++corner) colours[corner] = Modulate(p.color, sprite_->GetColor(corner));
        if (!(p.size > 0)) continue;
        float scale = p.size;
        sprite_->RenderEx(hge, p.x, p.y, p.angle, scale, scale, colours);
    }
}
