#include "shell/gui_controls.h"

#include <lua.hpp>

#include "engine/ini.h"
#include "engine/input.h"
#include "engine/video.h"
#include "shell/sprite_object.h"

namespace {

constexpr const char* kGuiTable = "gui";
constexpr const char* kImages = "IMAGES";

bool IsOwnPosition(float x, float y) { return x == kVidOwnPosition && y == kVidOwnPosition; }

// Raw look-ups only: nothing the data holds can run code or raise a Lua error here.
void PushRawField(lua_State* L, int table, const std::string& key) {
    bool relative = table < 0 && table > LUA_REGISTRYINDEX;  // pseudo-indices stay as they are
    lua_pushlstring(L, key.data(), key.size());
    lua_rawget(L, relative ? table - 1 : table);
}

// Pushes gui[group][name] when it is a table; the stack is as it was otherwise.
bool PushDescription(lua_State* L, const char* group, const std::string& name) {
    if (!L) return false;
    int top = lua_gettop(L);
    PushRawField(L, LUA_GLOBALSINDEX, kGuiTable);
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

}  // namespace

// ---- TGuiImage

TGuiImage::TGuiImage(const std::string& name) : TGuiControl(0, 0) {
    lua_State* L = INI_GetState();
    if (!PushDescription(L, kImages, name)) return;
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
