/*
 * Tests a queue whose sequences advance side by side, one pass per Update, each handing over to
 * its next action in the pass where the current one finishes. Scripted actions, drawables, effects
 * and controls write their runs and their destruction into one shared log, and most tests compare
 * that log with the expected order. The later tests change, clear or re-enter the queue from
 * inside a running action, which is where its ownership and iteration rules matter. The effect
 * tests run against recorded video and check the position, scale, angle and colour that reach the
 * drawn object.
 */
#include "shell/action_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/fx.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "platform/recording_hge.h"
#include "shell/color.h"
#include "shell/sprite_object.h"
#include "tests/support/engine_data.h"
#include "tests/support/inert_control.h"
#include "tests/support/recorded_video.h"

namespace {

// Effects step by an eighth of a second, so "fly" (500 ms) is over at its fourth step.
constexpr const char* kData = R"(
TEXTURES = { atlas = "atlas.png" }
SPRITES = { dot = { "atlas", 0, 0, 8, 8, 1, "", 0, 0, 0, "", 0, 0 } }
FX = {
  fly = { stopflags = 1, lifetime = 500, pos = {50, 60, 0, 0},
          angle = {type = 1, param = 0, data = {0, 30, 30}},
          hscale = {type = 1, param = 0, data = {0, 2, 2}}, vscale = {type = 1, param = 0, data = {0, 3, 3}},
          color_a = {type = 1, param = 0, data = {0, 128, 128}},
          color_g = {type = 1, param = 0, data = {0, 64, 64}} },
}
)";
constexpr float kStepSeconds = 0.125f;
constexpr int kFlySteps = 4;

using Log = std::vector<std::string>;

// Logs each run; finished at its n-th run (never with 0).
class ScriptedAction : public TAction {
public:
    // The count goes down before it is compared with 0, so 2 finishes on the second run, while 0
    // goes to -1 at once and does not finish.
    ScriptedAction(Log& log, std::string name, int runs, std::function<void()> onRun = nullptr)
        : log_(log), name_(std::move(name)), runsLeft_(runs), onRun_(std::move(onRun)) {}
    bool Run() override {
        log_.push_back(name_);
        // The name is logged before the callback, so whatever the callback logs comes after it.
        // The callback may clear the queue, yet the line below still uses a member, so the queue
        // has to keep a running action alive until Run returns.
        if (onRun_) onRun_();
        return --runsLeft_ == 0;
    }

private:
    Log& log_;
    std::string name_;
    int runsLeft_;
    std::function<void()> onRun_;
};

TActionPtr Scripted(Log& log, const std::string& name, int runs, std::function<void()> onRun = nullptr) {
    return std::make_shared<ScriptedAction>(log, name, runs, std::move(onRun));
}

TActionPtr Call(Log& log, const std::string& name) {
    // The log is captured by reference, as it outlives the queue; the name is copied, since the
    // action runs after this function has returned.
    return MakeCallAction([&log, name] { log.push_back(name); });
}

struct DrawCall {
    float x, y, angle, hscale, vscale;
    int colorDepth;
};

// Notes the depth of the colour stack at each draw, which tells whether the caller had pushed a
// tint around it. The destructor writes only to the log, so a test's local list of draws may be
// gone before the drawable is.
class RecordingDrawable : public TDrawable {
public:
    RecordingDrawable(std::vector<DrawCall>& draws, Log& log) : draws_(draws), log_(log) {}
    ~RecordingDrawable() override { log_.push_back("drawable gone"); }
    void Draw(float x, float y, float angle, float hscale, float vscale) override {
        draws_.push_back({x, y, angle, hscale, vscale, ColorStack_Depth()});
    }

private:
    std::vector<DrawCall>& draws_;
    Log& log_;
};

class WatchedEffect : public TFxEffect {
public:
    WatchedEffect(const std::string& name, Log& log) : TFxEffect(name), log_(log) {}
    ~WatchedEffect() override { log_.push_back("effect gone"); }

private:
    Log& log_;
};

