// Level play as the player meets it, headless with the shipped data: the whole engine frame of level
// play (input, the play update, the draw) on the last day's full 15 x 12 field with flights, mana
// texts, combo texts and particle trains in the air; and the start-up, from opening the engine to the
// first drawn frame of level play. Each runs over the recording graphics double (the engine's own
// work) and over the real SDL/OpenGL service under SDL's offscreen driver (draw and present too),
// which also reports the median and 90th percentile frame and the process's resident memory, its
// peak and at the end of level play.
// The frame clock is driven at 60 frames a second, so effects run as they would on screen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/fx.h"
#include "engine/k_main.h"
#include "engine/log.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "platform/hge_service.h"
#include "platform/os_services.h"
#include "platform/recording_hge.h"
#include "platform/sdl_hge.h"
#include "play/game_field.h"
#include "play/t_game.h"
#include "shell/game_entry.h"
#include "shell/lua_file.h"
#include "shell/modul_manager.h"
#include "shell/profile.h"

namespace {

constexpr int kFrameMs = 16;
constexpr int kLastDay = 25;
// A collection every this many frames keeps about a second of effects in the air.
constexpr int kFramesPerCollection = 20;
constexpr int kElementsPerCollection = 8;
constexpr int kStartFrameLimit = 600;
constexpr int kMeasuredFrames = 1000;

std::uint32_t g_clockMs = 0;

void Quiet(const char*) {}

enum Service { kRecording = 0, kRealGl = 1 };

// The graphics double, or nothing for the real service.
std::unique_ptr<RecordingHge> MakeDouble(Service service) {
    return service == kRecording ? std::make_unique<RecordingHge>() : nullptr;
}

// The game as the program runs it, with its first screen level play and a new run of the given
// day; over the caller's graphics double, or the real service when there is none. With `sounds`
// the sound is on and every sound effect is loaded before the first screen, as the program does.
bool OpenGame(RecordingHge* hge, int day, bool sounds = false) {
    static std::string home;
    if (home.empty()) {
        char folder[] = "/tmp/glimmer_bench_XXXXXX";
        if (!::mkdtemp(folder)) return false;
        home = folder;
    }
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    if (::chdir(GLIMMER_DATA_DIR) != 0) return false;

    if (hge)
        SetHgeFactory([hge] { return hge; });
    else
        SetHgeFactory(CreateSdlHge);
    // The real service's delta counts only in its own loop, which the bench drives itself.
    FX_SetDeltaSource([] { return kFrameMs / 1000.0f; });
    TIME_SetClock([] { return g_clockMs; });
    g_gameSteps = GameSteps{};
    g_gameSteps.initProfiles = [day] {
        *Profiles_GetActive() = TProfile{};
        Profiles_GetActive()->level = day;
    };
    g_gameSteps.registerScreens = [sounds](T_ModulManager& manager) {
        manager.RegisterModule(kScreenGame, T_Game::Create);
        if (sounds) SND_LoadAll(SND_SAMPLE);
    };
    g_gameSteps.firstScreen = kScreenGame;
    Game_Configure();
    K_SetConfig(K_CFG_SOUND_ON, K_BoolValue(sounds));
    K_SetConfig(K_CFG_WINDOWED, K_BoolValue(true));
    g_hge = hgeCreate(HGE_VERSION);
    LOG_SetSink(Quiet);
    return K_Open();
}

// The game closed, and its freed memory given back as the process's end would: the next game's
// peak counts from what the process really keeps.
void CloseGame() {
    K_Close();
    SetHgeFactory(nullptr);
    FX_SetDeltaSource(nullptr);
    os::ReturnFreeMemory();
}

// One engine frame, 16 ms after the last.
bool Frame(RecordingHge* hge) {
    g_clockMs += kFrameMs;
    if (hge) hge->frameSeconds = kFrameMs / 1000.0f;
    bool ended = K_FrameFunc();
    if (hge) hge->ClearRecord();
    return !ended;
}

// A figure of the kernel's status of this process, in MB; 0 when unreadable.
double StatusMb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::strtod(line.c_str() + field.size(), nullptr) / 1024.0;  // in KiB
    return 0;
}
double ResidentMb() { return StatusMb("VmRSS:"); }
double PeakResidentMb() { return StatusMb("VmHWM:"); }

// The peak starts again from what is resident now, so that it counts one game's level play and not
// the benchmarks run before it in this process.
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Elements collected across the field: their flights, bursts, mana and combo texts start.
void Collect(int frame) {
    T_Game& game = T_Game::Instance();
    auto [ox, oy] = GameField::CellToScreen(0, 0);
    for (int i = 0; i < kElementsPerCollection; ++i) {
        int cell = frame + 7 * i;
        game.AddToCollected(ox + static_cast<float>(40 * (cell % kFieldMaxColumns) + 20),
                            oy + static_cast<float>(40 * (cell / kFieldMaxColumns % kFieldMaxRows) + 20), i % 6);
    }
    game.CollectGroup();
    game.CoinFly(ox + 300, oy + 200, 1);
}

