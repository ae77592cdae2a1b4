// A particle file as the engine meets it: read from its file, and when it loads, an emitter made
// from it fired, moved about, stopped and drawn for three seconds of fixed steps, so a description
// the reader lets through but the emitter can't live with (an overflow, a particle count without
// bound) shows up as well as one that breaks the reader.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/particle_system.h"
#include "platform/quad_sprite.h"
#include "platform/recording_hge.h"
#include "tests/fuzz/fuzz_home.h"

namespace {

constexpr float kRate = 50;  // the engine's source systems step at their own fixed rate
constexpr int kFrames = 180;
constexpr float kFrameSeconds = 1.0f / 60;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Home();
    ParticleSystem::SeedRandom(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::Home() + "/input.psi";
    fuzz::WriteFile(path, data, size);
    QuadSprite sprite(1, 64, 64, 0, 0, 16, 16);
    std::string error;
    auto system = ParticleSystem::FromFile(path, &sprite, kRate, error);
    if (!system) return 0;
    RecordingHge hge;
    system->FireAt(400, 300);
    for (int frame = 0; frame < kFrames; ++frame) {
        if (frame % 30 == 0) system->MoveTo(static_cast<float>(100 + 5 * frame), 300, frame % 60 == 0);
        if (frame == kFrames / 2) system->Stop(false);
        if (frame == kFrames / 2 + 20) system->Fire();
        system->Update(kFrameSeconds);
        if (system->GetParticlesAlive() > kMaxParticles) std::abort();
        if (frame % 10 == 0) {
            system->Render(hge);
            hge.quads.clear();
        }
    }
    return 0;
}
