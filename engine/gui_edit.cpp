/*
 * Runs a one-line text field. Each frame the pointer is handled first, so a click can turn editing
 * on and the typing keys are read in that same Update. The keys belong to one file-wide set of
 * actions shared by the fields; until it is made, typing is skipped. The text is held as UTF-8
 * under a byte limit, so adding, cutting and deleting all keep characters whole. Drawing looks at
 * the editing flag first and at the hover state second.
 */
#include "engine/gui_edit.h"

#include "engine/font.h"
#include "engine/gui_tables.h"
#include "engine/input.h"
#include "engine/input_actions.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "engine/window.h"

namespace {

// Edit values by position in the shared description.
enum Value : int {
    // The order is the table's: Init copies the sixteen values straight across, so a name moved
    // here reads another value. Caret Y comes before caret X, unlike the other pairs.
    kLeftAligned = 0, kIdleX, kIdleY, kHoverX, kHoverY, kEditX, kEditY, kCaretY, kCaretX,
    kBackwardMs, kHoverMs, kFrames, kHitX, kHitY, kHitW, kHitH,
};

constexpr int kNg = kVidNotGiven;
constexpr int kTypeRepeatMs = 30, kTypeFirstRepeatMs = 300;
constexpr int kEndRepeatMs = 300;

// Keyboard table positions of the typing keys.
constexpr int kDigitKeys[10] = {10, 1, 2, 3, 4, 5, 6, 7, 8, 9};
constexpr int kMinusKey = 11;
// Indexed by letter, A first, so entry i types 'a' + i. The digits above are indexed by their
// value in the same way, which puts the key for 0 first.
constexpr int kLetterKeys[26] = {29, 47, 45, 31, 17, 32, 33, 34, 22, 35, 36, 37, 49,
                                 48, 23, 24, 15, 18, 30, 19, 21, 46, 16, 44, 20, 43};
constexpr int kSpaceKey = 56;
constexpr int kBackspaceKey = 13;
constexpr int kShiftKeys[2] = {41, 53};
constexpr int kEscapeKey = 0;
constexpr int kEnterKeys[2] = {27, 105};

// The arrays start at 0, which Down would take for a real action, so TypingStep must test made
// before it asks for any key. The single ids start at -1, which counts as not held.
struct TypingActions {
    bool made = false;
    int digits[10] = {};
    int minus = -1;
    int letters[26] = {};
    int space = -1, backspace = -1, shift = -1, escape = -1, enter = -1;
} g_typing;

// A failed ACT_Create leaves a negative id, which is passed on as it is; Down then reports that
// key as not held.
int MakeTypingKey(int key) {
    int id = ACT_Create(kTypeRepeatMs);
    if (id >= 0) {
        ACT_SetFirstRepeatTime(id, kTypeFirstRepeatMs);
        ACT_Add(id, kDeviceKeyboard, key);
    }
    return id;
}

int MakeAction(int repeatMs, const int* keys, int count) {
    int id = ACT_Create(repeatMs);
    for (int i = 0; id >= 0 && i < count; ++i) ACT_Add(id, kDeviceKeyboard, keys[i]);
    return id;
}

bool Down(int id) { return id >= 0 && ACT_IsDown(id); }

// A code point as UTF-8; empty for surrogates and values past Unicode.
std::string Utf8(int cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        if (cp >= 0xD800 && cp <= 0xDFFF) return out;
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

void GUI_EDIT_MakeTypingActions() {
    for (int i = 0; i < 10; ++i) g_typing.digits[i] = MakeTypingKey(kDigitKeys[i]);
    g_typing.minus = MakeTypingKey(kMinusKey);
    for (int i = 0; i < 26; ++i) g_typing.letters[i] = MakeTypingKey(kLetterKeys[i]);
    g_typing.space = MakeTypingKey(kSpaceKey);
    g_typing.backspace = MakeTypingKey(kBackspaceKey);
    g_typing.shift = MakeAction(0, kShiftKeys, 2);
    g_typing.escape = MakeAction(kEndRepeatMs, &kEscapeKey, 1);
    g_typing.enter = MakeAction(kEndRepeatMs, kEnterKeys, 2);
    g_typing.made = true;
}

void KGuiEdit::Init(const char* localName, int window, int originX, int originY) {
    const GuiEditLd* ld = GUI_FindEditLd(localName);
    if (!ld) return;
    GuiEditSd* sd = GUI_FindEditSd(ld->shared.c_str());
    if (!sd || !GUI_LoadSdSprites(*sd)) return;

    SetUp(*ld, window, originX, originY);
    for (int i = 0; i < 16; ++i) values_[i] = sd->values[i];
    background_ = sd->sprites[0];
    caret_ = sd->sprites[1];
    // Goes through SetText, so a long text from the description is cut to the limit as well.
    SetText(ld->text);
    maxWidth_ = ld->maxWidth;
    digitsOnly_ = ld->digitsOnly;
    for (int i = 0; i < 3; ++i) fonts_[i] = ld->fonts[i];
    visible_ = ld->visible;
    std::string caretFx;
    VID_GetFxName(caretFx, caret_, 1);
    caretFx_.StartByName(caretFx, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven);
    active_ = clicked_ = false;
    RefreshPos();
    initialised_ = true;
}

void KGuiEdit::RefreshPos() {
    if (!inUse_) return;
    Place(VID_GetW(background_), VID_GetH(background_));
}

void KGuiEdit::SetText(const std::string& text) {
    text_ = text;
    if (text_.size() > static_cast<size_t>(kGuiNameLength))
        text_.resize(static_cast<size_t>(FNT_Utf8CutLength(text_.c_str(), kGuiNameLength)));
}

// Sets up the look a finished click leaves, but without clicked_. As hovering_ is set even when
// the pointer is elsewhere, the next Update then runs the hover back and reports coverEnd_.
// Switching off only clears the flag; the hover look is left to the pointer.
void KGuiEdit::SetActive(bool active) {
    active_ = active;
    if (!active) return;
    hovering_ = true;
    pressed_ = false;
    timer_ = 0;
    frame_ = values_[kFrames] - 1;
    state_ = GUI_STATE_HOVER;
    caretFx_.Replay();
}

void KGuiEdit::Update() {
    if (!inUse_) return;
    const bool down = action_ >= 0 && ACT_IsDown(action_);
    PointerStep(down);
    if (active_) TypingStep();
    caretFx_.Update(static_cast<float>(g_frameDelta) / 1000.0f);
    // There is no press animation here: a press shows the last hover frame, so only the two hover
    // states step.
    if (state_ == GUI_STATE_GONE || state_ == GUI_STATE_HOVER) {
        GuiAnimation animation;
        animation.backwardMs = values_[kBackwardMs];
        animation.hoverMs = values_[kHoverMs];
        animation.hoverFrames = values_[kFrames];
        StepAnimation(animation);
    }
}

// Turns the pointer and the button into one-frame events, which are cleared first on every call. A
// click needs both the press and the release over the field. Clicking elsewhere doesn't end
// editing: nothing here clears active_.
void KGuiEdit::PointerStep(bool down) {
    coverBegin_ = coverEnd_ = pressBegin_ = clicked_ = false;
    covered_ = false;
    if (IsPointerIn(values_[kHitX], values_[kHitY], values_[kHitW], values_[kHitH])) {
        covered_ = true;
        if (down) {
            if (pressed_) return;
            pressed_ = true;
            frame_ = values_[kFrames] - 1;
            state_ = GUI_STATE_HOVER;
            timer_ = 0;
            pressBegin_ = true;
            WIN_SetPressTaken(true);
        } else if (pressed_) {
            frame_ = values_[kFrames] - 1;
            pressed_ = false;
            timer_ = 0;
            state_ = GUI_STATE_HOVER;
            caretFx_.Replay();
            clicked_ = true;
            active_ = true;
        } else if (!hovering_) {
            hovering_ = true;
            state_ = GUI_STATE_HOVER;
            timer_ = 0;
            coverBegin_ = true;
        }
    } else if (pressed_) {
        // Dragged off while held: the press is dropped without an event.
        hovering_ = pressed_ = false;
        timer_ = frame_ = 0;
        state_ = GUI_STATE_IDLE;
    } else if (hovering_) {
        hovering_ = false;
        state_ = GUI_STATE_GONE;
        timer_ = 0;
        coverEnd_ = true;
    }
}

void KGuiEdit::TypingStep() {
    if (!g_typing.made) return;
    const std::string kept = text_;
    // Both limits are tested on the text before the new character: one pixel below maxWidth_ still
    // takes one more character, and 98 bytes may grow to 99. The width is measured in the idle
    // font.
    if (FNT_GetWidth(fonts_[0].c_str(), "%s", text_.c_str()) < maxWidth_ &&
        text_.size() < static_cast<size_t>(kGuiNameLength)) {
        // Every hit starts from the kept text: one character a frame, the last in this order.
        auto type = [&](int id, char c) {
            if (Down(id)) text_ = kept + c;
        };
        for (int i = 0; i < 10; ++i) type(g_typing.digits[i], static_cast<char>('0' + i));
        type(g_typing.minus, '-');
        if (!digitsOnly_) {
            const bool shift = Down(g_typing.shift);
            for (int i = 0; i < 26; ++i) type(g_typing.letters[i], static_cast<char>((shift ? 'A' : 'a') + i));
            type(g_typing.space, ' ');
            // Letters past ASCII (names are UTF-8) come as typed characters: the keys above
            // only know A to Z. ASCII ones stay with the keys, so nothing is typed twice.
            for (int i = 0; i < INP_GetTypedCount(); ++i) {
                const int cp = INP_GetTyped(i);
                if (cp < 0xA0) continue;  // ASCII, and the C1 controls
                const std::string typed = kept + Utf8(cp);
                // A letter of several bytes may not fit where one byte would: at 98 bytes a
                // two-byte letter would make 100 and is dropped.
                if (typed.size() <= static_cast<size_t>(kGuiNameLength)) text_ = typed;
            }
        }
    }
    // Comes after the typing, so a character and Backspace in the same frame cancel out.
    if (Down(g_typing.backspace)) Backspace();
    // Both are asked, so neither keeps a release for a later frame.
    const bool escape = g_typing.escape >= 0 && ACT_IsUp(g_typing.escape);
    const bool enter = g_typing.enter >= 0 && ACT_IsUp(g_typing.enter);
    if (escape || enter) active_ = false;
}

// "ab$$" becomes "ab" and "x$c$" becomes "x". A lone "$" is taken off as a plain character,
// because the dollar branch needs a byte before it.
void KGuiEdit::Backspace() {
    const size_t n = text_.size();
    if (n == 0) return;
    if (text_[n - 1] == '$' && n > 1) {
        if (text_[n - 2] == '$') {
            text_.resize(n - 2);
            return;
        }
        // A $...$ token goes whole; without an opening dollar sign, the whole text.
        const size_t open = text_.rfind('$', n - 2);
        text_.resize(open == std::string::npos ? 0 : open);
        return;
    }
    // The whole last character, not just its last byte: names are UTF-8.
    size_t cut = n - 1;
    while (cut > 0 && IsContinuation(text_[cut])) --cut;
    // cut now stands on the character's first byte: in a 5-byte text ending in a two-byte letter
    // it is 3, and three bytes stay.
    text_.resize(cut);
}

int KGuiEdit::Align() const { return values_[kLeftAligned] != 0 ? FNT_ALIGN_LEFT_TOP : FNT_ALIGN_CENTER; }

void KGuiEdit::Draw() {
    if (!inUse_) return;
    // Placed anew every frame, because the window's start point can change. It comes before the
    // visibility test, so the position is kept up while the field is hidden.
    RefreshPos();
    if (!visible_) return;

    const bool hoverLook = state_ == GUI_STATE_GONE || state_ == GUI_STATE_HOVER;
    if (colorOn_) VID_SetSpriteColor(background_, colorA_, colorR_, colorG_, colorB_);
    VID_Draw(background_, static_cast<float>(drawX_), static_cast<float>(drawY_), hoverLook ? frame_ : 0);
    if (colorOn_) VID_ResetSpriteColor(background_);

    const int align = Align();
    if (active_) {
        const char* font = fonts_[2].c_str();
        if (colorOn_) FNT_SetColor(font, colorA_, colorR_, colorG_, colorB_);
        FNT_PrintInt(drawX_ + values_[kEditX], drawY_ + values_[kEditY], font, align, "%s", text_.c_str());
        if (colorOn_) FNT_SetColor(font, kNg, kNg, kNg, kNg);
        int w = FNT_GetWidth(font, "%s", text_.c_str());
        // Centred text reaches half its width to the right of the edit position: for a text 80
        // pixels wide the caret moves 40, or the full 80 when left-aligned.
        if (align == FNT_ALIGN_CENTER) w /= 2;
        if (colorOn_) VID_SetSpriteColor(caret_, colorA_, colorR_, colorG_, colorB_);
        VID_Draw(caret_, static_cast<float>(drawX_ + values_[kEditX] + w + values_[kCaretX]),
                 static_cast<float>(drawY_ + values_[kCaretY]), caretFx_.GetFrame());
        if (colorOn_) VID_ResetSpriteColor(caret_);
        return;
    }
    // GONE still uses the hover font and position, so the text changes back only once the state
    // returns to idle.
    const char* font = fonts_[state_ == GUI_STATE_IDLE ? 0 : 1].c_str();
    const int x = state_ == GUI_STATE_IDLE ? values_[kIdleX] : values_[kHoverX];
    const int y = state_ == GUI_STATE_IDLE ? values_[kIdleY] : values_[kHoverY];
    if (colorOn_) FNT_SetColor(font, colorA_, colorR_, colorG_, colorB_);
    FNT_PrintInt(drawX_ + x, drawY_ + y, font, align, "%s", text_.c_str());
    if (colorOn_) FNT_SetColor(font, kNg, kNg, kNg, kNg);
}
