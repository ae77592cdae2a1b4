// The shipped intro: over the shipped data it shows both logos and the loading picture from the
// generated media, loads every sound and hands over to the main menu, all without an error.
#include <gtest/gtest.h>

#include <set>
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
#include "screens/t_intro.h"
#include "shell/modul_manager.h"
#include "shell/sprite_object.h"
#include "tests/support/game_data.h"
#include "tests/support/level_engine.h"
#include "tests/support/log_lines.h"

namespace {

// The longest frame the engine steps by: the intro's own timing, in the fewest frames.
constexpr int kFrameMs = 50;
// At 50 ms a frame this allows 100 seconds of intro time, so an intro that never finishes fails
// the test instead of hanging it.
constexpr int kFrameLimit = 2000;

class ShippedIntro : public GameDataTest {
protected:
    void SetUp() override {
        // Configuration and log lines are global, so they are reset before use. The sink goes in
        // ahead of the base SetUp so that errors logged while the data loads are caught too.
        K_ResetConfig();
        logtest::g_lines.clear();
        LOG_SetSink(logtest::Capture);
        GameDataTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // tested here before the services are opened.
        if (HasFatalFailure()) return;
        testutil::OpenScreenServices(hge, snd, kFrameMs);
    }
    void TearDown() override {
        // Modules go first, while the services they may use are still open; the recording objects
        // are members and outlive both steps.
        g_modulManager.Clear();
        testutil::CloseScreenServices();
        LOG_SetSink(nullptr);
        K_ResetConfig();
        GameDataTest::TearDown();
    }

    RecordingHge hge;
    RecordingSound snd;
};

// Stands in for the main menu: counts its frames.
class MenuStandIn : public T_Modul {
public:
    explicit MenuStandIn(int& frames) : frames_(frames) {}
    void Process() override { ++frames_; }

private:
    // Refers to a local variable of the test, so Process must not run once the test body has
    // ended.
    int& frames_;
};

TEST_F(ShippedIntro, ShowsBothLogosAndTheLoadingPictureThenHandsOverToTheMenuWithoutAnError) {
    int menuFrames = 0;
    g_modulManager.RegisterModule(kScreenIntro, T_Intro::Create);
    g_modulManager.RegisterModule(kScreenMainMenu, [&](int) { return std::make_unique<MenuStandIn>(menuFrames); });
    g_modulManager.PushRequest({ModulRequest::Create, kScreenIntro, 0});
    g_modulManager.PushRequest({ModulRequest::Change, kScreenIntro, 0});

    std::set<std::string> drawn;
    int frames = 0;
    for (; frames < kFrameLimit && menuFrames == 0; ++frames) {
        INP_Update();
        SCRCONV_Update();
        // The quads hold one frame at a time, while the set gathers file names over the whole run.
        hge.quads.clear();
        g_modulManager.Process();
        for (const hgeQuad& q : hge.quads)
            if (q.tex != 0) drawn.insert(hge.textures[q.tex].file);
    }
    EXPECT_EQ(menuFrames, 1) << "the menu is current once the intro is done";
    for (const char* picture : {"media/logo_1.png", "media/logo_2.png", "media/intro_back.png",
                                "media/intro_progress_bar.png", "media/fonts/font_main.png"})
        EXPECT_EQ(drawn.count(picture), 1u) << picture;
    // A search with rfind from position 0 can match only at the start, so this is a prefix test.
    for (const std::string& file : drawn) EXPECT_EQ(file.rfind("media/", 0), 0u) << file;
    EXPECT_EQ(logtest::Logged("SND_LoadAll: all sounds successfully loaded"), 2) << "effects, then music";
    EXPECT_EQ(snd.PlayingCount("media/music/music_menu.wav"), 1) << "the menu's tune plays on";
    // The message is evaluated only when the expectation fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(logtest::Matching("ERROR").empty()) << logtest::Matching("ERROR").front();
    EXPECT_TRUE(logtest::Matching("WARNING").empty()) << logtest::Matching("WARNING").front();
}

}  // namespace
