/*
 * Counts the objects that hold an engine sprite slot and builds the drawable sprite kinds on top
 * of that count. Constructors and copies raise it, Release lowers it, and the engine sprite is
 * deleted when it reaches zero. CreateSpriteObject first loads a name as a plain sprite to read
 * its counter and line names, then returns that object or builds an animated or effect one in its
 * place. Colour, rectangle and hot spot belong to the slot, so objects that share it see each
 * other's changes.
 */
#include "shell/sprite_object.h"

#include "engine/log.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "shell/game_lookup.h"

const TColor kPlaceholderColor(255, 255, 0, 0);

namespace {

constexpr const char* kTag = "SPRITE";
constexpr const char* kNoAnim = "no_anim";

int g_spriteRefs[kMaxSprites] = {};

bool IsSlot(int sprite) { return sprite >= 0 && sprite < kMaxSprites; }

void AddRef(int sprite) {
    if (IsSlot(sprite)) g_spriteRefs[sprite] += 1;
}

// The engine sprite goes with its last holder.
void DropRef(int sprite) {
    if (!IsSlot(sprite)) return;
    g_spriteRefs[sprite] -= 1;
    // With two objects on a slot, the first drop takes the count from 2 to 1 and keeps the sprite;
    // the second reaches 0 and deletes it.
    if (g_spriteRefs[sprite] == 0) VID_DeleteSprite(sprite);
}

// "no_fx" is what the engine reports for a sprite whose data names no counter; it counts as no
// animation like "no_anim", so such a sprite still plays its line effect.
bool NamesCounter(const std::string& counter) { return !counter.empty() && counter != kNoAnim && counter != kNoFx; }

bool NamesLine(const std::string& line) { return !line.empty() && line != kNoFx; }

}  // namespace

// Forgets the counts without deleting engine sprites, so no sprite object may be alive: a later
// drop would count from 0 to -1 and never reach the deletion.
void SpriteRefs_Clear() {
    for (int& count : g_spriteRefs) count = 0;
}

int SpriteRefs_Count(int sprite) { return IsSlot(sprite) ? g_spriteRefs[sprite] : 0; }

// ---- TSprite

TSprite::TSprite(const std::string& name) : handle_(VID_LoadSprite(name.c_str())) {
    // Throwing before AddRef leaves nothing to undo, since the destructor does not run for an
    // object whose constructor failed.
    if (handle_ == -1) throw ORB_SpriteCreationError(name);
    AddRef(handle_);
}

TSprite::TSprite(int width, int height, int alpha, int red, int green, int blue)
    : handle_(VID_CreateSprite(width, height, alpha, red, green, blue, kVidNotGiven, kVidNotGiven, kVidNotGiven,
                               kVidNotGiven, kVidNotGiven, kVidNotGiven, kVidNotGiven, kVidNotGiven, kVidNotGiven,
                               kVidNotGiven, kVidNotGiven, kVidNotGiven)) {
    if (handle_ == -1) throw ORB_SpriteCreationError("unnamed sprite");
    AddRef(handle_);
}

TSprite::TSprite(const TSprite& other) : TDrawable(other), handle_(other.handle_) {
    if (handle_ != -1) AddRef(handle_);
}

TSprite& TSprite::operator=(const TSprite& other) {
    if (this == &other) return *this;
    // Releasing first is harmless when both objects share a slot: the other one still holds it, so
    // the count stays at 1 or more.
    Release();
    handle_ = other.handle_;
    if (handle_ != -1) AddRef(handle_);
    return *this;
}

TSprite::~TSprite() { Release(); }

void TSprite::Release() {
    if (handle_ != -1) DropRef(handle_);
    // Back to -1, so a second Release can't drop the same reference twice.
    handle_ = -1;
}

void TSprite::Draw(float x, float y, float angle, float hscale, float vscale) {
    if (handle_ == -1) return;
    VID_DrawEx(handle_, x, y, 0, hscale, vscale, angle, kVidNotGiven, kVidNotGiven, kVidNotGiven, kVidNotGiven);
}

std::unique_ptr<TSprite> TSprite::Clone() const { return std::make_unique<TSprite>(*this); }

void TSprite::SetRect(int x, int y, int w, int h) { VID_SetSpriteRect(handle_, x, y, w, h); }

void TSprite::SetHotSpot(float x, float y) { VID_SetSpriteHotSpot(handle_, x, y); }

TPointF TSprite::GetDrawPos() const { return {VID_GetDrawX(handle_), VID_GetDrawY(handle_)}; }

TPointF TSprite::GetHotSpot() const { return {VID_GetHotSpotX(handle_), VID_GetHotSpotY(handle_)}; }

float TSprite::GetWidth() const { return static_cast<float>(VID_GetW(handle_)); }

float TSprite::GetHeight() const { return static_cast<float>(VID_GetH(handle_)); }

std::string TSprite::GetCounterName() const {
    std::string name;
    VID_GetCntName(handle_, name);
    return name;
}

std::string TSprite::GetLineName() const {
    std::string name;
    VID_GetLineName(handle_, name);
    return name;
}

void TSprite::SetColor(int alpha, int red, int green, int blue) {
    VID_SetSpriteColor(handle_, alpha, red, green, blue);
}

// ---- TAnimSprite

