// The mouse pointer: an engine sprite animated by its own effect, chosen by name from the engine
// data's global table `cursors` (cursors.CURSORS), or the system arrow for cursors that ask for it.
// The module also keeps the mouse position the game reads. The game draws the cursor last in its
// frame, so it is on top of everything.
#pragma once

constexpr int kMaxCursors = 20;

// Loads the cursors; 0 when an entry is broken (the module then stays inactive), else 1.
int CUR_Init();
// From the input poll: the current cursor's effect in real time, then the mouse position.
void CUR_Update();
void CUR_Draw();
// 1 when the named cursor is current (also while the module is inactive); 0 for an unknown name.
int CUR_SetNum(const char* name);
// Shows or hides the drawn cursor; a hidden one also keeps the pointer inside the window.
void CUR_SetVisible(bool visible);
int CUR_GetX();
int CUR_GetY();
