// Named constants of the engine data: static texts (position, font, text), integers and
// floating-point numbers from gui_static_text, gui_static_long and gui_static_double. They are
// loaded and counted at start; nothing reads them afterwards and the frame step changes nothing.
#pragma once

#include <string>

constexpr int kGuiStaticEntries = 300;  // per table; later entries are not loaded
constexpr int kGuiStaticFontLength = 199;
constexpr int kGuiStaticTextLength = 999;

struct GuiStaticText {
    bool used = false;
    std::string name;
    int x = 0, y = 0, third = 0;
    std::string font;  // cut to kGuiStaticFontLength bytes, on a character boundary
    std::string text;  // cut to kGuiStaticTextLength bytes the same way
};

// 1, or 0 when a positioned static text lacks one of its five values.
int GUI_STATIC_Init();
void GUI_STATIC_Update();
// The loaded static text of that name (exact), or nullptr; for looking at what was loaded.
const GuiStaticText* GUI_STATIC_FindText(const char* name);
