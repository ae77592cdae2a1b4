// Actions: small objects run once a frame until they report finished, chained into sequences.
// A queue runs all its sequences side by side and each sequence's actions one after another; an
// action that finishes hands over to the next one in the same frame, so a call action costs no
// frame. Owners step the queue from their drawing code, since most actions draw. Actions may add
// to or clear their own queue while it runs: nothing is destroyed under the action that runs.
// Beside them, the helpers that place and tint a sprite or a control by a running effect.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "shell/drawable.h"
#include "shell/fx_object.h"
#include "shell/gui_control.h"

class CFX;
class LuaValue;
class TSprite;

class TAction {
public:
    virtual ~TAction() = default;
    // One frame; true when the action is finished.
    virtual bool Run() = 0;
};

using TActionPtr = std::shared_ptr<TAction>;
using TActionList = std::vector<TActionPtr>;

class TCallAction : public TAction {
public:
    explicit TCallAction(std::function<void()> call) : call_(std::move(call)) {}
    // Calls once and is finished.
    bool Run() override;

private:
    std::function<void()> call_;
};

// Draws its drawable by the effect each frame, tinted through the colour stack, until the effect
// is over.
class TFxSpriteAction : public TAction {
public:
    TFxSpriteAction(std::unique_ptr<TFxEffect> effect, std::unique_ptr<TDrawable> drawable)
        : effect_(std::move(effect)), drawable_(std::move(drawable)) {}
    bool Run() override;

private:
    // Declared in this order so the drawable goes first, then the effect.
    std::unique_ptr<TFxEffect> effect_;
    std::unique_ptr<TDrawable> drawable_;
};

// Sets the control's colour from the effect and renders it by the effect until the effect is over.
class TFxControlAction : public TAction {
public:
    TFxControlAction(std::unique_ptr<TFxEffect> effect, std::unique_ptr<TGuiControl> control)
        : effect_(std::move(effect)), control_(std::move(control)) {}
    bool Run() override;

private:
    std::unique_ptr<TFxEffect> effect_;
    std::unique_ptr<TGuiControl> control_;
};

TActionPtr MakeCallAction(std::function<void()> call);
TActionPtr MakeFxSpriteAction(std::unique_ptr<TFxEffect> effect, std::unique_ptr<TDrawable> drawable);
TActionPtr MakeFxControlAction(std::unique_ptr<TFxEffect> effect, std::unique_ptr<TGuiControl> control);
// A gem's twinkle at a random point of the area {x1, y1, x2, y2} (a Lua list): the effect
// "emerald_spark_line" on one of the sprites "emerald_spark_0" to "_2", drawn from the engine's
// generator. A missing corner raises the Lua access error.
TActionPtr MakeEmeraldSparkAction(const LuaValue& area);

class TActionQueue {
public:
    TActionQueue() = default;
    TActionQueue(const TActionQueue&) = delete;
    TActionQueue& operator=(const TActionQueue&) = delete;

    // A new sequence of that one action.
    void Add(TActionPtr action);
    // A copy of the list as one new sequence; an empty list adds nothing.
    void AddSequence(const TActionList& actions);
    // One frame. Sequences are visited in the order they were added; one appended while the last
    // sequence runs starts in the next frame, one appended earlier in the same frame.
    void Update();
    // Releases every pending action; from inside an action, the one that runs ends its frame first.
    void Clear();

    bool IsEmpty() const;
    std::size_t GetSequenceCount() const;

private:
    using Sequence = std::deque<TActionPtr>;

    void DropEmptySequences();

    std::list<Sequence> sequences_;
    bool running_ = false;
};

// The effect's current alpha, red, green and blue as the control's or the sprite's colour.
void SetControlColorFromFx(TGuiControl& control, const CFX& fx);
void SetSpriteColorFromFx(TSprite& sprite, const CFX& fx);
// Draws at the effect's position with its angle and scales; a control is rendered (fade included).
void DrawSpriteWithFx(TDrawable& drawable, const CFX& fx);
void DrawSpriteWithFx(TGuiControl& control, const CFX& fx);
