// The intro on a small fixture: two logos described and a third not, effects of 60 ms (about
// three 20 ms frames), a bar 50 pixels wide, a logo staying 200 ms and the finished loading picture
// waiting 300 ms. Every picture has a texture of its own, so the recorded quads say what a frame
// showed and how bright; the screen's requests go to a manager with nothing registered, which logs
// each one as it runs it, in order.
#include "screens/t_intro.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/font.h"
#include "engine/fx.h"
#include "engine/gui_tables.h"
#include "engine/input.h"
#include "engine/input_actions.h"
#include "engine/log.h"
#include "engine/scrconv.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "platform/recording_hge.h"
#include "platform/recording_sound.h"
#include "platform/sound_service.h"
#include "shell/lua_file.h"
#include "shell/sprite_object.h"
#include "tests/support/engine_data.h"
#include "tests/support/level_engine.h"
#include "tests/support/log_lines.h"

namespace {

constexpr int kFrameMs = 20;
constexpr int kBarWidth = 50;
constexpr int kLogoStayMs = 200;
constexpr int kWaitMs = 300;
constexpr int kFrameLimit = 1000;
constexpr int kKeyA = 'A';

const char* kEngineData = R"(
TEXTURES = { logo_1 = "logo_1.png", logo_2 = "logo_2.png", back = "back.png", bar = "bar.png",
             glyphs_l = "glyphs_l.png", glyphs_k = "glyphs_k.png" }
SPRITES = {
  logo_1 = { "logo_1", 0, 0, 100, 50, 1, "", 0, 400, 300, "", -1001, -1001 },
  logo_2 = { "logo_2", 0, 0, 100, 50, 1, "", 0, 400, 300, "", -1001, -1001 },
  intro_back = { "back", 0, 0, 800, 600, 1, "", 0, 0, 0, "", 0, 0 },
  intro_progress_bar = { "bar", 0, 0, 50, 8, 1, "", 0, 375, 520, "", 0, 0 },
  glyphs_l = { "glyphs_l", 0, 0, 8, 8, 2, "", 0, 0, 0, "", 0, 0 },
  glyphs_k = { "glyphs_k", 0, 0, 8, 8, 2, "", 0, 0, 0, "", 0, 0 },
}
local function font(sheet)
  return { num_symbols = 2, fw = 8, fh = 8, dh = 10, filename = sheet, w = { 4, 9 }, k = { 0, 0 },
           char_map = { [65] = 1 } }
end
FONTS = { loading = font("glyphs_l"), anykey = font("glyphs_k") }
gui = { TEXTS = { intro_loading = { 400, 560, "loading", "A", 2, 1 },
                  intro_anykey = { 400, 560, "anykey", "A", 2, 1 } } }
local function fade(from, to)
  return { stopflags = 1, lifetime = 60, color_a = { type = 1, param = 0, data = { 0, from, from, 60, to, to } } }
end
FX = { no_fx = {}, intro_appear = fade(0, 255), intro_disappear = fade(255, 0),
       SCRCONV_FADING_DARK = fade(0, 255), SCRCONV_FADING_LIGHT = fade(255, 0) }
sounds = { SOUNDS = {
  music_1 = { "music_1.wav", 1, true, 70 },
  screen_out = { "screen_out.wav", 0, false, 60 },
  click = { "click.wav", 0, false, 60 },
  tune = { "tune.mod", 2, true, 60 },
} }
)";

const char* kGameData = "intro = { logo_time_to_live = 200, time_wait_to_click = 300 }";

// What one frame showed: the first picture drawn (not counting the texts' glyphs) and its alpha,
// the bar's drawn width and the two texts' alpha; -1 for what wasn't drawn.
struct Shot {
    std::string picture;
    int alpha = -1;
    int barWidth = -1;
    int barHeight = -1;
    int loadingAlpha = -1;
    int anyKeyAlpha = -1;
    int percentDrawn = 0;  // the loading percent the bar showed, 0 before loading
};

int Alpha(const hgeQuad& q) { return static_cast<int>(q.v[0].col >> 24); }

// A run of frames showing one picture, with the alpha of each.
struct ShownRun {
    std::string picture;
    std::vector<int> alphas;
};

std::vector<ShownRun> Runs(const std::vector<Shot>& shots) {
    std::vector<ShownRun> runs;
    for (const Shot& s : shots) {
        if (s.picture.empty()) continue;
        if (runs.empty() || runs.back().picture != s.picture) runs.push_back({s.picture, {}});
        runs.back().alphas.push_back(s.alpha);
    }
    return runs;
}

