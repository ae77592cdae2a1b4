// Textures and sprites. Everything the game draws is a sprite addressed by its slot in a fixed
// table. Sprites are shared by name without a count (deleting one id frees it for every holder);
// textures are counted by the sprites that use them and freed with the last one. Descriptions are
// the engine data's global tables TEXTURES and SPRITES. Draws belong between scene begin and end.
#pragma once

#include <string>

class CFX;
class QuadSprite;

constexpr int kMaxTextures = 100;
constexpr int kMaxSprites = 3000;
constexpr int kMaxDrawnSprites = 10000;  // the frame's list of drawn sprites for the statistics

// Position and value markers of the draw calls.
constexpr int kVidNotGiven = -1000;
constexpr int kVidOwnPosition = -10000;

// Hot-spot codes of a SPRITES entry.
constexpr int kHotSpotTopLeft = -1000;
constexpr int kHotSpotCentre = -1001;
constexpr int kHotSpotTopLeftToo = -1002;
constexpr int kHotSpotTopRight = -1003;
constexpr int kHotSpotBottomLeft = -1004;
constexpr int kHotSpotBottomRight = -1005;

constexpr const char* kNoFx = "no_fx";

int VID_Init();
void VID_Destroy();
bool VID_IsError();
// Once per frame before the scene ends: the texture-memory statistics (outside release mode).
void VID_UpdateStats();

int VID_LoadTexture(const char* name);
int VID_DeleteTexture(const char* name);
int VID_FindTexture(const char* name);

int VID_LoadSprite(const char* name);
// w, h, then alpha, red, green, blue of corners 0..3 (clockwise from top left); -1000 is 255.
int VID_CreateSprite(int w, int h, int a0, int r0, int g0, int b0, int a1, int r1, int g1, int b1, int a2, int r2,
                     int g2, int b2, int a3, int r3, int g3, int b3);
int VID_DeleteSprite(int id);

int VID_GetW(int id);
int VID_GetH(int id);
int VID_GetFrames(int id);
float VID_GetDrawX(int id);
float VID_GetDrawY(int id);
float VID_GetHotSpotX(int id);
float VID_GetHotSpotY(int id);
void VID_GetCntName(int id, std::string& out);
void VID_GetLineName(int id, std::string& out);
bool VID_IsCnt(int id);
bool VID_IsLine(int id);
// mode 1: the counter effect; -1000: the counter effect unless it is "no_fx", else the line
// effect; anything else: the line effect.
void VID_GetFxName(std::string& out, int id, int mode);

// Relative to the SPRITES entry's own origin; all four -1000 restore the entry's rectangle.
void VID_SetSpriteRect(int id, int x, int y, int w, int h);
// When corners 1..3 are all -1000, corner 0's colour goes on all four corners.
void VID_SetSpriteColor(int id, int a0, int r0, int g0, int b0, int a1, int r1, int g1, int b1, int a2, int r2,
                        int g2, int b2, int a3, int r3, int g3, int b3);
// One colour on all four corners; -1000 is 255, so the reset is white.
void VID_SetSpriteColor(int id, int a, int r, int g, int b);
void VID_ResetSpriteColor(int id);
void VID_SetSpriteBlendingMode(int id, int mode);
void VID_SetSpriteHotSpot(int id, float x, float y);
void VID_CenterHotSpot(int id);
void VID_SetSpriteFlip(int id, bool horizontal, bool vertical);

// (-1000, -1000) or (-10000, -10000) draws at the sprite's own draw position.
void VID_Draw(int id, float x, float y, int frame);
void VID_DrawInt(int id, int x, int y, int frame);
// Angle in degrees (-1000: none); a negative scale is 1; a colour other than all 255 replaces
// the sprite's colours for this draw.
void VID_DrawEx(int id, float x, float y, int frame, float hscale, float vscale, float angle, int a, int r, int g,
                int b);
// VID_DrawEx with the effect's frame, scales, angle and colour.
void VID_DrawFX(int id, float x, float y, const CFX& fx);

// The picture of a drawable sprite, for modules that draw through it themselves (particles);
// nullptr for a bad handle or a sprite whose texture is gone. Valid until the sprite is deleted.
QuadSprite* VID_GetSpriteImage(int id);

// The global tint, multiplied into every draw while on; -1000 is 255.
void VID_SetGlobalColor(int a, int r, int g, int b);
void VID_ResetGlobalColor();
// Whether the tint is on, and its channels (255 each while off), so a caller can put back what it found.
bool VID_GetGlobalColor(int& a, int& r, int& g, int& b);

// Each -1000 counts as 0; all zero is the identity.
void VID_SetTransform(float x, float y, float dx, float dy, float rotation, float hscale, float vscale);
void VID_Clear(int r, int g, int b);
void VID_Snapshot(const char* path);
// Called from inside a frame: ends the scene, switches, begins it again.
void VID_SetWindowed(bool windowed);