// A control kind that records how it is coloured and drawn.
class RecordingControl : public InertControl {
public:
    RecordingControl(Log& log) : InertControl(5, 6), log_(log) {}
    ~RecordingControl() override { log_.push_back("control gone"); }
    void Draw(float x, float y, float angle, float hscale, float vscale) override {
        draws.push_back({x, y, angle, hscale, vscale, ColorStack_Depth()});
    }
    // Only records the colour it is given, so a test can tell that the control took it over
    // itself.
    void ApplyColor(int a, int r, int g, int b) override { applied.emplace_back(a, r, g, b); }

    std::vector<DrawCall> draws;
    std::vector<TColor> applied;

private:
    Log& log_;
};

class ActionQueueTest : public RecordedVideoTest {
protected:
    void SetUp() override { OpenVideo(kData, kStepSeconds); }
    void TearDown() override {
        EXPECT_EQ(ColorStack_Depth(), 0) << "every push popped";
        // Emptied before the video closes, as pending actions may still own effects and sprites.
        queue_.Clear();
        CloseVideo();
    }

    Log log_;
    // Declared after the log, so it is destroyed first: what its actions own writes to the log on
    // the way out.
    TActionQueue queue_;
};

TEST_F(ActionQueueTest, CallActionsOfASequenceAllRunInOneUpdateAndTheSequenceGoes) {
    queue_.AddSequence({Call(log_, "a"), Call(log_, "b"), Call(log_, "c")});
    ASSERT_EQ(queue_.GetSequenceCount(), 1u);
    queue_.Update();
    EXPECT_EQ(log_, (Log{"a", "b", "c"}));
    EXPECT_TRUE(queue_.IsEmpty());
    queue_.Update();
    EXPECT_EQ(log_.size(), 3u);
}

TEST_F(ActionQueueTest, SequencesRunSideBySideInTheOrderTheyWereAdded) {
    queue_.AddSequence({Scripted(log_, "a1", 2), Call(log_, "a2")});
    queue_.Add(Scripted(log_, "b1", 1));
    queue_.AddSequence({Call(log_, "c1"), Scripted(log_, "c2", 3)});

    // After this pass a1 has one run left and c2 two, and b1 has finished. In the second pass a1
    // ends and a2 follows at once; in the third c2 ends and the queue is empty.
    queue_.Update();
    EXPECT_EQ(log_, (Log{"a1", "b1", "c1", "c2"}));
    EXPECT_EQ(queue_.GetSequenceCount(), 2u);
    log_.clear();
    queue_.Update();
    EXPECT_EQ(log_, (Log{"a1", "a2", "c2"})) << "a1 ends and hands over to a2 in the same frame";
    log_.clear();
    queue_.Update();
    EXPECT_EQ(log_, (Log{"c2"}));
    EXPECT_TRUE(queue_.IsEmpty());
}

TEST_F(ActionQueueTest, ASpriteActionHandsOverToItsCallInTheFrameTheEffectEnds) {
    std::vector<DrawCall> draws;
    int frame = 0;
    int calledInFrame = 0;
    queue_.AddSequence({MakeFxSpriteAction(CreateFxEffect("fly"), std::make_unique<RecordingDrawable>(draws, log_)),
                        MakeCallAction([&] { calledInFrame = frame; })});
    // The counter is shared with the call action, which copies it when it runs. The two updates
    // beyond the fourth step show that neither the draw nor the call is repeated.
    for (frame = 1; frame <= kFlySteps + 2; ++frame) queue_.Update();

    EXPECT_EQ(calledInFrame, kFlySteps);
    ASSERT_EQ(draws.size(), static_cast<size_t>(kFlySteps)) << "drawn in its last frame too";
    const DrawCall& d = draws.front();
    EXPECT_FLOAT_EQ(d.x, 50);
    EXPECT_FLOAT_EQ(d.y, 60);
    EXPECT_FLOAT_EQ(d.angle, 30);
    EXPECT_FLOAT_EQ(d.hscale, 2);
    EXPECT_FLOAT_EQ(d.vscale, 3);
    EXPECT_EQ(d.colorDepth, 1) << "drawn inside the effect's tint";
    EXPECT_EQ(log_, (Log{"drawable gone"})) << "released as soon as it finished";
}

