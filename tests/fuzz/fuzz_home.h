// What every fuzz target shares: a throwaway home for the process (the user-data folder, the log
// and the lock file land in it, and it is removed at exit), the input written to a file, and the
// game opened over the recording graphics double and the shipped data (fuzz_game.cpp, for the
// targets that need the game).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class RecordingHge;
struct lua_State;

namespace fuzz {

// A fresh folder under $TMPDIR (or /tmp) that becomes HOME and the XDG folders; made once per
// process and removed when it exits normally.
const std::string& Home();
// Replaces the file with the bytes.
void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size);
void WriteFile(const std::string& path, const std::string& text);
std::string ReadFile(const std::string& path);
// Drops every line the engine logs: a rejected file is the common case here, not news.
void QuietLog(const char*);

// The engine opened as the program opens it, from the shipped data folder, with level play as
// its only screen and a fresh profile of the given day; nothing on screen yet. False when the
// engine didn't open.
bool OpenGame(RecordingHge& hge, int day);
// One engine frame of 16 ms; false once the run asked to end.
bool Frame(RecordingHge& hge);
// The program's first run of the profile list (shell/main.cpp): the list over the state, and a
// list without an active profile plays as "Player", made when missing and saved.
constexpr const char* kStarterProfile = "Player";
void StartProfiles(lua_State* L);

}  // namespace fuzz
