// Opens the settings store on a throwaway engine data file, so engine modules can read their tables
// in a test without the game's data.
#pragma once

#include <string>

// Writes the text as k_engine_data.lua into a fresh folder under the test home and runs INI_Init
// there; false when the store reports an error.
bool OpenEngineData(const std::string& luaText);
void CloseEngineData();
// A fresh, empty folder under the test home.
std::string MakeTestFolder(const std::string& prefix);
