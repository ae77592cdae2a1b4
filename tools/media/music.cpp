// Music loops: a step sequencer over a few synthesised instruments. Each track is a string of
// steps ("D4", "D4+F4+A4" for a chord, "-" to hold the previous note a step longer, "." for a
// rest, "x" for a drum hit; a trailing "!" accents, "~" softens; "|" marks bars and is skipped).
// A pattern shorter than the loop repeats. Tails ringing past the end wrap round to the start,
// so the file loops without a seam.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "sound.h"
#include "synth.h"

namespace media {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Times are in seconds from the start of the loop. freqs holds one pitch in hertz per chord note,
// or a single 0 for a drum hit.
struct Note {
    double start = 0, held = 0, velocity = 0.8;
    std::vector<double> freqs;
};

struct Instrument {
    std::string name;
    double tone = 0.5;     // brightness 0..1
    double release = -1;   // seconds; -1 for the instrument's own
    double decay = -1;     // ring time of plucked and struck sounds
    double detune = 8;     // cents, pads
};

// A linear congruential generator: the same seed gives the same sequence, so a track's timing and
// noise repeat from run to run. The low 8 bits are dropped because they repeat soonest; the other
// 24, divided by 2^24, give a value from 0 up to but not including 1.
class Rand {
public:
    explicit Rand(unsigned seed) : s_(seed * 2654435761u + 12345u) {}
    double Next() {
        s_ = s_ * 1664525u + 1013904223u;
        return (s_ >> 8) / 16777216.0;
    }
    double Signed() { return Next() * 2 - 1; }

private:
    unsigned s_;
};

// A negative value means "not set"; 0 counts as given and is kept.
double Or(double v, double fallback) { return v < 0 ? fallback : v; }

// Every instrument renders one note of one pitch, mono, at roughly the same loudness.
std::vector<float> RenderNote(const Instrument& in, double f, double held, double vel, unsigned seed) {
    const std::string& n = in.name;
    Rand rnd(seed);
    auto frames = [](double seconds) { return static_cast<size_t>(seconds * kSampleRate); };
    std::vector<float> out;
    if (n == "pluck") {
        // A plucked string (Karplus-Strong): a burst of filtered noise circulating in a delay
        // tuned to the pitch; the circulation's averaging makes high partials fade first.
        // Strings ring on over the next notes, as a harp's do, unless the track damps them.
        double ring = Or(in.decay, 2.2), rel = Or(in.release, 1.0);
        // The note lasts until its release ends, but no longer than one and a half ring times.
        // With the defaults, held 0.5 gives 1.5 s, while held 4 is cut from 5 s to 3.3 s.
        double len = std::min(held + rel, ring * 1.5);
        out.assign(frames(len) + 1, 0.f);
        // The averaging in the loop below adds half a sample of delay, so the period is shortened
        // by that half to keep the string in tune.
        double period = kSampleRate / f - 0.5;
        size_t p0 = static_cast<size_t>(period);
        double frac = period - static_cast<double>(p0);
        // Loss per trip round the delay, chosen so the level falls by 60 dB in 'ring' seconds. At
        // 440 Hz and 2.2 s there are 968 trips, so rho is about 0.9929 and 0.9929^968 is about
        // 0.001.
        double rho = std::pow(10.0, -3.0 / (f * ring));
        double lp = 0, bright = 0.25 + 0.7 * in.tone;
        for (size_t i = 0; i < out.size(); ++i) {
            double x = 0;
            // The string is excited for its first p0 + 1 samples; a higher tone opens the one-pole
            // filter and leaves the noise brighter.
            if (i <= p0) {
                double noise = rnd.Signed();
                lp += bright * (noise - lp);
                x = lp;
            }
            double fb = 0;
            // The delay is rarely a whole number of samples, so it is interpolated. For a pitch
            // period of 100 samples, period is 99.5, p0 99 and frac 0.5: d1 reads 99.5 samples
            // back, d2 100.5, and their mean lies exactly 100 back. The condition keeps i - p0 - 2
            // from going below zero.
            if (i > p0 + 1) {
                double a = out[i - p0], b = out[i - p0 - 1], c = out[i - p0 - 2];
                double d1 = a + (b - a) * frac, d2 = b + (c - b) * frac;
                fb = rho * 0.5 * (d1 + d2);
            }
            out[i] = static_cast<float>(x + fb);
        }
        // Applied in a second pass because out is also the string's delay line: shaping it inside
        // the loop would feed the envelope back into later samples.
        Envelope env;
        env.attack = 0.001, env.decay = 0.01, env.sustain = 1, env.hold = std::max(0.0, len - rel), env.release = rel;
        for (size_t i = 0; i < out.size(); ++i) out[i] *= static_cast<float>(env.Level(static_cast<double>(i) / kSampleRate) * 0.9);
    } else if (n == "bell" || n == "marimba") {
        bool bell = n == "bell";
        // Here the ring time is the time to fall to 1/e, not by 60 dB as for the pluck, so the
        // same 'decay' sounds much longer on a bell.
        double ring = Or(in.decay, bell ? 1.6 : 0.55);
        double len = std::max(held, 0.05) + ring * 2.5;
        out.assign(frames(len), 0.f);
        double ph = 0, mph = 0, p4 = 0, p10 = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            // The 1.5 ms rise avoids a click at the start of the note.
            double amp = std::exp(-t / ring) * std::min(1.0, t / 0.0015);
            double v;
            if (bell) {
                // A soft FM music-box tone: the modulator at three times the pitch fades quickly.
                double index = (0.8 + 1.6 * in.tone) * std::exp(-t / 0.25);
                mph += 3 * f / kSampleRate;
                ph += f / kSampleRate;
                v = std::sin(2 * kPi * ph + index * std::sin(2 * kPi * mph));
                v += 0.25 * std::sin(2 * kPi * ph * 2) * std::exp(-t / (ring * 0.5));
            } else {
                ph += f / kSampleRate;
                p4 += 4 * f / kSampleRate;
                // At 9.9 times the pitch this partial is slightly out of the harmonic series, and
                // it dies within a few hundredths of a second, which leaves the knock of a mallet.
                p10 += 9.9 * f / kSampleRate;
                v = std::sin(2 * kPi * ph) + 0.35 * in.tone * 2 * std::sin(2 * kPi * p4) * std::exp(-t / 0.1) +
                    0.12 * std::sin(2 * kPi * p10) * std::exp(-t / 0.025);
            }
            // The exponential never reaches zero, so a straight fade takes over. With held 0.5 and
            // ring 1.6 it runs from 2.1 s to 3.7 s, before the 4.5 s buffer ends, so the note
            // doesn't stop with a click.
            if (t > held + ring) amp *= std::max(0.0, 1 - (t - held - ring) / ring);
            out[i] = static_cast<float>(v * amp * 0.55);
        }
    } else if (n == "pad") {
        double rel = Or(in.release, 1.0);
        Envelope env;
        env.attack = 0.35, env.decay = 0.6, env.sustain = 0.8, env.hold = held, env.release = rel;
        out.assign(frames(env.Length()), 0.f);
        Oscillator a(Wave::Saw), b(Wave::Saw), sub(Wave::Triangle);
        Filter lpA(Filter::Mode::Low, 0.8), lpB(Filter::Mode::Low, 0.8);
        // Each saw moves by the full detune, one up and one down, so the default 8 cents puts them
        // 16 cents apart and they beat slowly against each other.
        double up = std::pow(2.0, in.detune / 1200), down = 1 / up;
        double cutoff = 300 + 2400 * in.tone;
        double lfo = rnd.Next() * 2 * kPi;
        for (size_t i = 0; i < out.size(); ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            // The cutoff drifts by a fifth either way once in four seconds: at tone 0.5 between
            // 1200 and 1800 Hz. The random starting phase keeps notes from sweeping in step. Two
            // filters in series make the slope steeper.
            double c = cutoff * (1 + 0.2 * std::sin(2 * kPi * 0.25 * t + lfo));
            double v = lpA.Process(lpB.Process(0.5f * (a.Next(f * up) + b.Next(f * down)), c), c);
            v += 0.3 * sub.Next(f / 2);
            out[i] = static_cast<float>(v * env.Level(t) * 0.5);
        }
    } else if (n == "bass") {
        Envelope env;
        env.attack = 0.004, env.decay = 0.3, env.sustain = 0.55, env.hold = held, env.release = Or(in.release, 0.12);
        out.assign(frames(env.Length()), 0.f);
        Oscillator tri(Wave::Triangle), sine(Wave::Sine);
        Filter lp(Filter::Mode::Low, 0.7);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            double v = 0.7 * tri.Next(f) + 0.5 * sine.Next(f);
            // tanh rounds the peaks off and so adds harmonics to the two plain waves; the low-pass
            // after it then sets how many of them are heard.
            v = lp.Process(static_cast<float>(std::tanh(v * 1.4)), 500 + 1500 * in.tone);
            out[i] = static_cast<float>(v * env.Level(t) * 0.75);
        }
    } else if (n == "flute") {
        Envelope env;
        env.attack = 0.07, env.decay = 0.2, env.sustain = 0.85, env.hold = held, env.release = Or(in.release, 0.16);
        out.assign(frames(env.Length()), 0.f);
        Oscillator noise(Wave::Noise, seed);
        Filter breath(Filter::Mode::Band, 2.5);
        double ph = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            // Vibrato is absent for the first 0.2 s and grows to its full 0.45 % by 0.5 s, so
            // short notes stay straight.
            double vib = std::min(1.0, std::max(0.0, (t - 0.2) / 0.3)) * 0.0045 * std::sin(2 * kPi * 5.2 * t);
            ph += f * (1 + vib) / kSampleRate;
            double v = std::sin(2 * kPi * ph) + 0.18 * in.tone * 2 * std::sin(4 * kPi * ph) + 0.06 * std::sin(6 * kPi * ph);
            v += 0.6 * breath.Process(noise.Next(0), f * 2);
            out[i] = static_cast<float>(v * env.Level(t) * 0.5);
        }
    } else if (n == "kick") {
        out.assign(frames(0.35), 0.f);
        double ph = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            // The pitch drops from 148 Hz towards 48 Hz. Phase is summed step by step because the
            // frequency changes; sin(2 * pi * f * t) would give the wrong pitch during the drop.
            // The drums ignore f and held.
            ph += (48 + 100 * std::exp(-t / 0.03)) / kSampleRate;
            out[i] = static_cast<float>(std::sin(2 * kPi * ph) * std::exp(-t / 0.12) * 0.9);
        }
    } else if (n == "hat" || n == "shaker") {
        bool hat = n == "hat";
        out.assign(frames(hat ? 0.12 : 0.16), 0.f);
        Oscillator noise(Wave::Noise, seed);
        Filter f1(hat ? Filter::Mode::High : Filter::Mode::Band, hat ? 0.8 : 1.2);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            // The hat starts at full level, while the shaker swells over 12 ms, which softens its
            // onset.
            double env = hat ? std::exp(-t / 0.03) : std::min(1.0, t / 0.012) * std::exp(-t / 0.045);
            out[i] = static_cast<float>(f1.Process(noise.Next(0), hat ? 7500 : 5200) * env * (hat ? 0.45 : 0.6));
        }
    } else if (n == "snare") {
        out.assign(frames(0.3), 0.f);
        Oscillator noise(Wave::Noise, seed);
        Filter bp(Filter::Mode::Band, 0.9);
        double ph = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            ph += 185.0 / kSampleRate;
            double v = bp.Process(noise.Next(0), 2200) * std::exp(-t / 0.07) * 0.8 + std::sin(2 * kPi * ph) * std::exp(-t / 0.04) * 0.4;
            out[i] = static_cast<float>(v * 0.6);
        }
    } else {
        // Reached only when a note is rendered, so a track made of rests alone doesn't report a
        // misspelt instrument.
        throw MediaError("unknown instrument \"" + n + "\"");
    }
    // Velocity scales the finished sound, so an accent changes loudness but not timbre.
    for (float& s : out) s *= static_cast<float>(vel);
    return out;
}

