// The media generator as the build runs it: what it remakes, what it removes, how frames are
// laid out, where sounds end, and how it refuses a broken manifest.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string Generator() {
    std::string exe = GLIMMER_EXE;
    return exe.substr(0, exe.rfind('/')) + "/glimmer_media";
}

struct Result {
    int code = -1;
    std::string output;
};

class MediaGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* home = std::getenv("GLIMMER_TEST_HOME");
        dir_ = std::string(home ? home : "/tmp") + "/gen-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_EQ(std::system(("rm -rf '" + dir_ + "' && mkdir -p '" + dir_ + "/data'").c_str()), 0);
    }

    void Manifest(const std::string& text) { std::ofstream(dir_ + "/media.lua") << text; }

    Result Run() {
        Result r;
        std::string cmd = "'" + Generator() + "' '" + dir_ + "/media.lua' '" + dir_ + "/data' '" + dir_ + "/work' -j 2 2>&1";
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return r;
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) r.output += buf;
        int status = ::pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }

    std::string Out(const std::string& file) const { return dir_ + "/data/" + file; }
    bool Exists(const std::string& file) const { return std::ifstream(Out(file)).good(); }

    std::string dir_;
};

std::string TwoEntries(const std::string& colour) {
    return "MEDIA = {\n"
           "  { kind = \"picture\", name = \"dot\", w = 8, h = 8, layers = { { \"fill\", color = \"" + colour + "\" } } },\n"
           "  { kind = \"sound\", name = \"beep\", voices = { { \"sine\", freq = 880, dur = 0.02 } } },\n"
           "}\n";
}

TEST_F(MediaGeneratorTest, RemakesOnlyChangedOrMissingEntries) {
    Manifest(TwoEntries("#ff0000"));
    Result first = Run();
    ASSERT_EQ(first.code, 0) << first.output;
    EXPECT_NE(first.output.find("2 of 2 entries made"), std::string::npos) << first.output;
    EXPECT_TRUE(Exists("media/dot.png"));
    EXPECT_TRUE(Exists("media/sounds/beep.wav"));
    EXPECT_TRUE(Exists("media/index.lua"));
    EXPECT_TRUE(Exists("media/fonts.lua"));

    Result again = Run();
    EXPECT_NE(again.output.find("0 of 2 entries made"), std::string::npos) << again.output;

    Manifest(TwoEntries("#00ff00"));
    Result changed = Run();
    EXPECT_NE(changed.output.find("1 of 2 entries made"), std::string::npos) << changed.output;

    std::remove(Out("media/sounds/beep.wav").c_str());
    Result deleted = Run();
    EXPECT_NE(deleted.output.find("1 of 2 entries made"), std::string::npos) << deleted.output;
    EXPECT_TRUE(Exists("media/sounds/beep.wav"));
}

TEST_F(MediaGeneratorTest, RemovesTheOutputOfADroppedEntry) {
    Manifest(TwoEntries("#ff0000"));
    ASSERT_EQ(Run().code, 0);
    Manifest(R"(MEDIA = { { kind = "picture", name = "dot", w = 8, h = 8, layers = { { "fill" } } } })");
    Result r = Run();
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(Exists("media/dot.png"));
    EXPECT_FALSE(Exists("media/sounds/beep.wav"));
}

// Frames go left to right, `cols` to a row, each drawn only inside its own cell.
TEST_F(MediaGeneratorTest, SheetFramesFillTheirOwnCells) {
    Manifest(R"(MEDIA = { { kind = "picture", name = "sheet", w = 10, h = 6, cols = 2, frames = {
      { { "fill", color = "#ff0000" } },
      { { "fill", color = "#00ff00" }, { "glow", color = "#ffffff", size = 8 } },
      { { "fill", color = "#0000ff" } },
    } } })");
    Result r = Run();
    ASSERT_EQ(r.code, 0) << r.output;
    SDL_Surface* s = IMG_Load(Out("media/sheet.png").c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->w, 20);
    EXPECT_EQ(c->h, 12);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = static_cast<const uint8_t*>(c->pixels) + y * c->pitch + x * 4;
        return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    };
    EXPECT_EQ(pixel(1, 1), 0xff0000ffu);    // frame 1, top left
    EXPECT_EQ(pixel(9, 5), 0xff0000ffu);    // frame 1's last pixel: the glow next door stays out
    EXPECT_EQ(pixel(1, 7), 0x0000ffffu);    // frame 3, second row
    EXPECT_EQ(pixel(15, 7) & 0xffu, 0u);    // the fourth cell is empty
    EXPECT_NE(pixel(15, 3), pixel(12, 0));  // frame 2 has its glow at the centre
    SDL_FreeSurface(c);
}

TEST_F(MediaGeneratorTest, TextIsDrawnWithItsInkCentredWhereTheLayerSays) {
    Manifest(R"(MEDIA = { { kind = "picture", name = "label", w = 60, h = 20, layers = {
      { "text", text = "x2", size = 14, fill = "#ff0000", cx = 0.25 },
    } } })");
    Result r = Run();
    ASSERT_EQ(r.code, 0) << r.output;
    SDL_Surface* s = IMG_Load(Out("media/label.png").c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    ASSERT_NE(c, nullptr);
    int left = c->w, right = -1, top = c->h, bottom = -1;
    for (int y = 0; y < c->h; ++y)
        for (int x = 0; x < c->w; ++x) {
            const uint8_t* p = static_cast<const uint8_t*>(c->pixels) + y * c->pitch + x * 4;
            if (p[3] < 128) continue;
            EXPECT_GT(p[0], 200) << "red ink";
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    SDL_FreeSurface(c);
    ASSERT_GE(right, 0) << "some ink";
    EXPECT_NEAR((left + right) / 2.0, 15, 1.5);
    EXPECT_NEAR((top + bottom) / 2.0, 10, 1.5);
    EXPECT_GT(right - left, 8) << "two glyphs";
}

// The interleaved stereo samples of a WAV the generator wrote: a 44-byte header, then the data.
std::vector<int16_t> Samples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> pcm;
    if (bytes.size() < 44 || bytes.compare(36, 4, "data") != 0) return pcm;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2)
        pcm.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    return pcm;
}

