// The bonus level's record in the saved game: the marker 1, then the score, the shown score, the
// openings left and the openings at the start, int32 each (20 bytes). The grid is not kept: a
// resumed bonus level deals a new one. A record is read whole and checked before anything of it
// is used.
#pragma once

#include <cstdint>

class TBinaryReader;
class TBinaryWriter;

constexpr std::int32_t kBonusSaveMarker = 1;
constexpr int kBonusSaveBytes = 20;

struct BonusSave {
    std::int32_t score = 0;
    std::int32_t shown = 0;
    std::int32_t left = 0;
    std::int32_t start = 0;
};

void BonusSave_Write(TBinaryWriter& out, const BonusSave& save);
// The marker and the four fields. False, with the reader failed and one log line, when the record
// is cut short, has another marker or more bytes after it, or its fields can't be true of a bonus
// game: start above 0, left within 0..start, both scores 0 or more and the shown score not above
// the score.
bool BonusSave_Read(TBinaryReader& in, BonusSave& save);