TEST_F(ActionQueueTest, ASpriteActionTintsTheSpriteWithTheEffectsColour) {
    queue_.Add(MakeFxSpriteAction(CreateFxEffect("fly"), CreateSpriteObject("dot")));
    queue_.Update();
    ASSERT_EQ(hge_.quads.size(), 1u);
    // Alpha 128 is 0x80 and green 64 is 0x40; the effect's data names neither red nor blue, and
    // both stay at 255.
    EXPECT_EQ(hge_.quads[0].v[0].col, 0x80FF40FFu) << "(128, 255, 64, 255) on white";
    EXPECT_FLOAT_EQ(hge_.quads[0].v[0].x, 50);
}

TEST_F(ActionQueueTest, AControlActionColoursAndRendersTheControlByTheEffect) {
    auto control = std::make_unique<RecordingControl>(log_);
    // Still valid after the update below: the effect needs four steps, so the action and its
    // control are not released after one.
    RecordingControl* seen = control.get();
    queue_.Add(MakeFxControlAction(CreateFxEffect("fly"), std::move(control)));
    queue_.Update();
    ASSERT_EQ(seen->draws.size(), 1u);
    EXPECT_FLOAT_EQ(seen->draws[0].x, 50);
    EXPECT_FLOAT_EQ(seen->draws[0].vscale, 3);
    EXPECT_EQ(seen->draws[0].colorDepth, 0) << "a control takes the colour itself";
    EXPECT_EQ(seen->GetColor(), TColor(128, 255, 64, 255));
    ASSERT_FALSE(seen->applied.empty());
    EXPECT_EQ(seen->applied.back(), TColor(128, 255, 64, 255));
}

TEST_F(ActionQueueTest, AddingNothingLeavesTheQueueUnchanged) {
    queue_.AddSequence({});
    queue_.AddSequence({nullptr});
    queue_.Add(nullptr);
    EXPECT_TRUE(queue_.IsEmpty());
    // With a sequence already waiting, adding an empty one must not change the count either.
    queue_.Add(Scripted(log_, "a", 0));
    queue_.AddSequence({});
    EXPECT_EQ(queue_.GetSequenceCount(), 1u);
}

TEST_F(ActionQueueTest, ClearReleasesWhatThePendingActionsOwnDrawableFirst) {
    std::vector<DrawCall> draws;
    // "wait" does not finish, so the sprite action behind it is released without having run, while
    // the control action below has run once.
    queue_.AddSequence({Scripted(log_, "wait", 0),
                        MakeFxSpriteAction(std::make_unique<WatchedEffect>("fly", log_),
                                           std::make_unique<RecordingDrawable>(draws, log_))});
    queue_.Add(MakeFxControlAction(std::make_unique<WatchedEffect>("fly", log_), std::make_unique<RecordingControl>(log_)));
    queue_.Update();
    log_.clear();
    queue_.Clear();
    EXPECT_EQ(log_.size(), 4u);
    // Looks for the two entries next to each other. This fixes the order within one action but
    // leaves open which of the two sequences is released first.
    auto inOrder = [&](const Log& pair) { return std::search(log_.begin(), log_.end(), pair.begin(), pair.end()) != log_.end(); };
    EXPECT_TRUE(inOrder({"drawable gone", "effect gone"}));
    EXPECT_TRUE(inOrder({"control gone", "effect gone"}));
    EXPECT_TRUE(queue_.IsEmpty());
}

// A new sequence goes to the end. Added by "first" it comes after "second" and is still reached in
// the same pass; added by the last sequence it has to wait for the next Update.
TEST_F(ActionQueueTest, ASequenceAppendedWhileTheQueueRunsStartsThisFrameUnlessAddedFromTheLast) {
    queue_.Add(Scripted(log_, "first", 1, [&] { queue_.Add(Call(log_, "from first")); }));
    queue_.Add(Scripted(log_, "second", 1));
    queue_.Update();
    EXPECT_EQ(log_, (Log{"first", "second", "from first"}));
    EXPECT_TRUE(queue_.IsEmpty());

    log_.clear();
    queue_.Add(Scripted(log_, "last", 1, [&] { queue_.Add(Call(log_, "from last")); }));
    queue_.Update();
    EXPECT_EQ(log_, (Log{"last"}));
    queue_.Update();
    EXPECT_EQ(log_, (Log{"last", "from last"}));
}

