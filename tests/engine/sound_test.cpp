/*
 * Drives the SND_ sound layer against a RecordingSound, which records library calls as text, has
 * its own clock and tells what plays at which volume. Most tests load engine data from a new
 * folder, run SND_Init and move the clock by hand, so fades have exact values at chosen moments.
 * Type 0 sounds are effects, types 1 and 2 are music; the two music types share one volume group,
 * and only music fades. The last test goes through K_Run to check that the engine itself starts,
 * steps and releases the sound.
 */
#include "engine/sound.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/ini.h"
#include "engine/k_main.h"
#include "engine/log.h"
#include "platform/recording_hge.h"
#include "platform/recording_sound.h"

namespace {

std::vector<std::string> g_lines;
void Capture(const char* line) { g_lines.emplace_back(line); }

// Effects, music-group loops and modules; the modules sit in sounds_lang so that they come after
// every entry of sounds in the record order.
constexpr const char* kData = R"(
sounds = { SOUNDS = {
  click     = { "click.wav",   0, false, 100 },
  soft      = { "soft.wav",    0, 0,     80 },
  loop_a    = { "loop_a.wav",  1, true,  100 },
  loop_b    = { "loop_b.wav",  1, 1,     50 },
  jingle    = { "jingle.wav",  1, false, 100 },
  missing   = { "missing.wav", 0, false, 100 },
  lost_tune = { "lost.mod",    2, true,  100 },
}}
sounds_lang = { SOUNDS = {
  tune  = { "tune.mod",  2, true, 80 },
  tune2 = { "tune2.mod", 2, true, 100 },
}}
)";

std::string NewFolder() {
    // The counter gives each call in this process its own folder, and mkdir -p accepts one that
    // already exists. If it fails, the test is marked as failed but the path is still returned.
    static int serial = 0;
    const char* home = std::getenv("GLIMMER_TEST_HOME");
    std::string dir = std::string(home ? home : "/tmp") + "/sound" + std::to_string(++serial);
    std::string cmd = "mkdir -p '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "can't make " << dir;
    return dir;
}

// Owns the recording sound, which the sound layer reaches only through the raw pointer from the
// factory. The factory reads snd when it is called, so Fresh can swap the object without setting
// it again.
class SoundTest : public ::testing::Test {
protected:
    std::unique_ptr<RecordingSound> snd;
    std::string dir;

    void SetUp() override {
        K_ResetConfig();
        g_lines.clear();
        LOG_SetSink(Capture);
        SetSoundFactory([this] { return snd.get(); });
        Fresh();
    }
    void TearDown() override {
        // The sound layer is shut down while snd still exists, since closing the output calls into
        // it.
        SND_Destroy();
        INI_Close();
        SetSoundFactory(nullptr);
        LOG_SetSink(nullptr);
        K_ResetConfig();
        g_gameCallbacks = GameCallbacks{};
    }

    void Fresh() {
        // The layer must let go of the old object before the assignment below deletes it.
        SND_Destroy();
        snd = std::make_unique<RecordingSound>();
        snd->missingFiles = {"missing.wav", "lost.mod"};
        snd->lengthsMs["jingle.wav"] = 500;
    }

    // Writes `lua` as the engine data file of a new folder.
    void WriteData(const std::string& lua) {
        dir = NewFolder();
        std::ofstream(dir + "/" + kEngineDataFile) << lua;
    }
    // Runs `lua` as the engine data of a fresh settings store.
    void LoadData(const std::string& lua) {
        INI_Close();
        WriteData(lua);
        g_userDataDir = dir;
        char here[4096];
        ASSERT_TRUE(getcwd(here, sizeof here));
        // INI_Init runs with the new folder as the working directory. The old directory is
        // restored before the error check, so bad data can't leave later tests in the wrong place.
        ASSERT_EQ(chdir(dir.c_str()), 0);
        INI_Init();
        ASSERT_EQ(chdir(here), 0);
        ASSERT_FALSE(INI_IsError());
    }
    int Start(const std::string& lua = kData) {
        LoadData(lua);
        return SND_Init();
    }
    void Advance(std::uint32_t ms) {
        // The clock moves first, so that the update sets the fades to the new time.
        snd->nowMs += ms;
        SND_Update();
    }

