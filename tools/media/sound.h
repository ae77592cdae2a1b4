// Sound effects and music loops, written as 44.1 kHz 16-bit stereo WAV.
#pragma once

#include <string>

#include "value.h"

namespace media {

void MakeSound(const Value& entry, const std::string& outPath);
void MakeMusic(const Value& entry, const std::string& outPath);

}  // namespace media
