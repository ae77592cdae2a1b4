// A wait in milliseconds, stepped down by the frame delta once per frame. Step reports the end
// only in the call after the one in which the count reached 0, so a wait of n ms ends one frame
// after it has run out; a count set to 0 or less ends at the first call.
#pragma once

#include <cstdint>

class TCountdown {
public:
    explicit TCountdown(int ms) : left_(ms) {}

    void Set(int ms) { left_ = ms; }
    // True when the count is already 0 or less (nothing changes then); otherwise subtracts
    // g_frameDelta and answers false.
    bool Step();
    int Left() const { return left_; }

private:
    std::int32_t left_;
};
