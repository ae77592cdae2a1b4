/*
 * Runs the game over a recording double with time that moves only when Frame is called. OpenGame
 * puts the factory, the clock and the game steps in place first and opens the engine last; Frame
 * then advances the clock and the engine together. StartProfiles stands apart from both and needs
 * only a Lua state.
 */
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/k_main.h"
#include "engine/log.h"
#include "engine/timing.h"
#include "platform/hge_service.h"
#include "platform/recording_hge.h"
#include "play/t_game.h"
#include "shell/game_entry.h"
#include "shell/modul_manager.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "tests/fuzz/fuzz_home.h"

namespace fuzz {

namespace {

constexpr int kFrameMs = 16;
std::uint32_t g_clockMs = 0;

}  // namespace

bool OpenGame(RecordingHge& hge, int day) {
    Home();
    if (::chdir(GLIMMER_DATA_DIR) != 0) return false;
    // The factory keeps a reference, so the caller's double must outlive the engine.
    SetHgeFactory([&hge] { return &hge; });
    TIME_SetClock([] { return g_clockMs; });
    g_gameSteps = GameSteps{};
    g_gameSteps.initProfiles = [day] {
        *Profiles_GetActive() = TProfile{};
        Profiles_GetActive()->name = "Fuzz";
        Profiles_GetActive()->level = day;
    };
    g_gameSteps.registerScreens = [](T_ModulManager& manager) { manager.RegisterModule(kScreenGame, T_Game::Create); };
    // Nothing is made in the first frame: each input makes its own level play.
    g_gameSteps.firstScreen = kScreenIntro;
    Game_Configure();
    K_SetConfig(K_CFG_SOUND_ON, K_BoolValue(false));
    g_hge = hgeCreate(HGE_VERSION);
    LOG_SetSink(QuietLog);
    return K_Open();
}

bool Frame(RecordingHge& hge) {
    // Both time sources move by the same step before the engine runs: the clock gains 16, the
    // double reports 0.016 s.
    g_clockMs += kFrameMs;
    hge.frameSeconds = kFrameMs / 1000.0f;
    bool ended = K_FrameFunc();
    hge.ClearRecord();
    return !ended && !g_quitRequest;
}

void StartProfiles(lua_State* L) {
    Profiles_Init(L, std::make_unique<TProfile>());
    // A list that already has an active profile is left as it is, and nothing is saved.
    if (!Profiles_GetActiveName().empty()) return;
    std::vector<std::string> names = Profiles_List();
    if (std::find(names.begin(), names.end(), kStarterProfile) == names.end()) Profiles_Create(kStarterProfile);
    Profiles_Select(kStarterProfile);
    Profiles_Save();
}

}  // namespace fuzz
