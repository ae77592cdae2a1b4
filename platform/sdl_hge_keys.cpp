/*
 * Translates SDL keyboard input into the numbers the game's input events carry: UTF-8 text into
 * code points, and SDL keycodes into Windows virtual-key codes. The two functions are independent
 * and keep no state. Both answer 0 for input they can't translate, and the input code then skips
 * that character or ignores that key press.
 */
#include "platform/sdl_hge_keys.h"

#include <SDL.h>

#include "platform/sdl_hge.h"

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

}  // namespace

int DecodeCodePoint(const char* text, int* length) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and fail
    // the range tests below.
    auto byte = [&](int i) { return static_cast<unsigned char>(text[i]); };
    *length = 1;
    unsigned c = byte(0);
    if (c < 0x80) return static_cast<int>(c);
    // The lead byte tells how many continuation bytes follow. A stray continuation byte (0x80 to
    // 0xBF) or anything from 0xF8 up can't start a character.
    int extra = c >= 0xF8 ? -1 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0;
    // Keeps the lead byte's payload bits: five, four or three for one, two or three extra bytes.
    // For é (C3 A9), 0xC3 & 0x1F is 3, then (3 << 6) | 0x29 gives 0xE9.
    unsigned code = c & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        // The terminating zero fails this test too, so a sequence cut short never reads past the
        // end of the string.
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    *length = extra + 1;
    return static_cast<int>(code);
}

int SdlKeyToVirtualKey(int key) {
    // SDL's letter keycodes are lowercase ASCII, virtual-key codes uppercase: SDLK_c gives 'A' + 2
    // = 67.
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
    // SDL numbers keypad 0 after keypad 9, so the range above can't include it.
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS:
    // Some layouts have plus as a key's unshifted character, and SDL then reports this keycode.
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
