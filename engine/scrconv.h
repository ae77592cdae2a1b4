// Screen fades: one full-screen tile at a time whose alpha follows a fade effect, to dark or back
// to light, optionally with a halo image over it. The game starts a fade with a number of its own
// (the guid) and polls SCRCONV_IsFadingDark/Light; the end is also reported through the game's
// transition-done callback. A transition lasts one frame beyond its effect, and the tile is drawn
// once more in the frame it ends, so the screen can change under a still-dark picture.
#pragma once

constexpr int kScrconvTiles = 10;
constexpr int kScrconvHalos = 10;
constexpr int kScrconvBlackTile = 0;
constexpr int kScrconvWhiteTile = 1;
constexpr int kScrconvFxNameMax = 199;

constexpr const char* kScrconvFadingDark = "SCRCONV_FADING_DARK";
constexpr const char* kScrconvFadingLight = "SCRCONV_FADING_LIGHT";

// Makes the black and the white tile at the screen's size and loads the halos of "scrconv".
void SCRCONV_Init();
void SCRCONV_StartFadingDark(int tile, int guid);
void SCRCONV_StartFadingLight(int tile, int guid);
// Before the game's frame callbacks.
void SCRCONV_Update();
// After them, over the whole picture.
void SCRCONV_Draw();
bool SCRCONV_IsFadingDark();
bool SCRCONV_IsFadingLight();
// Picks the halo of the next transition; every transition's end clears the choice.
void SCRCONV_SetHalo(int halo);
// The sprite of a loaded tile, or -1; the windows borrow the black tile to dim what is behind them.
int SCRCONV_GetTileSprite(int tile);
