/*
 * Moves the three option values between their globals, the Lua file in the user's folder and the
 * sound and input modules. Options_Load only sets the globals, so Options_Apply has to follow
 * before a loaded value takes effect. Options_Save writes the current globals as a Lua table that
 * Options_Load can read back.
 */
#include "shell/options.h"

#include <lua.hpp>

#include <boost/format.hpp>

#include "engine/config.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/sound.h"
#include "platform/os_services.h"
#include "shell/lua_file.h"

int g_optMusicVolume = kDefaultMusicVolume;
int g_optSoundVolume = kDefaultSoundVolume;
bool g_optCustomCursors = kDefaultCustomCursors;

namespace {

constexpr const char* kTag = "OPTIONS";
constexpr const char* kOptionsFile = "options.lua";
constexpr const char* kOptionsTable = "options";
// The sound module's volume types.
constexpr int kVolumeSounds = 0;
constexpr int kVolumeMusic = 1;

std::string OptionsPath() { return g_userDataDir + "/" + kOptionsFile; }

void SetDefaults() {
    g_optMusicVolume = kDefaultMusicVolume;
    g_optSoundVolume = kDefaultSoundVolume;
    g_optCustomCursors = kDefaultCustomCursors;
}

}  // namespace

void Options_Load() {
    lua_State* L = g_gameLua.GetState();
    if (!L) {
        SetDefaults();
        return;
    }
    // The user file only copies what it sets: a table left from an earlier load must not stand in
    // for one the file lacks.
    lua_pushstring(L, kOptionsTable);
    // Assigning nil removes the global. If the file then sets no table, Field meets nil and
    // throws, which leads to the defaults.
    lua_pushnil(L);
    lua_rawset(L, LUA_GLOBALSINDEX);
    try {
        g_gameLua.DoUserFile(OptionsPath(), {kOptionsTable});
        // Read into temporaries: one bad key gives the defaults for all three.
        int music = g_gameLua.GetGlobal(kOptionsTable).Field("music_vol").ToInt();
        int sound = g_gameLua.GetGlobal(kOptionsTable).Field("sound_vol").ToInt();
        bool custom = g_gameLua.GetGlobal(kOptionsTable).Field("custom_cursors").ToBool();
        g_optMusicVolume = music;
        g_optSoundVolume = sound;
        g_optCustomCursors = custom;
    } catch (const ORBE_LuaError& error) {
        LOG_Print(LOG_WARNING, kTag, "Options_Load", "%s can't be used (%s): the defaults are taken", kOptionsFile,
                  error.GetMessage().c_str());
        SetDefaults();
    }
}

void Options_Apply() {
    SND_SetVolumeAll(kVolumeMusic, g_optMusicVolume);
    SND_SetVolumeAll(kVolumeSounds, g_optSoundVolume);
    // The flag is inverted: custom cursors on means the system cursor off.
    INP_UseSystemCursor(!g_optCustomCursors);
}

// The flag is written as 1 or 0, which ToBool reads back as a number. Volumes of 70 and 50 give
// "music_vol = 70;" and "sound_vol = 50;".
std::string Options_Text() {
    return (boost::format("options = {\nmusic_vol = %1%;\nsound_vol = %2%;\ncustom_cursors = %3%;\n};") %
            g_optMusicVolume % g_optSoundVolume % (g_optCustomCursors ? 1 : 0))
        .str();
}

// A failed write is only logged, so the caller isn't told.
void Options_Save() {
    std::string path = OptionsPath();
    if (!os::WriteFileAtomic(path, Options_Text()))
        LOG_Print(LOG_ERROR, kTag, "Options_Save", "can't write %s", path.c_str());
}