// Seconds since this process started, from the kernel's record of its start.
double SecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string field;
    for (int i = 0; i < 22 && stat >> field; ++i) {
    }
    std::ifstream uptimeFile("/proc/uptime");
    double uptime = 0;
    uptimeFile >> uptime;
    double started = std::strtod(field.c_str(), nullptr) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    return uptime - started;
}

// Opening the engine (data, media, fonts, sounds), the game's start-up and the frames until level
// play has drawn once: what the player waits for. The first run, the first benchmark of the
// program, also reports the time from the process's start, loader and all. The last case loads the
// sound effects too, over SDL's dummy audio driver, as the program does before its first screen.
void BM_StartUpToFirstLevelFrame(benchmark::State& state) {
    static bool first = true;
    const Service service = static_cast<Service>(state.range(0));
    const bool sounds = state.range(1) != 0;
    for (auto _ : state) {
        auto hge = MakeDouble(service);
        if (!OpenGame(hge.get(), 1, sounds)) return state.SkipWithError("the game did not open");
        int frames = 0;
        // The frame in which level play first ran has drawn it.
        while (frames < kStartFrameLimit && !g_modulManager.HasCurrent()) {
            Frame(hge.get());
            ++frames;
        }
        if (first) {
            state.counters["since_process_start_ms"] = SecondsSinceProcessStart() * 1000.0;
            first = false;
        }
        state.PauseTiming();
        CloseGame();
        state.ResumeTiming();
        if (frames >= kStartFrameLimit) return state.SkipWithError("level play never became current");
    }
}
BENCHMARK(BM_StartUpToFirstLevelFrame)
    ->ArgNames({"real_gl", "sounds"})
    ->Args({kRecording, 0})
    ->Args({kRealGl, 0})
    ->Args({kRealGl, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_LevelPlayFrame(benchmark::State& state) {
    const Service service = static_cast<Service>(state.range(0));
    const bool sounds = state.range(1) != 0;
    ResetPeakResident();
    auto hge = MakeDouble(service);
    if (!OpenGame(hge.get(), kLastDay, sounds)) return state.SkipWithError("the game did not open");
    // Through the day's opening (its fade, text and the elements coming) into play.
    auto playing = [] { return T_Game::HasInstance() && T_Game::Instance().GetState() == GameState::Play; };
    for (int i = 0; i < kStartFrameLimit && !playing(); ++i) Frame(hge.get());
    if (!playing()) {
        CloseGame();
        return state.SkipWithError("level play did not start");
    }
    // Two seconds of play first, so that the effects in the air are in their steady state.
    int frame = 0;
    for (; frame < 120; ++frame) {
        if (frame % kFramesPerCollection == 0) Collect(frame);
        Frame(hge.get());
    }

    std::size_t quads = 0;
    std::vector<double> framesUs;
    framesUs.reserve(kMeasuredFrames);
    for (auto _ : state) {
        if (++frame % kFramesPerCollection == 0) Collect(frame);
        auto start = std::chrono::steady_clock::now();
        g_clockMs += kFrameMs;
        K_FrameFunc();
        framesUs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (hge) {
            quads += hge->quads.size();
            state.PauseTiming();
            hge->ClearRecord();
            state.ResumeTiming();
        }
    }
    if (hge) state.counters["quads_per_frame"] = benchmark::Counter(static_cast<double>(quads) / state.iterations());
    state.counters["mana_flights"] = static_cast<double>(T_Game::Instance().GetManaFx().size());
    std::sort(framesUs.begin(), framesUs.end());
    if (!framesUs.empty()) {
        state.counters["median_us"] = framesUs[framesUs.size() / 2];
        state.counters["p90_us"] = framesUs[framesUs.size() * 9 / 10];
    }
    state.counters["peak_rss_mb"] = PeakResidentMb();
    state.counters["rss_mb"] = ResidentMb();
    CloseGame();
}
// One game per case, as the player has it: a fixed number of frames, so the framework doesn't open
// it again to find how many to run. The last case has the sound on and every sound loaded, as the
// program has them: its memory is the game's.
BENCHMARK(BM_LevelPlayFrame)
    ->ArgNames({"real_gl", "sounds"})
    ->Args({kRecording, 0})
    ->Args({kRealGl, 0})
    ->Args({kRealGl, 1})
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);


}  // namespace

BENCHMARK_MAIN();
