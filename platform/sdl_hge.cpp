#include "platform/sdl_hge.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_syswm.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/hge_service.h"

namespace {

// Virtual-key codes the game reads.
constexpr int VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18;
constexpr int VK_PAUSE = 19, VK_CAPITAL = 20, VK_ESCAPE = 27, VK_SPACE = 32;
constexpr int VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36;
constexpr int VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46;
constexpr int VK_LWIN = 91, VK_RWIN = 92, VK_APPS = 93;
constexpr int VK_NUMPAD0 = 96, VK_MULTIPLY = 106, VK_ADD = 107, VK_SUBTRACT = 109, VK_DECIMAL = 110,
              VK_DIVIDE = 111;
constexpr int VK_F1 = 112, VK_NUMLOCK = 144, VK_SCROLL = 145;
constexpr int VK_OEM_1 = 186, VK_OEM_PLUS = 187, VK_OEM_COMMA = 188, VK_OEM_MINUS = 189,
              VK_OEM_PERIOD = 190, VK_OEM_2 = 191, VK_OEM_3 = 192;
constexpr int VK_OEM_4 = 219, VK_OEM_5 = 220, VK_OEM_6 = 221, VK_OEM_7 = 222;

constexpr int kBatchQuads = 8192;  // 32768 vertices: indices still fit 16 bits
constexpr int kWaitWhileSuspendedMs = 100;

// Vertex layout is hgeVertex as it stands: the quads go to the buffer without repacking.
static_assert(sizeof(hgeVertex) == 24, "hgeVertex layout is uploaded as is");

// The one program: textured quads with per-corner colours, the colour either multiplied with the
// texel or added to it. Colours arrive as ARGB words, so the bytes read B, G, R, A.
const char* kVertexBody = R"(
ATTR vec2 aPos;
ATTR vec4 aCol;
ATTR vec2 aUV;
VOUT vec4 vCol;
VOUT vec2 vUV;
uniform vec4 uView;
void main() {
    vCol = aCol.zyxw;
    vUV = aUV;
    gl_Position = vec4(aPos * uView.xy + uView.zw, 0.0, 1.0);
}
)";

const char* kFragmentBody = R"(
VIN vec4 vCol;
VIN vec2 vUV;
uniform sampler2D uTex;
uniform float uColorAdd;
void main() {
    vec4 t = TEX(uTex, vUV);
    vec3 rgb = mix(t.rgb * vCol.rgb, min(t.rgb + vCol.rgb, vec3(1.0)), uColorAdd);
    FRAG = vec4(rgb, t.a * vCol.a);
}
)";

struct ShaderDialect {
    const char* vertexHead;
    const char* fragmentHead;
};

const ShaderDialect kCoreDialect = {
    "#version 330 core\n#define ATTR in\n#define VOUT out\n",
    "#version 330 core\n#define VIN in\n#define TEX texture\nout vec4 fragColor;\n#define FRAG fragColor\n"};
const ShaderDialect kLegacyDialect = {
    "#version 120\n#define ATTR attribute\n#define VOUT varying\n",
    "#version 120\n#define VIN varying\n#define TEX texture2D\n#define FRAG gl_FragColor\n"};
const ShaderDialect kEsDialect = {
    "#version 100\n#define ATTR attribute\n#define VOUT varying\n",
    "#version 100\n#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n"
    "#endif\n#define VIN varying\n#define TEX texture2D\n#define FRAG gl_FragColor\n"};

// Context kinds tried in order: a core profile for desktops, then the older desktop and ES
// profiles some drivers (and EGL-only setups) offer instead.
struct ContextKind {
    int profile, major, minor;
    const ShaderDialect* dialect;
    bool needsVertexArray;
    const char* name;
};
const ContextKind kContextKinds[] = {
    {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, &kCoreDialect, true, "OpenGL 3.3 core"},
    {0, 2, 1, &kLegacyDialect, false, "OpenGL 2.1"},
    {SDL_GL_CONTEXT_PROFILE_ES, 2, 0, &kEsDialect, false, "OpenGL ES 2.0"},
};

enum Attribute : GLuint { kAttrPos = 0, kAttrCol = 1, kAttrUV = 2 };

struct Texture {
    GLuint name = 0;
    int width = 0, height = 0;
};

