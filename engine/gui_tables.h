// The control descriptions of the engine data: "gui" holds the shared ones (look and timing, one
// per kind of button, check, edit, list, slider), "gui_ld" the local ones (one placed control,
// naming its shared description first). Both are positional lists; S[n] and L[n] below are Lua
// index n + 1. The tables are filled once at engine open and live for the whole run; a shared
// description's sprites load the first time a control is set up from it.
#pragma once

#include <string>

constexpr int kGuiNameLength = 99;  // names, sprite names, captions, items: longer ones are cut

constexpr int kGuiButtonSd = 100, kGuiButtonLd = 300;
constexpr int kGuiCheckSd = 100, kGuiCheckLd = 100;
constexpr int kGuiEditSd = 100, kGuiEditLd = 100;
constexpr int kGuiListSd = 10, kGuiListLd = 20;
constexpr int kGuiSliderSd = 10, kGuiSliderLd = 10;

constexpr int kGuiMaxCheckStates = 10;
constexpr int kGuiMaxListItems = 10;
constexpr int kGuiMaxSdSprites = 2 * kGuiMaxCheckStates;
constexpr int kGuiMaxSdValues = 28;  // lists have the most

struct GuiSharedDesc {
    bool used = false;
    std::string name;
    int values[kGuiMaxSdValues] = {};  // the kind's leading integers, S[0] on
    int spriteCount = 0;
    std::string spriteNames[kGuiMaxSdSprites];
    bool spritesLoaded = false;
    int sprites[kGuiMaxSdSprites] = {};  // handles once loaded, in the order of the names
};

// S[0..15] the values; sprites normal (S[16]), pressed (S[17]); S[18], S[19] effect names (empty:
// none); S[20..23] the effect drawing modes.
struct GuiButtonSd : GuiSharedDesc {
    std::string coverFx, uncoverFx;
    bool modes[4] = {};
};

// S[0..15] as for buttons; S[16] the number of states; sprites normal and pressed per state.
struct GuiCheckSd : GuiSharedDesc {
    int states = 0;
};

// S[0..15] the values; sprites background (S[16]) and caret (S[17]).
struct GuiEditSd : GuiSharedDesc {};
// S[0..27] the values; sprites left arrow, left pressed, right arrow, right pressed, background.
struct GuiListSd : GuiSharedDesc {};
// S[0..9] the values; sprites track (S[10]) and knob (S[11]).
struct GuiSliderSd : GuiSharedDesc {};

struct GuiLocalDesc {
    bool used = false;
    std::string name;
    std::string shared;  // L[0]
    int x = 0, y = 0;    // L[1], L[2]
    bool centred = false;  // L[3] = 0: the position is the centre, else the top-left corner
};

struct GuiButtonLd : GuiLocalDesc {
    std::string caption;
    std::string fonts[3];  // idle, hover, pressed
    bool visible = false;
    std::string psAlways, psCover, psPress;  // empty: none
};

struct GuiCheckLd : GuiLocalDesc {
    std::string caption;
    std::string fonts[3];
    bool checked = false;
    bool visible = false;
};

struct GuiEditLd : GuiLocalDesc {
    std::string text;
    std::string fonts[3];  // idle, hover, editing
    int maxWidth = 0;
    bool digitsOnly = false;
    bool visible = false;
};

struct GuiListLd : GuiLocalDesc {
    std::string font;
    int count = 0;
    int selected = 0;
    bool visible = false;
    std::string items[kGuiMaxListItems];
};

struct GuiSliderLd : GuiLocalDesc {
    int minimum = 0, maximum = 0;  // the maximum is exclusive
    int value = 0;
    bool visible = false;
};

// Each loads its kind's two tables; 1 when done. A broken local description is logged and
// skipped, so one typo can't take every later control of the kind with it.
int GUI_BUTTON_Init();
int GUI_CHECK_Init();
int GUI_EDIT_Init();
int GUI_LIST_Init();
int GUI_SLIDER_Init();
// All kinds, then the static tables; always 1.
int GUI_Init();
void GUI_Close();

// The first used record of that name (exact, case-sensitive), or nullptr.
GuiButtonSd* GUI_FindButtonSd(const char* name);
const GuiButtonLd* GUI_FindButtonLd(const char* name);
GuiCheckSd* GUI_FindCheckSd(const char* name);
const GuiCheckLd* GUI_FindCheckLd(const char* name);
GuiEditSd* GUI_FindEditSd(const char* name);
const GuiEditLd* GUI_FindEditLd(const char* name);
GuiListSd* GUI_FindListSd(const char* name);
const GuiListLd* GUI_FindListLd(const char* name);
GuiSliderSd* GUI_FindSliderSd(const char* name);
const GuiSliderLd* GUI_FindSliderLd(const char* name);

// Loads the record's sprites in order on first use; false (and not loaded) when one fails, so
// the next set-up tries again.
bool GUI_LoadSdSprites(GuiSharedDesc& sd);
