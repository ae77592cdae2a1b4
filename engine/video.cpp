/*
 * Manages textures and sprites in two fixed tables and draws the sprites through the graphics
 * service. VID_LoadSprite reads a description from the Lua data, loads the texture if needed and
 * returns a table index, which the other sprite calls take as the id. A sprite refers to its
 * texture by name, so it can lose the texture and get it back later, while a use count frees the
 * texture with its last sprite. Draws pass through DrawSprite, which applies the global tint and
 * notes the id for the memory statistics. VID_Init must run before anything else.
 */
#include "engine/video.h"

#include "engine/fx.h"

#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/config.h"
#include "engine/geometry.h"
#include "engine/ini.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/timing.h"
#include "platform/hge_service.h"
#include "platform/quad_sprite.h"

namespace {

constexpr const char* kTag = "K_VID";
constexpr const char* kTexturesTable = "TEXTURES";
constexpr const char* kSpritesTable = "SPRITES";
// Starts a generated effect name that carries the frame duration and the frame count;
// CounterEffectName builds it.
constexpr const char* kFrameCounterPrefix = "___SCNT_";
constexpr float kDegreesToRadians = 0.017453292f;
constexpr int kSizeClasses = 5;
constexpr int kSizeClassSides[kSizeClasses] = {64, 128, 256, 512, 1024};
constexpr int kUnclassedSide = 32;  // textures this small or smaller count nothing

// Owns the texture handle from VID_LoadTexture until VID_DeleteTexture. `uses` counts the drawable
// sprites that refer to the texture; VID_DeleteSprite frees it when the count reaches 0.
struct TextureRecord {
    bool used = false;
    HTEXTURE handle = 0;
    int width = 0, height = 0;
    int uses = 0;
    std::string name;
};

// `image` owns the object and `animation` is a second, typed pointer to the same one, so both must
// be replaced together. Sprites without a texture have a null `animation`.
struct SpriteRecord {
    bool used = false;
    std::unique_ptr<QuadSprite> image;
    QuadAnimation* animation = nullptr;  // the image, when textured
    bool textured = false;
    std::string name;
    // The lasting link to the texture. It stays when the texture is deleted, so that
    // VID_LoadTexture can find the sprite and attach it again.
    std::string textureName;
    int texture = -1;  // slot of the texture while drawable (the statistics read it)
    // Where the sprite is drawn when the caller gives no position.
    float drawX = 0, drawY = 0;
    // The sprite's rectangle in its texture as described; VID_SetSpriteRect measures from it and
    // can return to it.
    float x = 0, y = 0, w = 0, h = 0;
    std::string counterFx = kNoFx;
    std::string lineFx = kNoFx;
    bool drawable = false;
    int alpha = 255;
};

// A snapshot of the moment with the largest sum: bytes, textures per size class, engine time and
// names. The names are copied because the textures may be gone when VID_Destroy prints them.
struct MemoryMaximum {
    int bytes = 0;
    int counts[kSizeClasses] = {};
    int time = 0;
    std::vector<std::string> names;
};

struct VideoState {
    TextureRecord textures[kMaxTextures];
    SpriteRecord sprites[kMaxSprites];
    std::int64_t videoMemory = 0;
    std::int64_t videoMemoryPeak = 0;
    bool error = false;
    bool release = false;
    bool tintOn = false;
    int tint[4] = {255, 255, 255, 255};  // a, r, g, b
    // Ids drawn since the last VID_UpdateStats, repeats included; the statistics turn them into a
    // set of textures.
    int drawn[kMaxDrawnSprites] = {};
    int drawnCount = 0;
    MemoryMaximum loadedMax;
    MemoryMaximum drawnMax;
} g_vid;

// The release switch is part of the configuration, fixed before the run; read once at VID_Init.
bool Release() { return g_vid.release; }
// The log format takes an int, so larger sums are cut to INT_MAX instead of wrapping.
int MemoryForLog(std::int64_t bytes) { return static_cast<int>(std::min<std::int64_t>(bytes, INT_MAX)); }

// A value not given means full strength; others are limited, so 300 becomes 255.
int Channel(int value) { return value == kVidNotGiven ? 255 : std::clamp(value, 0, 255); }

std::uint32_t Argb(int a, int r, int g, int b) {
    return static_cast<std::uint32_t>(Channel(a)) << 24 | static_cast<std::uint32_t>(Channel(r)) << 16 |
           static_cast<std::uint32_t>(Channel(g)) << 8 | static_cast<std::uint32_t>(Channel(b));
}

// Scales each channel by the tint in integer steps, alpha first, matching the order of g_vid.tint.
// A channel of 200 under a tint of 128 gives 200 * 128 / 255 = 100, and a tint of 255 changes
// nothing.
std::uint32_t Tinted(std::uint32_t color) {
    std::uint32_t result = 0;
    for (int i = 0; i < 4; ++i) {
        int shift = 24 - 8 * i;
        std::uint32_t channel = (color >> shift) & 0xFF;
        result |= (channel * static_cast<std::uint32_t>(g_vid.tint[i]) / 255) << shift;
    }
    return result;
}

// `func` is the name shown in the log. A null result has been logged already, so callers just
// return their fallback.
SpriteRecord* Sprite(int id, const char* func) {
    if (id < 0 || id >= kMaxSprites || !g_vid.sprites[id].used) {
        LOG_Print(LOG_ERROR, kTag, func, "wrong sprite [%i]", id);
        return nullptr;
    }
    return &g_vid.sprites[id];
}

// Setters and draws also refuse a sprite whose texture is not loaded.
SpriteRecord* DrawableSprite(int id, const char* func) {
    SpriteRecord* s = Sprite(id, func);
    if (s && !s->drawable) {
        LOG_Print(LOG_ERROR, kTag, func, "wrong sprite [%i]", id);
        return nullptr;
    }
    return s;
}

// Takes the lowest free slot, so the id of a deleted sprite is given out again and must not be
// kept.
int FreeSpriteSlot() {
    for (int id = 0; id < kMaxSprites; ++id)
        if (!g_vid.sprites[id].used) return id;
    return -1;
}

int FindSprite(const char* name) {
    if (!name || !*name) return -1;  // made sprites have no name and are never found by it
    for (int id = 0; id < kMaxSprites; ++id)
        if (g_vid.sprites[id].used && g_vid.sprites[id].name == name) return id;
    return -1;
}

// Pushes table[name] from the engine data without invoking metamethods (an error there would
// have no protected call to land in); nil when absent.
void PushDescription(lua_State* L, const char* table, const char* name) {
    lua_pushstring(L, table);
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushnil(L);
        return;
    }
    lua_pushstring(L, name);
    lua_rawget(L, -2);
    // Removes the outer table from below the result, so the function pushes exactly one value in
    // every case.
    lua_remove(L, -2);
}

