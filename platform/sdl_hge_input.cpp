// Input: keys, text, buttons, the wheel and the pointer, from SDL's events to the game's.
#include <SDL.h>

#include "platform/sdl_hge_keys.h"
#include "platform/sdl_hge_service.h"

namespace sdl_hge {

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

}  // namespace sdl_hge