// Decodes the UTF-8 character at the start of `text` and sets `length` to the bytes it takes; a
// broken sequence gives 0 and a length of 1, so the rest still decodes.
int DecodeCodePoint(const char* text, int* length) {
    auto byte = [&](int i) { return static_cast<unsigned char>(text[i]); };
    *length = 1;
    unsigned c = byte(0);
    if (c < 0x80) return static_cast<int>(c);
    int extra = c >= 0xF8 ? -1 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0;
    unsigned code = c & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    *length = extra + 1;
    return static_cast<int>(code);
}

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
    void BindBatchState(HTEXTURE tex, int blend);
    void Present();
    void SetView(int w, int h);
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
    GLuint program_ = 0, vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
    GLuint frameBuffer_ = 0, pictureTexture_ = 0, whiteTexture_ = 0;
    GLint viewLocation_ = -1, colorAddLocation_ = -1;
    // Where the window's real size is asked: SDL's own idea of it is what it asked the window
    // manager for, which a bare X server (or the offscreen driver) never grants.
    enum class DrawableQuery { kSdl, kEgl, kGlx } drawableQuery_ = DrawableQuery::kSdl;
    int drawableW_ = 0, drawableH_ = 0;
    PictureRect fit_;  // the picture inside the drawable, in its pixels, top row first

    // Batch.
    std::vector<hgeVertex> vertices_;
    int batchQuads_ = 0;
    HTEXTURE batchTex_ = 0;
    int batchBlend_ = BLEND_DEFAULT;
    GLuint boundTexture_ = 0;
    int boundBlend_ = -1;
    bool inScene_ = false;
    bool transformed_ = false;
    float matrix_[6] = {1, 0, 0, 0, 1, 0};  // x' = m0 x + m1 y + m2, y' = m3 x + m4 y + m5

    std::unordered_map<HTEXTURE, Texture> textures_;
    HTEXTURE nextTexture_ = 1;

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

// Undoes whatever part of the start succeeded and keeps the reason for System_GetErrorMessage.
bool SdlHge::Fail(const std::string& what) {
    System_Shutdown();
    error_ = what;
    return false;
}

// ---- states ----

void SdlHge::System_SetStateBool(int state, bool value) {
    switch (state) {
    case HGE_WINDOWED:
        if (windowed_ == value) return;
        windowed_ = value;
        ApplyWindowed();
        return;
    case HGE_DONTSUSPEND: dontSuspend_ = value; return;
    case HGE_HIDEMOUSE:
        hideMouse_ = value;
        ApplyCursor();
        return;
    default: return;  // the sound switch: sound is driven elsewhere
    }
}

void SdlHge::System_SetStateFunc(int state, hgeCallback value) {
    switch (state) {
    case HGE_FRAMEFUNC: frameFunc_ = value; return;
    case HGE_FOCUSLOSTFUNC: focusLostFunc_ = value; return;
    case HGE_FOCUSGAINFUNC: focusGainFunc_ = value; return;
    case HGE_EXITFUNC: exitFunc_ = value; return;
    default: return;
    }
}

void SdlHge::System_SetStateInt(int state, int value) {
    switch (state) {
    // The picture size is fixed once the window is up; a new size counts from the next start.
    case HGE_SCREENWIDTH:
        if (!window_ && value > 0) screenW_ = value;
        return;
    case HGE_SCREENHEIGHT:
        if (!window_ && value > 0) screenH_ = value;
        return;
    case HGE_SCREENBPP: screenBpp_ = value; return;  // any depth is drawn in 32 bits
    case HGE_FPS: fps_ = value; return;
    case HGE_ICON: return;  // the window keeps the desktop's icon
    default: otherInts_[state] = value; return;
    }
}

void SdlHge::System_SetStateString(int state, const char* value) {
    std::string text = value ? value : "";
    if (state == HGE_TITLE) {
        title_ = text;
        if (window_) SDL_SetWindowTitle(window_, title_.c_str());
    } else if (state == HGE_LOGFILE) {
        if (text == logPath_) return;
        CloseLog();
        logStarted_ = false;
        logPath_ = text;
    }
}

int SdlHge::System_GetStateInt(int state) {
    switch (state) {
    case HGE_HWND: return window_ ? static_cast<int>(SDL_GetWindowID(window_)) : 0;
    case HGE_SCREENWIDTH: return screenW_;
    case HGE_SCREENHEIGHT: return screenH_;
    case HGE_SCREENBPP: return screenBpp_;
    case HGE_FPS: return fps_;
    case HGE_WINDOWED: return windowed_ ? 1 : 0;
    case HGE_DONTSUSPEND: return dontSuspend_ ? 1 : 0;
    case HGE_HIDEMOUSE: return hideMouse_ ? 1 : 0;
    default: {
        auto it = otherInts_.find(state);
        return it == otherInts_.end() ? 0 : it->second;
    }
    }
}

