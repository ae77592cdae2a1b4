// A sound effect is a list of voices, each one oscillator with its envelope, pitch slide,
// vibrato and filter sweep, mixed and then given an echo or a reverb.
#include <algorithm>
#include <cmath>

#include "sound.h"
#include "synth.h"

namespace media {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxSeconds = 10;
// Effects are decoded into memory whole, so a tail that has died away below about -60 dBFS is
// cut off; 8 ms past the last louder frame are kept and faded out so the end never steps.
constexpr int kTailThreshold = 32;
constexpr size_t kTailMargin = kSampleRate * 8 / 1000;

struct Voice {
    Wave wave = Wave::Sine;
    double start = 0, freq = 440, to = 440, slide = 0;
    bool linear = false;
    Envelope env;
    double vol = 0.5, pan = 0, duty = 0.5;
    double vibrato = 0, vibratoRate = 6;
    double fmRatio = 0, fmIndex = 0, fmDecay = 0.3;
    bool hasFilter = false;
    Filter::Mode filterMode = Filter::Mode::Low;
    double cutoff = 2000, cutoffTo = 2000, q = 0.707;
    unsigned seed = 1;
};

Voice ReadVoice(const Value& v, unsigned seed) {
    Voice out;
    if (!v.IsTable() || !v[0].IsString()) throw MediaError("a voice starts with its wave name");
    out.wave = ParseWave(v[0].AsString());
    out.start = v.Num("start", 0);
    out.freq = FrequencyField(v, "freq", 440);
    out.to = FrequencyField(v, "to", out.freq);
    out.linear = v.Str("curve", "exp") == "linear";
    out.env.attack = std::max(1e-4, v.Num("attack", 0.004));
    out.env.decay = std::max(1e-4, v.Num("decay", 0.05));
    out.env.sustain = v.Num("sustain", 1);
    out.env.hold = v.Num("dur", 0.1);
    out.env.release = std::max(1e-4, v.Num("release", 0.05));
    out.slide = v.Num("slide", out.env.hold);
    out.vol = v.Num("vol", 0.5);
    out.pan = v.Num("pan", 0);
    out.duty = v.Num("duty", 0.5);
    out.vibrato = v.Num("vibrato", 0);
    out.vibratoRate = v.Num("vibrato_rate", 6);
    out.fmRatio = v.Num("fm_ratio", 0);
    out.fmIndex = v.Num("fm_index", 0);
    out.fmDecay = v.Num("fm_decay", 0.3);
    if (v.Has("filter")) {
        out.hasFilter = true;
        out.filterMode = Filter::ParseMode(v.Str("filter"));
        out.cutoff = FrequencyField(v, "cutoff", 2000);
        out.cutoffTo = FrequencyField(v, "cutoff_to", out.cutoff);
        out.q = std::max(0.3, v.Num("q", 0.707));
    }
    out.seed = static_cast<unsigned>(v.Int("seed", static_cast<int>(seed)));
    if (out.freq <= 0 || out.to <= 0) throw MediaError("frequencies must be above 0");
    if (out.start < 0 || out.start + out.env.Length() > kMaxSeconds) throw MediaError("a voice must lie within 10 seconds");
    return out;
}

void RenderVoice(const Voice& v, Stereo& out) {
    Oscillator osc(v.wave, v.seed);
    Filter filter(v.filterMode, v.q);
    size_t first = static_cast<size_t>(v.start * kSampleRate);
    size_t count = static_cast<size_t>(v.env.Length() * kSampleRate);
    double fmPhase = 0;
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double along = v.slide > 0 ? std::min(1.0, t / v.slide) : 1;
        double f = v.linear ? v.freq + (v.to - v.freq) * along : v.freq * std::pow(v.to / v.freq, along);
        if (v.vibrato > 0) f *= std::pow(2.0, v.vibrato / 12 * std::sin(2 * kPi * v.vibratoRate * t));
        if (v.fmRatio > 0) {
            // Frequency modulation: the modulator's depth fades, so bells brighten then mellow.
            double index = v.fmIndex * std::exp(-t / std::max(1e-3, v.fmDecay));
            fmPhase += v.fmRatio * f / kSampleRate;
            f *= 1 + index * std::sin(2 * kPi * fmPhase) * 0.5;
        }
        float s = osc.Next(f, v.duty);
        if (v.hasFilter) {
            double lenT = std::max(1e-3, v.env.Length());
            double c = v.cutoff * std::pow(v.cutoffTo / v.cutoff, std::min(1.0, t / lenT));
            s = filter.Process(s, c);
        }
        out.Add(first + i, static_cast<float>(s * v.env.Level(t) * v.vol), static_cast<float>(v.pan));
    }
}

}  // namespace

// { kind = "sound", voices = { { wave, freq, to, curve, slide, start, dur, attack, decay,
//   sustain, release, vol, pan, duty, vibrato, vibrato_rate, fm_ratio, fm_index, fm_decay,
//   filter, cutoff, cutoff_to, q, seed }, ... }, echo = { delay, feedback, mix },
//   reverb = { size, damp, mix }, peak = 0.8 }
void MakeSound(const Value& entry, const std::string& outPath) {
    const Value& voices = entry.Get("voices");
    if (!voices.IsTable() || voices.Size() == 0) throw MediaError("a sound needs a list of voices");
    std::vector<Voice> list;
    double length = 0;
    for (size_t i = 0; i < voices.Size(); ++i) {
        try {
            list.push_back(ReadVoice(voices[i], static_cast<unsigned>(i + 1)));
        } catch (const MediaError& e) {
            throw MediaError("voice " + std::to_string(i + 1) + ": " + e.what());
        }
        length = std::max(length, list.back().start + list.back().env.Length());
    }
    const Value& echo = entry.Get("echo");
    const Value& reverb = entry.Get("reverb");
    double tail = 0;
    if (echo.IsTable()) {
        double fb = std::clamp(echo.Num("feedback", 0.35), 0.0, 0.9);
        tail = std::max(tail, echo.Num("delay", 0.1) * (1 + std::log(0.02) / std::log(std::max(fb, 0.01))));
    }
    if (reverb.IsTable()) tail = std::max(tail, 0.4 + 1.2 * reverb.Num("size", 0.5));
    Stereo s(static_cast<size_t>((length + tail) * kSampleRate) + 1);
    for (const Voice& v : list) RenderVoice(v, s);
    if (echo.IsTable())
        Echo(s, echo.Num("delay", 0.1), std::clamp(echo.Num("feedback", 0.35), 0.0, 0.9), echo.Num("mix", 0.4), false);
    if (reverb.IsTable()) Reverb(s, reverb.Num("size", 0.5), reverb.Num("damp", 0.4), reverb.Num("mix", 0.3), false);
    Normalise(s, entry.Num("peak", 0.8), true);
    // Measured on the 16-bit samples, so the cut does not depend on how loud the mix was
    // before normalising.
    std::vector<int16_t> pcm = Quantise(s);
    TrimQuietTail(pcm, kTailThreshold, kTailMargin);
    WriteWav(outPath, pcm);
}

}  // namespace media
