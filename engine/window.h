// Dialog windows drawn from pieces. A resource window ("windows_res") is a set of named elements,
// each a sprite with hit rectangles and circles; a described window ("windows_sd") places those
// elements at offsets. Up to 20 live windows, addressed by number, are made from descriptions.
// Element sprites are counted per sprite name here, so closing one window never frees a sprite
// that another window still draws. Engine controls claim their presses (WIN_SetPressTaken) so a
// press that began on a control never drags the window under it.
#pragma once

#include <functional>

constexpr int kWinResWindows = 50;
constexpr int kWinSdWindows = 50;
constexpr int kWinLiveWindows = 20;
constexpr int kWinResElements = 99;
constexpr int kWinSdElements = 199;
constexpr int kWinShapes = 10;  // of each kind, rectangles and circles
constexpr int kWinNameLength = 99;
constexpr int kWinNotGiven = -1000;

// Part kinds by the key of a resource window's part; any other key is kWinPartOther.
enum WinPartKind : int {
    kWinPartTile = 0,
    kWinPartLeft = 1,
    kWinPartRight = 2,
    kWinPartUp = 3,
    kWinPartDown = 4,
    kWinPartLeftUp = 5,
    kWinPartRightUp = 6,
    kWinPartRightDown = 7,
    kWinPartLeftDown = 8,
    kWinPartOther = 9,
};

struct WinSdRecord;

// Loads "windows_res" and "windows_sd" from the settings store; drops every live window.
void WIN_Init();

// x, y both -1000: the described start point. With centre, the start point moves so that the
// window's box is centred on it. Returns the window number or -1.
int WIN_Add(const char* name, int x, int y, bool centre);
int WIN_Add2(const WinSdRecord& desc, int x, int y, bool centre);
// With releaseGraphics, the resource window's sprites go unless another live window uses it.
void WIN_Delete(int num, bool releaseGraphics);

// Once a frame: element effects (looping), then WIN_Input.
void WIN_Update(int num);
void WIN_Input(int num);
// dim not 0 first draws the dimming tile; with dim 1 the tile's colour is reset afterwards.
int WIN_Draw(int num, int dim);

int WIN_GetStartX(int num);
int WIN_GetStartY(int num);
void WIN_SetStartXY(int num, int x, int y);
// The box's edges on screen.
int WIN_GetDescX(int num);
int WIN_GetDescY(int num);
int WIN_GetDescX2(int num);
int WIN_GetDescY2(int num);

void WIN_SetMovable(int num, bool movable);
void WIN_ForbidMovable(int num);
bool WIN_IsMovableWork(int num);
void WIN_CheckMovableBorders(int num);

int WIN_LoadGraphics(const char* resName);
int WIN_DeleteGraphics(const char* resName);

// A control calls this with true in the frame a left-button press begins on it. Until the button
// is released no window arms a drag, and a drag armed earlier in that press (the window was
// updated before the control) is dropped before it moves the window. A drag already moving the
// window is not stopped. The window module clears the claim itself on release.
void WIN_SetPressTaken(bool taken);
bool WIN_IsPressTaken();

// Where the dimming tile comes from: the screen fades' black tile (a sprite handle, -1 when there
// is none). Without a source no tile is drawn.
void WIN_SetDimTileSource(std::function<int()> source);