// Expects the description table on top of the stack and leaves it there. A missing item, or a
// number written as text, counts as 0.
double ItemNumber(lua_State* L, int n) {
    lua_rawgeti(L, -1, n);
    double value = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : 0.0;
    lua_pop(L, 1);
    return value;
}

int ItemInt(lua_State* L, int n) {
    double value = ItemNumber(L, n);
    // Written as a negated range test so that NaN fails it too; converting NaN or an oversized
    // value to int is undefined.
    if (!(value > INT_MIN && value < INT_MAX)) return 0;
    return static_cast<int>(value);
}

std::string ItemText(lua_State* L, int n) {
    lua_rawgeti(L, -1, n);
    std::string text;
    // Only real strings count. A number gives an empty text, which VID_LoadSprite relies on to
    // recognise a description without a texture.
    if (lua_type(L, -1) == LUA_TSTRING) {
        size_t len = 0;
        const char* chars = lua_tolstring(L, -1, &len);
        // Copied before the pop, because Lua guarantees the characters only while the value is
        // still referenced. Copying by length keeps embedded zero bytes.
        text.assign(chars, len);
    }
    lua_pop(L, 1);
    return text;
}

std::string EffectName(const std::string& text) { return text.empty() ? kNoFx : text; }

// Position 7: a number is an inline frame counter (frame duration and count), a text an FX name.
std::string CounterEffectName(lua_State* L, int frames) {
    lua_rawgeti(L, -1, 7);
    bool isNumber = lua_type(L, -1) == LUA_TNUMBER;
    lua_pop(L, 1);
    if (!isNumber) return EffectName(ItemText(L, 7));
    char name[200];
    // A duration of 40 with 8 frames gives "___SCNT_40_8_".
    std::snprintf(name, sizeof name, "%s%i_%i_", kFrameCounterPrefix, ItemInt(L, 7), frames);
    return name;
}

int BlendFromDescription(int code) {
    switch (code) {
    case 1: return BLEND_COLORMUL | BLEND_ALPHAADD;
    case 2: return BLEND_COLORADD | BLEND_ALPHABLEND;
    case 3: return BLEND_COLORADD | BLEND_ALPHAADD;
    default: return BLEND_DEFAULT;
    }
}

// A coordinate may hold a code instead of a position. One matching coordinate is enough, and the
// code then sets both: the centre code on a 64 by 32 sprite gives 32, 16. A real position equal to
// a code therefore cannot be described; only when no code matches are the values used as they are.
void ApplyHotSpotCodes(QuadSprite& image, float hx, float hy, float w, float h) {
    struct Code {
        int code;
        float x, y;
    } const codes[] = {
        {kHotSpotTopLeft, 0, 0},    {kHotSpotCentre, w / 2, h / 2}, {kHotSpotTopLeftToo, 0, 0},
        {kHotSpotTopRight, w, 0},   {kHotSpotBottomLeft, 0, h},     {kHotSpotBottomRight, w, h},
    };
    for (const auto& c : codes) {
        if (CAL_IsEqual(hx, static_cast<float>(c.code)) || CAL_IsEqual(hy, static_cast<float>(c.code))) {
            image.SetHotSpot(c.x, c.y);
            return;
        }
    }
    image.SetHotSpot(hx, hy);
}

