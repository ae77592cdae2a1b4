// Playing a long WAV straight from its file instead of holding it decoded: where the file's
// samples lie, and each playback's place in them. Nothing here touches the mixer; the SDL backend
// feeds a playback's bytes to its channel from the audio thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

struct WavLayout {
    std::uint16_t format = 0;  // 1 = integer PCM
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t blockAlign = 0;  // bytes per frame
    std::uint16_t bitsPerSample = 0;
    std::uint64_t dataOffset = 0;  // of the first sample byte
    std::uint32_t dataBytes = 0;
};

// The layout of a WAV file from its first bytes and its size. Nothing unless a format chunk comes
// before the first data chunk and the whole of that data chunk is in the file (and inside the
// RIFF size, when that is given): anything less plain is left to the mixer's own reader.
std::optional<WavLayout> ParseWavHead(std::span<const std::uint8_t> head, std::uint64_t fileSize);

// Whether the samples are exactly what an output of 16-bit frames at `rate` with `channels`
// plays, whole frames only, so they can go to it without conversion.
bool PlaysUnconverted(const WavLayout& layout, std::uint32_t rate, std::uint16_t channels);

// Where a stream's bytes come from. A read may come up short (end of file, a failing disk); it is
// called from the audio thread, so it must neither block for long nor allocate.
class SoundSource {
public:
    virtual std::size_t ReadAt(std::uint64_t offset, void* into, std::size_t bytes) const = 0;

protected:
    ~SoundSource() = default;
};

// One playback's place in a stretch of a source.
class SoundCursor {
public:
    // From the first byte. Only while no Fill can run.
    void Start(const SoundSource& source, std::uint64_t offset, std::uint32_t bytes, bool loop);
    // The next `len` bytes, wrapping to the first when looping. Past the end, and wherever a read
    // comes up short, it writes silence; either way the place moves on by `len`, so a playback
    // lasts as long as its data whatever the disk does.
    void Fill(std::uint8_t* out, std::size_t len);
    // Set by the Fill that hands out the last byte of a playback that doesn't loop, or by Finish.
    bool Finished() const { return finished_.load(); }
    void Finish() { finished_.store(true); }

private:
    const SoundSource* source_ = nullptr;
    std::uint64_t offset_ = 0;
    std::uint32_t bytes_ = 0;
    std::uint32_t position_ = 0;
    bool loop_ = false;
    std::atomic<bool> finished_{true};  // read by the main thread while the audio thread fills
};
