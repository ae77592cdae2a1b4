#include "shell/gui_controls.h"

#include <lua.hpp>

#include "engine/font.h"
#include "engine/ini.h"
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

bool IsOwnPosition(float x, float y) { return x == kVidOwnPosition && y == kVidOwnPosition; }

// Raw look-ups only: nothing the data holds can run code or raise a Lua error here.
void PushRawField(lua_State* L, int table, const std::string& key) {
    bool relative = table < 0 && table > LUA_REGISTRYINDEX;  // pseudo-indices stay as they are
    lua_pushlstring(L, key.data(), key.size());
    lua_rawget(L, relative ? table - 1 : table);
}

// Pushes root[group][name] when it is a table; the stack is as it was otherwise.
bool PushDescription(lua_State* L, const char* root, const char* group, const std::string& name) {
    if (!L) return false;
    int top = lua_gettop(L);
    PushRawField(L, LUA_GLOBALSINDEX, root);
    if (lua_istable(L, -1)) {
        PushRawField(L, -1, group);
        if (lua_istable(L, -1)) {
            PushRawField(L, -1, name);
            if (lua_istable(L, -1)) {
                lua_replace(L, top + 1);
                lua_settop(L, top + 1);
                return true;
            }
        }
    }
    lua_settop(L, top);
    return false;
}

// Readers of the description at the top of the stack; a missing or mistyped value keeps `value`.
void ReadNumber(lua_State* L, const char* key, float& value) {
    PushRawField(L, -1, key);
    if (lua_type(L, -1) == LUA_TNUMBER) value = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
}

void ReadBool(lua_State* L, const char* key, bool& value) {
    PushRawField(L, -1, key);
    if (lua_isboolean(L, -1)) value = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
}

void ReadString(lua_State* L, const char* key, std::string& value) {
    PushRawField(L, -1, key);
    if (lua_type(L, -1) == LUA_TSTRING) INI_CopyStr(value, L, -1);
    lua_pop(L, 1);
}

// Positional entries, Lua index n.
void ReadItemNumber(lua_State* L, int n, float& value) {
    lua_rawgeti(L, -1, n);
    if (lua_type(L, -1) == LUA_TNUMBER) value = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
}

void ReadItemInt(lua_State* L, int n, int& value) {
    lua_rawgeti(L, -1, n);
    if (lua_type(L, -1) == LUA_TNUMBER) value = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
}

void ReadItemString(lua_State* L, int n, std::string& value) {
    lua_rawgeti(L, -1, n);
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) INI_CopyStr(value, L, -1);
    lua_pop(L, 1);
}

// A list of four integers a, r, g, b; all four or nothing.
bool ReadColorList(lua_State* L, int list, TColor& color) {
    if (!lua_istable(L, list)) return false;
    int channels[4] = {};
    for (int i = 0; i < 4; ++i) {
        lua_rawgeti(L, list, i + 1);
        bool ok = lua_type(L, -1) == LUA_TNUMBER;
        channels[i] = ok ? static_cast<int>(lua_tointeger(L, -1)) : 0;
        lua_pop(L, 1);
        if (!ok) return false;
    }
    color = TColor(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

bool ReadColor(lua_State* L, const char* key, TColor& color) {
    PushRawField(L, -1, key);
    bool ok = ReadColorList(L, -1, color);
    lua_pop(L, 1);
    return ok;
}

// The local position and the sounds of an engine-backed control's local description.
void ReadLocalDescription(TGuiControl& control, const char* kind, const std::string& localName) {
    lua_State* L = INI_GetState();
    if (!PushDescription(L, kLocalTable, kind, localName)) return;
    float x = 0;
    float y = 0;
    std::string coverSound;
    std::string clickSound;
    ReadItemNumber(L, 2, x);
    ReadItemNumber(L, 3, y);
    ReadString(L, "sound_on_cover", coverSound);
    ReadString(L, "sound_on_click", clickSound);
    lua_pop(L, 1);
    control.SetLocalPos(x, y);
    control.SetSoundOnCover(coverSound);
    control.SetSoundOnClick(clickSound);
}

// Draws an engine control at its own place, or by its top-left corner at (x, y) for this draw
// alone; disabled, inside a half-transparent tint.
template <class Control>
void DrawEngineControl(Control& control, bool enabled, float x, float y) {
    if (!enabled) ColorStack_Push(kDisabledAlpha, 255, 255, 255);
    if (IsOwnPosition(x, y)) {
        control.Draw();
    } else {
        int ownX = control.GetLocalX();
        int ownY = control.GetLocalY();
        bool centred = control.IsCentred();
        control.SetAnchorLeftTop();
        control.SetPos(static_cast<int>(x), static_cast<int>(y));
        control.Draw();
        control.SetPos(ownX, ownY);
        if (centred) control.SetAnchorCenter();
    }
    if (!enabled) ColorStack_Pop();
}

}  // namespace

// ---- TGuiImage

TGuiImage::TGuiImage(const std::string& name) : TGuiControl(0, 0) {
    lua_State* L = INI_GetState();
    if (!PushDescription(L, kGuiTable, kImages, name)) return;
    bool visible = true;
    TColor color;
    std::string spriteName;
    ReadNumber(L, "x", x_);
    ReadNumber(L, "y", y_);
    ReadNumber(L, "rot", rotation_);
    ReadNumber(L, "hscale", hscale_);
    ReadNumber(L, "vscale", vscale_);
    ReadBool(L, "visibility", visible);
    bool hasColor = ReadColor(L, "color", color);
    ReadString(L, "sprite", spriteName);
    lua_pop(L, 1);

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
        TPointF hot = sprite_->GetHotSpot();
        float left = x_ - hot.x * hscale_;
        float top = y_ - hot.y * vscale_;
        float right = x_ + (sprite_->GetWidth() - hot.x) * hscale_;
        float bottom = y_ + (sprite_->GetHeight() - hot.y) * vscale_;
        auto px = static_cast<float>(INP_GetMouseX());
        auto py = static_cast<float>(INP_GetMouseY());
        over = left <= px && px < right && top <= py && py < bottom;
    }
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
    TColor color = GetColor();
    sprite_->SetColor(color.a, color.r, color.g, color.b);
    sprite_->Draw(x, y, angle + rotation_, hscale * hscale_, vscale * vscale_);
    sprite_->SetColor(255, 255, 255, 255);
}

