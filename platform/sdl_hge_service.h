// The SDL/OpenGL graphics service's own parts, shared by its files: the window and context
// (sdl_hge.cpp), drawing (sdl_hge_render.cpp), input (sdl_hge_input.cpp) and the log
// (sdl_hge_log.cpp).
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/hge_service.h"
#include "platform/sdl_hge.h"
#include "platform/texture_atlas.h"

namespace sdl_hge {

// Quads a batch holds (16 384 would still fit 16-bit indices): the vertex buffer and its copy here
// are that long, and beyond a few thousand quads a longer batch saves nothing measurable.
constexpr int kBatchQuads = 8192;
// A small upright quad of one colour showing its whole texture is drawn as one triangle twice its
// size, the half past the quad left unshaded: a software driver's cost per small quad is its
// triangles. Up to this many pixels a side; beyond, the doubled area costs more than the triangle.
constexpr float kOneTriangleMaxSide = 16.0f;
// The vertex buffer is filled front to back across batches and frames, so a batch never waits for
// the draws before it; a full buffer is orphaned, which gives it fresh storage. One batch long: a
// software driver keeps each orphaned storage until its draws are done, so a longer one only
// multiplies the memory held.
constexpr int kStreamQuads = kBatchQuads;
constexpr int kFramesInFlight = 1;
// The picture is drawn through a viewport up to this many pixels larger on every side: a quad
// reaching off the picture by less than that needs no clipping, which in a software driver sends
// the whole draw down its slow per-triangle path. The pixels past the picture's edge are never written.
constexpr int kClipMargin = 1024;
// A frame that the driver hasn't finished in a second is let go rather than waited for longer.
constexpr GLuint64 kFrameFenceTimeoutNs = 1000000000;

enum Attribute : GLuint { kAttrPos = 0, kAttrCol = 1, kAttrUV = 2 };
// Every blended quad is drawn with one premultiplied blend function, so alpha-blended and additive
// quads share batches; the vertex depth (free in the position a software driver interpolates
// anyway) tells the fragment shader which one leaves its alpha out of the blend.
constexpr float kAlphaBlendDepth = 0.0f;
constexpr float kAdditiveDepth = 0.5f;
enum Program { kProgramMul, kProgramAdd, kProgramMulOneTriangle, kProgramAddOneTriangle, kProgramPlain, kPrograms };

struct ShaderDialect {
    const char* vertexHead;
    const char* fragmentHead;
    bool derivatives;  // fwidth() without an extension
};

// An OpenGL context kind the window may get, with the shader dialect it speaks.
struct ContextKind {
    int profile, major, minor;
    const ShaderDialect* dialect;
    bool needsVertexArray;
    const char* name;
};

struct Texture {
    GLuint name = 0;  // its own, or its atlas page's
    int width = 0, height = 0;
    bool opaque = false;  // every texel's alpha full
    AtlasSlot slot;       // page -1: a texture of its own
    float u0 = 0, v0 = 0, su = 1, sv = 1;  // where its coordinates 0..1 fall in what `name` holds
};

class SdlHge final : public HgeService {
public:
    ~SdlHge() override {
        System_Shutdown();
        CloseLog();
    }

    void System_SetStateBool(int state, bool value) override;
    void System_SetStateFunc(int state, hgeCallback value) override;
    void System_SetStateInt(int state, int value) override;
    void System_SetStateString(int state, const char* value) override;
    int System_GetStateInt(int state) override;

    bool System_Initiate() override;
    void System_Shutdown() override;
    bool System_Start() override;
    std::string System_GetErrorMessage() override { return error_; }
    void System_Log(const char* text) override;
    void System_Snapshot(const char* path) override;
    void Release() override { delete this; }

    bool Resource_AttachPack(const char*) override { return false; }  // packs are not supported
    void Resource_RemovePack(const char*) override {}

    int Random_Int(int min, int max) override;
    float Random_Float(float min, float max) override;
    float Timer_GetDelta() override { return delta_; }

    bool Input_GetEvent(hgeInputEvent* event) override;
    int Input_GetKey() override { return keyPressed_; }
    bool Input_GetKeyState(int vk) override;
    bool Input_GetMousePos(float* x, float* y) override;
    void Input_SetMousePos(float x, float y) override;
    void Input_ShowSystemCursor(bool shown) override;

    bool Gfx_BeginScene() override;
    void Gfx_EndScene() override;
    void Gfx_Clear(std::uint32_t color) override;
    void Gfx_RenderQuad(const hgeQuad* quad) override;
    void Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) override;

    HTEXTURE Texture_Load(const char* file) override;
    void Texture_Free(HTEXTURE tex) override;
    int Texture_GetWidth(HTEXTURE tex) override;
    int Texture_GetHeight(HTEXTURE tex) override;

private:
    bool Fail(const std::string& what);
    bool CreateWindowAndContext();
    bool CreateRenderer();
    void DestroyRenderer();
    void ApplyWindowed();
    void ApplyCursor();

