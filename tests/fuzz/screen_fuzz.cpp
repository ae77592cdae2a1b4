// screen.lua through the engine's open and close, as a start of the game meets it: the game's
// configuration over the recording graphics double, with an engine data of only the tables the
// screen values go through (the shipped one makes an open take a fifth of a second, and nothing
// in it reads screen.lua). Whatever the file held, the screen values the close writes back must
// open again as the same values.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/config.h"
#include "engine/k_main.h"
#include "engine/log.h"
#include "platform/hge_service.h"
#include "platform/recording_hge.h"
#include "shell/game_entry.h"
#include "tests/fuzz/fuzz_home.h"

namespace {

RecordingHge* g_double = nullptr;

struct Screen {
    int w, h, bpp;
    bool windowed;
    bool operator==(const Screen&) const = default;
};

// One run of the engine as K_Run makes it, less the frame loop: open, a frame when it opened,
// close. The screen values it opened with.
Screen OpenAndClose() {
    RecordingHge hge;
    g_double = &hge;
    g_hge = hgeCreate(HGE_VERSION);
    LOG_SetSink(fuzz::QuietLog);
    if (K_Open()) K_FrameFunc();
    Screen opened{g_screenW, g_screenH, g_screenBpp, g_screenWindowed};
    K_Close();
    g_double = nullptr;
    return opened;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string data = fuzz::Home() + "/engine";
    ::mkdir(data.c_str(), 0755);
    fuzz::WriteFile(data + "/k_engine_data.lua", "version = { DATA = { version = '1.0' } }\nscreen = {}\n");
    if (::chdir(data.c_str()) != 0) return 1;
    SetHgeFactory([] { return static_cast<HgeService*>(g_double); });
    Game_Configure();
    K_SetConfig(K_CFG_SOUND_ON, K_BoolValue(false));
    // The engine alone: the game's start and end are other targets' business.
    g_gameCallbacks = GameCallbacks{};
    g_gameCallbacks.OnInit = [] { return 1; };
    g_gameCallbacks.OnShutdown = [](int) { return 1; };
    // The first open makes the user folder; every input then replaces its screen.lua.
    OpenAndClose();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteFile(g_userDataDir + "/screen.lua", data, size);
    OpenAndClose();
    Screen written{g_screenW, g_screenH, g_screenBpp, g_screenWindowed};
    Screen reopened = OpenAndClose();
    if (!(reopened == written)) {
        std::fprintf(stderr, "screen.lua: closed with %dx%d (%d bits, windowed %d), opened again as %dx%d (%d, %d)\n",
                     written.w, written.h, written.bpp, written.windowed, reopened.w, reopened.h, reopened.bpp,
                     reopened.windowed);
        std::abort();
    }
    return 0;
}
