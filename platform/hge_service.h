// The graphics/input/timer service the engine is written against: one interface object with
// numbered states, a frame loop and batched textured quads. Two backends: SDL2 + OpenGL
// (sdl_hge.cpp) and a recording double for tests (recording_hge.h). Nothing here knows the engine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

using HTEXTURE = std::uint32_t;  // 0 = no texture / failure
using hgeCallback = bool (*)();

constexpr int HGE_VERSION = 0x160;

// Blend bits: bit 0 set = colour add (else multiply), bit 1 set = alpha blend (else additive).
constexpr int BLEND_COLORMUL = 0;
constexpr int BLEND_COLORADD = 1;
constexpr int BLEND_ALPHAADD = 0;
constexpr int BLEND_ALPHABLEND = 2;
constexpr int BLEND_DEFAULT = BLEND_COLORMUL | BLEND_ALPHABLEND;

// State numbers as the engine passes them.
enum HgeState : int {
    HGE_FRAMEFUNC = 1,
    HGE_FOCUSLOSTFUNC = 3,
    HGE_FOCUSGAINFUNC = 4,
    HGE_EXITFUNC = 5,
    HGE_ICON = 6,
    HGE_TITLE = 7,
    HGE_SCREENWIDTH = 8,
    HGE_SCREENHEIGHT = 9,
    HGE_SCREENBPP = 10,
    HGE_WINDOWED = 11,
    HGE_LOGFILE = 16,
    HGE_USESOUND = 18,
    HGE_FPS = 23,
    HGE_DONTSUSPEND = 24,
    HGE_HIDEMOUSE = 25,
    HGE_HWND = 26,
};

enum HgeInputType : int {
    INPUT_KEYDOWN = 1,
    INPUT_KEYUP = 2,
    INPUT_MBUTTONDOWN = 3,
    INPUT_MBUTTONUP = 4,
    INPUT_MOUSEMOVE = 5,
    INPUT_MOUSEWHEEL = 6,
};

// Mouse buttons as events report them.
constexpr int HGEK_LBUTTON = 1;
constexpr int HGEK_RBUTTON = 2;
constexpr int HGEK_MBUTTON = 4;

struct hgeInputEvent {
    int type = 0;   // HgeInputType
    int key = 0;    // virtual-key code (keyboard) or button (1, 2, 4)
    int flags = 0;
    int chr = 0;    // character typed, 0 if none
    int wheel = 0;  // wheel notches, positive = up
    float x = 0, y = 0;
};

struct hgeVertex {
    float x = 0, y = 0, z = 0.5f;
    std::uint32_t col = 0xFFFFFFFF;  // ARGB
    float tx = 0, ty = 0;
};

struct hgeQuad {
    hgeVertex v[4];  // clockwise from top left
    HTEXTURE tex = 0;
    int blend = BLEND_DEFAULT;
};

class HgeService {
public:
    virtual ~HgeService() = default;

    virtual void System_SetStateBool(int state, bool value) = 0;
    virtual void System_SetStateFunc(int state, hgeCallback value) = 0;
    virtual void System_SetStateInt(int state, int value) = 0;
    virtual void System_SetStateString(int state, const char* value) = 0;
    virtual int System_GetStateInt(int state) = 0;

    virtual bool System_Initiate() = 0;
    virtual void System_Shutdown() = 0;
    // Runs the frame loop until the frame function returns true or the exit function agrees.
    virtual bool System_Start() = 0;
    virtual std::string System_GetErrorMessage() = 0;
    virtual void System_Log(const char* text) = 0;  // one line, taken as text, never as a format
    virtual void System_Snapshot(const char* path) = 0;
    virtual void Release() = 0;

    virtual bool Resource_AttachPack(const char* file) = 0;
    virtual void Resource_RemovePack(const char* file) = 0;

    virtual int Random_Int(int min, int max) = 0;
    virtual float Random_Float(float min, float max) = 0;
    virtual float Timer_GetDelta() = 0;  // seconds since the previous frame, unclamped

    virtual bool Input_GetEvent(hgeInputEvent* event) = 0;
    virtual int Input_GetKey() = 0;              // virtual key pressed this frame, or 0
    virtual bool Input_GetKeyState(int vk) = 0;  // held now
    // Pointer in game coordinates; false when it lies outside the window's picture.
    virtual bool Input_GetMousePos(float* x, float* y) = 0;
    // Puts the pointer at a point in game coordinates.
    virtual void Input_SetMousePos(float x, float y) = 0;
    // Shows the system arrow over the window (true) or hides it (false).
    virtual void Input_ShowSystemCursor(bool shown) = 0;

    virtual bool Gfx_BeginScene() = 0;
    virtual void Gfx_EndScene() = 0;
    virtual void Gfx_Clear(std::uint32_t color) = 0;
    virtual void Gfx_RenderQuad(const hgeQuad* quad) = 0;
    virtual void Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale,
                                  float vscale) = 0;

    virtual HTEXTURE Texture_Load(const char* file) = 0;
    virtual void Texture_Free(HTEXTURE tex) = 0;
    virtual int Texture_GetWidth(HTEXTURE tex) = 0;
    virtual int Texture_GetHeight(HTEXTURE tex) = 0;
};

// Makes the service for the given version; nullptr when it can't be made.
HgeService* hgeCreate(int version);

// Tests replace the real backend; an empty function restores it.
void SetHgeFactory(std::function<HgeService*()> factory);
