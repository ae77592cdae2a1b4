// The player's options: the two volumes and the cursor choice, read from "options.lua" in the
// user-data folder at start-up, handed to the engine, and written back on exit and when the
// options window is confirmed. A file that can't be used gives the defaults for all three.
#pragma once

#include <string>

constexpr int kDefaultMusicVolume = 50;
constexpr int kDefaultSoundVolume = 50;
constexpr bool kDefaultCustomCursors = false;

extern int g_optMusicVolume;     // music and looped sounds, 0 to 100
extern int g_optSoundVolume;     // the other sounds, 0 to 100
extern bool g_optCustomCursors;  // true: the game draws its cursors; false: the system cursor

// Runs the file sandboxed in the game's state. A missing or broken file, or one without every
// key, sets all three to their defaults (logged), whatever was read before the failure.
void Options_Load();
// The volumes to the sound module (it clamps them), the cursor mode to the input module.
void Options_Apply();
// The file's exact text for the current values.
std::string Options_Text();
// Replaces the file atomically; a failure is logged.
void Options_Save();