// Once the list is full, further ids overwrite the last place, so the statistics may miss textures
// but the array is never overrun.
void NoteDrawn(int id) {
    if (Release()) return;
    if (g_vid.drawnCount < kMaxDrawnSprites)
        g_vid.drawn[g_vid.drawnCount++] = id;
    else
        g_vid.drawn[kMaxDrawnSprites - 1] = id;
}

// Both coordinates have to carry the same marker; with only one of them marked, the values are
// used as a position.
bool IsOwnPosition(float x, float y) {
    return (CAL_IsNotGiven(x) && CAL_IsNotGiven(y)) || (CAL_IsEqual(x, kVidOwnPosition) && CAL_IsEqual(y, kVidOwnPosition));
}

// The common draw: position, frame, this draw's colours (own or replaced, then tinted), render.
// The sprite's own colours are never touched, so nothing needs restoring afterwards.
void DrawSprite(int id, SpriteRecord& s, float x, float y, int frame, bool extended, float hscale, float vscale,
                float radians, bool recolour, std::uint32_t colour) {
    if (IsOwnPosition(x, y)) {
        x = s.drawX;
        y = s.drawY;
    }
    // A sprite without a texture has no frames, so the frame number is ignored for it.
    if (s.animation) s.animation->SetFrame(frame);
    std::uint32_t colours[4];
    // Null lets the image use its own corner colours. Otherwise it points to the local array,
    // which lives until the render call below has returned.
    const std::uint32_t* drawColours = nullptr;
    if (recolour) {
        std::uint32_t c = g_vid.tintOn ? Tinted(colour) : colour;
        colours[0] = colours[1] = colours[2] = colours[3] = c;
        drawColours = colours;
    } else if (g_vid.tintOn) {
        // The corners are tinted one by one, so a colour gradient survives the tint.
        for (int corner = 0; corner < 4; ++corner) colours[corner] = Tinted(s.image->GetColor(corner));
        drawColours = colours;
    }
    if (extended)
        s.image->RenderEx(*g_hge, x, y, radians, hscale, vscale, drawColours);
    else
        s.image->Render(*g_hge, x, y, drawColours);
    NoteDrawn(id);
}

// Picks the smallest class that holds both sides: 100 by 300 falls into 512. Textures larger than
// the last class are counted in it, and those up to 32 by 32 return -1.
int SizeClass(int width, int height) {
    if (width <= kUnclassedSide && height <= kUnclassedSide) return -1;
    for (int i = 0; i < kSizeClasses - 1; ++i)
        if (kSizeClassSides[i] >= width && kSizeClassSides[i] >= height) return i;
    return kSizeClasses - 1;
}

// Sums the size classes of the marked textures and keeps them when they beat the maximum.
void KeepIfLarger(MemoryMaximum& maximum, const bool (&marked)[kMaxTextures]) {
    int bytes = 0;
    int counts[kSizeClasses] = {};
    for (int t = 0; t < kMaxTextures; ++t) {
        if (!marked[t]) continue;
        int sizeClass = SizeClass(g_vid.textures[t].width, g_vid.textures[t].height);
        if (sizeClass < 0) continue;
        counts[sizeClass] += 1;
        // Counts the full square of the class at 4 bytes per pixel, not the real size: 100 by 300
        // adds 512 * 512 * 4 = 1048576 bytes.
        bytes += kSizeClassSides[sizeClass] * kSizeClassSides[sizeClass] * 4;
    }
    // An equal sum keeps the older snapshot, so the time shown is that of the first moment the
    // maximum was reached.
    if (bytes <= maximum.bytes) return;
    maximum.bytes = bytes;
    std::copy(std::begin(counts), std::end(counts), maximum.counts);
    maximum.time = g_engineTime;
    maximum.names.clear();
    // Lists every marked texture, including those too small to add to the sum.
    for (int t = 0; t < kMaxTextures; ++t)
        if (marked[t]) maximum.names.push_back(g_vid.textures[t].name);
}

void LogMaximum(const char* what, const MemoryMaximum& m) {
    // The time is split into minutes and seconds without padding: 125000 ms prints as 2:5.
    int seconds = m.time / 1000;
    LOG_PrintPlain("VID INFO: %s = %i Kb (64:%i,128:%i,256:%i,512:%i,1024:%i), time %i:%i", what, m.bytes / 1024,
                   m.counts[0], m.counts[1], m.counts[2], m.counts[3], m.counts[4], seconds / 60, seconds % 60);
    for (const auto& name : m.names) LOG_PrintPlain("%s", name.c_str());
    LOG_PrintPlain("%s", "");
}

}  // namespace

// Resets the records without freeing textures, so an earlier run has to end with VID_Destroy
// before this is called again. The result is 1 only when VID_InitPS succeeds.
int VID_Init() {
    for (auto& t : g_vid.textures) t = TextureRecord{};
    for (auto& s : g_vid.sprites) s = SpriteRecord{};
    g_vid.videoMemory = 0;
    g_vid.videoMemoryPeak = 0;
    g_vid.error = false;
    g_vid.release = K_ConfigBool(K_CFG_RELEASE);
    g_vid.tintOn = false;
    g_vid.drawnCount = 0;
    g_vid.loadedMax = MemoryMaximum{};
    g_vid.drawnMax = MemoryMaximum{};
    // Hands the effect module a callback, through which it can ask for a sprite's effect name by
    // id.
    FX_SetSpriteNameSource(VID_GetFxName);
    return VID_InitPS() == 1 ? 1 : 0;
}

