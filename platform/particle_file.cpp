// Particle files are text, one setting per line:
//
//   # a comment (also after a value)
//   key = value value ...
//
// Values are separated by spaces or tabs. Each key may appear once; an unknown key, a missing or
// extra value, a value that is not a number or lies outside its range rejects the whole file, so
// a typo never loads as a quietly different effect. `emission` and `particle_life` are required,
// every other key has the default shown. At most 16384 bytes, lines of at most 200 characters.
//
//   key               values                 range and meaning
//   emission          n                      0..10000 particles per second
//   lifetime          s                      0..3600 seconds the emitter sends, -1 for ever (-1)
//   particle_life     min max                0 < min <= max <= 60 seconds each particle lives
//   direction         deg                    -360..360, 0 up, 90 right (0)
//   spread            deg                    0..360, the whole fan round the direction (0)
//   relative          0 | 1                  the direction turns with the emitter's movement (0)
//   speed             min max                -10000..10000 pixels per second (0 0)
//   gravity           min max                -10000..10000 pixels per second², down (0 0)
//   radial_accel      min max                -10000..10000, away from the emitter (0 0)
//   tangential_accel  min max                -10000..10000, clockwise round the emitter (0 0)
//   size              start end [variation]  0..100 times the sprite; variation 0..1 (1 1 0)
//   spin              start end [variation]  -100..100 radians per second; variation 0..1 (0 0 0)
//   color_start       r g b a                0..255 each (255 255 255 255)
//   color_end         r g b a                0..255 each (255 255 255 255)
//   color_variation   v                      0..1 (0)
//   alpha_variation   v                      0..1 (0)
//   blend             additive | alpha       colours add up, or cover what is below (additive)
//
// A variation v starts each particle up to v of the way from the start value toward the end value;
// the particle then reaches the end value at the end of its life. Every particle takes its own
// life, speed, gravity and accelerations evenly from between the two bounds.
#include "platform/particle_file.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kMaxAccel = 10000;

struct Setting {
    const char* key;
    int minValues, maxValues;  // a third value beyond two is a variation, 0..1
    float low, high;
    void (*apply)(ParticleInfo& info, const std::vector<float>& v);
};

ParticleColor Color(const std::vector<float>& v) { return {v[0] / 255, v[1] / 255, v[2] / 255, v[3] / 255}; }

const Setting kSettings[] = {
    {"emission", 1, 1, 0, 10000, [](ParticleInfo& i, const std::vector<float>& v) { i.emission = static_cast<int>(v[0]); }},
    {"lifetime", 1, 1, -1, 3600, [](ParticleInfo& i, const std::vector<float>& v) { i.lifetime = v[0]; }},
    {"particle_life", 2, 2, 0, 60,
     [](ParticleInfo& i, const std::vector<float>& v) {
         i.particleLifeMin = v[0];
         i.particleLifeMax = v[1];
     }},
    {"direction", 1, 1, -360, 360,
     [](ParticleInfo& i, const std::vector<float>& v) { i.direction = v[0] * kDegreesToRadians; }},
    {"spread", 1, 1, 0, 360, [](ParticleInfo& i, const std::vector<float>& v) { i.spread = v[0] * kDegreesToRadians; }},
    {"relative", 1, 1, 0, 1, [](ParticleInfo& i, const std::vector<float>& v) { i.relative = v[0] != 0; }},
    {"speed", 2, 2, -kMaxAccel, kMaxAccel,
     [](ParticleInfo& i, const std::vector<float>& v) {
         i.speedMin = v[0];
         i.speedMax = v[1];
     }},
    {"gravity", 2, 2, -kMaxAccel, kMaxAccel,
     [](ParticleInfo& i, const std::vector<float>& v) {
         i.gravityMin = v[0];
         i.gravityMax = v[1];
     }},
    {"radial_accel", 2, 2, -kMaxAccel, kMaxAccel,
     [](ParticleInfo& i, const std::vector<float>& v) {
         i.radialAccelMin = v[0];
         i.radialAccelMax = v[1];
     }},
    {"tangential_accel", 2, 2, -kMaxAccel, kMaxAccel,
     [](ParticleInfo& i, const std::vector<float>& v) {
         i.tangentialAccelMin = v[0];
         i.tangentialAccelMax = v[1];
     }},
    {"size", 2, 3, 0, 100,
     [](ParticleInfo& i, const std::vector<float>& v) {
         i.sizeStart = v[0];
         i.sizeEnd = v[1];
         i.sizeVariation = v.size() > 2 ? v[2] : 0;
     }},
    {"spin", 2, 3, -100, 100,
     [](ParticleInfo& i, const std::vector<float>& v) {
         i.spinStart = v[0];
         i.spinEnd = v[1];
         i.spinVariation = v.size() > 2 ? v[2] : 0;
     }},
    {"color_start", 4, 4, 0, 255, [](ParticleInfo& i, const std::vector<float>& v) { i.colorStart = Color(v); }},
    {"color_end", 4, 4, 0, 255, [](ParticleInfo& i, const std::vector<float>& v) { i.colorEnd = Color(v); }},
    {"color_variation", 1, 1, 0, 1, [](ParticleInfo& i, const std::vector<float>& v) { i.colorVariation = v[0]; }},
    {"alpha_variation", 1, 1, 0, 1, [](ParticleInfo& i, const std::vector<float>& v) { i.alphaVariation = v[0]; }},
};

