// Sound synthesis shared by the sound effects and the music: oscillators, an envelope, a
// state-variable filter, a small stereo reverb and the WAV writer. Everything runs at 44.1 kHz
// in float stereo and is written as 16-bit PCM.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "value.h"

namespace media {

constexpr int kSampleRate = 44100;

struct Stereo {
    std::vector<float> left, right;
    explicit Stereo(size_t frames = 0) : left(frames, 0.f), right(frames, 0.f) {}
    size_t frames() const { return left.size(); }
    void Add(size_t i, float v, float pan);  // pan -1 left .. 1 right, equal power
};

// "A4" = 440 Hz; "C#5", "Eb3"; a number is taken as Hz.
double NoteFrequency(const std::string& name);
double FrequencyField(const Value& v, const std::string& key, double fallback);

enum class Wave { Sine, Triangle, Square, Saw, Noise };
Wave ParseWave(const std::string& name);

// Phase-accumulating oscillator; square and saw are band-limited (polyBLEP).
class Oscillator {
public:
    explicit Oscillator(Wave wave, unsigned seed = 1) : wave_(wave), noise_(seed * 747796405u + 2891336453u) {}
    float Next(double frequency, double duty = 0.5);

private:
    Wave wave_;
    double phase_ = 0;
    unsigned noise_;
};

// Attack, decay to sustain while held, then release from wherever the level is.
struct Envelope {
    double attack = 0.005, decay = 0.05, sustain = 1, release = 0.05, hold = 0.1;
    double Level(double t) const;
    double Length() const { return hold + release; }
};

// Zero-delay-feedback state-variable filter (lowpass, bandpass or highpass output).
class Filter {
public:
    enum class Mode { Low, Band, High };
    Filter(Mode mode, double q) : mode_(mode), q_(q) {}
    float Process(float x, double cutoff);
    static Mode ParseMode(const std::string& name);

private:
    Mode mode_;
    double q_;
    double s1_ = 0, s2_ = 0;
};

// Echo and reverb over the whole buffer. With `loop`, the tail wraps round to the start so the
// buffer repeats without a seam.
void Echo(Stereo& s, double delay, double feedback, double mix, bool loop);
void Reverb(Stereo& s, double size, double damp, double mix, bool loop);

// Scales the loudest sample to `peak` and fades the ends by a few milliseconds (not for loops).
void Normalise(Stereo& s, double peak, bool fadeEnds);

// Interleaved 16-bit PCM, left then right, as the WAV file holds it.
std::vector<int16_t> Quantise(const Stereo& s);

// Cuts the PCM after the last frame louder than `threshold` on either channel, keeping `margin`
// frames after it faded to nothing; never shortens it below `margin` frames.
void TrimQuietTail(std::vector<int16_t>& pcm, int threshold, size_t margin);

void WriteWav(const std::string& path, const std::vector<int16_t>& pcm);
void WriteWav(const std::string& path, const Stereo& s);

}  // namespace media