TEST_F(ActionQueueTest, AnActionMayClearItsOwnQueueWhileItRuns) {
    std::vector<DrawCall> draws;
    queue_.AddSequence({Call(log_, "before"),
                        MakeCallAction([&] {
                            // Clear releases the other sequence at once, so its drawable and
                            // effect are logged before "cleared". The rest of this sequence is
                            // dropped as well, but the running closure has to survive, since it
                            // goes on using its captures.
                            queue_.Clear();
                            queue_.Add(Call(log_, "added after the clear"));
                            log_.push_back("cleared");
                        }),
                        Call(log_, "same sequence")});
    queue_.AddSequence({MakeFxSpriteAction(std::make_unique<WatchedEffect>("fly", log_),
                                           std::make_unique<RecordingDrawable>(draws, log_))});
    queue_.Update();
    EXPECT_EQ(log_, (Log{"before", "drawable gone", "effect gone", "cleared", "added after the clear"}));
    EXPECT_TRUE(draws.empty()) << "a cleared action does not run";
    EXPECT_TRUE(queue_.IsEmpty());
}

// The action still has a run left and reports itself unfinished, but after the clear the queue
// must not keep it for another pass.
TEST_F(ActionQueueTest, AnActionMayClearTheQueueAndKeepRunningItself) {
    queue_.Add(Scripted(log_, "clears", 2, [&] { queue_.Clear(); }));
    queue_.Add(Scripted(log_, "other", 2));
    queue_.Update();
    EXPECT_EQ(log_, (Log{"clears"}));
    EXPECT_TRUE(queue_.IsEmpty());
    queue_.Update();
    EXPECT_EQ(log_.size(), 1u);
}

TEST_F(ActionQueueTest, AnUpdateFromInsideAnActionDoesNothing) {
    // If the inner call did a pass of its own, it would run this unfinished action again from
    // within itself.
    queue_.Add(Scripted(log_, "outer", 1, [&] { queue_.Update(); }));
    queue_.Add(Scripted(log_, "other", 1));
    queue_.Update();
    EXPECT_EQ(log_, (Log{"outer", "other"}));
}

TEST_F(ActionQueueTest, AnActionsErrorLeavesTheQueueUsable) {
    queue_.Add(MakeCallAction([] { throw std::runtime_error("boom"); }));
    queue_.Add(Scripted(log_, "other", 0));
    // The error passes through Update to the caller. That "next" runs afterwards shows the queue
    // no longer takes itself for running; otherwise the later Update would do nothing, like a
    // nested one.
    EXPECT_THROW(queue_.Update(), std::runtime_error);
    queue_.Clear();
    queue_.Add(Call(log_, "next"));
    queue_.Update();
    EXPECT_EQ(log_, (Log{"next"}));
}

TEST_F(ActionQueueTest, EffectHelpersApplyTheEffectsCurrentValues) {
    CFX fx("fly", kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven);
    fx.Update(-1.0f);

    RecordingControl control(log_);
    // Colours the control directly, with no queue or action involved; the result has to match what
    // the control action gives for the same effect.
    SetControlColorFromFx(control, fx);
    EXPECT_EQ(control.GetColor(), TColor(128, 255, 64, 255));

    TSprite sprite("dot");
    SetSpriteColorFromFx(sprite, fx);
    DrawSpriteWithFx(sprite, fx);
    ASSERT_EQ(hge_.quads.size(), 1u);
    for (const hgeVertex& v : hge_.quads[0].v) EXPECT_EQ(v.col, 0x80FF40FFu);
    EXPECT_FLOAT_EQ(hge_.quads[0].v[0].x, 50);
    EXPECT_FLOAT_EQ(hge_.quads[0].v[0].y, 60);

    // A control is rendered, so its fade applies.
    control.SetVisible(false, 0);
    DrawSpriteWithFx(control, fx);
    EXPECT_TRUE(control.draws.empty());
    control.SetVisible(true, 0);
    DrawSpriteWithFx(control, fx);
    ASSERT_EQ(control.draws.size(), 1u);
    EXPECT_FLOAT_EQ(control.draws[0].angle, 30);
    EXPECT_FLOAT_EQ(control.draws[0].hscale, 2);
}

}  // namespace
