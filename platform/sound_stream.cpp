/*
 * Finds the samples inside a WAV file from its first bytes, tells whether they match the output's
 * format, and hands them out piece by piece from a source. SoundCursor works on a plain byte
 * range: Start sets it, and each Fill continues where the last one ended.
 */
#include "platform/sound_stream.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint16_t kIntegerPcm = 1;
constexpr std::uint32_t kChunkHeader = 8;
constexpr std::uint32_t kFormatFields = 16;  // the PCM part of a format chunk

// Low byte first: 0x44 0xAC gives 0xAC44, or 44100.
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t Le32(const std::uint8_t* p) { return Le16(p) | static_cast<std::uint32_t>(Le16(p + 2)) << 16; }
bool IsTag(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

}  // namespace

std::optional<WavLayout> ParseWavHead(std::span<const std::uint8_t> head, std::uint64_t fileSize) {
    if (head.size() < 12 || !IsTag(head.data(), "RIFF") || !IsTag(head.data() + 8, "WAVE")) return std::nullopt;
    // The mixer's reader takes a zero RIFF size for unknown and otherwise looks no further.
    std::uint32_t riffSize = Le32(head.data() + 4);
    // The sum is 64-bit, so a RIFF size near the 32-bit limit does not wrap.
    std::uint64_t end = riffSize ? std::min<std::uint64_t>(fileSize, kChunkHeader + std::uint64_t{riffSize}) : fileSize;
    WavLayout layout;
    bool haveFormat = false;
    std::uint64_t at = 12;
    while (at + kChunkHeader <= head.size()) {
        const std::uint8_t* chunk = head.data() + at;
        std::uint32_t size = Le32(chunk + 4);
        std::uint64_t body = at + kChunkHeader;
        if (IsTag(chunk, "data")) {
            // A format after the samples would need reading past them; such files are rare and
            // the mixer's reader copes.
            if (!haveFormat || body + size > end) return std::nullopt;
            layout.dataOffset = body;
            layout.dataBytes = size;
            return layout;
        }
        if (IsTag(chunk, "fmt ")) {
            if (size < kFormatFields || body + kFormatFields > head.size()) return std::nullopt;
            const std::uint8_t* f = chunk + kChunkHeader;
            layout.format = Le16(f);
            layout.channels = Le16(f + 2);
            layout.rate = Le32(f + 4);
            layout.blockAlign = Le16(f + 12);
            layout.bitsPerSample = Le16(f + 14);
            haveFormat = true;
        }
        // A format chunk with its body at 20 and size 16 leads to 36; size 17 leads to 38.
        at = body + size + (size & 1);  // chunks are padded to an even size
    }
    return std::nullopt;
}

bool PlaysUnconverted(const WavLayout& layout, std::uint32_t rate, std::uint16_t channels) {
    constexpr std::uint16_t kBits = 16;
    return layout.format == kIntegerPcm && layout.bitsPerSample == kBits && layout.channels == channels &&
           layout.rate == rate && layout.blockAlign == channels * (kBits / 8) && layout.blockAlign != 0 &&
           layout.dataBytes % layout.blockAlign == 0;
}

// The source is kept by address, so it must outlive the cursor's use of it.
void SoundCursor::Start(const SoundSource& source, std::uint64_t offset, std::uint32_t bytes, bool loop) {
    source_ = &source;
    offset_ = offset;
    bytes_ = bytes;
    position_ = 0;
    loop_ = loop;
    finished_.store(false);
}

void SoundCursor::Fill(std::uint8_t* out, std::size_t len) {
    while (len > 0) {
        if (position_ >= bytes_) {
            if (!loop_ || bytes_ == 0) {
                std::memset(out, 0, len);
                break;
            }
            // Looping over 1000 bytes from position 900, a request for 300 takes 100 bytes, then
            // 200 from the start.
            position_ = 0;
        }
        std::size_t want = std::min<std::size_t>(len, bytes_ - position_);
        std::size_t got = source_ ? std::min(source_->ReadAt(offset_ + position_, out, want), want) : 0;
        std::memset(out + got, 0, want - got);
        // Advances by the amount wanted, not the amount read: a short read becomes zeros and
        // playback keeps its timing.
        position_ += static_cast<std::uint32_t>(want);
        out += want;
        len -= want;
    }
    // Set by the same call that delivers the last bytes, even when they fill the buffer exactly.
    if (!loop_ && position_ >= bytes_) finished_.store(true);
}
