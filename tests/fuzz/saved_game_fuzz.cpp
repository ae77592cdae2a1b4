// The saved game through level play's own start: each input is the profile's .sav, read by a new
// level-play screen as the game makes it (the shipped data, the real level and its scripts), then
// played on for a second and a half, so a record the reader lets through but the level can't
// live with shows up as well as one that breaks the reader.
#include <cstdint>
#include <cstdio>

#include "engine/config.h"
#include "platform/recording_hge.h"
#include "play/t_game.h"
#include "shell/modul_manager.h"
#include "shell/profile.h"
#include "tests/fuzz/fuzz_home.h"
#include "tests/fuzz/saved_game_fuzz.h"

namespace {

// The fade back in and the first second of play.
constexpr int kFramesPerInput = 90;

RecordingHge* g_double = nullptr;
TProfile g_startProfile;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_double = new RecordingHge();
    if (!fuzz::OpenGame(*g_double, fuzz::kSavedGameDay)) {
        std::fprintf(stderr, "the game did not open\n");
        return 1;
    }
    g_startProfile = *Profiles_GetActive();
    g_startProfile.saved_game = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    *Profiles_GetActive() = g_startProfile;
    std::string path = T_Game::SavedGamePath();
    std::remove((path + ".bad").c_str());
    fuzz::WriteFile(path, data, size);

    g_quitRequest = false;
    g_modulManager.PushRequest({ModulRequest::Create, kScreenGame, 0});
    g_modulManager.PushRequest({ModulRequest::Change, kScreenGame, 0});
    for (int i = 0; i < kFramesPerInput && fuzz::Frame(*g_double); ++i) {
    }
    // The screen goes with its level; the next input starts from nothing.
    g_modulManager.PushRequest({ModulRequest::Delete, kScreenGame, 0});
    fuzz::Frame(*g_double);
    return 0;
}