std::vector<std::string> Pictures(const std::vector<ShownRun>& runs) {
    std::vector<std::string> names;
    for (const ShownRun& r : runs) names.push_back(r.picture);
    return names;
}

int CountOf(const std::vector<int>& values, int value) {
    return static_cast<int>(std::count(values.begin(), values.end(), value));
}

// The manager's lines for requests it could not run, "Create 1", "Delete 0", "Change 1", in order.
std::vector<std::string> Requests() {
    std::vector<std::string> requests;
    for (const std::string& line : logtest::Matching("was not registered")) {
        for (const char* op : {"Create", "Delete", "Change"}) {
            if (line.find(std::string("Process(") + op + ")") == std::string::npos) continue;
            auto at = line.find("ID: ");
            requests.push_back(std::string(op) + " " + line.substr(at + 4, line.find(' ', at + 4) - at - 4));
        }
    }
    return requests;
}

// Errors the engine logged; the manager's own lines about the requests are left out.
std::vector<std::string> EngineErrors() {
    std::vector<std::string> errors;
    for (const std::string& line : logtest::Matching("ERROR"))
        if (line.find("T_ModulManager") == std::string::npos) errors.push_back(line);
    return errors;
}

class IntroTest : public ::testing::Test {
protected:
    void SetUp() override {
        K_ResetConfig();
        logtest::g_lines.clear();
        LOG_SetSink(logtest::Capture);
    }
    void TearDown() override {
        Close();
        LOG_SetSink(nullptr);
        K_ResetConfig();
    }

    // Fresh doubles, the engine over the fixture's data and `moreEngineData`, the game data as
    // given, and a new intro. Tests of several cases open and close once per case.
    void Open(const std::string& moreEngineData = "", const std::string& gameData = kGameData) {
        hge_ = std::make_unique<RecordingHge>();
        snd_ = std::make_unique<RecordingSound>();
        for (const char* file : {"logo_1.png", "logo_2.png", "bar.png", "glyphs_l.png", "glyphs_k.png"})
            hge().textureSizes[file] = {128, 64};
        hge().textureSizes["back.png"] = {800, 600};
        opened_ = true;
        ASSERT_TRUE(OpenEngineData(std::string(kEngineData) + moreEngineData));
        testutil::OpenScreenServices(hge(), snd(), kFrameMs);
        if (HasFatalFailure()) return;
        g_gameLua.Open();
        ASSERT_EQ(luaL_dostring(g_gameLua.GetState(), gameData.c_str()), 0);
        intro = std::make_unique<T_Intro>();
        snd().ClearRecord();
        logtest::g_lines.clear();
    }

    void Close() {
        if (!opened_) return;
        opened_ = false;
        intro.reset();
        g_modulManager.Process();  // drains what the screen queued
        g_modulManager.Clear();
        testutil::CloseScreenServices();
        CloseEngineData();
    }

    RecordingHge& hge() { return *hge_; }
    RecordingSound& snd() { return *snd_; }

    void Push(int type, int key) {
        hgeInputEvent e;
        e.type = type;
        e.key = key;
        hge().events.push_back(e);
    }

    // One frame as the program runs it: input, the fades, the screen, then the requests it queued.
    Shot Frame() {
        INP_Update();
        SCRCONV_Update();
        hge().quads.clear();
        intro->Process();
        g_modulManager.Process();
        Shot shot;
        for (const hgeQuad& q : hge().quads) {
            const std::string& file = hge().textures[q.tex].file;
            if (file == "glyphs_l.png") {
                shot.loadingAlpha = Alpha(q);
            } else if (file == "glyphs_k.png") {
                shot.anyKeyAlpha = Alpha(q);
            } else if (file == "bar.png") {
                shot.barWidth = static_cast<int>(q.v[1].x - q.v[0].x);
                shot.barHeight = static_cast<int>(q.v[3].y - q.v[0].y);
            } else if (shot.picture.empty()) {
                shot.picture = file;
                shot.alpha = Alpha(q);
            }
        }
        if (intro->GetState() == T_Intro::kLoading || intro->GetState() == T_Intro::kWaitForKey)
            shot.percentDrawn = intro->GetPercent() - 1;
        return shot;
    }

    // Frames until `done` holds after one (at most kFrameLimit); `input` runs before each frame
    // with the number of the frame to come.
    std::vector<Shot> RunUntil(const std::function<bool(const Shot&)>& done,
                               const std::function<void(int frame)>& input = {}) {
        std::vector<Shot> shots;
        for (int frame = 0; frame < kFrameLimit; ++frame) {
            if (input) input(frame);
            shots.push_back(Frame());
            if (done(shots.back())) break;
        }
        return shots;
    }