TAnimSprite::TAnimSprite(const std::string& name, TTimeSource* source)
    : TSprite(name), TFxCounter(&g_defaultTimeSource) {
    // The TSprite base is built before this body runs, so the handle is already valid when the
    // counter name is read from it.
    Start(GetCounterName());
    SetTimeSource(source);
}

void TAnimSprite::Draw(float x, float y, float angle, float hscale, float vscale) {
    // The counter steps before its value is read, so the frame drawn is the one after this step.
    Update(-1);
    if (handle_ == -1) return;
    VID_DrawEx(handle_, x, y, GetCounter(), hscale, vscale, angle, kVidNotGiven, kVidNotGiven, kVidNotGiven,
               kVidNotGiven);
}

// Each kind overrides Clone, because the base version would copy only the TSprite part and lose
// the animation.
std::unique_ptr<TSprite> TAnimSprite::Clone() const { return std::make_unique<TAnimSprite>(*this); }

// ---- TFxSprite

TFxSprite::TFxSprite(const std::string& name, bool restart, TTimeSource* source)
    : TSprite(name), TFxEffect(kNoFx, &g_defaultTimeSource), restart_(restart) {
    std::unique_ptr<TFxEffect> line = CreateFxEffect(GetLineName());
    // Copies the effect found by name over the kNoFx one the base started with; the line name can
    // be read only once the sprite is loaded.
    static_cast<TFxEffect&>(*this) = *line;
    SetTimeSource(source);
    fx_.Replay();
}

void TFxSprite::Draw(float x, float y, float angle, float hscale, float /*vscale*/) {
    // Checked before Update, so a finished effect starts again within this same draw. Without
    // restart_ it stays over.
    if (restart_ && IsOver()) Restart();
    Update(-1);
    TColor color = GetColor();
    SetColor(color.a, color.r, color.g, color.b);
    TPointF base{x, y};
    // The own-position marker has to be resolved before the offset is added: -10000 plus an offset
    // of 5 would be -9995, which is no longer the marker.
    if (x == kVidOwnPosition && y == kVidOwnPosition) base = GetDrawPos();
    TPointF offset = GetPos();
    // Vertical scale 0: the engine scales both ways by the horizontal one.
    TSprite::Draw(base.x + offset.x, base.y + offset.y, angle + GetAngle(), hscale * GetScale(), 0.0f);
    // The tint sits on the engine sprite, so it is reset to keep other objects on this slot from
    // being drawn with it.
    SetColor(255, 255, 255, 255);
}

std::unique_ptr<TSprite> TFxSprite::Clone() const { return std::make_unique<TFxSprite>(*this); }

// ---- the factory

std::unique_ptr<TSprite> CreateSpriteObject(const std::string& name) {
    try {
        auto plain = std::make_unique<TSprite>(name);
        // A counter wins over a line effect when the data names both. The new object takes its
        // reference before plain is destroyed, so the count goes 1, 2, 1 and the engine sprite is
        // not deleted in between.
        if (NamesCounter(plain->GetCounterName())) return std::make_unique<TAnimSprite>(name, &g_defaultTimeSource);
        if (!NamesLine(plain->GetLineName())) return plain;
        return std::make_unique<TFxSprite>(name, false, &g_defaultTimeSource);
    } catch (const ORB_SpriteCreationError&) {
    }
    try {
        auto placeholder = std::make_unique<TSprite>(kPlaceholderSide, kPlaceholderSide, 255, 255, 255, 255);
        placeholder->SetColor(kPlaceholderColor.a, kPlaceholderColor.r, kPlaceholderColor.g, kPlaceholderColor.b);
        return placeholder;
    } catch (const ORB_SpriteCreationError&) {
        // Missing art must not stop the game, not even when the sprite table is full.
        LOG_Print(LOG_ERROR, kTag, "CreateSpriteObject", "no room for the placeholder of \"%s\"", name.c_str());
        // Its handle is -1, so Draw returns at once and Release has nothing to drop; callers get
        // an object, not a null pointer.
        return std::make_unique<TSprite>();
    }
}

std::unique_ptr<TSprite> MakeParticleLockSprite() { return CreateSpriteObject("particle_lock"); }
std::unique_ptr<TSprite> MakeElementSprite(int n) { return CreateSpriteObject(Numbered("element_", n)); }
std::unique_ptr<TSprite> MakeBonusBoxSprite(int n) { return CreateSpriteObject(Numbered("bonus_box_", n)); }
std::unique_ptr<TSprite> MakeBonusLockSprite(int n) { return CreateSpriteObject(Numbered("bonus_lock_", n)); }

std::unique_ptr<TSprite> MakeParticleBoxSprite(int n) {
    return CreateSpriteObject(Numbered("particle_box_", n) + Numbered("_", RND_Range(1, 6)));
}

std::unique_ptr<TSprite> MakeParticleRockSprite() {
    // RND_Int(4) gives 0 to 3, so adding 1 picks a number from 1 to 4.
    return CreateSpriteObject(Numbered("particle_rock_", RND_Int(4) + 1));
}

std::unique_ptr<TFxEffect> MakeExplosionFx() { return CreateFxEffect(Numbered("explosion_", RND_Int(4) + 1)); }
std::unique_ptr<TFxEffect> MakeBombFx() { return CreateFxEffect(Numbered("bomb_", RND_Int(6) + 1)); }

std::string ElementDeleteName(int n) { return Numbered("element_delete_", n); }
std::string ElementTrainName(int n) { return Numbered("element_train_", n); }