void VID_Destroy() {
    VID_DestroyPS();
    // Sprites go first: each deletion lowers a use count, and the last one frees the texture. The
    // loop after it removes only textures that no counted sprite held.
    for (int id = 0; id < kMaxSprites; ++id)
        if (g_vid.sprites[id].used) VID_DeleteSprite(id);
    for (int t = 0; t < kMaxTextures; ++t) {
        if (!g_vid.textures[t].used) continue;
        // A copy, since VID_DeleteTexture clears the record that holds this text.
        std::string name = g_vid.textures[t].name;
        VID_DeleteTexture(name.c_str());
    }
    LOG_Print(LOG_INFO, kTag, "VID_Destroy", "max memory used = %i Kb\n", MemoryForLog(g_vid.videoMemoryPeak / 1024));
    LogMaximum("max memory used by textures", g_vid.loadedMax);
    LogMaximum("max draw memory used by textures", g_vid.drawnMax);
}

bool VID_IsError() { return g_vid.error; }

// Compares the textures loaded now, and those drawn since the last call, with the two maxima.
// Emptying the list at the end starts the next period.
void VID_UpdateStats() {
    if (Release()) return;
    bool loaded[kMaxTextures] = {};
    for (int t = 0; t < kMaxTextures; ++t) loaded[t] = g_vid.textures[t].used;
    KeepIfLarger(g_vid.loadedMax, loaded);

    bool drawn[kMaxTextures] = {};
    for (int i = 0; i < g_vid.drawnCount; ++i) {
        const SpriteRecord& s = g_vid.sprites[g_vid.drawn[i]];
        // The id was noted at draw time; the sprite may have been deleted or have lost its texture
        // since, so its state is checked again.
        if (s.used && s.textured && s.drawable && s.texture >= 0) drawn[s.texture] = true;
    }
    KeepIfLarger(g_vid.drawnMax, drawn);
    g_vid.drawnCount = 0;
}

int VID_FindTexture(const char* name) {
    if (!name) return -1;
    for (int t = 0; t < kMaxTextures; ++t)
        if (g_vid.textures[t].used && g_vid.textures[t].name == name) return t;
    return -1;
}

// Returns the slot, or -1 after logging. A texture that is already loaded is returned without
// touching its use count; adding a use is left to VID_LoadSprite.
int VID_LoadTexture(const char* name) {
    if (!name) name = "";
    int existing = VID_FindTexture(name);
    if (existing >= 0) return existing;
    int slot = -1;
    for (int t = 0; t < kMaxTextures && slot < 0; ++t)
        if (!g_vid.textures[t].used) slot = t;
    if (slot < 0) {
        LOG_Print(LOG_ERROR, kTag, "VID_LoadTexture", "textures array is overfilled");
        return -1;
    }
    std::string file;
    bool described = false;
    if (lua_State* L = INI_GetState()) {
        int top = lua_gettop(L);
        PushDescription(L, kTexturesTable, name);
        if (lua_type(L, -1) == LUA_TSTRING) {
            file = lua_tostring(L, -1);
            described = true;
        }
        lua_settop(L, top);
    }
    if (!described) {
        LOG_Print(LOG_ERROR, kTag, "VID_LoadTexture", "texture desc was not found for \"%s\"", name);
        return -1;
    }
    // Without the graphics service the handle stays 0 and the load fails like a missing file.
    HTEXTURE handle = g_hge ? g_hge->Texture_Load(file.c_str()) : 0;
    if (handle == 0) {
        LOG_Print(LOG_ERROR, kTag, "VID_LoadTexture", "texture \"%s\" invalid", name);
        return -1;
    }
    TextureRecord& t = g_vid.textures[slot];
    t.used = true;
    t.handle = handle;
    t.width = g_hge->Texture_GetWidth(handle);
    t.height = g_hge->Texture_GetHeight(handle);
    t.uses = 0;
    t.name = name;
    // Width times height times 4 bytes, so 256 by 128 adds 131072. The cast comes first so that
    // the product is computed in 64 bits; VID_DeleteTexture subtracts the same amount.
    g_vid.videoMemory += static_cast<std::int64_t>(t.width) * t.height * 4;
    g_vid.videoMemoryPeak = std::max(g_vid.videoMemoryPeak, g_vid.videoMemory);
    if (!Release())
        LOG_Print(LOG_INFO, kTag, "VID_LoadTexture", "texture \"%s\"[%i] has been loaded, used videomem = %i", name, slot,
                  MemoryForLog(g_vid.videoMemory));
    // Sprites that outlived an earlier copy of this texture take the new one.
    for (auto& s : g_vid.sprites) {
        if (!s.used || s.textureName != t.name) continue;
        s.image->SetTexture(handle, t.width, t.height);
        s.drawable = true;
        s.texture = slot;
        // Sprites attached again count as uses, just as if they had been loaded with this copy.
        t.uses += 1;
    }
    TIME_Reset();  // loading time is not game time
    return slot;
}

