// Named constants of the engine data: static texts (position, font, text), integers and
// floating-point numbers from gui_static_text, gui_static_long and gui_static_double. They are
// loaded and counted at start; nothing reads them afterwards and the frame step changes nothing.
#pragma once

constexpr int kGuiStaticEntries = 300;  // per table; later entries are not loaded
constexpr int kGuiStaticFontLength = 199;
constexpr int kGuiStaticTextLength = 999;

// 1, or 0 when a positioned static text lacks one of its five values.
int GUI_STATIC_Init();
void GUI_STATIC_Update();
