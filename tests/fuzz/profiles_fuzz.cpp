// The profile list as a start of the game meets it: the input is profiles.lua, or profiles.lua
// and default_profile.lua split at the first NUL byte (without one the shipped default profile
// is used). The list is read, the first run's steps make and save "Player" as the program's entry
// does, every listed profile is selected, one is made, renamed and deleted, and the list that was
// written must read back as the same list.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/log.h"
#include "shell/lua_file.h"
#include "shell/profile_list.h"
#include "tests/fuzz/fuzz_home.h"

namespace {

std::string g_shippedDefault;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "profile list: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_userDataDir = fuzz::Home() + "/user";
    ::mkdir(g_userDataDir.c_str(), 0755);
    g_shippedDefault = fuzz::ReadFile(std::string(GLIMMER_DATA_DIR) + "/userdata/default_profile.lua");
    LOG_SetSink(fuzz::QuietLog);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t split = input.find('\0');
    std::string profiles = input.substr(0, split);
    std::string defaults = split == std::string::npos ? g_shippedDefault : input.substr(split + 1);
    const std::string dir = g_userDataDir;
    std::string cmd = "rm -f '" + dir + "'/profiles.lua*";
    if (std::system(cmd.c_str()) != 0) Fail("the folder can't be emptied");
    fuzz::WriteFile(dir + "/profiles.lua", profiles);
    fuzz::WriteFile(dir + "/default_profile.lua", defaults);

    std::vector<std::string> names;
    std::string active;
    {
        LuaFile lua;
        lua.Open();
        fuzz::StartProfiles(lua.GetState());
        names = Profiles_List();
        for (const std::string& name : names) Profiles_Select(name);
        if (Profiles_Create("Fuzz") && Profiles_Rename("Fuzz", "Fuzz 2")) Profiles_Delete("Fuzz 2");
        Profiles_Select(fuzz::kStarterProfile);
        Profiles_Save();
        names = Profiles_List();
        active = Profiles_GetActiveName();
        Profiles_Init(nullptr, nullptr);
    }
    {
        LuaFile lua;
        lua.Open();
        Profiles_Init(lua.GetState(), std::make_unique<TProfile>());
        if (Profiles_List() != names) Fail("the saved list reads back different");
        if (Profiles_GetActiveName() != active) Fail("the saved active profile reads back different");
        Profiles_Init(nullptr, nullptr);
    }
    return 0;
}
