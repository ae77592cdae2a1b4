/*
 * Steps chains of per-frame actions and builds the actions that draw through an effect. Update
 * runs a sequence's front action and pops it once Run returns true; a sequence that runs dry stays
 * in the list, empty, until the RunScope guard has it dropped at the end of the run. The flag
 * running_ ties the methods together: while it is set, a nested Update returns at once and Clear
 * empties the sequences but keeps their list nodes.
 */
#include "shell/action_queue.h"

#include <algorithm>
#include <iterator>

#include "engine/fx.h"
#include "engine/config.h"
#include "platform/hge_service.h"
#include "shell/color.h"
#include "shell/game_lookup.h"
#include "shell/lua_file.h"
#include "shell/sprite_object.h"

namespace {

constexpr int kFrameOfTimeSource = -1;

// Ends a run of the queue however it ends, an action's error included.
class RunScope {
public:
    RunScope(bool& running, std::function<void()> atEnd) : running_(running), atEnd_(std::move(atEnd)) {
        running_ = true;
    }
    // The callback must not throw, because an exception leaving a destructor ends the program.
    ~RunScope() {
        running_ = false;
        atEnd_();
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    bool& running_;
    std::function<void()> atEnd_;
};

}  // namespace

bool TCallAction::Run() {
    // Calling an empty std::function would throw, so an empty one just counts as finished.
    if (call_) call_();
    return true;
}

bool TFxSpriteAction::Run() {
    if (!effect_) return true;
    effect_->Update(kFrameOfTimeSource);
    if (drawable_) {
        ScopedColor tint(effect_->GetColor());
        TPointF pos = effect_->GetPos();
        drawable_->Draw(pos.x, pos.y, effect_->GetAngle(), effect_->GetHScale(), effect_->GetVScale());
    }
    // Asked after drawing, so the frame in which the effect ends is still drawn.
    return effect_->IsOver();
}

bool TFxControlAction::Run() {
    if (!effect_) return true;
    effect_->Update(kFrameOfTimeSource);
    if (control_) {
        TColor color = effect_->GetColor();
        // Unlike the sprite action's scoped tint, this colour is set on the control itself and
        // isn't put back here.
        control_->SetColor(color.a, color.r, color.g, color.b);
        TPointF pos = effect_->GetPos();
        control_->Render(pos.x, pos.y, effect_->GetAngle(), effect_->GetHScale(), effect_->GetVScale());
    }
    return effect_->IsOver();
}

TActionPtr MakeCallAction(std::function<void()> call) { return std::make_shared<TCallAction>(std::move(call)); }

TActionPtr MakeFxSpriteAction(std::unique_ptr<TFxEffect> effect, std::unique_ptr<TDrawable> drawable) {
    return std::make_shared<TFxSpriteAction>(std::move(effect), std::move(drawable));
}

TActionPtr MakeEmeraldSparkAction(const LuaValue& area) {
    constexpr float kNotGiven = -1000.0f;
    constexpr int kSparkSprites = 3;
    float x1 = area.Index(1).ToFloat();
    float y1 = area.Index(2).ToFloat();
    float x2 = area.Index(3).ToFloat();
    float y2 = area.Index(4).ToFloat();
    float x = g_hge->Random_Float(x1, x2);
    float y = g_hge->Random_Float(y1, y2);
    std::unique_ptr<TFxEffect> effect = CreateFxEffect("emerald_spark_line");
    effect->StartAt(x, y, kNotGiven, kNotGiven);
    // Random_Int includes both bounds, so three sprites give an index of 0, 1 or 2.
    std::unique_ptr<TSprite> spark = CreateSpriteObject(Numbered("emerald_spark_", g_hge->Random_Int(0, kSparkSprites - 1)));
    return MakeFxSpriteAction(std::move(effect), std::move(spark));
}

TActionPtr MakeFxControlAction(std::unique_ptr<TFxEffect> effect, std::unique_ptr<TGuiControl> control) {
    return std::make_shared<TFxControlAction>(std::move(effect), std::move(control));
}

// ---- TActionQueue

void TActionQueue::Add(TActionPtr action) {
    // Null actions are kept out here and in AddSequence, so Update can call Run unchecked.
    if (action) sequences_.push_back(Sequence{std::move(action)});
}

void TActionQueue::AddSequence(const TActionList& actions) {
    Sequence sequence;
    for (const TActionPtr& action : actions)
        if (action) sequence.push_back(action);
    if (!sequence.empty()) sequences_.push_back(std::move(sequence));
}

void TActionQueue::Update() {
    if (running_) return;  // stepped again from inside one of its actions: once a frame is enough
    // If an action throws, the guard still clears running_, without which every later Update would
    // return at once. The action stays at the front and runs again next time.
    RunScope scope(running_, [this] { DropEmptySequences(); });
    // Sequences stay in the list until the run ends, so the noted next one is always there; one
    // that Clear emptied is passed over.
    for (auto it = sequences_.begin(); it != sequences_.end();) {
        auto next = std::next(it);
        Sequence& sequence = *it;
        // With a call action followed by an effect action, the call runs and is popped, then the
        // effect draws its first frame in the same pass and breaks the loop until the next Update.
        while (!sequence.empty()) {
            TActionPtr current = sequence.front();  // alive to the end of its run, whatever it clears
            if (!current->Run()) break;
            // The action may have cleared the queue during Run, and pop_front on an empty deque is
            // undefined.
            if (!sequence.empty() && sequence.front() == current) sequence.pop_front();
        }
        it = next;
    }
}

void TActionQueue::Clear() {
    // The actions go when the queue is consistent again, so a destructor that reaches the queue
    // finds it empty.
    std::list<Sequence> released;
    // Update still holds an iterator and a reference into the list, so mid-run only the contents
    // move out.
    if (running_) {
        for (Sequence& sequence : sequences_) {
            released.push_back(std::move(sequence));
            sequence.clear();
        }
    } else {
        released.swap(sequences_);
    }
}

bool TActionQueue::IsEmpty() const { return GetSequenceCount() == 0; }

// Sequences emptied during a run aren't counted. One whose last action is still inside Run is,
// unless that action cleared the queue, since popping comes afterwards.
std::size_t TActionQueue::GetSequenceCount() const {
    return static_cast<std::size_t>(
        std::count_if(sequences_.begin(), sequences_.end(), [](const Sequence& s) { return !s.empty(); }));
}

void TActionQueue::DropEmptySequences() {
    sequences_.remove_if([](const Sequence& s) { return s.empty(); });
}

// ---- effect-driven drawing

void SetControlColorFromFx(TGuiControl& control, const CFX& fx) {
    control.SetColor(fx.GetColorA(), fx.GetColorR(), fx.GetColorG(), fx.GetColorB());
}

void SetSpriteColorFromFx(TSprite& sprite, const CFX& fx) {
    sprite.SetColor(fx.GetColorA(), fx.GetColorR(), fx.GetColorG(), fx.GetColorB());
}

void DrawSpriteWithFx(TDrawable& drawable, const CFX& fx) {
    drawable.Draw(fx.GetX(), fx.GetY(), fx.GetAngle(), fx.GetHScale(), fx.GetVScale());
}

void DrawSpriteWithFx(TGuiControl& control, const CFX& fx) {
    // The adapter makes the call below pick the TDrawable overload instead of recursing into this
    // one.
    TRenderedControl rendered(control);
    DrawSpriteWithFx(rendered, fx);
}