    void Flush();
    void BindBatchState();
    const Texture* FindTexture(HTEXTURE tex);
    bool LoadIntoAtlas(Texture& texture, const std::uint8_t* pixels, int pitch);
    void DrawQuads(const hgeVertex* vertices, int quads, bool oneTriangle = false);
    void Present();
    void BindTarget();
    void UseProgram(GLuint program);
    void SetView(int w, int h, int margin);
    void SetPictureViewport();
    void ThrottleFrames();
    void ChooseDrawableQuery();
    void FitToDrawable();

    void OpenLog();
    void CloseLog();

    // Returns true when the loop must end.
    bool HandleEvent(const SDL_Event& e);
    void HandleKey(const SDL_KeyboardEvent& e, bool down);
    void ReleaseAllKeys();
    void PushEvent(int type, int key, int wheel = 0, int chr = 0);
    void HandleText(const char* text);
    void MouseToGame(int wx, int wy);

    // States.
    hgeCallback frameFunc_ = nullptr, focusLostFunc_ = nullptr, focusGainFunc_ = nullptr, exitFunc_ = nullptr;
    std::string title_;
    std::string logPath_;
    bool logStarted_ = false;  // the first line of a run recreates the file
    FILE* logFile_ = nullptr;
    int screenW_ = 800, screenH_ = 600, screenBpp_ = 32;
    int fps_ = 0;  // 0 or below: unlimited
    bool windowed_ = false;
    bool dontSuspend_ = false;
    bool hideMouse_ = true;
    bool cursorShown_ = true;
    std::map<int, int> otherInts_;
    std::string error_;

    // SDL and GL.
    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    const ContextKind* contextKind_ = nullptr;
    // Colour multiplied, colour added; the same for quads drawn as one triangle (which read where
    // their texture lies from uRect); and the present pass's, which neither premultiplies nor blends.
    GLuint programs_[kPrograms] = {};
    GLuint usedProgram_ = 0;
    GLint viewLocations_[kPrograms] = {-1, -1, -1, -1, -1};
    GLint rectLocations_[kPrograms] = {-1, -1, -1, -1, -1};
    float rects_[kPrograms][4] = {};  // the uRect each one-triangle program holds
    int clipMargin_ = 0;  // kClipMargin, or what the driver's largest viewport leaves of it
    GLuint vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, triangleIndexBuffer_ = 0;
    GLuint boundIndices_ = 0;
    bool oneTriangles_ = false;  // the one-triangle programs compiled
    GLuint frameBuffer_ = 0, pictureTexture_ = 0, whiteTexture_ = 0;
    bool mapRange_ = false;
    bool fences_ = false;  // sync objects: the frames in flight are held to kFramesInFlight
    GLsync frameFences_[kFramesInFlight] = {};
    int nextFence_ = 0;  // buffer ranges can be written without waiting for the draws that read them
    int streamedQuads_ = 0;  // quads taken of the vertex buffer's present storage
    // An unscaled picture is drawn straight into the window when the window keeps it after the swap
    // (screenshots and repaints read it there); otherwise into the offscreen picture, scaled at present.
    bool backPreserved_ = false;
    bool direct_ = false;
    bool pictureSized_ = false;  // the offscreen picture has its storage (not while drawing direct)
    // Where the window's real size is asked: SDL's own idea of it is what it asked the window
    // manager for, which a bare X server (or the offscreen driver) never grants.
    enum class DrawableQuery { kSdl, kEgl, kGlx } drawableQuery_ = DrawableQuery::kSdl;
    int drawableW_ = 0, drawableH_ = 0;
    PictureRect fit_;  // the picture inside the drawable, in its pixels, top row first

    // Batch.
    std::vector<hgeVertex> vertices_;
    int batchQuads_ = 0;
    HTEXTURE batchTex_ = 0;  // what a one-triangle batch shows: its quads all show one texture
    GLuint batchName_ = 0;
    bool batchColorAdd_ = false;
    bool batchOneTriangle_ = false;
    // An alpha-blended quad of full alpha over an opaque texture covers what is under it: drawn
    // without blending, which a software driver does without reading the picture back.
    bool batchOpaque_ = false;
    bool lookupKnown_ = false;  // the last texture looked up, and what was found
    HTEXTURE lookupTex_ = 0;
    const Texture* lookup_ = nullptr;
    GLuint boundTexture_ = 0;
    int blending_ = -1;  // blending on (1), off (0), or not known
    bool inScene_ = false;
    bool transformed_ = false;
    float matrix_[6] = {1, 0, 0, 0, 1, 0};  // x' = m0 x + m1 y + m2, y' = m3 x + m4 y + m5

    std::unordered_map<HTEXTURE, Texture> textures_;
    HTEXTURE nextTexture_ = 1;
    AtlasPacker atlas_{0, 0};
    std::vector<GLuint> atlasPages_;  // each page's texture, by page

    // Frame loop and input.
    float delta_ = 0;
    bool active_ = true;
    std::deque<hgeInputEvent> events_;
    int keyPressed_ = 0;
    std::map<int, int> heldKeys_;  // physical key (scancode) -> virtual key it went down as
    int heldButtons_ = 0;          // bits of buttons 1, 2, 4
    bool mouseInWindow_ = false;
    float mouseX_ = 0, mouseY_ = 0;
};

}  // namespace sdl_hge
