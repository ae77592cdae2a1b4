// A picture of all the media for looking at them together: every picture and font atlas over a
// checkerboard, and every sound and music loop as its waveform.
#pragma once

#include <string>
#include <vector>

#include "manifest.h"

namespace media {

void DrawContactSheet(const std::vector<Entry>& entries, const std::string& dataDir, const std::string& outPath);

}  // namespace media