constexpr const char* kBlendKey = "blend";
constexpr const char* kRequired[] = {"emission", "particle_life"};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Trim(const std::string& s) {
    size_t first = 0, last = s.size();
    while (first < last && IsBlank(s[first])) ++first;
    while (last > first && IsBlank(s[last - 1])) --last;
    return s.substr(first, last - first);
}

std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsBlank(s[i])) ++i;
        size_t start = i;
        while (i < s.size() && !IsBlank(s[i])) ++i;
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

bool ParseNumber(const std::string& word, float& out) {
    const char* first = word.data();
    const char* last = first + word.size();
    if (first != last && *first == '+') ++first;  // from_chars takes no plus sign
    auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && end == last && std::isfinite(out);
}

std::string AtLine(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

// The whole description must make sense, not each value alone.
bool CheckTogether(const ParticleInfo& info, std::string& error) {
    if (!(info.particleLifeMin > 0)) return error = "particle_life: the minimum must be above 0", false;
    auto ordered = [&](float low, float high, const char* key) {
        if (low <= high) return true;
        error = std::string(key) + ": the minimum is above the maximum";
        return false;
    };
    return ordered(info.particleLifeMin, info.particleLifeMax, "particle_life") &&
           ordered(info.speedMin, info.speedMax, "speed") && ordered(info.gravityMin, info.gravityMax, "gravity") &&
           ordered(info.radialAccelMin, info.radialAccelMax, "radial_accel") &&
           ordered(info.tangentialAccelMin, info.tangentialAccelMax, "tangential_accel");
}

}  // namespace

bool ParticleInfo_Parse(const std::string& text, ParticleInfo& info, std::string& error) {
    if (text.size() > static_cast<size_t>(kParticleFileLimit)) {
        error = "the file is larger than " + std::to_string(kParticleFileLimit) + " bytes";
        return false;
    }
    ParticleInfo result;
    std::set<std::string> seen;
    std::istringstream lines(text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(lines, raw)) {
        ++lineNumber;
        if (raw.size() > static_cast<size_t>(kParticleLineLimit))
            return error = AtLine(lineNumber, "longer than " + std::to_string(kParticleLineLimit) + " characters"),
                   false;
        if (raw.find('\0') != std::string::npos) return error = AtLine(lineNumber, "not text"), false;
        std::string line = Trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        size_t equals = line.find('=');
        if (equals == std::string::npos) return error = AtLine(lineNumber, "expected \"key = values\""), false;
        std::string key = Trim(line.substr(0, equals));
        std::vector<std::string> words = Words(line.substr(equals + 1));
        if (!seen.insert(key).second) return error = AtLine(lineNumber, "\"" + key + "\" is given twice"), false;

        if (key == kBlendKey) {
            if (words.size() != 1 || (words[0] != "additive" && words[0] != "alpha"))
                return error = AtLine(lineNumber, "blend is \"additive\" or \"alpha\""), false;
            result.blend = words[0] == "additive" ? (BLEND_COLORMUL | BLEND_ALPHAADD)
                                                  : (BLEND_COLORMUL | BLEND_ALPHABLEND);
            continue;
        }
        const Setting* setting = nullptr;
        for (const auto& s : kSettings)
            if (key == s.key) setting = &s;
        if (!setting) return error = AtLine(lineNumber, "unknown key \"" + key + "\""), false;
        int count = static_cast<int>(words.size());
        if (count < setting->minValues || count > setting->maxValues) {
            std::string wanted = std::to_string(setting->minValues);
            if (setting->maxValues != setting->minValues) wanted += " or " + std::to_string(setting->maxValues);
            return error = AtLine(lineNumber, key + " takes " + wanted + " values"), false;
        }
        std::vector<float> values;
        for (size_t i = 0; i < words.size(); ++i) {
            float v = 0;
            if (!ParseNumber(words[i], v))
                return error = AtLine(lineNumber, key + ": \"" + words[i] + "\" is not a number"), false;
            bool variation = i == 2 && setting->minValues == 2;
            float low = variation ? 0 : setting->low, high = variation ? 1 : setting->high;
            if (v < low || v > high) {
                std::ostringstream range;
                range << key << ": " << words[i] << " is outside " << low << ".." << high;
                return error = AtLine(lineNumber, range.str()), false;
            }
            values.push_back(v);
        }
        setting->apply(result, values);
    }
    for (const char* key : kRequired)
        if (!seen.count(key)) return error = std::string("\"") + key + "\" is missing", false;
    if (!CheckTogether(result, error)) return false;
    info = result;
    return true;
}

bool ParticleInfo_Load(const std::string& path, ParticleInfo& info, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "can't open " + path;
        return false;
    }
    // One byte beyond the limit is enough to know the file is too large.
    std::string text(static_cast<size_t>(kParticleFileLimit) + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (!ParticleInfo_Parse(text, info, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}
