/*
 * Writes the bonus level's record as five int32 values and reads them back in the same order, into
 * a local copy that reaches the caller only once every check has passed.
 */
#include "screens/bonus_save.h"

#include "play/visitor_common.h"
#include "shell/streams.h"

namespace {

constexpr SaveCheck kCheck("BONUS_GAME", "Load", "bonus level");
constexpr long long kMaxInt = 0x7fffffff;

}  // namespace

void BonusSave_Write(TBinaryWriter& out, const BonusSave& save) {
    Transfer(out, kBonusSaveMarker);
    for (const std::int32_t& value : {save.score, save.shown, save.left, save.start}) Transfer(out, value);
}

bool BonusSave_Read(TBinaryReader& in, BonusSave& save) {
    BonusSave read;
    std::int32_t marker = 0;
    Transfer(in, marker);
    for (std::int32_t* value : {&read.score, &read.shown, &read.left, &read.start}) Transfer(in, *value);
    if (in.Failed()) return kCheck.CutShort();
    // Order matters, as && stops at the first failure: start is known to be at least 1 before it
    // bounds left, and score at least 0 before it bounds shown. With start 10, a left of 11 is
    // refused.
    bool usable = kCheck.Within(in, "marker", marker, kBonusSaveMarker, kBonusSaveMarker) &&
                  kCheck.Within(in, "openings at the start", read.start, 1, kMaxInt) &&
                  kCheck.Within(in, "openings left", read.left, 0, read.start) &&
                  kCheck.Within(in, "score", read.score, 0, kMaxInt) &&
                  kCheck.Within(in, "shown score", read.shown, 0, read.score);
    if (usable) {
        // A record followed by more is not one this game wrote.
        std::uint8_t extra = 0;
        // Here a read that gets nothing is the good case and leaves usable true.
        if (in.Read(&extra, 1)) usable = kCheck.Reject(in, "bytes after the record", extra);
    }
    if (usable) save = read;
    return usable;
}
