/*
 * Runs the game in a forked child and follows it by pid_, which is positive just while a child is
 * not yet reaped. WritePlayer may prepare a profile first, Start launches, Terminate asks for an
 * end and Wait collects it; the destructor kills and reaps a child that is still there.
 */
#include "tests/support/game_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/os_services.h"

namespace testutil {

GameProcess::GameProcess(const std::string& home) : home_(home) {}

GameProcess::~GameProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

// The opening of the default table is swapped in the text, so its values and closing brace become
// those of PROFILES["Player"]. Without that exact opening nothing is written.
bool GameProcess::WritePlayer(const std::string& defaults) {
    const std::string table = "DEFAULT_PROFILE = {";
    auto at = defaults.find(table);
    if (at == std::string::npos) return false;
    std::string profiles = defaults;
    profiles.replace(at, table.size(), "PROFILES = {}\nPROFILES[\"Player\"] = {");
    profiles += "\nPROFILES[\"Player\"][0] = 1\nPROFILE_LAST_ID = 1\nACTIVE_PROFILE = \"Player\"\n";
    for (const std::string& dir : {home_ + "/share", home_ + "/share/KorvaneGames", UserDir()}) os::CreateDirectory(dir);
    return os::WriteFileAtomic(UserDir() + "/profiles.lua", profiles);
}

bool GameProcess::Start() {
    pid_ = ::fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        ::setenv("HOME", home_.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home_ + "/share").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home_ + "/config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", home_.c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The game is built without sanitizers; don't let the test's settings leak into it.
        ::unsetenv("LD_PRELOAD");
        // _exit skips the test program's own exit handlers; 126 and 127 reach the test through
        // Wait.
        if (::chdir(home_.c_str()) != 0) ::_exit(126);
        ::execl(GLIMMER_EXE, GLIMMER_EXE, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return true;
}

void GameProcess::Terminate() {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
}

// It polls before looking at the clock, so a timeout of 0 still collects a child that has ended.
// After a timeout pid_ is kept and Wait can be called again.
bool GameProcess::Wait(int timeoutMs, int* exitCode) {
    if (pid_ <= 0) return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            // A reaped pid may be reused, so forgetting it keeps Terminate and the destructor from
            // signalling another process.
            pid_ = -1;
            *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace testutil