void SdlHge::ApplyWindowed() {
    if (!window_) return;
    Flush();
    if (windowed_) {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, screenW_, screenH_);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    } else {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    FitToDrawable();
}

void SdlHge::ApplyCursor() {
    if (videoStarted_) SDL_ShowCursor(!hideMouse_ && cursorShown_ ? SDL_ENABLE : SDL_DISABLE);
}

void SdlHge::Input_ShowSystemCursor(bool shown) {
    cursorShown_ = shown;
    ApplyCursor();
}

// ---- start and stop ----

bool SdlHge::System_Initiate() {
    if (window_) return true;
    error_.clear();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(std::string("Can't start SDL video: ") + SDL_GetError());
    videoStarted_ = true;
    // Without a display SDL falls back to drivers that show nothing; those only when asked for.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((driver == "offscreen" || driver == "dummy") && (!requested || !std::strstr(requested, driver.c_str())))
        return Fail("Can't open a window: no display found (SDL_VIDEODRIVER=offscreen runs without one)");
    if (!CreateWindowAndContext()) return false;
    if (!CreateRenderer()) return false;
    ChooseDrawableQuery();
    FitToDrawable();
    SDL_GL_SetSwapInterval(0);
    ApplyCursor();
    active_ = true;
    mouseInWindow_ = SDL_GetMouseFocus() == window_;
    return true;
}

bool SdlHge::CreateWindowAndContext() {
    Uint32 flags = SDL_WINDOW_OPENGL | (windowed_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    std::string reasons;
    for (const ContextKind& kind : kContextKinds) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kind.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kind.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        // The context kind decides the window's pixel format on some drivers, so each try gets
        // a window of its own.
        window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screenW_,
                                   screenH_, flags);
        if (!window_) return Fail(std::string("Can't create the window: ") + SDL_GetError());
        context_ = SDL_GL_CreateContext(window_);
        if (context_) {
            contextKind_ = &kind;
            return true;
        }
        reasons += std::string(reasons.empty() ? "" : "; ") + kind.name + ": " + SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    return Fail("Can't create an OpenGL context (" + reasons + ")");
}

