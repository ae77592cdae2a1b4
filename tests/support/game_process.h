// Starts the built game as a child process in a fresh user folder (headless drivers), so tests
// can watch it the way a player's first seconds would go.
#pragma once

#include <sys/types.h>

#include <string>

namespace testutil {

class GameProcess {
public:
    // home: the folder that becomes HOME, XDG_DATA_HOME=home/share, XDG_CONFIG_HOME=home/config.
    explicit GameProcess(const std::string& home);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Before Start: an active profile "Player" of the values in `defaults` (a default_profile.lua
    // text), as the profiles window would leave it, so a run that starts in level play has a player.
    bool WritePlayer(const std::string& defaults);
    bool Start();
    void Terminate();  // SIGTERM, as a logout sends before it kills
    // Waits up to timeoutMs; true when the process ended, with its exit code (-signal if killed).
    bool Wait(int timeoutMs, int* exitCode);
    std::string UserDir() const { return home_ + "/share/KorvaneGames/Glimmerhold"; }

private:
    std::string home_;
    pid_t pid_ = -1;
};

}  // namespace testutil
