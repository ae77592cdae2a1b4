// A particle emitter drawn with one sprite. The emitter sends particles while it runs (for the
// description's lifetime or for ever); each particle lives on by itself after a stop unless the
// stop kills it. With an update rate the system moves in fixed steps of 1 / rate seconds: an update
// whose time reaches one step takes exactly one step, whatever its length, and keeps the rest below
// a step. The sprite is borrowed: its owner keeps it alive while the system draws with it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/particle_file.h"

class HgeService;
class QuadSprite;

constexpr int kMaxParticles = 500;  // per system; emission beyond it waits for room

class ParticleSystem {
public:
    // rate: update steps per second, 0 for none (every update is one step of its own length).
    ParticleSystem(const ParticleInfo& info, QuadSprite* sprite, float rate);
    // nullptr with `error` when the file can't be read.
    static std::unique_ptr<ParticleSystem> FromFile(const std::string& path, QuadSprite* sprite, float rate,
                                                    std::string& error);

    // Starts emitting where the emitter is; particles still alive go on.
    void Fire();
    // Stops, puts the emitter at (x, y) without a trail from the old place, and fires.
    void FireAt(float x, float y);
    void Stop(bool killParticles);
    // Moves the emitter; while it runs, the particles of the next step come out along the way.
    // moveParticles takes every living particle along by the same distance.
    void MoveTo(float x, float y, bool moveParticles);
    // dt in seconds.
    void Update(float dt);
    // Each particle's colour is multiplied into the sprite's own corner colours; the sprite takes
    // the system's blend.
    void Render(HgeService& hge);

    int GetParticlesAlive() const { return static_cast<int>(particles_.size()); }
    bool IsRunning() const { return running_; }
    float GetAge() const { return age_; }  // seconds since the last fire
    float GetX() const { return x_; }
    float GetY() const { return y_; }
    int GetEmission() const { return info_.emission; }
    void SetEmission(int perSecond) { info_.emission = perSecond < 0 ? 0 : perSecond; }
    int GetBlend() const { return info_.blend; }
    void SetBlend(int blend) { info_.blend = blend; }
    const ParticleInfo& GetInfo() const { return info_; }
    float GetRate() const { return rate_; }
    QuadSprite* GetSprite() const { return sprite_; }
    void SetSprite(QuadSprite* sprite) { sprite_ = sprite; }

    // The generator every system draws from (tests make runs repeatable).
    static void SeedRandom(unsigned seed);

private:
    struct Particle {
        float x, y;
        float vx, vy;
        float gravity, radialAccel, tangentialAccel;
        float size, sizeDelta;
        float spin, spinDelta, angle;
        ParticleColor color, colorDelta;
        float age, life;
    };

    void Step(float dt);
    void Emit(float dt);

    ParticleInfo info_;
    QuadSprite* sprite_ = nullptr;
    float rate_ = 0;
    float residue_ = 0;          // time toward the next fixed step
    float emissionResidue_ = 0;  // a part of a particle owed to the next step
    bool running_ = false;
    float age_ = 0;
    float x_ = 0, y_ = 0;
    float prevX_ = 0, prevY_ = 0;  // the emitter at the previous step
    std::vector<Particle> particles_;
};