GLuint CompileShader(GLenum type, const char* head, const char* body, std::string& log) {
    GLuint shader = glCreateShader(type);
    const char* parts[] = {head, body};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[1024] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        log = text;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool SdlHge::CreateRenderer() {
    const ContextKind& kind = *contextKind_;
    bool es = !epoxy_is_desktop_gl();
    if (!es && epoxy_gl_version() < 30 && !epoxy_has_gl_extension("GL_ARB_framebuffer_object"))
        return Fail("OpenGL framebuffer objects are not available");

    std::string log;
    GLuint vs = CompileShader(GL_VERTEX_SHADER, kind.dialect->vertexHead, kVertexBody, log);
    GLuint fs = vs ? CompileShader(GL_FRAGMENT_SHADER, kind.dialect->fragmentHead, kFragmentBody, log) : 0;
    if (!fs) {
        if (vs) glDeleteShader(vs);
        return Fail("Can't compile the shader: " + log);
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glBindAttribLocation(program_, kAttrPos, "aPos");
    glBindAttribLocation(program_, kAttrCol, "aCol");
    glBindAttribLocation(program_, kAttrUV, "aUV");
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        char text[1024] = {};
        glGetProgramInfoLog(program_, sizeof text, nullptr, text);
        return Fail(std::string("Can't link the shader: ") + text);
    }
    glUseProgram(program_);
    viewLocation_ = glGetUniformLocation(program_, "uView");
    colorAddLocation_ = glGetUniformLocation(program_, "uColorAdd");
    glUniform1i(glGetUniformLocation(program_, "uTex"), 0);

    if (kind.needsVertexArray) {
        glGenVertexArrays(1, &vertexArray_);
        glBindVertexArray(vertexArray_);
    }
    // Every batch is a run of quads, so one index list serves them all.
    std::vector<GLushort> indices(kBatchQuads * 6);
    for (int q = 0; q < kBatchQuads; ++q) {
        GLushort base = static_cast<GLushort>(q * 4);
        GLushort* i = &indices[q * 6];
        i[0] = base, i[1] = base + 1, i[2] = base + 2, i[3] = base + 2, i[4] = base + 3, i[5] = base;
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(GLushort), indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, kBatchQuads * 4 * sizeof(hgeVertex), nullptr, GL_STREAM_DRAW);
    auto offset = [](std::size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    glEnableVertexAttribArray(kAttrPos);
    glEnableVertexAttribArray(kAttrCol);
    glEnableVertexAttribArray(kAttrUV);
    glVertexAttribPointer(kAttrPos, 2, GL_FLOAT, GL_FALSE, sizeof(hgeVertex), offset(offsetof(hgeVertex, x)));
    glVertexAttribPointer(kAttrCol, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(hgeVertex), offset(offsetof(hgeVertex, col)));
    glVertexAttribPointer(kAttrUV, 2, GL_FLOAT, GL_FALSE, sizeof(hgeVertex), offset(offsetof(hgeVertex, tx)));
    vertices_.assign(kBatchQuads * 4, hgeVertex{});

    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const std::uint32_t white = 0xFFFFFFFF;
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // The game's picture: drawn at its own size, so screenshots and the scaled full screen both
    // read one image.
    glGenTextures(1, &pictureTexture_);
    glBindTexture(GL_TEXTURE_2D, pictureTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, screenW_, screenH_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &frameBuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pictureTexture_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return Fail("Can't draw into an offscreen picture");
    boundTexture_ = 0;
    glBindTexture(GL_TEXTURE_2D, 0);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    boundBlend_ = -1;
    // The first viewport is the window's; the picture's frames before the first present need their own.
    glViewport(0, 0, screenW_, screenH_);
    SetView(screenW_, screenH_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

void SdlHge::DestroyRenderer() {
    for (auto& [handle, texture] : textures_) glDeleteTextures(1, &texture.name);
    textures_.clear();
    GLuint textures[] = {pictureTexture_, whiteTexture_};
    glDeleteTextures(2, textures);
    if (frameBuffer_) glDeleteFramebuffers(1, &frameBuffer_);
    GLuint buffers[] = {vertexBuffer_, indexBuffer_};
    glDeleteBuffers(2, buffers);
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
    if (program_) glDeleteProgram(program_);
    program_ = vertexArray_ = vertexBuffer_ = indexBuffer_ = frameBuffer_ = pictureTexture_ = whiteTexture_ = 0;
    vertices_.clear();
    batchQuads_ = 0;
}

void SdlHge::System_Shutdown() {
    if (context_) {
        DestroyRenderer();
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (videoStarted_) {
        SDL_ShowCursor(SDL_ENABLE);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted_ = false;
        // The sound service may still hold SDL; the last user shuts it down.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
    inScene_ = false;
    fit_ = PictureRect{};
    drawableQuery_ = DrawableQuery::kSdl;
    events_.clear();
    heldKeys_.clear();
    heldButtons_ = 0;
}

// ---- log, snapshot, random ----

// The file stays open for the run; each line is flushed, so a crash or a reader sees every line.
void SdlHge::OpenLog() {
    if (logFile_ || logPath_.empty()) return;
    logFile_ = std::fopen(logPath_.c_str(), logStarted_ ? "a" : "w");
    if (logFile_) logStarted_ = true;
}

void SdlHge::CloseLog() {
    if (logFile_) std::fclose(logFile_);
    logFile_ = nullptr;
}

void SdlHge::System_Log(const char* text) {
    OpenLog();
    if (!logFile_) return;
    std::fputs(text ? text : "", logFile_);
    std::fputc('\n', logFile_);
    std::fflush(logFile_);
}

void SdlHge::System_Snapshot(const char* path) {
    if (!context_ || !path || !*path) return;
    Flush();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(screenW_) * screenH_ * 4);
    glReadPixels(0, 0, screenW_, screenH_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, screenW_, screenH_, 24, SDL_PIXELFORMAT_RGB24);
    if (!shot) return;
    // GL rows run bottom to top; the file's run top to bottom.
    for (int y = 0; y < screenH_; ++y) {
        const std::uint8_t* from = &pixels[static_cast<std::size_t>(screenH_ - 1 - y) * screenW_ * 4];
        auto* to = static_cast<std::uint8_t*>(shot->pixels) + static_cast<std::size_t>(y) * shot->pitch;
        for (int x = 0; x < screenW_; ++x, from += 4, to += 3) to[0] = from[0], to[1] = from[1], to[2] = from[2];
    }
    SDL_SaveBMP(shot, path);
    SDL_FreeSurface(shot);
}

int SdlHge::Random_Int(int min, int max) {
    if (max <= min) return min;
    long long span = static_cast<long long>(max) - min + 1;
    return static_cast<int>(min + std::rand() % span);
}

float SdlHge::Random_Float(float min, float max) {
    return min + (max - min) * (static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX));
}

// ---- frame loop and events ----

bool SdlHge::System_Start() {
    if (!window_) {
        error_ = "System_Start: System_Initiate wasn't called";
        return false;
    }
    if (!frameFunc_) {
        error_ = "System_Start: no frame function";
        return false;
    }
    const double ticksPerMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
    auto nowMs = [&] { return static_cast<double>(SDL_GetPerformanceCounter()) / ticksPerMs; };
    double lastFrame = nowMs();
    double nextDue = lastFrame;
    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (HandleEvent(e)) return true;
        if (!active_ && !dontSuspend_) {
            SDL_WaitEventTimeout(nullptr, kWaitWhileSuspendedMs);
            continue;
        }
        double now = nowMs();
        // Frames keep to a fixed schedule, so a late one lets the next come sooner; a loop that
        // fell far behind starts the schedule afresh. Unlimited still waits a millisecond.
        double period = fps_ > 0 ? 1000.0 / fps_ : 1.0;
        if (now < nextDue) {
            SDL_Delay(std::max(1u, static_cast<Uint32>(nextDue - now)));
            continue;
        }
        nextDue = now - nextDue > period ? now + period : nextDue + period;
        delta_ = static_cast<float>((now - lastFrame) / 1000.0);
        lastFrame = now;
        bool done = frameFunc_();
        events_.clear();
        keyPressed_ = 0;
        if (done) return true;
    }
}

bool SdlHge::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: return !exitFunc_ || exitFunc_();
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (!active_) break;
            active_ = false;
            ReleaseAllKeys();
            if (focusLostFunc_) focusLostFunc_();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (active_) break;
            active_ = true;
            if (focusGainFunc_) focusGainFunc_();
            break;
        case SDL_WINDOWEVENT_ENTER: mouseInWindow_ = true; break;
        case SDL_WINDOWEVENT_LEAVE: mouseInWindow_ = false; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: FitToDrawable(); break;
        case SDL_WINDOWEVENT_EXPOSED:
            if (!active_ && !dontSuspend_) Present();  // no frames come to repaint it
            break;
        default: break;
        }
        break;
    case SDL_KEYDOWN: HandleKey(e.key, true); break;
    case SDL_KEYUP: HandleKey(e.key, false); break;
    case SDL_TEXTINPUT: HandleText(e.text.text); break;
    case SDL_MOUSEMOTION:
        mouseInWindow_ = true;
        MouseToGame(e.motion.x, e.motion.y);
        PushEvent(INPUT_MOUSEMOVE, 0);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int button = e.button.button == SDL_BUTTON_LEFT     ? HGEK_LBUTTON
                     : e.button.button == SDL_BUTTON_RIGHT  ? HGEK_RBUTTON
                     : e.button.button == SDL_BUTTON_MIDDLE ? HGEK_MBUTTON
                                                            : 0;
        if (!button) break;
        MouseToGame(e.button.x, e.button.y);
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        heldButtons_ = down ? heldButtons_ | button : heldButtons_ & ~button;
        PushEvent(down ? INPUT_MBUTTONDOWN : INPUT_MBUTTONUP, button);
        break;
    }
    case SDL_MOUSEWHEEL: {
        int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (notches) PushEvent(INPUT_MOUSEWHEEL, 0, notches);
        break;
    }
    default: break;
    }
    return false;
}