// Frames up to and including the last one louder than `level` on either channel.
size_t AudibleFrames(const std::vector<int16_t>& pcm, int level) {
    for (size_t i = pcm.size() / 2; i > 0; --i)
        if (std::abs(pcm[2 * i - 2]) > level || std::abs(pcm[2 * i - 1]) > level) return i;
    return 0;
}

// Effects are held in memory decoded, so the tail an echo or reverb leaves below about -60 dBFS
// goes, with a few milliseconds faded out after it. A music loop's length is its period, so a
// silent last bar stays.
TEST_F(MediaGeneratorTest, EffectsStopSoonAfterTheirLastAudibleFrameWhileLoopsKeepTheirLength) {
    constexpr int kAudible = 32;  // 16-bit steps, about -60 dBFS
    struct Case {
        const char* name;
        const char* sound;
        double minSeconds;  // what must survive the cut
    } cases[] = {
        // All on the right: a cut that looked only at the left would leave nothing.
        {"reverb", R"({ "sine", freq = 660, dur = 0.1, release = 0.05, pan = 1 } }, reverb = { size = 0.5, mix = 0.3 })", 0.15},
        // Quiet before normalising: the cut must not depend on the level the voices were mixed at.
        {"quiet", R"({ "sine", freq = 440, dur = 0.05, release = 0.5, vol = 0.005 } })", 0.5},
        {"silent", R"({ "sine", dur = 0.5, vol = 0 } })", 0},
    };
    std::string manifest = "MEDIA = {\n"
                           "  { kind = \"music\", name = \"loop\", bpm = 120, bars = 1, tracks = { { \"kick\", notes = \"x . . . . . . .\" } } },\n";
    for (const Case& c : cases) manifest += std::string("  { kind = \"sound\", name = \"") + c.name + "\", voices = { " + c.sound + " },\n";
    Manifest(manifest + "}\n");
    Result r = Run();
    ASSERT_EQ(r.code, 0) << r.output;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> pcm = Samples(Out(std::string("media/sounds/") + c.name + ".wav"));
        ASSERT_FALSE(pcm.empty());
        size_t frames = pcm.size() / 2, audible = AudibleFrames(pcm, kAudible);
        EXPECT_GE(audible, static_cast<size_t>(c.minSeconds * 44100));
        // 5 to 10 ms after the last audible frame; an all-silent sound is that long too.
        EXPECT_GE(frames - audible, 44100u * 5 / 1000);
        EXPECT_LE(frames - audible, 44100u * 10 / 1000);
        EXPECT_LE(std::abs(pcm[pcm.size() - 2]), 1) << "faded out, not cut on a step";
        EXPECT_LE(std::abs(pcm[pcm.size() - 1]), 1) << "faded out, not cut on a step";
    }

    std::vector<int16_t> loop = Samples(Out("media/music/loop.wav"));
    EXPECT_EQ(loop.size() / 2, 88200u) << "one bar of four beats at 120 bpm";
    EXPECT_LT(AudibleFrames(loop, 2), 44100u) << "the kick is over well before the loop ends";
}

TEST_F(MediaGeneratorTest, RefusesABrokenManifest) {
    struct Case {
        const char* manifest;
        const char* message;
    } cases[] = {
        {R"(MEDIA = { { kind = "picture", name = "a", w = 8, h = 8, layers = { { "fill", colr = "#fff" } } } })",
         "unknown field 'colr'"},
        {R"(MEDIA = { { kind = "picture", name = "a", w = 8, h = 8, layers = { { "paint" } } } })", "unknown recipe \"paint\""},
        {R"(MEDIA = { { kind = "picture", name = "a", w = 8, h = 8, layers = { { "fill", color = "#12" } } } })",
         "bad colour \"#12\""},
        {R"(MEDIA = { { kind = "picture", name = "a", w = 0, h = 8, layers = {} } })", "w and h above 0"},
        {R"(MEDIA = { { kind = "movie", name = "a" } })", "unknown kind \"movie\""},
        {R"(MEDIA = { { kind = "sound", name = "Bad Name", voices = {} } })", "must be lower-case"},
        {R"(MEDIA = { { kind = "sound", name = "a", voices = { { "sine", freq = "H4" } } } })", "bad note \"H4\""},
        {R"(MEDIA = { { kind = "music", name = "a", bpm = 100, bars = 1, tracks = { { "kazoo", notes = "C4" } } } })",
         "unknown instrument \"kazoo\""},
        {R"(MEDIA = { { kind = "font", name = "a", face = "NoSuchFace.ttf" } })", "can't open font"},
        {R"(MEDIA = { { kind = "picture", name = "a", w = 8, h = 8, layers = { { "text", text = "1", face = "NoSuchFace.ttf" } } } })",
         "can't open font"},
        {R"(MEDIA = { { kind = "sound", name = "a", voices = { { "sine" } } }, { kind = "sound", name = "a", voices = { { "sine" } } } })",
         "two entries are named \"a\""},
        {"MEDIA = {", "manifest:"},
    };
    for (const Case& c : cases) {
        Manifest(c.manifest);
        Result r = Run();
        EXPECT_NE(r.code, 0) << c.manifest;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.manifest << "\n" << r.output;
    }
}

}  // namespace