// Frees the texture even if sprites still use it. Those keep their slots and descriptions but
// refuse to draw until the texture is loaded again.
int VID_DeleteTexture(const char* name) {
    int slot = VID_FindTexture(name);
    if (slot < 0) {
        LOG_Print(LOG_ERROR, kTag, "VID_DeleteTexture", "texture \"%s\" is wrong", name ? name : "");
        return 0;
    }
    TextureRecord& t = g_vid.textures[slot];
    if (g_hge) g_hge->Texture_Free(t.handle);
    t.used = false;
    g_vid.videoMemory -= static_cast<std::int64_t>(t.width) * t.height * 4;
    if (!Release())
        LOG_Print(LOG_INFO, kTag, "VID_DeleteTexture", "texture \"%s\"[%i] has been deleted, used videomem = %i",
                  t.name.c_str(), slot, MemoryForLog(g_vid.videoMemory));
    for (auto& s : g_vid.sprites) {
        if (!s.used || s.textureName != t.name) continue;
        s.drawable = false;
        s.texture = -1;
    }
    // Cleared last, because the size, the name and the log line above still need the record.
    t = TextureRecord{};
    return 1;
}

// Returns the sprite's id or -1, and records the outcome in the flag behind VID_IsError. A name
// already loaded gives the same id again without counting the request, so one VID_DeleteSprite
// removes it for every holder.
int VID_LoadSprite(const char* name) {
    if (!name) name = "";
    int existing = FindSprite(name);
    if (existing >= 0) {
        g_vid.error = false;
        return existing;
    }
    int slot = FreeSpriteSlot();
    if (slot < 0) {
        LOG_Print(LOG_ERROR, kTag, "VID_LoadSprite", "sprites array is overfilled");
        g_vid.error = true;
        return -1;
    }
    lua_State* L = INI_GetState();
    int top = L ? lua_gettop(L) : 0;
    if (L) PushDescription(L, kSpritesTable, name);
    if (!L || !lua_istable(L, -1)) {
        if (L) lua_settop(L, top);
        LOG_Print(LOG_ERROR, kTag, "VID_LoadSprite", "sprite desc was not found for [%i] \"%s\"", slot, name);
        g_vid.error = true;
        return -1;
    }

    std::string textureName = ItemText(L, 1);
    // An empty first item means a plain coloured sprite. Items 2 to 19 then hold width, height and
    // four corner colours as a, r, g, b; a missing item reads as 0, so a corner without values is
    // transparent.
    if (textureName.empty()) {
        int v[18];
        for (int i = 0; i < 18; ++i) v[i] = ItemInt(L, i + 2);
        lua_settop(L, top);
        int id = VID_CreateSprite(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12],
                                  v[13], v[14], v[15], v[16], v[17]);
        if (id < 0) return -1;
        // VID_CreateSprite leaves the name empty; setting it here lets the next load by this name
        // find the sprite.
        g_vid.sprites[id].name = name;
        if (!Release())
            LOG_Print(LOG_INFO, kTag, "VID_LoadSprite", "sprite \"%s\"[%i] has been created without texture", name, id);
        return id;
    }

    float x = static_cast<float>(ItemNumber(L, 2)), y = static_cast<float>(ItemNumber(L, 3));
    float w = static_cast<float>(ItemNumber(L, 4)), h = static_cast<float>(ItemNumber(L, 5));
    // At least one frame, even when the item is missing or negative.
    int frames = std::max(1, ItemInt(L, 6));
    std::string counterFx = CounterEffectName(L, frames);
    int blend = BlendFromDescription(ItemInt(L, 8));
    float drawX = static_cast<float>(ItemNumber(L, 9)), drawY = static_cast<float>(ItemNumber(L, 10));
    std::string lineFx = EffectName(ItemText(L, 11));
    float hotX = static_cast<float>(ItemNumber(L, 12)), hotY = static_cast<float>(ItemNumber(L, 13));
    // All items have been copied out by now, so the stack can be restored before VID_LoadTexture
    // puts its own values on it.
    lua_settop(L, top);

    // The chosen slot is still marked unused here. That matters: the loop in VID_LoadTexture that
    // attaches waiting sprites passes over it, and the single use added below is the only one for
    // this sprite.
    int texture = VID_LoadTexture(textureName.c_str());
    if (texture < 0) {
        LOG_Print(LOG_ERROR, kTag, "VID_LoadSprite", "texture \"%s\" invalid", textureName.c_str());
        g_vid.error = true;
        return -1;
    }
    TextureRecord& t = g_vid.textures[texture];
    t.uses += 1;

    SpriteRecord& s = g_vid.sprites[slot];
    s = SpriteRecord{};
    auto animation = std::make_unique<QuadAnimation>(t.handle, t.width, t.height, frames, x, y, w, h);
    // Taken before the move, which hands ownership to `image` and leaves `animation` empty.
    s.animation = animation.get();
    s.image = std::move(animation);
    s.image->SetBlendMode(blend);
    ApplyHotSpotCodes(*s.image, hotX, hotY, w, h);
    s.used = true;
    s.textured = true;
    s.name = name;
    s.textureName = textureName;
    s.texture = texture;
    s.drawX = drawX;
    s.drawY = drawY;
    s.x = x;
    s.y = y;
    s.w = w;
    s.h = h;
    s.counterFx = counterFx;
    s.lineFx = lineFx;
    s.drawable = true;
    s.alpha = 255;
    if (!Release())
        LOG_Print(LOG_INFO, kTag, "VID_LoadSprite",
                  "sprite \"%s\"[%i] has been created using texture \"%s\"[%i], used videomem = %i", name, slot,
                  textureName.c_str(), texture, MemoryForLog(g_vid.videoMemory));
    g_vid.error = false;
    return slot;
}