void SdlHge::HandleKey(const SDL_KeyboardEvent& e, bool down) {
    if (e.repeat) return;
    // The scancode names the physical key: its code is taken when it goes down, so a layout
    // switch while it is held still releases the right code.
    int physical = e.keysym.scancode != SDL_SCANCODE_UNKNOWN ? static_cast<int>(e.keysym.scancode)
                                                             : SDL_NUM_SCANCODES + e.keysym.sym;
    if (down) {
        if (heldKeys_.count(physical)) return;
        int vk = SdlKeyToVirtualKey(e.keysym.sym);
        if (!vk) return;
        heldKeys_[physical] = vk;
        keyPressed_ = vk;
        PushEvent(INPUT_KEYDOWN, vk);
        return;
    }
    auto it = heldKeys_.find(physical);
    if (it == heldKeys_.end()) return;
    int vk = it->second;
    heldKeys_.erase(it);
    // Left and right Shift (Ctrl, Alt) share one code: it goes up when the last of them does.
    if (!Input_GetKeyState(vk)) PushEvent(INPUT_KEYUP, vk);
}

void SdlHge::ReleaseAllKeys() {
    while (!heldKeys_.empty()) {
        int vk = heldKeys_.begin()->second;
        heldKeys_.erase(heldKeys_.begin());
        if (!Input_GetKeyState(vk)) PushEvent(INPUT_KEYUP, vk);
    }
    for (int button : {HGEK_LBUTTON, HGEK_RBUTTON, HGEK_MBUTTON})
        if (heldButtons_ & button) PushEvent(INPUT_MBUTTONUP, button);
    heldButtons_ = 0;
}