// Turns a track's text into notes for the whole loop, reading the pattern round and round. A
// pattern that doesn't divide the loop is cut at its end: 6 steps in a loop of 16 play twice and
// then stop after the fourth. Text with no steps gives no notes.
std::vector<Note> ParseSteps(const std::string& steps, double stepSeconds, size_t loopSteps, double swing) {
    std::vector<std::string> tokens;
    std::istringstream in(steps);
    for (std::string t; in >> t;)
        if (t != "|") tokens.push_back(t);
    if (tokens.empty()) return {};
    if (tokens.size() > loopSteps) throw MediaError("a track has more steps than the loop");
    std::vector<Note> notes;
    for (size_t step = 0; step < loopSteps; ++step) {
        std::string t = tokens[step % tokens.size()];
        // A hold in the pattern's first step has no note before it within the pattern, so it acts
        // as a rest instead of stretching the last note of the previous pass.
        bool restartsPattern = step % tokens.size() == 0;
        if (t == ".") continue;
        if (t == "-") {
            if (!notes.empty() && !restartsPattern) notes.back().held += stepSeconds;
            continue;
        }
        Note n;
        // Swing delays odd steps, counted from 0, by a fraction of a step and leaves 'held' alone.
        // With 0.25 s steps and swing 0.2, step 3 starts at 0.8 s rather than 0.75 s.
        n.start = step * stepSeconds + ((step % 2 == 1) ? swing * stepSeconds : 0);
        n.held = stepSeconds;
        n.velocity = 0.8;
        if (t.back() == '!') {
            n.velocity = 1.0;
            t.pop_back();
        } else if (t.back() == '~') {
            n.velocity = 0.55;
            t.pop_back();
        }
        if (t == "x" || t == "X") {
            // A capital X is a full-strength hit whatever mark followed it.
            if (t == "X") n.velocity = 1.0;
            n.freqs.push_back(0);
        } else {
            std::istringstream parts(t);
            for (std::string p; std::getline(parts, p, '+');) n.freqs.push_back(NoteFrequency(p));
        }
        notes.push_back(n);
    }
    return notes;
}

}  // namespace