    static int Count(const std::string& text) {
        return static_cast<int>(std::count_if(g_lines.begin(), g_lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }
    static bool Logged(const std::string& text) { return Count(text) > 0; }
    int Calls(const std::string& call) const {
        return static_cast<int>(std::count(snd->calls.begin(), snd->calls.end(), call));
    }
    bool CalledStartingWith(const std::string& prefix) const {
        // A match at position 0 is the only one rfind can return here, which makes this a prefix
        // test.
        return std::any_of(snd->calls.begin(), snd->calls.end(),
                           [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    }
};

TEST_F(SoundTest, Init_OpensTheDefaultDeviceAndRegistersBothTables) {
    g_windowHandle = 7;
    EXPECT_EQ(Start(), 1);
    g_windowHandle = 0;
    ASSERT_GE(snd->calls.size(), 2u);
    EXPECT_EQ(snd->calls[0], "Init 1 44100 7");
    EXPECT_EQ(snd->calls[1], "Start");
    EXPECT_TRUE(Logged("K_SND.SND_Init: sound system was successfully initialized - device 1 from 3 devices, "
                       "44100Hz, stereo, 16 bits"));
    // Seven entries in sounds and two in sounds_lang. Being listed is enough, so missing and
    // lost_tune count although their files can't be loaded.
    EXPECT_TRUE(Logged("K_SND.SND_Init: 9 sounds has been found"));
    for (const char* name : {"click", "jingle", "lost_tune", "tune", "tune2"}) EXPECT_GE(SND_Find(name), 0) << name;
    EXPECT_EQ(SND_Find("nope"), -1);
    EXPECT_EQ(SND_Find(nullptr), -1);
    EXPECT_FALSE(CalledStartingWith("SampleLoad"));  // registered only, loaded on demand
}

TEST_F(SoundTest, Init_FailuresLeaveTheGameSilent) {
    struct Case {
        const char* what;
        std::function<void(RecordingSound&)> setup;
        const char* log;
    } cases[] = {
        {"wrong version", [](RecordingSound& s) { s.version = 0x20400; },
         "K_SND.SND_Init: BASS version 2.1 was not loaded. Incorrect BASS.DLL"},
        {"no audio", [](RecordingSound& s) { s.noAudio = true; },
         "K_SND.SND_Init: BASS was not initialized, BASS errorcode is 3"},
        {"device won't open", [](RecordingSound& s) { s.openError = SOUND_ERROR_DRIVER; },
         "K_SND.SND_Init: BASS was not initialized, BASS errorcode is 4"},
        {"start fails", [](RecordingSound& s) { s.failStart = true; }, "K_SND.SND_Init: BASS_Start failed"},
    };
    LoadData(kData);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own recorder, prepared before SND_Init asks for it. The data is the
        // same for all, so it is loaded once.
        Fresh();
        c.setup(*snd);
        g_lines.clear();
        EXPECT_EQ(SND_Init(), 0);
        EXPECT_TRUE(Logged(c.log));
        EXPECT_FALSE(Logged("sounds has been found"));
        g_lines.clear();
        // After a failed init the calls act as if sound were switched off: a load reports success,
        // the others do nothing, and nothing is logged. The output ends up closed even in the case
        // where only the start failed.
        EXPECT_EQ(SND_Load("click"), 1);
        SND_Play("click", 0);
        SND_PlayMusic("tune", 0, 0);
        EXPECT_FALSE(SND_IsPlay("click"));
        EXPECT_TRUE(g_lines.empty());
        EXPECT_FALSE(CalledStartingWith("SampleLoad"));
        EXPECT_FALSE(snd->outputOpen);
    }
}

TEST_F(SoundTest, Disabled_SoundIsStartedButEveryCallReturnsAtOnce) {
    K_SetConfig(K_CFG_SOUND_ON, K_BoolValue(false));
    EXPECT_EQ(Start(), 1);
    EXPECT_TRUE(Logged("K_SND.SND_Init: sound is disabled"));
    EXPECT_FALSE(Logged("sounds has been found"));
    g_lines.clear();
    snd->ClearRecord();
    EXPECT_EQ(SND_Load("click"), 1);
    // Names and types are not checked while sound is off: nope loads with 1 and group 7 below goes
    // unlogged, though both are errors with sound on.
    EXPECT_EQ(SND_Load("nope"), 1);
    SND_LoadAll(0);
    SND_Play("click", 0);
    SND_PlayMusic("tune", 0, 0);
    SND_SetVolumeAll(7, 10);
    SND_Pause();
    SND_Resume();
    EXPECT_FALSE(SND_IsPlay("click"));
    EXPECT_FALSE(SND_IsPlay("nope"));
    EXPECT_TRUE(g_lines.empty());
    EXPECT_TRUE(snd->calls.empty());
    // The device was opened in spite of the setting, so it has to be stopped and freed here.
    SND_Destroy();
    EXPECT_EQ(snd->calls, (std::vector<std::string>{"Stop", "Free"}));
    EXPECT_TRUE(snd->released);
}

TEST_F(SoundTest, Data_BadEntriesAreLoggedAndSkippedWithoutEndingTheWalk) {
    // An entry needs a string key, a file name, a type of 0, 1 or 2, a loop flag given as a
    // boolean or a number, and a volume; [5] is refused for its key alone. The four found are a1,
    // a2, a3 and b1. Lua walks keys in no promised order, so the checks don't rely on one.
    EXPECT_EQ(Start(R"(
sounds = { SOUNDS = {
  a1 = { "a1.wav", 0, false, 100 },
  [5] = { "five.wav", 0, false, 100 },
  not_table = "x.wav",
  bad_type = { "t.wav", 7, false, 100 },
  no_file = { 12, 0, false, 100 },
  bad_loop = { "l.wav", 0, "yes", 100 },
  no_volume = { "v.wav", 0, false },
  a2 = { "a2.wav", 0, false, 100 },
  a3 = { "a3.wav", 2, true, 100 },
}}
sounds_lang = { SOUNDS = {
  { "first.wav", 0, false, 100 },
  [true] = { "yes.wav", 0, false, 100 },
  b1 = { "b1.wav", 1, 0, 100 },
}}
)"),
              1);
    EXPECT_TRUE(Logged("K_SND.SND_Init: 4 sounds has been found"));
    for (const char* name : {"a1", "a2", "a3", "b1"}) EXPECT_GE(SND_Find(name), 0) << name;
    for (const char* key : {"5", "not_table", "bad_type", "no_file", "bad_loop", "no_volume"}) {
        EXPECT_TRUE(Logged(std::string("K_SND.SND_Init: bad entry [") + key + "] in sounds.SOUNDS has been skipped"))
            << key;
        EXPECT_EQ(SND_Find(key), -1) << key;
    }
    // An entry without a key gets the Lua index 1. The key true is shown by the name of its type.
    EXPECT_TRUE(Logged("bad entry [1] in sounds_lang.SOUNDS has been skipped"));
    EXPECT_TRUE(Logged("bad entry [boolean] in sounds_lang.SOUNDS has been skipped"));
}

TEST_F(SoundTest, Data_EntriesBeyondTheTableAreLogged) {
    EXPECT_EQ(Start(R"(
sounds = { SOUNDS = {} }
for i = 1, 305 do sounds.SOUNDS["s" .. i] = { "s.wav", 0, false, 100 } end
)"),
              1);
    // The table holds 300 records, so 305 entries leave 5 over, with one log line each. Which ones
    // are left over depends on the walk, so lines are counted and names are not checked.
    EXPECT_TRUE(Logged("K_SND.SND_Init: 300 sounds has been found"));
    EXPECT_EQ(Count("K_SND.SND_Init: no free record for sound ["), 5);
}

TEST_F(SoundTest, Load_PassesTheFlagsAndLogsOutsideReleaseMode) {
    Start();
    // loop_b gives its loop flag as 1 and not as true, and is still loaded as looped: 131076 is
    // 131072 plus 4. The second load of click returns 1 without another library call, so the count
    // stays 1.
    EXPECT_EQ(SND_Load("click"), 1);
    EXPECT_EQ(SND_Load("loop_b"), 1);
    EXPECT_EQ(SND_Load("tune"), 1);
    EXPECT_EQ(SND_Load("click"), 1);  // already loaded
    EXPECT_EQ(Calls("SampleLoad click.wav 3 131072"), 1);  // three playbacks, the oldest taken over
    EXPECT_EQ(Calls("SampleLoad loop_b.wav 3 131076"), 1);  // ... and looped
    EXPECT_EQ(Calls("MusicLoad tune.mod 14852"), 1);
    EXPECT_GE(Calls("SampleSetInfo 100 0 2"), 1);  // centred, no positioning
    EXPECT_TRUE(Logged("K_SND.SND_Load: sound [click] has been loaded [" + std::to_string(SND_Find("click")) +
                       "] \"click.wav\" , freq=22050"));
    EXPECT_TRUE(Logged("K_SND.SND_Load: music [tune] has been loaded [" + std::to_string(SND_Find("tune")) +
                       "] \"tune.mod\""));

    K_SetConfig(K_CFG_RELEASE, K_BoolValue(true));
    g_lines.clear();
    EXPECT_EQ(SND_Load("soft"), 1);
    EXPECT_EQ(SND_Load("tune2"), 1);
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(SoundTest, Load_FailuresAreLoggedAndTheSoundStaysUnloaded) {
    // Set before anything is loaded. The recorder answers with error 6 for a missing file and 7
    // for a bad one, which tells the two apart in the log.
    snd->badFiles = {"soft.wav"};
    Start();
    EXPECT_EQ(SND_Load("missing"), 0);
    EXPECT_TRUE(Logged("K_SND.SND_Load: BASS_SampleLoad failed, BASS errorcode is 6. Sound [missing] has not been loaded"));
    EXPECT_EQ(SND_Load("soft"), 0);
    EXPECT_TRUE(Logged("BASS_SampleLoad failed, BASS errorcode is 7. Sound [soft] has not been loaded"));
    EXPECT_EQ(SND_Load("lost_tune"), 0);
    EXPECT_TRUE(Logged("K_SND.SND_Load: BASS_MusicLoad failed, BASS errorcode is 6. Sound [lost_tune] has not been loaded"));

    g_lines.clear();
    SND_Play("missing", 0);
    SND_Play("missing", 0);
    EXPECT_EQ(Count("K_SND.SND_Play: sound [missing] has not been loaded"), 2);
    EXPECT_FALSE(SND_IsPlay("missing"));
    EXPECT_TRUE(Logged("K_SND.SND_IsPlay: sound [missing] has not been loaded"));
    SND_Stop("missing", 0);
    SND_SetVolume("missing", 50);
    EXPECT_EQ(g_lines.size(), 3u);  // stopping or setting an unloaded sound says nothing
}

TEST_F(SoundTest, UnknownNamesAreLoggedByEveryCall) {
    Start();
    struct Case {
        const char* func;
        std::function<void()> call;
    } cases[] = {
        {"SND_Load", [] { EXPECT_EQ(SND_Load("nope"), 0); }},
        {"SND_Play", [] { SND_Play("nope", 0); }},
        {"SND_Stop", [] { SND_Stop("nope", 0); }},
        {"SND_IsPlay", [] { EXPECT_FALSE(SND_IsPlay("nope")); }},
        {"SND_PlayMusic", [] { SND_PlayMusic("nope", 0, 0); }},
        {"SND_SetVolume", [] { SND_SetVolume("nope", 50); }},
    };
    for (const auto& c : cases) {
        g_lines.clear();
        c.call();
        // One line each, also for SND_PlayMusic: it reports the unknown name itself and doesn't go
        // on to SND_Load, which would add a second line.
        ASSERT_EQ(g_lines.size(), 1u) << c.func;
        EXPECT_NE(g_lines[0].find(std::string("[ ERROR :( ] K_SND.") + c.func + ": sound [nope] has not been found"),
                  std::string::npos)
            << g_lines[0];
    }
}

TEST_F(SoundTest, LoadAll_LoadsOneGroupAndReports) {
    Start();
    // Types 1 and 2 are loaded together, so asking for 2 also brings in the type 1 samples. The
    // failure of lost.mod doesn't keep the other tunes from loading, but it is enough for the
    // error line.
    SND_LoadAll(2);
    for (const char* call : {"SampleLoad loop_a.wav 3 131076", "SampleLoad loop_b.wav 3 131076",
                             "SampleLoad jingle.wav 3 131072", "MusicLoad tune.mod 14852", "MusicLoad tune2.mod 14852"})
        EXPECT_EQ(Calls(call), 1) << call;
    EXPECT_FALSE(CalledStartingWith("SampleLoad click.wav"));
    EXPECT_TRUE(Logged("[ ERROR :( ] K_SND.SND_LoadAll: some sounds was not loaded"));

    snd->missingFiles.erase("lost.mod");
    snd->ClearRecord();
    g_lines.clear();
    SND_LoadAll(1);  // the same group: only what is still missing
    EXPECT_EQ(snd->calls, (std::vector<std::string>{"MusicLoad lost.mod 14852"}));
    EXPECT_TRUE(Logged("[ :) ] K_SND.SND_LoadAll: all sounds successfully loaded"));

    SND_LoadAll(0);
    EXPECT_EQ(Calls("SampleLoad click.wav 3 131072"), 1);
    EXPECT_TRUE(Logged("K_SND.SND_LoadAll: some sounds was not loaded"));  // missing.wav
    SND_LoadAll(-1);
    EXPECT_TRUE(Logged("K_SND.SND_LoadAll: illegal type [-1]"));
}

TEST_F(SoundTest, Volume_IsTheGroupShareOfTheSoundsOwnVolume) {
    // The expected value is the sound's own volume times the group's, with the group held to 0 to
    // 100. For soft, with 80 of its own, 50 gives 40, 150 counts as 100 and gives 80, and -10
    // gives 0.
    struct Case {
        int type, group;
        const char* name;
        const char* file;
        int expected;
    } cases[] = {
        {0, 50, "soft", "soft.wav", 40},     {0, 150, "soft", "soft.wav", 80},    {0, -10, "soft", "soft.wav", 0},
        {1, 50, "loop_b", "loop_b.wav", 25}, {2, 50, "tune", "tune.mod", 40},
        {1, 50, "tune", "tune.mod", 40},     {2, 30, "loop_a", "loop_a.wav", 30},  // the two music types are one group
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + std::string(" group ") + std::to_string(c.group));
        SND_SetVolumeAll(c.type, c.group);
        SND_Load(c.name);
        SND_Play(c.name, 0);
        EXPECT_EQ(snd->PlayingVolume(c.file), c.expected);
        SND_Stop(c.name, 0);
        // A loaded sound follows a later group change too.
        SND_SetVolumeAll(c.type, 100);
        SND_Play(c.name, 0);
        SND_SetVolumeAll(c.type, c.group);
        // Played again because an effect takes a new group volume only when it starts; without
        // this, soft would still be heard at 80.
        SND_Play(c.name, 0);
        EXPECT_EQ(snd->PlayingVolume(c.file), c.expected);
        SND_Stop(c.name, 0);
        SND_SetVolumeAll(c.type, 100);
    }
}

TEST_F(SoundTest, Volume_MusicGroupChangesPlayingMusicAtOnceEffectsOnlyLaterPlays) {
    Start();
    for (const char* name : {"tune", "loop_a", "click"}) {
        SND_Load(name);
        SND_Play(name, 0);
    }
    SND_SetVolumeAll(1, 50);
    EXPECT_EQ(snd->PlayingVolume("tune.mod"), 40);
    EXPECT_EQ(snd->PlayingVolume("loop_a.wav"), 50);
    EXPECT_EQ(snd->PlayingVolume("click.wav"), 100);

    SND_SetVolumeAll(0, 20);
    EXPECT_EQ(snd->PlayingVolume("click.wav"), 100);
    SND_Play("click", 0);
    EXPECT_EQ(snd->PlayingVolume("click.wav"), 20);

    // The music group still stands at 50, yet the result is 20 and not 10: this share replaces the
    // group's and is not applied on top of it.
    SND_SetVolume("tune", 25);  // a share of the sound's own 80
    EXPECT_EQ(snd->PlayingVolume("tune.mod"), 20);
    SND_SetVolumeAll(3, 10);
    EXPECT_TRUE(Logged("[ ERROR :( ] K_SND.SND_SetVolumeAll: illegal type [3]"));
    EXPECT_EQ(snd->PlayingVolume("tune.mod"), 20);
}

TEST_F(SoundTest, Fade_NegativeTimesUseTheConfiguredFades) {
    K_SetConfig(K_CFG_FADE_IN, K_IntValue(1200));
    K_SetConfig(K_CFG_FADE_OUT, K_IntValue(1000));
    struct Case {
        const char* name;
        const char* file;
        int own;
    } cases[] = {{"tune", "tune.mod", 80}, {"loop_a", "loop_a.wav", 100}};
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SND_Load(c.name);
        // Both -5 here and -1 below select the configured times, 1200 ms in and 1000 ms out. Half
        // of either time gives half the sound's own volume, 40 for tune and 50 for loop_a. The -1
        // expected at the end is the answer for a file that doesn't play, not a volume.
        SND_Play(c.name, -5);
        EXPECT_EQ(snd->PlayingVolume(c.file), 0);
        Advance(600);
        EXPECT_EQ(snd->PlayingVolume(c.file), c.own / 2);
        Advance(600);
        EXPECT_EQ(snd->PlayingVolume(c.file), c.own);
        SND_Stop(c.name, -1);
        Advance(500);
        EXPECT_EQ(snd->PlayingVolume(c.file), c.own / 2);
        EXPECT_TRUE(SND_IsPlay(c.name));  // fading out still plays
        Advance(500);
        EXPECT_EQ(snd->PlayingVolume(c.file), -1);
        EXPECT_FALSE(SND_IsPlay(c.name));
    }
}

TEST_F(SoundTest, Play_EffectsStartAtFullVolumeWhateverTheFade) {
    Start();
    SND_Load("click");
    SND_Play("click", 500);
    EXPECT_EQ(snd->PlayingVolume("click.wav"), 100);
    EXPECT_TRUE(SND_IsPlay("click"));
    SND_Stop("click", 500);  // effects stop at once
    EXPECT_FALSE(SND_IsPlay("click"));
}

TEST_F(SoundTest, Play_FourthQuickStartTakesOverTheOldest) {
    Start();
    SND_Load("click");
    snd->ClearRecord();
    // A sample has three playbacks. The first three starts take #0, #1 and #2; the fourth finds
    // none free, so the oldest, #0, is stopped and started again and the count stays at 3.
    for (int i = 0; i < 4; ++i) SND_Play("click", 0);
    EXPECT_EQ(snd->PlayingCount("click.wav"), 3);
    EXPECT_EQ(snd->events, (std::vector<std::string>{"start click.wav #0", "start click.wav #1", "start click.wav #2",
                                                     "stop click.wav #0", "start click.wav #0"}));
}

TEST_F(SoundTest, PlayMusic_TheMusicThatPlaysRestartsOnlyWhenConfigured) {
    for (bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "restart" : "play on");
        Fresh();
        K_SetConfig(K_CFG_MUSIC_RESTART, K_BoolValue(restart));
        Start();
        SND_PlayMusic("tune", 0, 0);
        Advance(300);
        snd->ClearRecord();
        // tune is already the current music, so both fade times are ignored. Without the setting
        // it just plays on; with it, it stops and starts at its full 80 at once.
        SND_PlayMusic("tune", 1000, 1000);
        if (restart) {
            ASSERT_EQ(snd->events.size(), 2u);
            EXPECT_EQ(snd->events[0].rfind("stop tune.mod", 0), 0u);
            EXPECT_EQ(snd->events[1].rfind("start tune.mod", 0), 0u);
            EXPECT_EQ(snd->PlayingVolume("tune.mod"), 80);  // no fade
        } else {
            EXPECT_TRUE(snd->events.empty());
        }
        EXPECT_TRUE(SND_IsPlay("tune"));
    }
}

TEST_F(SoundTest, PlayMusic_CrossFadesFromTheMusicThatPlays) {
    Start();
    SND_PlayMusic("tune", 0, 0);
    EXPECT_EQ(snd->PlayingVolume("tune.mod"), 80);
    Advance(100);
    // The first time fades out the old music and the second fades in the new one, both from the
    // same moment. After 500 ms tune is at half of 80, while tune2 has done 500 of 2000 ms and is
    // at a quarter of 100. After 1000 ms tune is over and tune2 is at 50.
    SND_PlayMusic("tune2", 1000, 2000);  // loaded on demand
    EXPECT_EQ(Calls("MusicLoad tune2.mod 14852"), 1);
    EXPECT_EQ(snd->PlayingVolume("tune.mod"), 80);
    EXPECT_EQ(snd->PlayingVolume("tune2.mod"), 0);
    Advance(500);
    EXPECT_EQ(snd->PlayingVolume("tune.mod"), 40);
    EXPECT_EQ(snd->PlayingVolume("tune2.mod"), 25);
    Advance(500);
    EXPECT_FALSE(SND_IsPlay("tune"));
    EXPECT_EQ(snd->PlayingVolume("tune2.mod"), 50);
    Advance(1000);
    EXPECT_EQ(snd->PlayingVolume("tune2.mod"), 100);
    EXPECT_EQ(snd->Playing(), (std::vector<std::string>{"tune2.mod"}));
}

TEST_F(SoundTest, PlayMusic_ErrorsAndEffects) {
    Start();
    SND_PlayMusic("lost_tune", 0, 0);
    EXPECT_TRUE(Logged("K_SND.SND_Load: BASS_MusicLoad failed, BASS errorcode is 6. Sound [lost_tune] has not been loaded"));
    EXPECT_TRUE(Logged("K_SND.SND_PlayMusic: sound [lost_tune] has not been loaded"));
    SND_PlayMusic("click", 0, 0);  // an effect is loaded but not played as music
    EXPECT_EQ(Calls("SampleLoad click.wav 3 131072"), 1);
    EXPECT_TRUE(snd->events.empty());
}

TEST_F(SoundTest, PlayMusic_AnEndedMusicNoLongerCountsAsPlaying) {
    Start();
    SND_PlayMusic("jingle", 0, 0);  // a music-group sound that does not loop, 500 ms long
    Advance(600);
    EXPECT_FALSE(SND_IsPlay("jingle"));
    snd->ClearRecord();
    SND_PlayMusic("jingle", 0, 0);
    // A lone start with no stop before it shows that the ended jingle was not treated as music
    // still playing.
    EXPECT_EQ(snd->events, (std::vector<std::string>{"start jingle.wav #0"}));

    // Ended again, it comes first in the table: the music that really plays must be the one replaced.
    Advance(600);
    SND_Load("tune");
    SND_Play("tune", 0);
    // Were the ended jingle taken for the current music, tune would get no fade-out and would
    // still be listed after the 1000 ms.
    SND_PlayMusic("tune2", 1000, 0);
    Advance(1000);
    EXPECT_EQ(snd->Playing(), (std::vector<std::string>{"tune2.mod"}));
}

TEST_F(SoundTest, Play_AMusicFadedOutEarlierIsHeardWhenPlayedWithoutFade) {
    Start();
    SND_Load("tune");
    SND_Play("tune", 0);
    SND_Stop("tune", 1000);
    Advance(1000);
    EXPECT_FALSE(SND_IsPlay("tune"));
    // The fade has brought the volume down to 0, so a start without a fade must set it again and
    // can't rely on the value left behind.
    SND_Play("tune", 0);
    EXPECT_EQ(snd->PlayingVolume("tune.mod"), 80);
}

TEST_F(SoundTest, Pause_HoldsTheOutputAndItsFades) {
    Start();
    SND_PlayMusic("tune", 0, 1000);
    Advance(500);
    EXPECT_EQ(snd->PlayingVolume("tune.mod"), 40);
    SND_Pause();
    EXPECT_TRUE(snd->outputPaused);
    // The clock runs on for five seconds, far more than the 500 ms the fade has left, but the fade
    // stands still while paused. After the resume the remaining 500 ms take it from 40 to 80. A
    // paused sound still counts as playing.
    Advance(5000);
    EXPECT_EQ(snd->PlayingVolume("tune.mod"), 40);
    EXPECT_TRUE(SND_IsPlay("tune"));
    SND_Resume();
    EXPECT_FALSE(snd->outputPaused);
    Advance(500);
    EXPECT_EQ(snd->PlayingVolume("tune.mod"), 80);
}

bool g_pausedWhenGameTold = false;

TEST_F(SoundTest, Focus_TheGameIsToldBeforeTheOutputPausesAndResumes) {
    Start();
    // Static, so that the lambdas can read it without a capture.
    static RecordingSound* s_snd = nullptr;
    s_snd = snd.get();
    g_gameCallbacks.OnFocusLost = [] { g_pausedWhenGameTold = s_snd->outputPaused; };
    g_gameCallbacks.OnFocusGain = [] { g_pausedWhenGameTold = s_snd->outputPaused; };
    // The callbacks note the output's state at the moment they are called. On loss it is still
    // running, on gain still paused, so in both directions the game hears of the change before the
    // sound does.
    EXPECT_FALSE(K_FocusLostFunc());
    EXPECT_FALSE(g_pausedWhenGameTold);
    EXPECT_TRUE(snd->outputPaused);
    EXPECT_FALSE(K_FocusGainFunc());
    EXPECT_TRUE(g_pausedWhenGameTold);
    EXPECT_FALSE(snd->outputPaused);
}

// The run: the sound starts with the engine, its fades follow the frames, and it is released at close.
RecordingSound* g_runSound = nullptr;
std::vector<int> g_runVolumes;
int g_runFrame = 0;

TEST_F(SoundTest, Run_StartsStepsAndReleasesTheSound) {
    WriteData(kData);
    RecordingHge hge;
    hge.maxFrames = 6;
    // The recorder's clock doesn't follow the frames, so it is moved here by 100 ms before each
    // one.
    hge.beforeFrame = [this](RecordingHge&, int) { snd->nowMs += 100; };
    SetHgeFactory([&hge] { return &hge; });
    g_runSound = snd.get();
    g_runVolumes.clear();
    g_runFrame = 0;
    g_gameCallbacks.OnInit = [] { return 1; };
    g_gameCallbacks.OnShutdown = [](int) { return 1; };
    g_gameCallbacks.OnFrame = [] {
        // Starts tune in the first frame with a 1000 ms fade-in to its 80, so each further frame
        // of 100 ms adds 8. The six frames therefore record 0 to 40.
        if (++g_runFrame == 1) SND_PlayMusic("tune", 0, 1000);
        g_runVolumes.push_back(g_runSound->PlayingVolume("tune.mod"));
        return 1;
    };
    K_SetConfig(K_CFG_DATED_LOG, K_BoolValue(false));
    char here[4096];
    ASSERT_TRUE(getcwd(here, sizeof here));
    ASSERT_EQ(chdir(dir.c_str()), 0);
    K_Run();
    ASSERT_EQ(chdir(here), 0);
    // hge is local to this test, so the factory that hands out its address must be removed before
    // the test returns.
    SetHgeFactory(nullptr);

    ASSERT_FALSE(snd->calls.empty());
    EXPECT_EQ(snd->calls.front(), "Init 1 44100 1");
    EXPECT_EQ(g_runVolumes, (std::vector<int>{0, 8, 16, 24, 32, 40}));
    ASSERT_GE(snd->calls.size(), 2u);
    EXPECT_EQ(snd->calls[snd->calls.size() - 2], "Stop");
    EXPECT_EQ(snd->calls.back(), "Free");
    EXPECT_TRUE(snd->released);
}

}  // namespace
