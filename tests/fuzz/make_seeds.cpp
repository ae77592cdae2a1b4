// Writes the fuzz targets' seed corpora, each from the game's own writers or shipped files, into
// <folder>/{saved_game,profiles,screen,particle}: a level's saved game at the first three
// visitors, the profile list as the first run and a later one save it, screen.lua as the engine's
// close writes it, and the shipped particle files.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/k_main.h"
#include "engine/log.h"
#include "platform/hge_service.h"
#include "platform/recording_hge.h"
#include "play/t_game.h"
#include "play/tasks.h"
#include "play/visitor_timer.h"
#include "shell/game_entry.h"
#include "shell/lua_file.h"
#include "shell/modul_manager.h"
#include "shell/profile_list.h"
#include "shell/streams.h"
#include "tests/fuzz/fuzz_home.h"
#include "tests/fuzz/saved_game_fuzz.h"

namespace {

constexpr int kFrameLimit = 3000;
const std::string kData = GLIMMER_DATA_DIR;

std::string g_out;
int g_written = 0;

void Seed(const std::string& corpus, const std::string& name, const std::string& bytes) {
    std::string dir = g_out + "/" + corpus;
    ::mkdir(dir.c_str(), 0755);
    fuzz::WriteFile(dir + "/" + name, bytes);
    ++g_written;
}

bool Fail(const char* what) {
    std::fprintf(stderr, "make_seeds: %s\n", what);
    return false;
}

bool ParticleSeeds() {
    DIR* d = ::opendir((kData + "/particles").c_str());
    if (!d) return Fail("no particle folder");
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".psi") == 0)
            Seed("particle", name, fuzz::ReadFile(kData + "/particles/" + name));
    }
    ::closedir(d);
    return true;
}

// The engine alone opened and closed, with the screen values a player may have chosen.
bool ScreenSeeds() {
    Seed("screen", "shipped.lua", fuzz::ReadFile(kData + "/userdata/screen.lua"));
    struct {
        const char* name;
        int w, h;
        bool windowed;
    } settings[] = {{"full_800.lua", 800, 600, false}, {"window_1024.lua", 1024, 768, true}};
    for (const auto& s : settings) {
        RecordingHge hge;
        SetHgeFactory([&hge] { return &hge; });
        Game_Configure();
        g_gameCallbacks = GameCallbacks{};
        g_gameCallbacks.OnInit = [] { return 1; };
        g_hge = hgeCreate(HGE_VERSION);
        LOG_SetSink(fuzz::QuietLog);
        if (!K_Open()) return Fail("the engine did not open");
        g_screenW = s.w;
        g_screenH = s.h;
        g_screenWindowed = s.windowed;
        K_Close();
        Seed("screen", s.name, fuzz::ReadFile(g_userDataDir + "/screen.lua"));
    }
    SetHgeFactory(nullptr);
    return true;
}

// The list as the first run writes it, and one of three players with names that need escaping.
bool ProfileSeeds() {
    const std::string defaults = fuzz::ReadFile(kData + "/userdata/default_profile.lua");
    const std::string shipped = fuzz::ReadFile(kData + "/userdata/profiles.lua");
    Seed("profiles", "shipped.lua", shipped);
    g_userDataDir = fuzz::Home() + "/profiles";
    ::mkdir(g_userDataDir.c_str(), 0755);
    fuzz::WriteFile(g_userDataDir + "/profiles.lua", shipped);
    fuzz::WriteFile(g_userDataDir + "/default_profile.lua", defaults);
    LuaFile lua;
    lua.Open();
    fuzz::StartProfiles(lua.GetState());
    Seed("profiles", "first_run", fuzz::ReadFile(g_userDataDir + "/profiles.lua") + '\0' + defaults);
    for (const char* name : {"Ann", "Bob \"the\" 'Brave'\n]]"}) Profiles_Create(name);
    Profiles_Select("Ann");
    Profiles_GetActive()->coins = 42;
    Profiles_GetActive()->level = 7;
    Profiles_Save();
    Seed("profiles", "three_players", fuzz::ReadFile(g_userDataDir + "/profiles.lua") + '\0' + defaults);
    Profiles_Init(nullptr, nullptr);
    return true;
}

// Level play started as the game starts it, its record saved as each of the first visitors
// stands at the counter with part of the wish collected.
bool SavedGameSeeds() {
    RecordingHge hge;
    if (!fuzz::OpenGame(hge, fuzz::kSavedGameDay)) return Fail("the game did not open");
    g_modulManager.PushRequest({ModulRequest::Create, kScreenGame, 0});
    g_modulManager.PushRequest({ModulRequest::Change, kScreenGame, 0});
    bool ok = true;
    for (int visitor = 1; visitor <= 3 && ok; ++visitor) {  // 0 is the list's placeholder
        int frames = 0;
        while (frames < kFrameLimit && !(Tasks_IsActive() && Tasks_GetVisitorIndex() == visitor) && fuzz::Frame(hge)) {
            // The visitors before run out of patience.
            if (Tasks_IsActive() && Tasks_GetVisitorIndex() < visitor) Timer_AddTime(-Timer_GetLeft());
            ++frames;
        }
        if (!(Tasks_IsActive() && Tasks_GetVisitorIndex() == visitor)) {
            ok = Fail("the visitor never came");
            break;
        }
        const std::vector<SubTask>& wish = Tasks_GetList()[visitor].subtasks;
        if (!wish.empty() && wish.front().needed > 1) Tasks_ElementCollected(wish.front().kind, 1);
        T_Game::Instance().AddScore(100 * visitor);
        std::string path = g_out + "/visitor.tmp";
        {
            TFileWriter out(path);
            T_Game::Instance().Save(out);
        }
        Seed("saved_game", "visitor_" + std::to_string(visitor), fuzz::ReadFile(path));
        std::remove(path.c_str());
    }
    K_Close();
    SetHgeFactory(nullptr);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <folder>\n");
        return 2;
    }
    g_out = argv[1];
    ::mkdir(g_out.c_str(), 0755);
    fuzz::Home();
    if (::chdir(kData.c_str()) != 0) return Fail("no data folder") ? 0 : 1;
    bool ok = ParticleSeeds() && ScreenSeeds() && ProfileSeeds() && SavedGameSeeds();
    if (ok) std::printf("make_seeds: %d seeds in %s\n", g_written, g_out.c_str());
    return ok ? 0 : 1;
}
