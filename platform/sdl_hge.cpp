/*
 * Runs the window, the event pump and the frame loop on SDL with an OpenGL context. Settings made
 * beforehand are stored and used by System_Initiate, which brings up video, window, context and
 * renderer in that order; Fail undoes a partial start. System_Start then alternates between
 * draining SDL events and calling the frame function at the wanted rate, and idles while the
 * window is inactive unless dontSuspend_ is set. FitPicture computes the largest centred rectangle
 * that keeps a picture's proportions.
 */
#include "platform/sdl_hge.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl_hge_service.h"

namespace sdl_hge {
namespace {

// The longest single wait while inactive; an event ends it sooner.
constexpr int kWaitWhileSuspendedMs = 100;

// Each dialect holds a vertex and a fragment prefix. Their macros give attributes, varyings,
// texture lookup and output one set of names across GLSL versions.
const ShaderDialect kCoreDialect = {
    "#version 330 core\n#define ATTR in\n#define VOUT noperspective out\n",
    "#version 330 core\n#define VIN noperspective in\n#define TEX texture\nout vec4 fragColor;\n#define FRAG fragColor\n", true};
const ShaderDialect kLegacyDialect = {
    "#version 120\n#define ATTR attribute\n#define VOUT varying\n",
    "#version 120\n#define VIN varying\n#define TEX texture2D\n#define FRAG gl_FragColor\n", true};
// ES fragment shaders have no default float precision and highp is optional there, hence the test.
const ShaderDialect kEsDialect = {
    "#version 100\n#define ATTR attribute\n#define VOUT varying\n",
    "#version 100\n#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n"
    "#endif\n#define VIN varying\n#define TEX texture2D\n#define FRAG gl_FragColor\n", false};

// Context kinds tried in order: a core profile for desktops, then the older desktop and ES
// profiles some drivers (and EGL-only setups) offer instead.
const ContextKind kContextKinds[] = {
    {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, &kCoreDialect, true, "OpenGL 3.3 core"},
    {0, 2, 1, &kLegacyDialect, false, "OpenGL 2.1"},
    {SDL_GL_CONTEXT_PROFILE_ES, 2, 0, &kEsDialect, false, "OpenGL ES 2.0"},
};

}  // namespace

// Undoes whatever part of the start succeeded and keeps the reason for System_GetErrorMessage.
bool SdlHge::Fail(const std::string& what) {
    // The reason was copied into a string before this call, so SDL calls made during shutdown
    // can't replace its text.
    System_Shutdown();
    error_ = what;
    return false;
}

// ---- states ----

void SdlHge::System_SetStateBool(int state, bool value) {
    switch (state) {
    case HGE_WINDOWED:
        // An unchanged value returns early, so a window the player has moved isn't centred again.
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
        // Sizes of 0 or less are ignored and the previous one stays.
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
        // Setting the same path again keeps the current log going; only a different path closes it
        // and clears logStarted_.
        if (text == logPath_) return;
        CloseLog();
        logStarted_ = false;
        logPath_ = text;
    }
}

int SdlHge::System_GetStateInt(int state) {
    switch (state) {
    // This is SDL's window ID, not a native handle; 0 means there is no window.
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
    // Flush comes before the window changes and FitToDrawable after it, because the fit has to see
    // the new size. Full screen is left first so that size and position apply to the ordinary
    // window.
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
    // The cursor shows only when both flags allow it. Before video is up the flags are merely
    // kept, and System_Initiate applies them.
    if (videoStarted_) SDL_ShowCursor(!hideMouse_ && cursorShown_ ? SDL_ENABLE : SDL_DISABLE);
}

void SdlHge::Input_ShowSystemCursor(bool shown) {
    cursorShown_ = shown;
    ApplyCursor();
}

// ---- start and stop ----

bool SdlHge::System_Initiate() {
    // A second call while the window is open succeeds and changes nothing.
    if (window_) return true;
    error_.clear();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(std::string("Can't start SDL video: ") + SDL_GetError());
    videoStarted_ = true;
    // Without a display SDL falls back to drivers that show nothing; those only when asked for.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // The hint may hold a comma-separated list of drivers, so the name is searched for inside it.
    if ((driver == "offscreen" || driver == "dummy") && (!requested || !std::strstr(requested, driver.c_str())))
        return Fail("Can't open a window: no display found (SDL_VIDEODRIVER=offscreen runs without one)");
    // The reason has already been stored by Fail, so a plain false is enough.
    if (!CreateWindowAndContext()) return false;
    if (!CreateRenderer()) return false;
    ChooseDrawableQuery();
    FitToDrawable();
    BindTarget();
    // System_Start paces the frames itself; waiting for the display's refresh as well would add a
    // second delay.
    SDL_GL_SetSwapInterval(0);
    ApplyCursor();
    active_ = true;
    // The pointer may already be over the window, in which case this needn't wait for an enter or
    // motion event.
    mouseInWindow_ = SDL_GetMouseFocus() == window_;
    return true;
}

bool SdlHge::CreateWindowAndContext() {
    Uint32 flags = SDL_WINDOW_OPENGL | (windowed_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    std::string reasons;
    for (const ContextKind& kind : kContextKinds) {
        // Attributes outlast a failed try and must be set before the window is created, so each
        // round starts from the defaults.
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
        // A missing window ends the search, while a missing context only moves on to the next
        // kind.
        if (!window_) return Fail(std::string("Can't create the window: ") + SDL_GetError());
        context_ = SDL_GL_CreateContext(window_);
        if (context_) {
            contextKind_ = &kind;
            return true;
        }
        // The error is read before the window is destroyed, as that call could replace it. The
        // final message names each kind with its own reason.
        reasons += std::string(reasons.empty() ? "" : "; ") + kind.name + ": " + SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    return Fail("Can't create an OpenGL context (" + reasons + ")");
}

// Each part is checked before it is released, so this works after a partial start and when called
// twice. The renderer goes first because its GL objects need the context. Title, size and
// callbacks are kept for another start.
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

// ---- random ----

int SdlHge::Random_Int(int min, int max) {
    if (max <= min) return min;
    // The range includes both ends and its length can exceed an int: -2000000000 to 2000000000 has
    // 4000000001 values.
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
        // The queue is emptied before each frame; an agreed quit returns at once, without another
        // frame.
        while (SDL_PollEvent(&e))
            if (HandleEvent(e)) return true;
        if (!active_ && !dontSuspend_) {
            // With a null event SDL leaves what arrived in the queue, so the poll above still
            // handles it.
            SDL_WaitEventTimeout(nullptr, kWaitWhileSuspendedMs);
            continue;
        }
        double now = nowMs();
        // Frames keep to a fixed schedule, so a late one lets the next come sooner; a loop that
        // fell far behind starts the schedule afresh. Unlimited still waits a millisecond.
        double period = fps_ > 0 ? 1000.0 / fps_ : 1.0;
        if (now < nextDue) {
            // Less than a millisecond left would truncate to 0 and spin, so at least 1 is waited.
            // The loop then goes back to the events before checking the time again.
            SDL_Delay(std::max(1u, static_cast<Uint32>(nextDue - now)));
            continue;
        }
        // At 50 frames a second the period is 20 ms. A frame due at 100 that runs at 105 leaves
        // the next due at 120; one that runs at 130 is more than a period late, so the next is due
        // at 150.
        nextDue = now - nextDue > period ? now + period : nextDue + period;
        delta_ = static_cast<float>((now - lastFrame) / 1000.0);
        lastFrame = now;
        bool done = frameFunc_();
        // Input lasts for one frame: what the frame function didn't read is dropped after it
        // returns.
        events_.clear();
        keyPressed_ = 0;
        if (done) return true;
    }
}

bool SdlHge::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    // True ends System_Start. Without an exit function closing the window is always accepted;
    // otherwise the function may refuse.
    case SDL_QUIT: return !exitFunc_ || exitFunc_();
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The check makes the callback run once per change, even if the notice repeats.
            if (!active_) break;
            active_ = false;
            // Key releases that happen while another window has the focus don't arrive here, so
            // held keys are let go now, before the callback runs.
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
        // Buttons other than left, right and middle, such as side buttons, are ignored.
        if (!button) break;
        MouseToGame(e.button.x, e.button.y);
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // The button codes are used as bits, so several buttons can be held at once and each
        // release clears only its own.
        heldButtons_ = down ? heldButtons_ | button : heldButtons_ & ~button;
        PushEvent(down ? INPUT_MBUTTONDOWN : INPUT_MBUTTONUP, button);
        break;
    }
    case SDL_MOUSEWHEEL: {
        // With flipped scrolling SDL reports the opposite sign; negating it restores the usual
        // direction. Purely horizontal scrolling gives 0 and no event.
        int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (notches) PushEvent(INPUT_MOUSEWHEEL, 0, notches);
        break;
    }
    default: break;
    }
    return false;
}

}  // namespace sdl_hge

// The object is allocated with new and ownership passes to the caller; no window opens before
// System_Initiate.
HgeService* CreateSdlHge() { return new sdl_hge::SdlHge(); }

// For an output of 1920x1080 and a picture of 800x600, 1920 * 600 exceeds 1080 * 800, so the
// height limits: 1440x1080 at x 240, y 0.
PictureRect FitPicture(int outW, int outH, int pictureW, int pictureH) {
    PictureRect r;
    if (outW <= 0 || outH <= 0 || pictureW <= 0 || pictureH <= 0) return r;
    // Compare the proportions in integers so an exact fit stays exact.
    if (static_cast<long long>(outW) * pictureH <= static_cast<long long>(outH) * pictureW) {
        // The width limits here: an 800x800 output with an 800x600 picture gives 800x600 at y 100.
        r.w = outW;
        r.h = static_cast<int>(std::lround(static_cast<double>(outW) * pictureH / pictureW));
    } else {
        r.h = outH;
        r.w = static_cast<int>(std::lround(static_cast<double>(outH) * pictureW / pictureH));
    }
    // An odd remainder is rounded down, so the spare pixel falls on the right or bottom.
    r.x = (outW - r.w) / 2;
    r.y = (outH - r.h) / 2;
    return r;
}
