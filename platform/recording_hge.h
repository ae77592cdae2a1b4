// A graphics service that opens no window: it records what the engine asks of it (states, quads,
// clears, snapshots, log lines) and plays back input and time the test scripts. The frame loop
// runs the frame function until it returns true, the exit function agrees, or the frame limit.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/hge_service.h"

class RecordingHge : public HgeService {
public:
    struct Texture {
        std::string file;
        int width = 0, height = 0;
    };

    // What the double records.
    std::map<int, bool> boolStates;
    std::map<int, int> intStates;
    std::map<int, std::string> stringStates;
    std::map<int, hgeCallback> funcStates;
    std::vector<hgeQuad> quads;           // every quad drawn since the last ClearRecord
    std::vector<std::uint32_t> clears;
    std::vector<std::string> snapshots;
    std::vector<std::string> logLines;
    std::vector<std::string> calls;       // "System_Initiate", "Gfx_BeginScene", ...
    std::map<HTEXTURE, Texture> textures;
    int frames = 0;
    bool shutDown = false;
    bool released = false;

    // What the test controls.
    bool failInitiate = false;
    int maxWindowSide = 0;  // above 0: a screen side beyond it fails System_Initiate, as a small display does
    std::string errorMessage = "initiate failed";
    int maxFrames = 1000;             // the loop stops after this many frames
    float frameSeconds = 1.0f / 60;   // Timer_GetDelta
    std::deque<hgeInputEvent> events;  // handed out by Input_GetEvent
    std::function<void(RecordingHge&, int frame)> beforeFrame;  // runs before each frame function
    float mouseX = 0, mouseY = 0;
    bool mouseInside = true;  // Input_SetMousePos puts the pointer back inside
    std::map<int, bool> keysHeld;
    int keyPressed = 0;
    bool sendExitAfterFrames = false;  // calls the exit function once maxFrames is reached
    bool cursorShown = true;
    // Sizes by file name; an unknown file loads as 64x64 unless missingTextures lists it.
    std::map<std::string, std::pair<int, int>> textureSizes;
    std::vector<std::string> missingTextures;

    void ClearRecord();
    void FocusLost();
    void FocusGain();

    void System_SetStateBool(int state, bool value) override;
    void System_SetStateFunc(int state, hgeCallback value) override;
    void System_SetStateInt(int state, int value) override;
    void System_SetStateString(int state, const char* value) override;
    int System_GetStateInt(int state) override;
    bool System_Initiate() override;
    void System_Shutdown() override;
    bool System_Start() override;
    std::string System_GetErrorMessage() override { return errorMessage; }
    void System_Log(const char* text) override;
    void System_Snapshot(const char* path) override;
    void Release() override;
    bool Resource_AttachPack(const char*) override { return false; }
    void Resource_RemovePack(const char*) override {}
    int Random_Int(int min, int max) override;
    float Random_Float(float min, float max) override;
    float Timer_GetDelta() override { return frameSeconds; }
    bool Input_GetEvent(hgeInputEvent* event) override;
    int Input_GetKey() override { return keyPressed; }
    bool Input_GetKeyState(int vk) override;
    bool Input_GetMousePos(float* x, float* y) override;
    void Input_SetMousePos(float x, float y) override;
    void Input_ShowSystemCursor(bool shown) override { cursorShown = shown; }
    bool Gfx_BeginScene() override;
    void Gfx_EndScene() override;
    void Gfx_Clear(std::uint32_t color) override { clears.push_back(color); }
    void Gfx_RenderQuad(const hgeQuad* quad) override { quads.push_back(*quad); }
    void Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) override;
    HTEXTURE Texture_Load(const char* file) override;
    void Texture_Free(HTEXTURE tex) override;
    int Texture_GetWidth(HTEXTURE tex) override;
    int Texture_GetHeight(HTEXTURE tex) override;

    float transform[7] = {};

private:
    HTEXTURE nextTexture_ = 1;
    bool inScene_ = false;
};