    std::unique_ptr<T_Intro> intro;

private:
    std::unique_ptr<RecordingHge> hge_;
    std::unique_ptr<RecordingSound> snd_;
    bool opened_ = false;
};

bool LoadingPictureShown(const Shot& s) { return s.picture == "back.png"; }

TEST_F(IntroTest, LogosFadeInStayAndFadeOutFromTheFirstNumberUpToTheFirstNotDescribed) {
    const struct {
        const char* data;
        std::vector<std::string> pictures;
    } cases[] = {
        {"", {"logo_1.png", "logo_2.png", "back.png"}},
        {"SPRITES.logo_2 = nil", {"logo_1.png", "back.png"}},
        // Numbers are tried upwards only: without a first logo the second is never shown.
        {"SPRITES.logo_1 = nil", {"back.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        Open(c.data);
        std::vector<ShownRun> runs = Runs(RunUntil(LoadingPictureShown));
        EXPECT_EQ(Pictures(runs), c.pictures);
        for (const ShownRun& run : runs) {
            SCOPED_TRACE(run.picture);
            EXPECT_LT(run.alphas.front(), 255) << "comes out of the dark";
            if (run.picture == "back.png") continue;
            EXPECT_LT(run.alphas.back(), 255) << "goes back into the dark";
            EXPECT_TRUE(std::is_sorted(run.alphas.begin(), std::max_element(run.alphas.begin(), run.alphas.end())));
            int shown = CountOf(run.alphas, 255);
            EXPECT_GE(shown, kLogoStayMs / kFrameMs) << "stays fully shown";
            EXPECT_LE(shown, kLogoStayMs / kFrameMs + 3);
        }
        // The music starts with the screen; running out of logos is no error.
        EXPECT_EQ(snd().PlayingCount("music_1.wav"), 1);
        EXPECT_EQ(EngineErrors(), std::vector<std::string>{});
        EXPECT_TRUE(intro->OnExit()) << "the window may close at any time without a question";
        Close();
    }
}

TEST_F(IntroTest, OnlyAKeyOrButtonPressedWhileALogoIsFullyShownCutsItsStayShort) {
    // The first logo's frames by number: it is fully shown from its fifth frame on, and a key
    // pressed in the first frame it is shown is still taken as held from before.
    constexpr int kAppearing = 1, kShown = 7;
    struct Event {
        int frame, type, key;
    };
    const struct {
        const char* name;
        std::vector<Event> input;
        bool shortened;
    } cases[] = {
        {"no key", {}, false},
        {"a key pressed and released while it appears",
         {{kAppearing, INPUT_KEYDOWN, kKeyA}, {kAppearing + 1, INPUT_KEYUP, kKeyA}}, false},
        {"a key", {{kShown, INPUT_KEYDOWN, kKeyA}}, true},
        {"the left button", {{kShown, INPUT_MBUTTONDOWN, HGEK_LBUTTON}}, true},
        {"the right button", {{kShown, INPUT_MBUTTONDOWN, HGEK_RBUTTON}}, true},
    };
    int fullStay = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        // Frame 0 starts the music; the logo is drawn from frame 1.
        std::vector<Shot> shots = RunUntil([](const Shot& s) { return s.picture == "logo_2.png"; },
                                           [&](int frame) {
                                               for (const Event& e : c.input)
                                                   if (e.frame == frame - 1) Push(e.type, e.key);
                                           });
        std::vector<ShownRun> runs = Runs(shots);
        ASSERT_EQ(runs.front().picture, "logo_1.png");
        const std::vector<int>& alphas = runs.front().alphas;
        ASSERT_EQ(alphas[kShown - 1], 255) << "the fixture's logo is fully shown by then";
        ASSERT_LT(alphas[kAppearing + 1], 255) << "and still coming in while the key is pressed";
        int shown = CountOf(alphas, 255);
        if (!c.shortened) {
            if (fullStay == 0) fullStay = shown;
            EXPECT_EQ(shown, fullStay);
        } else {
            auto fading = std::find_if(alphas.begin() + kShown, alphas.end(), [](int a) { return a < 255; });
            EXPECT_LE(fading - (alphas.begin() + kShown), 3) << "fades out at once";
            EXPECT_LT(shown, fullStay);
        }
        Close();
    }
}

TEST_F(IntroTest, TheBarGrowsOnePercentOfItsWidthAFrameWhileTheSoundsAndTheMenuLoad) {
    Open();
    std::vector<Shot> shots = RunUntil([](const Shot& s) { return s.percentDrawn == 100; });
    std::vector<int> widths;
    for (const Shot& s : shots)
        if (s.percentDrawn > 0) widths.push_back(s.barWidth);
    std::vector<int> expected;
    for (int percent = 1; percent <= 100; ++percent) expected.push_back(std::max(1, kBarWidth * percent / 100));
    EXPECT_EQ(widths, expected) << "one loading step a frame, never narrower than a pixel";
    EXPECT_EQ(shots.back().barHeight, 8) << "the full height";
    // While the loading picture comes in, the bar is its first pixel.
    auto appearing = std::find_if(shots.begin(), shots.end(), LoadingPictureShown);
    ASSERT_NE(appearing, shots.end());
    EXPECT_EQ(appearing->barWidth, 1);
    EXPECT_EQ(appearing->percentDrawn, 0);
}

TEST_F(IntroTest, EverySoundLoadsInTheFrameOfAThirdAndTheMenuIsAskedForAtTwoThirds) {
    Open();
    auto loaded = [this] {
        int n = 0;
        for (const std::string& call : snd().calls)
            if (call.rfind("SampleLoad", 0) == 0 || call.rfind("MusicLoad", 0) == 0) ++n;
        return n;
    };
    int soundsAt = 0, soundsBefore = 0, menuAt = 0;
    RunUntil([&](const Shot& s) {
        if (soundsAt == 0 && loaded() > 1) {
            soundsAt = s.percentDrawn;
            soundsBefore = static_cast<int>(Requests().size());
        }
        if (menuAt == 0 && !Requests().empty()) menuAt = s.percentDrawn;
        return s.percentDrawn == 100;
    });
    EXPECT_EQ(soundsAt, 33);
    EXPECT_EQ(soundsBefore, 0);
    // The music at the start; effects, looped samples and modules at a third.
    EXPECT_EQ(loaded(), 4);
    EXPECT_EQ(menuAt, 66);
    EXPECT_EQ(Requests(), std::vector<std::string>{"Create 1"});
}

TEST_F(IntroTest, TheFinishedLoadingWaitsForAKeyOrItsTimeThenFadesToDarkAndHandsOverOnce) {
    const struct {
        const char* name;
        bool key;
    } cases[] = {{"left alone", false}, {"a key", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        RunUntil([](const Shot& s) { return s.percentDrawn == 100; });
        ASSERT_EQ(intro->GetState(), T_Intro::kWaitForKey);

        // The texts cross-fade; the screen waits.
        std::vector<Shot> waiting;
        int frames = 0;
        while (!SCRCONV_IsFadingDark() && frames < kFrameLimit) {
            if (c.key && frames == 3) Push(INPUT_KEYDOWN, kKeyA);
            waiting.push_back(Frame());
            ++frames;
        }
        if (c.key) {
            EXPECT_EQ(frames, 5) << "the fade starts the frame after the key";
        } else {
            EXPECT_GE(frames, kWaitMs / kFrameMs);
            EXPECT_LE(frames, kWaitMs / kFrameMs + 3);
            // The any-key line comes in as the loading line goes.
            EXPECT_GT(waiting.front().loadingAlpha, waiting.front().anyKeyAlpha);
            EXPECT_GT(waiting.front().anyKeyAlpha, 0);
            EXPECT_EQ(waiting.back().anyKeyAlpha, 255);
            EXPECT_EQ(waiting.back().loadingAlpha, -1) << "faded out, no longer drawn";
        }
        EXPECT_EQ(snd().PlayingCount("screen_out.wav"), 1);
        EXPECT_EQ(Requests(), std::vector<std::string>{"Create 1"}) << "nothing more until it is dark";

        for (int i = 0; i < 10; ++i) Frame();
        EXPECT_FALSE(SCRCONV_IsFadingDark());
        EXPECT_EQ(Requests(), (std::vector<std::string>{"Create 1", "Delete 0", "Change 1"}));
        Close();
    }
}

TEST_F(IntroTest, AMissingOrNonNumericIntroValueRaisesTheLuaError) {
    const char* cases[] = {
        "intro = { time_wait_to_click = 300 }",
        "intro = { logo_time_to_live = 'soon', time_wait_to_click = 300 }",
        "intro = { logo_time_to_live = 200 }",  // found out when the loading ends
        "",
    };
    for (const char* gameData : cases) {
        SCOPED_TRACE(gameData);
        Open("", gameData);
        EXPECT_THROW(RunUntil([](const Shot& s) { return s.percentDrawn == 100; }), ORBE_LuaError);
        Close();
    }
}

}  // namespace