// Text follows the key press that typed it, and its first character goes with that press. Every
// other character (a letter the layout has no key code for, such as ä or é, a dead-key
// composition, an input method's text) comes as a press of key 0 carrying only the character.
void SdlHge::HandleText(const char* text) {
    bool pressWaits = !events_.empty() && events_.back().type == INPUT_KEYDOWN && events_.back().key != 0 &&
                      events_.back().chr == 0;
    for (const char* at = text; *at;) {
        int length = 1;
        int code = DecodeCodePoint(at, &length);
        at += length;
        if (code <= 0) continue;
        if (pressWaits) {
            events_.back().chr = code;
            pressWaits = false;
        } else {
            PushEvent(INPUT_KEYDOWN, 0, 0, code);
        }
    }
}

void SdlHge::PushEvent(int type, int key, int wheel, int chr) {
    hgeInputEvent event;
    event.type = type;
    event.key = key;
    event.wheel = wheel;
    event.chr = chr;
    event.x = mouseX_;
    event.y = mouseY_;
    events_.push_back(event);
}

// Window points to drawable pixels: SDL's own two sizes give the ratio (more than 1 on a high-density
// display); the picture's place in the pixels is the fit of the last present or resize.
void SdlHge::MouseToGame(int wx, int wy) {
    if (!window_ || fit_.w <= 0 || fit_.h <= 0) return;
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    float px = ww > 0 && dw > 0 ? static_cast<float>(wx) * dw / ww : static_cast<float>(wx);
    float py = wh > 0 && dh > 0 ? static_cast<float>(wy) * dh / wh : static_cast<float>(wy);
    mouseX_ = (px - fit_.x) * screenW_ / fit_.w;
    mouseY_ = (py - fit_.y) * screenH_ / fit_.h;
}

bool SdlHge::Input_GetEvent(hgeInputEvent* event) {
    if (events_.empty()) return false;
    *event = events_.front();
    events_.pop_front();
    return true;
}

bool SdlHge::Input_GetKeyState(int vk) {
    if (vk == HGEK_LBUTTON || vk == HGEK_RBUTTON || vk == HGEK_MBUTTON) return (heldButtons_ & vk) != 0;
    for (const auto& [physical, code] : heldKeys_)
        if (code == vk) return true;
    return false;
}

bool SdlHge::Input_GetMousePos(float* x, float* y) {
    *x = mouseX_;
    *y = mouseY_;
    return mouseInWindow_ && mouseX_ >= 0 && mouseY_ >= 0 && mouseX_ < screenW_ && mouseY_ < screenH_;
}

void SdlHge::Input_SetMousePos(float x, float y) {
    if (!window_ || fit_.w <= 0 || fit_.h <= 0) return;
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    float px = fit_.x + x * static_cast<float>(fit_.w) / static_cast<float>(screenW_);
    float py = fit_.y + y * static_cast<float>(fit_.h) / static_cast<float>(screenH_);
    if (ww > 0 && dw > 0) px = px * ww / dw;
    if (wh > 0 && dh > 0) py = py * wh / dh;
    SDL_WarpMouseInWindow(window_, static_cast<int>(px), static_cast<int>(py));
    mouseX_ = x;
    mouseY_ = y;
    mouseInWindow_ = true;
}

// ---- drawing ----

void SdlHge::SetView(int w, int h) {
    glUniform4f(viewLocation_, 2.0f / w, -2.0f / h, -1.0f, 1.0f);
}

bool SdlHge::Gfx_BeginScene() {
    if (!context_ || inScene_) return false;
    inScene_ = true;
    return true;
}

