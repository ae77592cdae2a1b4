// The description of a particle system and its text file. A description says how an emitter
// sends out particles and how each particle moves, grows, turns and changes colour over its life;
// the file format is written up at the top of particle_file.cpp.
#pragma once

#include <string>

#include "platform/hge_service.h"

struct ParticleColor {
    float r = 1, g = 1, b = 1, a = 1;  // 0..1
};

struct ParticleInfo {
    int emission = 0;               // particles per second
    float lifetime = -1;            // seconds the emitter sends; below 0 for ever
    float particleLifeMin = 1, particleLifeMax = 1;  // seconds
    float direction = 0;            // radians, 0 up, clockwise
    float spread = 0;               // radians, the whole fan centred on the direction
    bool relative = false;          // the direction turns with the emitter's own movement
    float speedMin = 0, speedMax = 0;                // pixels per second
    float gravityMin = 0, gravityMax = 0;            // pixels per second², downwards
    float radialAccelMin = 0, radialAccelMax = 0;    // away from the emitter
    float tangentialAccelMin = 0, tangentialAccelMax = 0;  // clockwise round the emitter
    float sizeStart = 1, sizeEnd = 1, sizeVariation = 0;   // scales of the sprite
    float spinStart = 0, spinEnd = 0, spinVariation = 0;   // radians per second
    ParticleColor colorStart, colorEnd;
    float colorVariation = 0, alphaVariation = 0;
    int blend = BLEND_COLORMUL | BLEND_ALPHAADD;
};

constexpr int kParticleFileLimit = 16384;  // bytes
constexpr int kParticleLineLimit = 200;    // characters

// Reads a description from text; false with `error` ("line 3: ..." where a line is at fault).
bool ParticleInfo_Parse(const std::string& text, ParticleInfo& info, std::string& error);
bool ParticleInfo_Load(const std::string& path, ParticleInfo& info, std::string& error);