// { kind = "music", bpm, bars = 8, beats = 4, steps = 2 (steps per beat), swing = 0,
//   tracks = { { instrument, notes = "...", vol = 0.5, pan = 0, steps?, tone?, release?,
//   decay?, detune? }, ... }, reverb = { size, damp, mix }, echo = { delay, feedback, mix },
//   peak = 0.85, seed = 1 }
void MakeMusic(const Value& entry, const std::string& outPath) {
    double bpm = entry.Num("bpm");
    int bars = entry.Int("bars", 8), beats = entry.Int("beats", 4);
    double defaultSteps = entry.Num("steps", 2);
    double swing = entry.Num("swing", 0);
    if (bpm < 30 || bpm > 240 || bars < 1 || beats < 1) throw MediaError("bpm 30..240, bars and beats above 0");
    // 8 bars of 4 beats at 120 bpm last 16 s. The length is fixed here, before any track is
    // rendered, since notes are wrapped to this number of frames.
    double loopSeconds = bars * beats * 60.0 / bpm;
    if (loopSeconds > 60) throw MediaError("a loop lasts at most 60 seconds");
    size_t loopFrames = static_cast<size_t>(std::lround(loopSeconds * kSampleRate));
    Stereo loop(loopFrames);
    const Value& tracks = entry.Get("tracks");
    if (!tracks.IsTable() || tracks.Size() == 0) throw MediaError("music needs a list of tracks");
    unsigned seed = static_cast<unsigned>(entry.Int("seed", 1));
    for (size_t ti = 0; ti < tracks.Size(); ++ti) {
        const Value& tr = tracks[ti];
        try {
            if (!tr.IsTable() || !tr[0].IsString()) throw MediaError("a track starts with its instrument");
            Instrument inst;
            inst.name = tr[0].AsString();
            inst.tone = tr.Num("tone", inst.tone);
            inst.release = tr.Num("release", inst.release);
            inst.decay = tr.Num("decay", inst.decay);
            inst.detune = tr.Num("detune", inst.detune);
            double steps = tr.Num("steps", defaultSteps);
            double vol = tr.Num("vol", 0.5), pan = tr.Num("pan", 0);
            // At 120 bpm with 2 steps per beat a step lasts 0.25 s, and 8 bars of 4 beats hold 64
            // steps. A track with its own 'steps' divides the same loop more or less finely.
            double stepSeconds = 60.0 / bpm / steps;
            size_t loopSteps = static_cast<size_t>(std::lround(bars * beats * steps));
            std::vector<Note> notes = ParseSteps(tr.Str("notes"), stepSeconds, loopSteps, swing);
            // Each track has its own sequence, and each note takes two values from it, timing
            // first and then velocity. An extra draw would shift the looseness of the notes after
            // it.
            Rand human(seed * 31 + static_cast<unsigned>(ti));
            for (size_t ni = 0; ni < notes.size(); ++ni) {
                const Note& note = notes[ni];
                // A few milliseconds of looseness keep the sequencer from sounding mechanical.
                double start = std::max(0.0, note.start + human.Signed() * 0.004);
                double vel = note.velocity * (1 + 0.08 * human.Signed());
                for (size_t k = 0; k < note.freqs.size(); ++k) {
                    // Drum hits carry frequency 0, which would divide by zero in the pluck; a
                    // pitched instrument given "x" sounds at 100 Hz.
                    double f = note.freqs[k] > 0 ? note.freqs[k] : 100;
                    // Dividing by the square root of the note count keeps a chord about as loud as
                    // a single note: three notes play at 0.58 each. Each rendered note gets a seed
                    // of its own, so the plucked strings of a chord don't share one burst of
                    // noise.
                    std::vector<float> sound = RenderNote(inst, f, note.held, vel / std::sqrt(static_cast<double>(note.freqs.size())),
                                                          seed + static_cast<unsigned>(ni * 7 + k + ti * 1000));
                    // The start was kept at or above 0 because a negative value can't be converted
                    // to size_t.
                    size_t at = static_cast<size_t>(start * kSampleRate);
                    // Chord notes spread a little across the stereo field.
                    double p = pan + (note.freqs.size() > 1 ? 0.25 * (k / (note.freqs.size() - 1.0) - 0.5) : 0);
                    // The modulo carries a tail past the end back to the start; a sound longer
                    // than the loop goes round again and adds to itself.
                    for (size_t i = 0; i < sound.size(); ++i)
                        loop.Add((at + i) % loopFrames, static_cast<float>(sound[i] * vol), static_cast<float>(p));
                }
            }
            tr.CheckAllUsed("track " + std::to_string(ti + 1));
        } catch (const MediaError& e) {
            throw MediaError("track " + std::to_string(ti + 1) + ": " + e.what());
        }
    }
    const Value& echo = entry.Get("echo");
    if (echo.IsTable())
        Echo(loop, echo.Num("delay", 60.0 / bpm * 0.75), std::clamp(echo.Num("feedback", 0.3), 0.0, 0.9), echo.Num("mix", 0.25), true);
    const Value& reverb = entry.Get("reverb");
    // Runs after the echo, so the repeats are reverberated too.
    if (reverb.IsTable()) Reverb(loop, reverb.Num("size", 0.6), reverb.Num("damp", 0.4), reverb.Num("mix", 0.3), true);
    // Comes last, because tracks and effects are summed without a limit and only the finished mix
    // shows its true peak.
    Normalise(loop, entry.Num("peak", 0.85), false);
    WriteWav(outPath, loop);
}

}  // namespace media