void SdlHge::Gfx_EndScene() {
    if (!inScene_) return;
    Flush();
    Present();
    inScene_ = false;
}

void SdlHge::ChooseDrawableQuery() {
    drawableQuery_ = DrawableQuery::kSdl;
    if (epoxy_has_egl() && eglGetCurrentContext() != EGL_NO_CONTEXT) {
        drawableQuery_ = DrawableQuery::kEgl;
        return;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11 || !glXGetCurrentContext()) return;
    Display* display = glXGetCurrentDisplay();
    // Drawable queries came with GLX 1.3.
    if (display && epoxy_glx_version(display, DefaultScreen(display)) >= 13) drawableQuery_ = DrawableQuery::kGlx;
}

// The size the window's pixels really have, and the picture fitted into it.
void SdlHge::FitToDrawable() {
    if (!window_) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (drawableQuery_ == DrawableQuery::kEgl) {
        EGLDisplay display = eglGetCurrentDisplay();
        EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
        EGLint ew = 0, eh = 0;
        if (eglQuerySurface(display, surface, EGL_WIDTH, &ew) && eglQuerySurface(display, surface, EGL_HEIGHT, &eh) &&
            ew > 0 && eh > 0)
            w = ew, h = eh;
    } else if (drawableQuery_ == DrawableQuery::kGlx) {
        Display* display = glXGetCurrentDisplay();
        GLXDrawable drawable = glXGetCurrentDrawable();
        unsigned gw = 0, gh = 0;
        if (display && drawable) {
            glXQueryDrawable(display, drawable, GLX_WIDTH, &gw);
            glXQueryDrawable(display, drawable, GLX_HEIGHT, &gh);
        }
        if (gw > 0 && gh > 0) w = static_cast<int>(gw), h = static_cast<int>(gh);
    }
    drawableW_ = w;
    drawableH_ = h;
    fit_ = FitPicture(w, h, screenW_, screenH_);
}

void SdlHge::Present() {
    if (!context_) return;
    FitToDrawable();
    const int dw = drawableW_, dh = drawableH_;
    const PictureRect r = fit_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, dw, dh);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The picture's alpha stays out of the window, or a compositor would show through.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glViewport(r.x, dh - r.y - r.h, r.w, r.h);
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, pictureTexture_);
    glUniform1f(colorAddLocation_, 0.0f);
    // The picture texture holds its top row last, so the quad's v runs from 1 at the top.
    const float w = static_cast<float>(screenW_), h = static_cast<float>(screenH_);
    hgeVertex quad[4];
    quad[0].x = 0, quad[0].y = 0, quad[0].tx = 0, quad[0].ty = 1;
    quad[1].x = w, quad[1].y = 0, quad[1].tx = 1, quad[1].ty = 1;
    quad[2].x = w, quad[2].y = h, quad[2].tx = 1, quad[2].ty = 0;
    quad[3].x = 0, quad[3].y = h, quad[3].tx = 0, quad[3].ty = 0;
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    SDL_GL_SwapWindow(window_);

    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glViewport(0, 0, screenW_, screenH_);
    boundTexture_ = pictureTexture_;
    boundBlend_ = -1;
}

