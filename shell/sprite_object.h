// Sprite objects: small copyable objects over an engine sprite. The engine shares a sprite among
// all loads of one name without counting them, so the game counts the objects on each slot and
// deletes the engine sprite with the last one. Three kinds: TSprite draws frame 0, TAnimSprite
// steps the sprite's frame counter on each draw, TFxSprite runs the sprite's line effect on each
// draw. CreateSpriteObject picks the kind from the engine data and shows a red square for a
// sprite that can't be loaded.
#pragma once

#include <memory>
#include <string>

#include "shell/color.h"
#include "shell/drawable.h"
#include "shell/engine_errors.h"
#include "shell/fx_object.h"

// The counts of sprite objects per engine slot; Game_Init sets them all to 0.
void SpriteRefs_Clear();
int SpriteRefs_Count(int sprite);

// The colour of the square that stands in for a sprite that can't be loaded.
extern const TColor kPlaceholderColor;
constexpr int kPlaceholderSide = 25;

class TSprite : public TDrawable {
public:
    // Refers to no sprite and draws nothing.
    TSprite() = default;
    // Throws ORB_SpriteCreationError with the name when the engine can't load it.
    explicit TSprite(const std::string& name);
    // Without texture; throws ORB_SpriteCreationError "unnamed sprite" when the table is full.
    TSprite(int width, int height, int alpha, int red, int green, int blue);
    TSprite(const TSprite& other);
    TSprite& operator=(const TSprite& other);
    ~TSprite() override;

    // Frame 0; (-10000, -10000) is the sprite's own draw position.
    void Draw(float x, float y, float angle, float hscale, float vscale) override;
    // The same kind on the same engine sprite.
    virtual std::unique_ptr<TSprite> Clone() const;

    // Four -1000 restore the sprite's own rectangle.
    void SetRect(int x, int y, int w, int h);
    void SetHotSpot(float x, float y);
    TPointF GetDrawPos() const;
    TPointF GetHotSpot() const;
    float GetWidth() const;
    float GetHeight() const;
    std::string GetCounterName() const;
    std::string GetLineName() const;
    // All four corners. Objects on one slot share it.
    void SetColor(int alpha, int red, int green, int blue);

    int GetHandle() const { return handle_; }

protected:
    int handle_ = -1;

private:
    void Release();
};

// The sprite's frame counter is the object's own: Update, Stop, Restart, IsOver, GetCounter.
class TAnimSprite : public TSprite, public TFxCounter {
public:
    TAnimSprite(const std::string& name, TTimeSource* source = &g_defaultTimeSource);
    TAnimSprite(const TAnimSprite&) = default;
    TAnimSprite& operator=(const TAnimSprite&) = default;

    // Each draw advances the animation by one step of the time source.
    void Draw(float x, float y, float angle, float hscale, float vscale) override;
    std::unique_ptr<TSprite> Clone() const override;
};

// The sprite's line effect moves, turns, scales and tints it around the place it is drawn at.
class TFxSprite : public TSprite, public TFxEffect {
public:
    // With `restart`, an effect that is over starts again at the next draw.
    TFxSprite(const std::string& name, bool restart, TTimeSource* source = &g_defaultTimeSource);
    TFxSprite(const TFxSprite&) = default;
    TFxSprite& operator=(const TFxSprite&) = default;

    // Scaled by hscale times the effect's scale both ways (vscale and the effect's own vertical
    // scale are not used); the sprite's colour is white again afterwards.
    void Draw(float x, float y, float angle, float hscale, float vscale) override;
    std::unique_ptr<TSprite> Clone() const override;

private:
    bool restart_;
};

// The kind the engine data asks for, owned by the caller. A sprite that can't be loaded gives the
// red placeholder; when not even that fits in the engine's table, the error is logged and the
// object draws nothing.
std::unique_ptr<TSprite> CreateSpriteObject(const std::string& name);

// Numbered sprites and effects; the random ones draw from the engine's generator.
std::unique_ptr<TSprite> MakeParticleLockSprite();
std::unique_ptr<TSprite> MakeElementSprite(int n);
std::unique_ptr<TSprite> MakeBonusBoxSprite(int n);
std::unique_ptr<TSprite> MakeBonusLockSprite(int n);
std::unique_ptr<TSprite> MakeParticleBoxSprite(int n);  // one of five
std::unique_ptr<TSprite> MakeParticleRockSprite();      // one of four
std::unique_ptr<TFxEffect> MakeExplosionFx();           // one of four
std::unique_ptr<TFxEffect> MakeBombFx();                // one of six
std::string ElementDeleteName(int n);
std::string ElementTrainName(int n);
