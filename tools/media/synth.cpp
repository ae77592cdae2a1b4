/*
 * Makes sound samples and turns them into 16-bit stereo WAV files. Samples from Oscillator::Next,
 * optionally run through Filter::Process and scaled by Envelope::Level, are mixed into a Stereo
 * buffer with Stereo::Add. Echo, Reverb and Normalise then rewrite that buffer in place, Quantise
 * converts it to interleaved integers, TrimQuietTail shortens those, and WriteWav stores them.
 * Oscillator and Filter carry state between calls, so each voice needs its own pair, called once
 * per sample in time order; Envelope::Level depends only on the time it is given. Bad names and
 * failed writes are reported as MediaError.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace media {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Smooths a waveform's jump at the phase wrap to reduce aliasing. `t` is the phase from 0 to 1 and
// `dt` the phase step per sample. The correction is nonzero only within one step of the wrap: it
// rises from 0 to 1 just before it, then goes from -1 back to 0 after it. For dt = 0.01 and t =
// 0.005 it is 1 - 0.25 - 1 = -0.25.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Writes the low byte first whatever the host's byte order: 44100 in 4 bytes is 44 AC 00 00 in
// hex.
void PutLE(std::ofstream& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

// Adds to what is already there, so voices mix by repeated calls; frames past the end are dropped.
// Panning keeps the summed power constant: pan 0 gives both sides a gain of 1, and pan -1 gives
// the left about 1.414 and the right 0.
void Stereo::Add(size_t i, float v, float pan) {
    if (i >= left.size()) return;
    double a = (std::clamp(static_cast<double>(pan), -1.0, 1.0) + 1) * kPi / 4;
    left[i] += static_cast<float>(v * std::cos(a) * 1.41421356);
    right[i] += static_cast<float>(v * std::sin(a) * 1.41421356);
}

// Reads a letter in either case, an optional # or b, then an octave. A4 gives 12 * 5 + 9 = 69 and
// so 440 Hz. Octaves change at C, so Cb4 comes out as 59, the same as B3.
double NoteFrequency(const std::string& name) {
    static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2) throw MediaError("bad note \"" + name + "\"");
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') throw MediaError("bad note \"" + name + "\"");
    int semi = kSemis[letter - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++semi;
        ++i;
    } else if (name[i] == 'b') {
        --semi;
        ++i;
    }
    if (i >= name.size()) throw MediaError("bad note \"" + name + "\"");
    int octave = 0;
    try {
        size_t used = 0;
        octave = std::stoi(name.substr(i), &used);
        // Rejects text left after the octave, as in "A4x". The catch below turns this throw, and
        // those of stoi, into the one message that quotes the note.
        if (used != name.size() - i) throw MediaError("");
    } catch (...) {
        throw MediaError("bad note \"" + name + "\"");
    }
    int midi = 12 * (octave + 1) + semi;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Only a missing field takes the fallback. Numbers are returned as they are, so range checks
// belong to the caller.
double FrequencyField(const Value& v, const std::string& key, double fallback) {
    const Value& f = v.Get(key);
    if (f.IsNil()) return fallback;
    if (f.IsNumber()) return f.AsNumber();
    if (f.IsString()) return NoteFrequency(f.AsString());
    throw MediaError("field '" + key + "' must be a frequency or a note name");
}

Wave ParseWave(const std::string& name) {
    if (name == "sine") return Wave::Sine;
    if (name == "triangle") return Wave::Triangle;
    if (name == "square") return Wave::Square;
    if (name == "saw") return Wave::Saw;
    if (name == "noise") return Wave::Noise;
    throw MediaError("unknown wave \"" + name + "\"");
}

// Returns the sample at the current phase and then advances, so the first call sees the starting
// phase. The frequency may change on every call without a jump, because only the phase is kept.
float Oscillator::Next(double frequency, double duty) {
    double dt = frequency / kSampleRate;
    double out = 0;
    switch (wave_) {
        case Wave::Sine:
            out = std::sin(2 * kPi * phase_);
            break;
        case Wave::Triangle:
            out = 1 - 4 * std::fabs(phase_ - 0.5);
            break;
        case Wave::Saw:
            out = 2 * phase_ - 1 - PolyBlep(phase_, dt);
            break;
        case Wave::Square: {
            out = phase_ < duty ? 1 : -1;
            out += PolyBlep(phase_, dt);
            // Phase measured from the falling edge: with duty 0.25 it is 0 at phase 0.25. The
            // rising edge at phase 0 is corrected with a plus sign and this one with a minus,
            // since they jump in opposite directions.
            double t2 = std::fmod(phase_ + 1 - duty, 1.0);
            out -= PolyBlep(t2, dt);
            break;
        }
        case Wave::Noise:
            // Noise takes a new value on every call and ignores the frequency. The shift drops the
            // low 8 bits, and the division scales the rest to between -1 and just under 1.
            noise_ = noise_ * 1664525u + 1013904223u;
            out = (noise_ >> 8) / 8388608.0 - 1;
            break;
    }
    phase_ += dt;
    // Floor brings the phase back into 0 to 1 even when modulation makes the frequency negative or
    // a step longer than a cycle.
    phase_ -= std::floor(phase_);
    return static_cast<float>(out);
}

// `hold` is counted from the start and includes attack and decay. Release begins at the level
// reached by then: with attack 0.1 and hold 0.05 it falls from 0.5, not from 1. The fall is
// squared, so halfway through the release a quarter of that level is left. A zero attack or decay
// skips its branch and its division.
double Envelope::Level(double t) const {
    if (t < 0) return 0;
    auto held = [&](double at) {
        if (at < attack) return at / attack;
        double d = at - attack;
        if (d < decay) return 1 - (1 - sustain) * d / decay;
        return sustain;
    };
    if (t < hold) return held(t);
    double r = (t - hold) / std::max(release, 1e-4);
    if (r >= 1) return 0;
    double x = 1 - r;
    return held(hold) * x * x;
}

// A state-variable filter: `s1_` and `s2_` carry its memory, and the coefficients are recomputed
// for each sample so the cutoff can sweep. `q_` must not be 0.
float Filter::Process(float x, double cutoff) {
    // The tangent below grows without bound towards half the sample rate, so the cutoff stops at
    // 45% of it.
    cutoff = std::clamp(cutoff, 20.0, kSampleRate * 0.45);
    double g = std::tan(kPi * cutoff / kSampleRate);
    double k = 1 / q_;
    double a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
    double v3 = x - s2_;
    double v1 = a1 * s1_ + a2 * v3;
    double v2 = s2_ + a2 * s1_ + a3 * v3;
    s1_ = 2 * v1 - s1_;
    s2_ = 2 * v2 - s2_;
    switch (mode_) {
        case Mode::Low:
            return static_cast<float>(v2);
        case Mode::Band:
            return static_cast<float>(v1);
        case Mode::High:
            return static_cast<float>(x - k * v1 - v2);
    }
    return x;
}

Filter::Mode Filter::ParseMode(const std::string& name) {
    if (name == "lowpass") return Mode::Low;
    if (name == "bandpass") return Mode::Band;
    if (name == "highpass") return Mode::High;
    throw MediaError("filter must be lowpass, bandpass or highpass");
}

// Runs `step(index, keep)` over the buffer; round a loop it runs twice, keeping the second pass,
// so what rings past the end is heard at the start.
template <typename Step>
void RunPeriodic(size_t n, bool loop, Step step) {
    // With n = 4 and a loop, the step sees 0 1 2 3 twice and keeps only the second round; the
    // first fills the delay lines.
    size_t total = loop ? 2 * n : n;
    for (size_t i = 0; i < total; ++i) step(i % n, !loop || i >= n);
}

// The delay line is a ring of `d` samples, read before it is written, so each value returns `d`
// samples later. With feedback 0.35 and mix 0.4, a click of 1 repeats at 0.4, 0.14 and 0.049.
void Echo(Stereo& s, double delay, double feedback, double mix, bool loop) {
    size_t n = s.frames();
    size_t d = static_cast<size_t>(delay * kSampleRate);
    // A delay shorter than one sample leaves the buffer untouched and avoids a modulo by zero.
    if (d == 0 || n == 0) return;
    for (auto* ch : {&s.left, &s.right}) {
        std::vector<float> line(d, 0.f), wet(n, 0.f);
        size_t pos = 0;
        RunPeriodic(n, loop, [&](size_t i, bool keep) {
            float out = line[pos];
            line[pos] = (*ch)[i] + static_cast<float>(feedback) * out;
            pos = (pos + 1) % d;
            if (keep) wet[i] = out;
        });
        // Added only after the run, because a loop's second pass must read the same dry input as
        // the first.
        for (size_t i = 0; i < n; ++i) (*ch)[i] += static_cast<float>(mix) * wet[i];
    }
}

void Reverb(Stereo& s, double size, double damp, double mix, bool loop) {
    // Four damped combs and two allpasses per channel, the right one's delays a little longer.
    static const int kCombs[] = {1116, 1188, 1277, 1356};
    static const int kAllpasses[] = {556, 441};
    size_t n = s.frames();
    if (n == 0) return;
    // Ranges from 0.7 to 0.98. Staying below 1 makes the combs die away.
    double feedback = 0.7 + 0.28 * std::clamp(size, 0.0, 1.0);
    size_t spread = 0;
    struct Line {
        std::vector<float> buf;
        size_t pos = 0;
        float store = 0;
    };
    for (auto* ch : {&s.left, &s.right}) {
        std::vector<Line> combs, alls;
        for (int c : kCombs) combs.push_back({std::vector<float>(static_cast<size_t>(c) + spread, 0.f)});
        for (int a : kAllpasses) alls.push_back({std::vector<float>(static_cast<size_t>(a) + spread, 0.f)});
        std::vector<float> wet(n, 0.f);
        RunPeriodic(n, loop, [&](size_t i, bool keep) {
            float in = (*ch)[i] * 0.25f;
            float out = 0;
            for (Line& c : combs) {
                float y = c.buf[c.pos];
                // A low-pass inside the feedback path: higher `damp` makes treble fade faster than
                // bass, and 0 turns it off.
                c.store = static_cast<float>(y * (1 - damp) + c.store * damp);
                c.buf[c.pos] = in + static_cast<float>(c.store * feedback);
                c.pos = (c.pos + 1) % c.buf.size();
                out += y;
            }
            // The allpasses run in series on the combs' sum, spreading the echoes more densely.
            for (Line& a : alls) {
                float b = a.buf[a.pos];
                a.buf[a.pos] = out + b * 0.5f;
                a.pos = (a.pos + 1) % a.buf.size();
                out = b - out;
            }
            if (keep) wet[i] = out;
        });
        // `mix` is the wet signal's loudness relative to the dry one, whatever the comb gains.
        double dryPower = 0, wetPower = 0;
        for (size_t i = 0; i < n; ++i) {
            dryPower += (*ch)[i] * (*ch)[i];
            wetPower += wet[i] * wet[i];
        }
        // With mix 0.3 and a dry power 4 times the wet, the gain is 0.3 * 2 = 0.6. A silent wet
        // signal gets 0, which avoids dividing by zero.
        double k = wetPower > 0 ? mix * std::sqrt(dryPower / wetPower) : 0;
        for (size_t i = 0; i < n; ++i) (*ch)[i] = static_cast<float>((*ch)[i] + wet[i] * k);
        spread = 23;
    }
}

// One gain serves both channels, which preserves panning. Quiet input is raised as well as loud
// input lowered, and silence is left alone.
void Normalise(Stereo& s, double peak, bool fadeEnds) {
    float top = 0;
    for (size_t i = 0; i < s.frames(); ++i) top = std::max({top, std::fabs(s.left[i]), std::fabs(s.right[i])});
    if (top > 0) {
        float k = static_cast<float>(peak / top);
        for (size_t i = 0; i < s.frames(); ++i) {
            s.left[i] *= k;
            s.right[i] *= k;
        }
    }
    if (fadeEnds) {
        // About 2 ms, or 88 frames at 44.1 kHz, and at most half the buffer so the two fades don't
        // overlap.
        size_t fade = std::min<size_t>(s.frames() / 2, kSampleRate / 500);
        for (size_t i = 0; i < fade; ++i) {
            float g = static_cast<float>(i) / static_cast<float>(fade);
            s.left[i] *= g;
            s.right[i] *= g;
            s.left[s.frames() - 1 - i] *= g;
            s.right[s.frames() - 1 - i] *= g;
        }
    }
}

std::vector<int16_t> Quantise(const Stereo& s) {
    std::vector<int16_t> pcm;
    pcm.reserve(s.frames() * 2);
    // Clamping comes before the conversion so that an overshoot can't wrap round to the opposite
    // sign.
    auto put = [&](float v) { pcm.push_back(static_cast<int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767))); };
    for (size_t i = 0; i < s.frames(); ++i) {
        put(s.left[i]);
        put(s.right[i]);
    }
    return pcm;
}

// Works on interleaved pairs; a frame is loud if either channel exceeds the threshold. With no
// loud frame, `loud` stays 0 and at most `margin` frames remain.
void TrimQuietTail(std::vector<int16_t>& pcm, int threshold, size_t margin) {
    size_t frames = pcm.size() / 2, loud = 0;  // frames up to the last loud one
    for (size_t i = frames; i > 0; --i)
        if (std::abs(pcm[2 * i - 2]) > threshold || std::abs(pcm[2 * i - 1]) > threshold) {
            loud = i;
            break;
        }
    size_t keep = std::min(frames, loud + margin);
    // The kept frames are already quiet; the fade only keeps the cut from ending on a step.
    for (size_t i = loud; i < keep; ++i) {
        // For 4 kept frames the gains are 4/5, 3/5, 2/5 and 1/5.
        double g = static_cast<double>(keep - i) / static_cast<double>(keep - loud + 1);
        pcm[2 * i] = static_cast<int16_t>(std::lround(pcm[2 * i] * g));
        pcm[2 * i + 1] = static_cast<int16_t>(std::lround(pcm[2 * i + 1] * g));
    }
    pcm.resize(keep * 2);
}

void WriteWav(const std::string& path, const std::vector<int16_t>& pcm) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const uint32_t channels = 2, bits = 16;
    uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * bits / 8);
    out.write("RIFF", 4);
    // The size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk and 8 for
    // the data chunk's header, plus the samples.
    PutLE(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);  // PCM
    PutLE(out, channels, 2);
    PutLE(out, kSampleRate, 4);
    PutLE(out, kSampleRate * channels * bits / 8, 4);
    PutLE(out, channels * bits / 8, 2);
    PutLE(out, bits, 2);
    out.write("data", 4);
    PutLE(out, dataBytes, 4);
    std::vector<char> bytes;
    bytes.reserve(dataBytes);
    for (int16_t x : pcm) {
        uint16_t u = static_cast<uint16_t>(x);
        bytes.push_back(static_cast<char>(u & 0xff));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Stream errors persist, so this one check also catches a file that could not be opened.
    if (!out) throw MediaError("can't write " + path);
}

void WriteWav(const std::string& path, const Stereo& s) { WriteWav(path, Quantise(s)); }

}  // namespace media
