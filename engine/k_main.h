// The engine's run: K_Run makes the single-instance check, creates the graphics service, opens
// the engine (log, user folder, settings, screen, modules, the game's init), runs the frame loop
// and closes. Everything afterwards happens inside the game's callbacks, once per frame.
#pragma once

#include "engine/config.h"

int K_Run();
bool K_Open();
bool K_Close();
bool K_FrameFunc();
bool K_FocusLostFunc();
bool K_FocusGainFunc();
bool K_ExitFunc();
int K_ReturnTrue();

// The banner's engine name and version.
constexpr const char* kEngineName = "k_engine";
constexpr const char* kEngineVersion = "2.2.8 build 44.2007.06.26";