// ---- TGuiText

TGuiText::TGuiText(const std::string& name) : TGuiControl(0, 0) {
    lua_State* L = INI_GetState();
    if (PushDescription(L, kGuiTable, kTexts, name)) {
        int visible = 1;
        TColor plate;
        ReadItemNumber(L, 1, x_);
        ReadItemNumber(L, 2, y_);
        ReadItemString(L, 3, font_);
        ReadItemString(L, 4, text_);
        ReadItemInt(L, 5, align_);
        ReadItemInt(L, 6, visible);
        ReadBool(L, "mat_present", plate_);
        if (ReadColor(L, "mat_color", plate)) {
            plateAlpha_ = static_cast<float>(plate.a) / kPlateScale;
            plateRed_ = static_cast<float>(plate.r) / kPlateScale;
            plateGreen_ = static_cast<float>(plate.g) / kPlateScale;
            plateBlue_ = static_cast<float>(plate.b) / kPlateScale;
        }
        lua_pop(L, 1);
        SetLocalPos(x_, y_);
        SetVisible(visible != 0, 0);
    }
    // The font colour sits beside the description, under the name followed by "_color".
    if (L && PushDescription(L, kGuiTable, kTexts, name + kColorSuffix)) {
        ReadColorList(L, -1, fontColor_);
        lua_pop(L, 1);
    }
}

void TGuiText::SetPos(float x, float y) {
    x_ = x;
    y_ = y;
}

void TGuiText::SetAnchorLeftTop() { align_ = FNT_ALIGN_LEFT_TOP; }
void TGuiText::SetAnchorCenter() { align_ = FNT_ALIGN_CENTER; }

void TGuiText::SetNumber(int number) { text_ = std::to_string(number); }

void TGuiText::Draw(float x, float y, float angle, float hscale, float vscale) {
    const char* font = font_.c_str();
    FNT_SetColor(font, fontColor_.a, fontColor_.r, fontColor_.g, fontColor_.b);
    if (IsOwnPosition(x, y)) {
        x = x_;
        y = y_;
    }
    bool transformed = angle != kNotGiven || hscale != kNotGiven || vscale != kNotGiven;
    if (transformed) {
        float radians = angle == kNotGiven ? kNotGiven : angle * kDegreesToRadians;
        // Vertical scale 0 is the horizontal one here too; the service would take 0 as no transform.
        VID_SetTransform(x, y, 0, 0, radians, hscale, vscale == 0.0f ? hscale : vscale);
    }
    if (plate_)
        FNT_Print(x, y, plateRed_, plateGreen_, plateBlue_, plateAlpha_, font, align_, "%s", text_.c_str());
    else
        FNT_Print(x, y, font, align_, "%s", text_.c_str());
    if (transformed)
        VID_SetTransform(kNotGiven, kNotGiven, kNotGiven, kNotGiven, kNotGiven, kNotGiven, kNotGiven);
    FNT_SetColor(font, kVidNotGiven, kVidNotGiven, kVidNotGiven, kVidNotGiven);
}

// ---- TGuiButton

TGuiButton::TGuiButton(const std::string& localName) : TGuiControl(0, 0) {
    button_.Init(localName.c_str(), kGuiNoWindow, kNoOrigin, kNoOrigin);
    ReadLocalDescription(*this, kButtons, localName);
}

bool TGuiButton::Update() {
    button_.Update();
    PlayEventSounds(button_.IsCoverBegin(), button_.IsPressBegin());
    return button_.IsCovered();
}

void TGuiButton::SetPos(float x, float y) { button_.SetPos(static_cast<int>(x), static_cast<int>(y)); }

bool TGuiButton::IsPressBegin() {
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
    return edit_.IsCovered();
}

void TGuiEdit::SetPos(float x, float y) { edit_.SetPos(static_cast<int>(x), static_cast<int>(y)); }

void TGuiEdit::Draw(float x, float y, float, float, float) { DrawEngineControl(edit_, IsEnabled(), x, y); }