void SdlHge::Gfx_Clear(std::uint32_t color) {
    if (!context_) return;
    Flush();
    glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                 (color >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void SdlHge::Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) {
    // No vertical scale means no transform (all zero is how callers reset it).
    if (vscale == 0.0f) {
        transformed_ = false;
        return;
    }
    // p' = R(-rot) * S * (p - c) + c + d, with c = (x, y), d = (dx, dy).
    float c = std::cos(rot), s = std::sin(rot);
    float a = c * hscale, b = s * vscale, d = -s * hscale, e = c * vscale;
    matrix_[0] = a, matrix_[1] = b, matrix_[2] = x + dx - (a * x + b * y);
    matrix_[3] = d, matrix_[4] = e, matrix_[5] = y + dy - (d * x + e * y);
    transformed_ = true;
}

void SdlHge::Gfx_RenderQuad(const hgeQuad* quad) {
    if (!context_ || !quad) return;
    if (batchQuads_ > 0 && (quad->tex != batchTex_ || quad->blend != batchBlend_)) Flush();
    if (batchQuads_ == kBatchQuads) Flush();
    batchTex_ = quad->tex;
    batchBlend_ = quad->blend;
    hgeVertex* out = &vertices_[static_cast<std::size_t>(batchQuads_) * 4];
    std::copy(quad->v, quad->v + 4, out);
    if (transformed_) {
        for (int i = 0; i < 4; ++i) {
            float x = out[i].x, y = out[i].y;
            out[i].x = matrix_[0] * x + matrix_[1] * y + matrix_[2];
            out[i].y = matrix_[3] * x + matrix_[4] * y + matrix_[5];
        }
    }
    ++batchQuads_;
}

void SdlHge::BindBatchState(HTEXTURE tex, int blend) {
    GLuint name = whiteTexture_;
    if (tex) {
        auto it = textures_.find(tex);
        if (it != textures_.end()) name = it->second.name;
    }
    if (name != boundTexture_) {
        glBindTexture(GL_TEXTURE_2D, name);
        boundTexture_ = name;
    }
    if (blend != boundBlend_) {
        glUniform1f(colorAddLocation_, (blend & BLEND_COLORADD) ? 1.0f : 0.0f);
        glBlendFunc(GL_SRC_ALPHA, (blend & BLEND_ALPHABLEND) ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
        boundBlend_ = blend;
    }
}

void SdlHge::Flush() {
    if (batchQuads_ == 0 || !context_) return;
    BindBatchState(batchTex_, batchBlend_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchQuads_) * 4 * sizeof(hgeVertex), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, batchQuads_ * 6, GL_UNSIGNED_SHORT, nullptr);
    batchQuads_ = 0;
}

// ---- textures ----

HTEXTURE SdlHge::Texture_Load(const char* file) {
    if (!context_ || !file) return 0;
    SDL_Surface* loaded = IMG_Load(file);
    if (!loaded) return 0;
    // ABGR8888 is R, G, B, A in memory: what GL_RGBA reads.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return 0;
    Texture texture;
    texture.width = rgba->w;
    texture.height = rgba->h;
    std::vector<std::uint8_t> packed;
    const void* pixels = rgba->pixels;
    if (rgba->pitch != rgba->w * 4) {  // GL ES has no row length: pack the rows tightly
        packed.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
        for (int y = 0; y < rgba->h; ++y)
            std::copy_n(static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                        rgba->w * 4, &packed[static_cast<std::size_t>(y) * rgba->w * 4]);
        pixels = packed.data();
    }
    Flush();
    glGenTextures(1, &texture.name);
    glBindTexture(GL_TEXTURE_2D, texture.name);
    boundTexture_ = texture.name;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    HTEXTURE handle = nextTexture_++;
    textures_[handle] = texture;
    return handle;
}

void SdlHge::Texture_Free(HTEXTURE tex) {
    auto it = textures_.find(tex);
    if (it == textures_.end()) return;
    if (batchQuads_ > 0 && batchTex_ == tex) Flush();
    if (boundTexture_ == it->second.name) boundTexture_ = 0;
    glDeleteTextures(1, &it->second.name);
    textures_.erase(it);
}

int SdlHge::Texture_GetWidth(HTEXTURE tex) {
    auto it = textures_.find(tex);
    return it == textures_.end() ? 0 : it->second.width;
}

int SdlHge::Texture_GetHeight(HTEXTURE tex) {
    auto it = textures_.find(tex);
    return it == textures_.end() ? 0 : it->second.height;
}

}  // namespace

HgeService* CreateSdlHge() { return new SdlHge(); }

int SdlKeyToVirtualKey(int key) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
    switch (key) {
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_TAB: return VK_TAB;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS:
    case SDLK_PLUS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    case SDLK_LGUI: return VK_LWIN;
    case SDLK_RGUI: return VK_RWIN;
    case SDLK_APPLICATION: return VK_APPS;
    default: return 0;
    }
}

PictureRect FitPicture(int outW, int outH, int pictureW, int pictureH) {
    PictureRect r;
    if (outW <= 0 || outH <= 0 || pictureW <= 0 || pictureH <= 0) return r;
    // Compare the proportions in integers so an exact fit stays exact.
    if (static_cast<long long>(outW) * pictureH <= static_cast<long long>(outH) * pictureW) {
        r.w = outW;
        r.h = static_cast<int>(std::lround(static_cast<double>(outW) * pictureH / pictureW));
    } else {
        r.h = outH;
        r.w = static_cast<int>(std::lround(static_cast<double>(outH) * pictureW / pictureH));
    }
    r.x = (outW - r.w) / 2;
    r.y = (outH - r.h) / 2;
    return r;
}
