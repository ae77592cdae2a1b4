/*
 * Builds each kind of control from its description, steps it and draws it. The engine-backed kinds
 * set up their engine control, then read the local position and the sounds; each frame they step
 * that control before asking it for events, and a draw at a given point moves it only for that
 * draw. The image and the text hold their own position and colour, draw through a sprite object
 * and the font service, and put the sprite's colour, the font's colour and the transform back
 * afterwards, so that nothing carries over to the next draw.
 */
#include "shell/gui_controls.h"

#include <algorithm>

#include "engine/desc_reader.h"
#include "engine/font.h"
#include "engine/input.h"
#include "engine/video.h"
#include "shell/color.h"
#include "shell/sprite_object.h"

namespace {

constexpr const char* kGuiTable = "gui";
constexpr const char* kLocalTable = "gui_ld";
constexpr const char* kImages = "IMAGES";
constexpr const char* kTexts = "TEXTS";
constexpr const char* kButtons = "BUTTONS";
constexpr const char* kChecks = "CHECKS";
constexpr const char* kSliders = "SLIDERS";
constexpr const char* kLists = "LISTS";
constexpr const char* kEdits = "EDITS";
constexpr const char* kColorSuffix = "_color";
constexpr int kDisabledAlpha = 127;
constexpr int kNoOrigin = -1000;  // placed on the screen itself
constexpr float kNotGiven = static_cast<float>(kVidNotGiven);
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kPlateScale = 255.0f;

// Both coordinates have to match exactly; a pair with only one of them at the marker is an
// ordinary point.
bool IsOwnPosition(float x, float y) { return x == kVidOwnPosition && y == kVidOwnPosition; }

// The local position and the sounds of an engine-backed control's local description.
void ReadLocalDescription(TGuiControl& control, const char* kind, const std::string& localName) {
    KDescReader desc({kLocalTable, kind, localName});
    // Without a description the control keeps the local position (0, 0) from its constructor and
    // has no sounds.
    if (!desc.Found()) return;
    float x = 0;
    float y = 0;
    std::string coverSound;
    std::string clickSound;
    desc.Read(2, x);
    desc.Read(3, y);
    desc.Read("sound_on_cover", coverSound);
    desc.Read("sound_on_click", clickSound);
    // A missing key hands on its 0 or its empty string; PlayEventSounds skips an empty name.
    control.SetLocalPos(x, y);
    control.SetSoundOnCover(coverSound);
    control.SetSoundOnClick(clickSound);
}

// A list of four integers a, r, g, b; all four or nothing.
bool ReadColor(KDescReader& desc, KDescKey at, TColor& color) {
    int channels[4] = {};
    // Read into a scratch array first, so a list that fails leaves the caller's colour as it was.
    if (!desc.ReadWholeList(at, channels, 4)) return false;
    color = TColor(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

// The colour times the tint, channel by channel; a channel not given is 255.
TColor Tinted(const TColor& colour, const TColor& tint) {
    // The marker is tested before the clamp, which would turn it into 0 and so black out or hide
    // the channel.
    auto level = [](int channel) { return channel == kVidNotGiven ? 255 : std::clamp(channel, 0, 255); };
    // Whole-number arithmetic, rounded down: 200 by 127 is 25400 / 255 = 99, and 255 leaves the
    // other factor unchanged.
    auto times = [&](int channel, int by) { return level(channel) * level(by) / 255; };
    return TColor(times(colour.a, tint.a), times(colour.r, tint.r), times(colour.g, tint.g), times(colour.b, tint.b));
}

// Draws an engine control at its own place, or by its top-left corner at (x, y) for this draw
// alone; disabled, inside a half-transparent tint.
template <class Control>
void DrawEngineControl(Control& control, bool enabled, float x, float y) {
    if (!enabled) ColorStack_Push(kDisabledAlpha, 255, 255, 255);
    if (IsOwnPosition(x, y)) {
        control.Draw();
    } else {
        // Place and anchor are noted before either is changed, so GetX and GetY answer the same
        // after the draw as before it.
        int ownX = control.GetLocalX();
        int ownY = control.GetLocalY();
        bool centred = control.IsCentred();
        control.SetAnchorLeftTop();
        control.SetPos(static_cast<int>(x), static_cast<int>(y));
        control.Draw();
        control.SetPos(ownX, ownY);
        // Only a centred control needs its anchor back: the left-top one is what this draw has
        // just set.
        if (centred) control.SetAnchorCenter();
    }
    // Pairs with the push above; leaving the function between the two would keep the tint on for
    // whatever is drawn next.
    if (!enabled) ColorStack_Pop();
}

}  // namespace

// ---- TGuiImage

TGuiImage::TGuiImage(const std::string& name) : TGuiControl(0, 0) {
    bool visible = true;
    TColor color;
    std::string spriteName;
    bool hasColor = false;
    {
        // The reader lives only in this block and is gone by the time SetSprite creates the sprite
        // object; values that go through setters wait in the locals above.
        KDescReader desc({kGuiTable, kImages, name});
        // Ends the constructor: the image stays at (0, 0) without a sprite, so Draw returns at
        // once and Update reports no hover.
        if (!desc.Found()) return;
        desc.Read("x", x_);
        desc.Read("y", y_);
        desc.Read("rot", rotation_);
        desc.Read("hscale", hscale_);
        desc.Read("vscale", vscale_);
        desc.Read("visibility", visible);
        hasColor = ReadColor(desc, "color", color);
        desc.Read("sprite", spriteName);
    }

    SetLocalPos(x_, y_);
    SetVisible(visible, 0);
    if (hasColor) SetColor(color.a, color.r, color.g, color.b);
    SetSprite(spriteName);
}

TGuiImage::~TGuiImage() = default;

void TGuiImage::SetSprite(const std::string& spriteName) {
    sprite_.reset();
    if (!spriteName.empty()) sprite_ = CreateSpriteObject(spriteName);
}

void TGuiImage::SetPos(float x, float y) {
    x_ = x;
    y_ = y;
}

bool TGuiImage::Update() {
    bool over = false;
    if (sprite_) {
        // The rectangle hangs on the hot spot and grows with the scales; rotation isn't counted.
        // With x_ = 100, a hot spot at 10, a width of 40 and a horizontal scale of 2, it runs from
        // 80 to 160.
        TPointF hot = sprite_->GetHotSpot();
        float left = x_ - hot.x * hscale_;
        float top = y_ - hot.y * vscale_;
        float right = x_ + (sprite_->GetWidth() - hot.x) * hscale_;
        float bottom = y_ + (sprite_->GetHeight() - hot.y) * vscale_;
        auto px = static_cast<float>(INP_GetMouseX());
        auto py = static_cast<float>(INP_GetMouseY());
        // Left and top edges count, right and bottom don't, so two images that share an edge are
        // never both hovered on it.
        over = left <= px && px < right && top <= py && py < bottom;
    }
    // Both events compare with the previous step's covered_, which is why it is overwritten last.
    coverBegin_ = over && !covered_;
    coverEnd_ = covered_ && !over;
    covered_ = over;
    return over;
}

void TGuiImage::Draw(float x, float y, float angle, float hscale, float vscale) {
    if (!sprite_) return;
    if (IsOwnPosition(x, y)) {
        x = x_;
        y = y_;
    }
    // During a fade this already holds the faded alpha, because DrawFaded stores it in color_
    // before drawing.
    TColor color = GetColor();
    sprite_->SetColor(color.a, color.r, color.g, color.b);
    sprite_->Draw(x, y, angle + rotation_, hscale * hscale_, vscale * vscale_);
    // The tint lasts for this draw only; the lasting colour is kept in the control, not in the
    // sprite object.
    sprite_->SetColor(255, 255, 255, 255);
}

// ---- TGuiText

TGuiText::TGuiText(const std::string& name) : TGuiControl(0, 0) {
    if (KDescReader desc({kGuiTable, kTexts, name}); desc.Found()) {
        int visible = 1;
        TColor plate;
        desc.Read(1, x_);
        desc.Read(2, y_);
        desc.Read(3, font_);
        desc.Read(4, text_);
        desc.Read(5, align_);
        desc.Read(6, visible);
        desc.Read("mat_present", plate_);
        if (ReadColor(desc, "mat_color", plate)) {
            // The print call with a plate gets its channels as fractions: 255 becomes 1.0 and 127
            // about 0.498.
            plateAlpha_ = static_cast<float>(plate.a) / kPlateScale;
            plateRed_ = static_cast<float>(plate.r) / kPlateScale;
            plateGreen_ = static_cast<float>(plate.g) / kPlateScale;
            plateBlue_ = static_cast<float>(plate.b) / kPlateScale;
        }
        SetLocalPos(x_, y_);
        SetVisible(visible != 0, 0);
    }
    // The font colour sits beside the description, under the name followed by "_color".
    KDescReader own({kGuiTable, kTexts, name + kColorSuffix});
    // Looked up even when the description itself is missing; without a whole list of four the text
    // stays white.
    int channels[4] = {};
    if (own.ReadWholeList(channels, 4)) ownColor_ = TColor(channels[0], channels[1], channels[2], channels[3]);
}

void TGuiText::SetPos(float x, float y) {
    x_ = x;
    y_ = y;
}

// A text's anchor is its print alignment, so either call replaces the one read from the
// description.
void TGuiText::SetAnchorLeftTop() { align_ = FNT_ALIGN_LEFT_TOP; }
void TGuiText::SetAnchorCenter() { align_ = FNT_ALIGN_CENTER; }

void TGuiText::SetNumber(int number) { text_ = std::to_string(number); }

void TGuiText::Draw(float x, float y, float angle, float hscale, float vscale) {
    const char* font = font_.c_str();
    // Mixed anew at each draw: an own alpha of 200 under a fade standing at 127 prints at 99,
    // while the colour from the data stays intact.
    TColor colour = Tinted(ownColor_, tint_);
    FNT_SetColor(font, colour.a, colour.r, colour.g, colour.b);
    if (IsOwnPosition(x, y)) {
        x = x_;
        y = y_;
    }
    // One given value is enough, so even an angle of 0 with scales of 1 goes through the
    // transform.
    bool transformed = angle != kNotGiven || hscale != kNotGiven || vscale != kNotGiven;
    if (transformed) {
        // The marker must pass unconverted: taken as degrees, -1000 would become about -17.45
        // radians and no longer mean "not given".
        float radians = angle == kNotGiven ? kNotGiven : angle * kDegreesToRadians;
        // Vertical scale 0 is the horizontal one here too; the service would take 0 as no transform.
        VID_SetTransform(x, y, 0, 0, radians, hscale, vscale == 0.0f ? hscale : vscale);
    }
    if (plate_)
        FNT_Print(x, y, plateRed_, plateGreen_, plateBlue_, plateAlpha_, font, align_, "%s", text_.c_str());
    else
        FNT_Print(x, y, font, align_, "%s", text_.c_str());
    // All seven values not given drop the transform again, so that it doesn't reach later draws.
    if (transformed)
        VID_SetTransform(kNotGiven, kNotGiven, kNotGiven, kNotGiven, kNotGiven, kNotGiven, kNotGiven);
    // The colour is set by font name, and other texts may print with the same font, so it is
    // handed back after each print.
    FNT_SetColor(font, kVidNotGiven, kVidNotGiven, kVidNotGiven, kVidNotGiven);
}

// ---- TGuiButton

TGuiButton::TGuiButton(const std::string& localName) : TGuiControl(0, 0) {
    // The name is used twice: the engine button sets itself up by it, and ReadLocalDescription
    // takes the position and sounds the base keeps. The other engine-backed kinds are built the
    // same way.
    button_.Init(localName.c_str(), kGuiNoWindow, kNoOrigin, kNoOrigin);
    ReadLocalDescription(*this, kButtons, localName);
}

bool TGuiButton::Update() {
    button_.Update();
    // Asks the engine button directly: this class's IsPressBegin would clear the press before the
    // owner could see it.
    PlayEventSounds(button_.IsCoverBegin(), button_.IsPressBegin());
    return button_.IsCovered();
}

// Fractions are dropped toward zero: 12.9 places the button at 12.
void TGuiButton::SetPos(float x, float y) { button_.SetPos(static_cast<int>(x), static_cast<int>(y)); }

bool TGuiButton::IsPressBegin() {
    // Read before it is cleared, so a second call in the same frame answers false; a caller that
    // needs the answer twice has to keep it.
    bool pressed = button_.IsPressBegin();
    button_.ClearPressBegin();
    return pressed;
}

bool TGuiButton::IsClicked() {
    bool released = button_.IsReleased();
    button_.ClearReleased();
    return released;
}

void TGuiButton::Draw(float x, float y, float, float, float) {
    bool disabled = !IsEnabled();
    if (disabled) button_.SetColor(kDisabledAlpha, 255, 255, 255);
    if (IsOwnPosition(x, y)) {
        button_.Draw();
    } else {
        // Placed by its top-left corner for this draw, then back where it was.
        int ownX = button_.GetLocalX();
        int ownY = button_.GetLocalY();
        bool centred = button_.IsCentred();
        button_.SetAnchorLeftTop();
        button_.SetPos(static_cast<int>(x), static_cast<int>(y));
        button_.Draw();
        button_.SetPos(ownX, ownY);
        if (centred) button_.SetAnchorCenter();
    }
    if (disabled) button_.SetColor(255, 255, 255, 255);
}

// ---- TGuiCheck

TGuiCheck::TGuiCheck(const std::string& localName) : TGuiControl(0, 0) {
    check_.Init(localName.c_str(), kGuiNoWindow, kNoOrigin, kNoOrigin);
    ReadLocalDescription(*this, kChecks, localName);
}

bool TGuiCheck::Update() {
    check_.Update();
    PlayEventSounds(check_.IsCoverBegin(), check_.IsPressBegin());
    return check_.IsCovered();
}

void TGuiCheck::SetPos(float x, float y) { check_.SetPos(static_cast<int>(x), static_cast<int>(y)); }

// The angle and scales go unused, since the engine control is only moved, not turned or scaled.
void TGuiCheck::Draw(float x, float y, float, float, float) { DrawEngineControl(check_, IsEnabled(), x, y); }

// ---- TGuiSlider

TGuiSlider::TGuiSlider(const std::string& localName) : TGuiControl(0, 0) {
    slider_.Init(localName.c_str(), kGuiNoWindow, kNoOrigin, kNoOrigin);
    ReadLocalDescription(*this, kSliders, localName);
}

bool TGuiSlider::Update() {
    slider_.Update();
    PlayEventSounds(slider_.IsCoverBegin(), slider_.IsPressBegin());
    return slider_.IsCovered();
}

void TGuiSlider::SetPos(float x, float y) { slider_.SetPos(static_cast<int>(x), static_cast<int>(y)); }

void TGuiSlider::Draw(float x, float y, float, float, float) { DrawEngineControl(slider_, IsEnabled(), x, y); }

// ---- TGuiList

TGuiList::TGuiList(const std::string& localName) : TGuiControl(0, 0) {
    list_.Init(localName.c_str(), kGuiNoWindow, kNoOrigin, kNoOrigin);
    ReadLocalDescription(*this, kLists, localName);
}

bool TGuiList::Update() {
    list_.Update();
    PlayEventSounds(list_.IsCoverBegin(), list_.IsPressBegin());
    return list_.IsCovered();
}

void TGuiList::SetPos(float x, float y) { list_.SetPos(static_cast<int>(x), static_cast<int>(y)); }

void TGuiList::Draw(float x, float y, float, float, float) { DrawEngineControl(list_, IsEnabled(), x, y); }

// ---- TGuiEdit

TGuiEdit::TGuiEdit(const std::string& localName) : TGuiControl(0, 0) {
    edit_.Init(localName.c_str(), kGuiNoWindow, kNoOrigin, kNoOrigin);
    ReadLocalDescription(*this, kEdits, localName);
}

bool TGuiEdit::Update() {
    edit_.Update();
    // Sounds named in the edit's description are stored by the constructor but not played, as no
    // PlayEventSounds call is made here.
    return edit_.IsCovered();
}

void TGuiEdit::SetPos(float x, float y) { edit_.SetPos(static_cast<int>(x), static_cast<int>(y)); }

// A fade's colour has already arrived through ApplyColor by now; only the placing and the disabled
// tint are left to do.
void TGuiEdit::Draw(float x, float y, float, float, float) { DrawEngineControl(edit_, IsEnabled(), x, y); }
