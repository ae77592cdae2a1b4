/*
 * Implements the graphics service on plain containers: state setters fill maps keyed by state
 * number, drawing appends to vectors, and input comes from fields set from outside. System_Start
 * calls the stored frame function in a loop bounded by a frame count rather than by time. Textures
 * are just names and sizes under a handle.
 */
#include "platform/recording_hge.h"

#include <algorithm>
#include <cstdlib>

// States, textures, snapshots and log lines stay; only quads, clears and calls start over.
void RecordingHge::ClearRecord() {
    quads.clear();
    clears.clear();
    calls.clear();
}

void RecordingHge::System_SetStateBool(int state, bool value) { boolStates[state] = value; }
void RecordingHge::System_SetStateFunc(int state, hgeCallback value) { funcStates[state] = value; }
void RecordingHge::System_SetStateInt(int state, int value) { intStates[state] = value; }
void RecordingHge::System_SetStateString(int state, const char* value) { stringStates[state] = value ? value : ""; }

int RecordingHge::System_GetStateInt(int state) {
    // A fixed non-zero value, so callers see a window handle although there is no window.
    if (state == HGE_HWND) return 1;
    auto it = intStates.find(state);
    return it == intStates.end() ? 0 : it->second;
}

bool RecordingHge::System_Initiate() {
    calls.push_back("System_Initiate");
    // A size that was never set is added to the map as 0 and so passes the limit. With
    // maxWindowSide 800, a width of 1024 fails.
    if (maxWindowSide > 0 && (intStates[HGE_SCREENWIDTH] > maxWindowSide || intStates[HGE_SCREENHEIGHT] > maxWindowSide))
        return false;
    return !failInitiate;
}

void RecordingHge::System_Shutdown() {
    calls.push_back("System_Shutdown");
    shutDown = true;
}

bool RecordingHge::System_Start() {
    calls.push_back("System_Start");
    hgeCallback frame = funcStates.count(HGE_FRAMEFUNC) ? funcStates[HGE_FRAMEFUNC] : nullptr;
    if (!frame) return false;
    for (frames = 0; frames < maxFrames;) {
        // beforeFrame gets the index from 0, while the frame function already sees the raised
        // count, 1 on its first run.
        if (beforeFrame) beforeFrame(*this, frames);
        ++frames;
        if (frame()) return true;
    }
    if (sendExitAfterFrames) {
        hgeCallback exitFunc = funcStates.count(HGE_EXITFUNC) ? funcStates[HGE_EXITFUNC] : nullptr;
        // Each refusal by the exit function is followed by one more frame. The bound of twice
        // maxFrames ends the loop when it keeps refusing: with 1000, at frame 2000.
        while (exitFunc && !exitFunc() && frames < maxFrames * 2) {
            ++frames;
            if (frame()) return true;
        }
    }
    return true;
}

void RecordingHge::FocusLost() {
    if (funcStates.count(HGE_FOCUSLOSTFUNC) && funcStates[HGE_FOCUSLOSTFUNC]) funcStates[HGE_FOCUSLOSTFUNC]();
}

void RecordingHge::FocusGain() {
    if (funcStates.count(HGE_FOCUSGAINFUNC) && funcStates[HGE_FOCUSGAINFUNC]) funcStates[HGE_FOCUSGAINFUNC]();
}

void RecordingHge::System_Log(const char* text) { logLines.emplace_back(text ? text : ""); }
void RecordingHge::System_Snapshot(const char* path) { snapshots.emplace_back(path ? path : ""); }
void RecordingHge::Release() { released = true; }

// Both ends are included: 1 and 6 give 1 + rand() % 6. An empty or reversed range returns min and
// never reaches the modulo.
int RecordingHge::Random_Int(int min, int max) { return max <= min ? min : min + std::rand() % (max - min + 1); }

float RecordingHge::Random_Float(float min, float max) {
    return min + (max - min) * (static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX));
}

bool RecordingHge::Input_GetEvent(hgeInputEvent* event) {
    // With nothing queued the caller's event is left untouched.
    if (events.empty()) return false;
    *event = events.front();
    events.pop_front();
    return true;
}

bool RecordingHge::Input_GetKeyState(int vk) {
    auto it = keysHeld.find(vk);
    return it != keysHeld.end() && it->second;
}

bool RecordingHge::Input_GetMousePos(float* x, float* y) {
    *x = mouseX;
    *y = mouseY;
    // The position is written even when the pointer counts as outside, so callers must look at the
    // result.
    return mouseInside;
}

bool RecordingHge::Gfx_BeginScene() {
    calls.push_back("Gfx_BeginScene");
    inScene_ = true;
    return true;
}

void RecordingHge::Gfx_EndScene() {
    calls.push_back("Gfx_EndScene");
    inScene_ = false;
}

void RecordingHge::Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) {
    float values[7] = {x, y, dx, dy, rot, hscale, vscale};
    std::copy(values, values + 7, transform);
}

HTEXTURE RecordingHge::Texture_Load(const char* file) {
    std::string name = file ? file : "";
    // A listed name yields 0 and uses up no handle. Real handles start at 1 and aren't reused
    // after Texture_Free, since the counter only grows.
    if (std::find(missingTextures.begin(), missingTextures.end(), name) != missingTextures.end()) return 0;
    // count comes first because operator[] alone would add an unknown name with size 0x0 instead
    // of taking the default.
    auto size = textureSizes.count(name) ? textureSizes[name] : std::make_pair(64, 64);
    HTEXTURE handle = nextTexture_++;
    textures[handle] = {name, size.first, size.second};
    return handle;
}

void RecordingHge::Texture_Free(HTEXTURE tex) { textures.erase(tex); }

int RecordingHge::Texture_GetWidth(HTEXTURE tex) {
    auto it = textures.find(tex);
    return it == textures.end() ? 0 : it->second.width;
}

int RecordingHge::Texture_GetHeight(HTEXTURE tex) {
    auto it = textures.find(tex);
    return it == textures.end() ? 0 : it->second.height;
}

void RecordingHge::Input_SetMousePos(float x, float y) {
    calls.push_back("Input_SetMousePos");
    mouseX = x;
    mouseY = y;
    mouseInside = true;
}