// Makes a rectangle with its own colour in each of four corners. It has no texture name, so
// neither texture loading nor deleting affects it, and it is drawable at once. Colour values not
// given become 255.
int VID_CreateSprite(int w, int h, int a0, int r0, int g0, int b0, int a1, int r1, int g1, int b1, int a2, int r2,
                     int g2, int b2, int a3, int r3, int g3, int b3) {
    int slot = FreeSpriteSlot();
    if (slot < 0) {
        LOG_Print(LOG_ERROR, kTag, "VID_CreateSprite", "sprites array is overfilled");
        g_vid.error = true;
        return -1;
    }
    SpriteRecord& s = g_vid.sprites[slot];
    s = SpriteRecord{};
    s.image = std::make_unique<QuadSprite>(0, 1, 1, 0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
    s.used = true;
    s.w = static_cast<float>(w);
    s.h = static_cast<float>(h);
    s.drawable = true;
    s.image->SetColor(Argb(a0, r0, g0, b0), 0);
    s.image->SetColor(Argb(a1, r1, g1, b1), 1);
    s.image->SetColor(Argb(a2, r2, g2, b2), 2);
    s.image->SetColor(Argb(a3, r3, g3, b3), 3);
    s.alpha = Channel(a0);
    if (!Release()) LOG_Print(LOG_INFO, kTag, "VID_CreateSprite", "sprite [%i] has been created without texture", slot);
    g_vid.error = false;
    return slot;
}

int VID_DeleteSprite(int id) {
    SpriteRecord* s = Sprite(id, "VID_DeleteSprite");
    if (!s) return 0;
    // Names and state are copied because the reset below wipes them, while the log and the texture
    // count still need them.
    std::string name = s->name;
    std::string textureName = s->textureName;
    bool wasDrawable = s->drawable;
    *s = SpriteRecord{};
    if (textureName.empty()) return 1;
    int texture = VID_FindTexture(textureName.c_str());
    if (!Release())
        LOG_Print(LOG_INFO, kTag, "VID_DeleteSprite",
                  "sprite \"%s\"[%i] has been deleted using texture \"%s\"[%i], used videomem = %i",
                  name.c_str(), id, textureName.c_str(), texture, MemoryForLog(g_vid.videoMemory));
    // A sprite that had lost its texture is not part of the use count, so only a drawable one
    // gives a use back.
    if (wasDrawable && texture >= 0) {
        TextureRecord& t = g_vid.textures[texture];
        t.uses -= 1;
        if (t.uses <= 0) VID_DeleteTexture(textureName.c_str());
    }
    return 1;
}

int VID_GetW(int id) {
    SpriteRecord* s = Sprite(id, "VID_GetW");
    // A wrong id yields 10, not 0, here and in the height and frame queries.
    return s ? static_cast<int>(s->w) : 10;
}

int VID_GetH(int id) {
    SpriteRecord* s = Sprite(id, "VID_GetH");
    return s ? static_cast<int>(s->h) : 10;
}

int VID_GetFrames(int id) {
    SpriteRecord* s = Sprite(id, "VID_GetFrames");
    if (!s) return 10;
    return s->animation ? s->animation->GetFrames() : 1;
}

float VID_GetDrawX(int id) {
    SpriteRecord* s = Sprite(id, "VID_GetDrawX");
    return s ? s->drawX : 0.0f;
}

float VID_GetDrawY(int id) {
    SpriteRecord* s = Sprite(id, "VID_GetDrawY");
    return s ? s->drawY : 0.0f;
}

float VID_GetHotSpotX(int id) {
    SpriteRecord* s = Sprite(id, "VID_GetHotSpotX");
    // Read from the image and not from the description, because codes are resolved at load and
    // setters can move the hot spot later.
    return s ? s->image->GetHotSpotX() : 0.0f;
}

float VID_GetHotSpotY(int id) {
    SpriteRecord* s = Sprite(id, "VID_GetHotSpotY");
    return s ? s->image->GetHotSpotY() : 0.0f;
}

void VID_GetCntName(int id, std::string& out) {
    SpriteRecord* s = Sprite(id, "VID_GetCntName");
    out = s ? s->counterFx : std::string();
}

void VID_GetLineName(int id, std::string& out) {
    SpriteRecord* s = Sprite(id, "VID_GetLineName");
    // A wrong id gives an empty name, while a sprite without an effect gives kNoFx.
    out = s ? s->lineFx : std::string();
}

bool VID_IsCnt(int id) {
    SpriteRecord* s = Sprite(id, "VID_IsCnt");
    return s && s->counterFx != kNoFx;
}

bool VID_IsLine(int id) {
    SpriteRecord* s = Sprite(id, "VID_IsLine");
    return s && s->lineFx != kNoFx;
}

// Mode 1 returns the counter effect. With no mode given, the counter effect is preferred and the
// line effect is used when there is none. Other modes return the line effect.
void VID_GetFxName(std::string& out, int id, int mode) {
    SpriteRecord* s = Sprite(id, "VID_GetCntName");
    if (!s) {
        out.clear();
        return;
    }
    if (mode == 1)
        out = s->counterFx;
    else if (mode == kVidNotGiven)
        out = s->counterFx != kNoFx ? s->counterFx : s->lineFx;
    else
        out = s->lineFx;
}

// The position is an offset from the described rectangle, but the size is absolute: x = 32 on a
// sprite described at 64 shows the texture from 96. Only when all four values are not given does
// the described rectangle return.
void VID_SetSpriteRect(int id, int x, int y, int w, int h) {
    SpriteRecord* s = DrawableSprite(id, "VID_SetSpriteRect");
    if (!s) return;
    if (x == kVidNotGiven && y == kVidNotGiven && w == kVidNotGiven && h == kVidNotGiven)
        s->image->SetTextureRect(s->x, s->y, s->w, s->h);
    else
        s->image->SetTextureRect(s->x + static_cast<float>(x), s->y + static_cast<float>(y), static_cast<float>(w),
                                 static_cast<float>(h));
}

void VID_SetSpriteColor(int id, int a0, int r0, int g0, int b0, int a1, int r1, int g1, int b1, int a2, int r2,
                        int g2, int b2, int a3, int r3, int g3, int b3) {
    SpriteRecord* s = DrawableSprite(id, "VID_SetSpriteColor");
    if (!s) return;
    const int rest[12] = {a1, r1, g1, b1, a2, r2, g2, b2, a3, r3, g3, b3};
    // One given value among these twelve is enough to set the corners separately, and then the
    // values left out count as 255. With none given, the first colour fills the whole sprite.
    bool firstOnly = std::all_of(std::begin(rest), std::end(rest), [](int v) { return v == kVidNotGiven; });
    if (firstOnly) {
        s->image->SetColor(Argb(a0, r0, g0, b0));
    } else {
        s->image->SetColor(Argb(a0, r0, g0, b0), 0);
        s->image->SetColor(Argb(a1, r1, g1, b1), 1);
        s->image->SetColor(Argb(a2, r2, g2, b2), 2);
        s->image->SetColor(Argb(a3, r3, g3, b3), 3);
    }
    s->alpha = Channel(a0);
}

void VID_SetSpriteColor(int id, int a, int r, int g, int b) {
    VID_SetSpriteColor(id, a, r, g, b, kVidNotGiven, kVidNotGiven, kVidNotGiven, kVidNotGiven, kVidNotGiven,
                       kVidNotGiven, kVidNotGiven, kVidNotGiven, kVidNotGiven, kVidNotGiven, kVidNotGiven,
                       kVidNotGiven);
}

// All values not given resolve to 255, which makes the sprite opaque white.
void VID_ResetSpriteColor(int id) { VID_SetSpriteColor(id, kVidNotGiven, kVidNotGiven, kVidNotGiven, kVidNotGiven); }

void VID_SetSpriteBlendingMode(int id, int mode) {
    SpriteRecord* s = DrawableSprite(id, "VID_SetSpriteBlendingMode");
    if (!s) return;
    // Only the two blend bits mean anything; other values fall back to the default.
    s->image->SetBlendMode(mode >= 0 && mode <= 3 ? mode : BLEND_DEFAULT);
}

// Takes the position literally; the hot spot codes are understood only in descriptions.
void VID_SetSpriteHotSpot(int id, float x, float y) {
    SpriteRecord* s = DrawableSprite(id, "VID_SetSpriteHotSpot");
    if (s) s->image->SetHotSpot(x, y);
}

void VID_CenterHotSpot(int id) {
    SpriteRecord* s = DrawableSprite(id, "VID_CenterHotSpot");
    // Halves whole numbers to keep the hot spot on a full pixel: a width of 33 gives 16.
    if (s) s->image->SetHotSpot(static_cast<float>(static_cast<int>(s->w) / 2), static_cast<float>(static_cast<int>(s->h) / 2));
}

void VID_SetSpriteFlip(int id, bool horizontal, bool vertical) {
    SpriteRecord* s = DrawableSprite(id, "VID_SetSpriteFlip");
    if (s) s->image->SetFlip(horizontal, vertical);
}

// Draws at normal size, without rotation and in the sprite's own colours; only the global tint can
// change them.
void VID_Draw(int id, float x, float y, int frame) {
    SpriteRecord* s = DrawableSprite(id, "VID_Draw");
    if (!s || !g_hge) return;
    DrawSprite(id, *s, x, y, frame, false, 1.0f, 1.0f, 0.0f, false, 0);
}

void VID_DrawInt(int id, int x, int y, int frame) { VID_Draw(id, static_cast<float>(x), static_cast<float>(y), frame); }

void VID_DrawEx(int id, float x, float y, int frame, float hscale, float vscale, float angle, int a, int r, int g,
                int b) {
    SpriteRecord* s = DrawableSprite(id, "VID_Draw");
    if (!s || !g_hge) return;
    // A negative scale means normal size, so it cannot mirror a sprite; VID_SetSpriteFlip does
    // that.
    if (hscale < 0) hscale = 1.0f;
    if (vscale < 0) vscale = 1.0f;
    if (CAL_IsNotGiven(angle)) angle = 0;
    // The angle is in degrees and is corrected by one turn at most: -90 becomes 270 and 450
    // becomes 90.
    if (angle < 0)
        angle += 360;
    else if (angle >= 360)
        angle -= 360;
    // The unsigned comparison sends negative values to 255 as well, whereas Channel limits
    // negative values to 0 unless they are the marker for not given.
    auto channel = [](int c) { return static_cast<unsigned>(c) > 255u ? 255u : static_cast<std::uint32_t>(c); };
    std::uint32_t ca = channel(a), cr = channel(r), cg = channel(g), cb = channel(b);
    bool recolour = (ca & cr & cg & cb) != 255u;  // each is at most 255: only all four at 255 give 255
    DrawSprite(id, *s, x, y, frame, true, hscale, vscale, angle * kDegreesToRadians, recolour,
               ca << 24 | cr << 16 | cg << 8 | cb);
}

// The tint stays on for all later draws until VID_ResetGlobalColor. It is applied at draw time, so
// the colours stored in the sprites do not change.
void VID_SetGlobalColor(int a, int r, int g, int b) {
    g_vid.tintOn = true;
    g_vid.tint[0] = Channel(a);
    g_vid.tint[1] = Channel(r);
    g_vid.tint[2] = Channel(g);
    g_vid.tint[3] = Channel(b);
}

void VID_ResetGlobalColor() { g_vid.tintOn = false; }

bool VID_GetGlobalColor(int& a, int& r, int& g, int& b) {
    bool on = g_vid.tintOn;
    // With the tint off, the last values are still stored, so 255 is reported in their place.
    a = on ? g_vid.tint[0] : 255;
    r = on ? g_vid.tint[1] : 255;
    g = on ? g_vid.tint[2] : 255;
    b = on ? g_vid.tint[3] : 255;
    return on;
}

void VID_SetTransform(float x, float y, float dx, float dy, float rotation, float hscale, float vscale) {
    float values[7] = {x, y, dx, dy, rotation, hscale, vscale};
    // Values not given become 0, the scales included, so this differs from VID_DrawEx, where a
    // negative scale becomes 1.
    for (float& v : values)
        if (CAL_IsNotGiven(v)) v = 0;
    if (g_hge) g_hge->Gfx_SetTransform(values[0], values[1], values[2], values[3], values[4], values[5], values[6]);
}

void VID_Clear(int r, int g, int b) {
    if (g_hge) g_hge->Gfx_Clear(Argb(255, r, g, b));
}

void VID_Snapshot(const char* path) {
    if (!g_hge) return;
    // In release mode the caller's path is ignored and a fixed file in the user data directory is
    // written, so each snapshot uses the same path.
    if (Release()) {
        std::string fixed = g_userDataDir + "/" + K_ConfigText(K_CFG_APP_NAME) + ".bmp";
        g_hge->System_Snapshot(fixed.c_str());
    } else if (path) {
        g_hge->System_Snapshot(path);
    }
}

void VID_SetWindowed(bool windowed) {
    if (!g_hge) return;
    // The mode changes between two scenes, so this has to be called while a scene is open, and a
    // new one is open on return. The clock is reset afterwards to keep the switch out of the next
    // frame step.
    g_hge->Gfx_EndScene();
    g_screenWindowed = windowed;
    g_hge->System_SetStateBool(HGE_WINDOWED, windowed);
    g_hge->Gfx_BeginScene();
    TIME_Reset();
}

// Reads the effect's current values without advancing it; updating it is up to the caller.
void VID_DrawFX(int id, float x, float y, const CFX& fx) {
    VID_DrawEx(id, x, y, fx.GetFrame(), fx.GetHScale(), fx.GetVScale(), fx.GetAngle(), fx.GetColorA(), fx.GetColorR(),
               fx.GetColorG(), fx.GetColorB());
}

// Lends the image without giving up ownership: the pointer ends with the sprite. Unlike the other
// calls it logs nothing for a wrong id or a sprite without its texture, and returns null.
QuadSprite* VID_GetSpriteImage(int id) {
    if (id < 0 || id >= kMaxSprites) return nullptr;
    SpriteRecord& s = g_vid.sprites[id];
    return s.used && s.drawable ? s.image.get() : nullptr;
}
