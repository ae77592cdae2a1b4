/*
 * Runs lists of flying objects and checks when each one is drawn, removed and deleted. Scripted
 * objects write their frames and their destruction to a shared log, so one sequence of strings
 * shows the order of both. Flying sprites and texts are driven by the effect "rise" and checked
 * through recorded quads or a control that records its draws. Several tests change the list from
 * within an object's own frame or destructor, while an update is still going through it.
 */
#include "shell/fly_object.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/fx.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "platform/recording_hge.h"
#include "shell/gui_control.h"
#include "shell/sprite_object.h"
#include "tests/support/engine_data.h"
#include "tests/support/inert_control.h"
#include "tests/support/recorded_video.h"

namespace {

constexpr const char* kData = R"(
TEXTURES = { atlas = "atlas.png" }
SPRITES = { dot = { "atlas", 0, 0, 8, 8, 1, "", 0, 0, 0, "", 0, 0 } }
FX = {
  rise = { stopflags = 1, lifetime = 250, pos = {40, 30, 0, 0},
           hscale = {type = 1, param = 0, data = {0, 2, 2}},
           color_a = {type = 1, param = 0, data = {0, 100, 100}}, color_b = {type = 1, param = 0, data = {0, 0, 0}} },
}
)";
// "rise" is over at its second step.
constexpr float kStepSeconds = 0.125f;

using Log = std::vector<std::string>;

// Logs its frames; finished after `frames` of them, running `onFrame` in each.
class ScriptedFly : public TFlyObject {
public:
    ScriptedFly(Log& log, std::string name, int frames, std::function<void()> onFrame = nullptr)
        : log_(log), name_(std::move(name)), framesLeft_(frames), onFrame_(std::move(onFrame)) {}
    ~ScriptedFly() override { log_.push_back(name_ + " gone"); }
    // The name is logged before the callback runs, so whatever the callback logs comes after it.
    // An object made with 1 frame is finished once this call returns.
    void UpdateAndDraw() override {
        log_.push_back(name_);
        --framesLeft_;
        if (onFrame_) onFrame_();
    }
    bool IsFinished() override { return framesLeft_ <= 0; }

private:
    Log& log_;
    std::string name_;
    int framesLeft_;
    std::function<void()> onFrame_;
};

std::unique_ptr<TFlyObject> Fly(Log& log, const std::string& name, int frames, std::function<void()> onFrame = nullptr) {
    return std::make_unique<ScriptedFly>(log, name, frames, std::move(onFrame));
}

class RecordingText : public InertControl {
public:
    RecordingText() : InertControl(0, 0) {}
    // Draw isn't given the colour, so it is read from the control at this moment. The three
    // vectors grow together, one entry for each draw.
    void Draw(float x, float y, float, float hscale, float) override {
        draws.push_back({x, y});
        scales.push_back(hscale);
        colors.push_back(GetColor());
    }
    void ApplyColor(int, int, int, int) override {}

    std::vector<TPointF> draws;
    std::vector<float> scales;
    std::vector<TColor> colors;
};

// No parameter is given, so the position comes from the table: 40, 30 for "rise".
CFX StartedFx(const char* name) {
    return CFX(name, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven);
}

class FlyObjectTest : public RecordedVideoTest {
protected:
    void SetUp() override { OpenVideo(kData, kStepSeconds); }
    // Objects left in the list can hold sprites, so they go before the video layer closes.
    void TearDown() override {
        DestroyFlyObjectList(list_);
        CloseVideo();
    }

    // Declared before the list, so it is destroyed after it: scripted objects write to the log
    // from their destructors.
    Log log_;
    TFlyObjectList list_;
};

TEST_F(FlyObjectTest, ObjectsAreDrawnInListOrderAndFinishedOnesLeaveInTheSameCall) {
    list_.Add(Fly(log_, "first", 3));
    list_.Add(Fly(log_, "middle", 1));
    list_.Add(Fly(log_, "third", 2));
    UpdateFlyObjectList(list_);
    // "middle gone" comes before "third": a finished object is deleted right after its own frame,
    // not at the end of the pass.
    EXPECT_EQ(log_, (Log{"first", "middle", "middle gone", "third"}));
    ASSERT_EQ(list_.Size(), 2u);

    log_.clear();
    UpdateFlyObjectList(list_);
    EXPECT_EQ(log_, (Log{"first", "third", "third gone"})) << "first and third kept their order";
    ASSERT_EQ(list_.Size(), 1u);
}

TEST_F(FlyObjectTest, AnObjectAlreadyOverIsDrawnOnceAndRemoved) {
    CFX over = StartedFx("rise");
    over.Stop();
    auto sprite = std::shared_ptr<TSprite>(CreateSpriteObject("dot"));
    list_.Add(CreateFlySprite(sprite, over));
    // Whether the effect is over is looked at after the draw, so even a stopped one yields a quad.
    UpdateFlyObjectList(list_);
    EXPECT_EQ(hge_.quads.size(), 1u);
    EXPECT_TRUE(list_.IsEmpty());
    EXPECT_EQ(sprite.use_count(), 1) << "the list let go of the shared sprite";
}

TEST_F(FlyObjectTest, AFlyingSpriteMovesTintsAndScalesByItsEffectUntilItIsOver) {
    auto sprite = std::shared_ptr<TSprite>(CreateSpriteObject("dot"));
    CFX fx = StartedFx("rise");
    list_.Add(CreateFlySprite(sprite, fx));
    fx.Stop();  // the list holds a copy
    UpdateFlyObjectList(list_);
    ASSERT_EQ(hge_.quads.size(), 1u);
    const hgeQuad& q = hge_.quads[0];
    EXPECT_FLOAT_EQ(q.v[0].x, 40);
    EXPECT_FLOAT_EQ(q.v[0].y, 30);
    // The sprite is 8 wide, and hscale 2 makes the top edge 16.
    EXPECT_FLOAT_EQ(q.v[1].x - q.v[0].x, 16) << "scale 2";
    // Alpha 100 is 0x64. Red and green have no curve and stay at 255, while the blue curve holds
    // 0.
    EXPECT_EQ(q.v[0].col, 0x64FFFF00u);
    EXPECT_EQ(list_.Size(), 1u);
    // The second step brings the effect to 250 ms, its whole lifetime: it is drawn once more and
    // then leaves.
    UpdateFlyObjectList(list_);
    EXPECT_EQ(hge_.quads.size(), 2u);
    EXPECT_TRUE(list_.IsEmpty());
}

TEST_F(FlyObjectTest, AFlyingTextRendersItsControlByTheEffect) {
    auto text = std::make_shared<RecordingText>();
    text->SetColor(255, 1, 2, 3);
    list_.Add(CreateFlyText(text, StartedFx("rise")));
    UpdateFlyObjectList(list_);
    ASSERT_EQ(text->draws.size(), 1u);
    EXPECT_FLOAT_EQ(text->draws[0].x, 40);
    EXPECT_FLOAT_EQ(text->draws[0].y, 30);
    EXPECT_FLOAT_EQ(text->scales[0], 2);
    // The effect's colour replaces the one set above; multiplying the two would have left red at
    // 1.
    EXPECT_EQ(text->colors[0], TColor(100, 255, 255, 0));

    // Rendered, not drawn directly: a hidden text stays hidden.
    text->SetVisible(false, 0);
    UpdateFlyObjectList(list_);
    EXPECT_EQ(text->draws.size(), 1u);
    EXPECT_TRUE(list_.IsEmpty());
}

TEST_F(FlyObjectTest, DestroyDeletesEveryPendingObjectOnce) {
    list_.Add(Fly(log_, "a", 5));
    list_.Add(Fly(log_, "b", 5));
    DestroyFlyObjectList(list_);
    EXPECT_EQ(log_, (Log{"a gone", "b gone"}));
    EXPECT_TRUE(list_.IsEmpty());
    DestroyFlyObjectList(list_);
    UpdateFlyObjectList(list_);
    EXPECT_EQ(log_.size(), 2u);
}

TEST_F(FlyObjectTest, AnObjectMayDestroyItsOwnListWhileItRuns) {
    list_.Add(Fly(log_, "a", 5));
    list_.Add(Fly(log_, "destroyer", 5, [&] {
        // Deleting here would free the object whose callback is still executing. "destroyed" is
        // logged before "a gone", which shows that the deletions wait until the update has
        // finished.
        DestroyFlyObjectList(list_);
        // Joins the list after the destroy request, so it isn't among the objects to be deleted
        // and runs at the next update.
        list_.Add(Fly(log_, "added after", 1));
        log_.push_back("destroyed");
    }));
    list_.Add(Fly(log_, "c", 5));
    UpdateFlyObjectList(list_);
    EXPECT_EQ(log_, (Log{"a", "destroyer", "destroyed", "a gone", "destroyer gone", "c gone"}))
        << "c never runs; all go when the run ends";
    ASSERT_EQ(list_.Size(), 1u);
    log_.clear();
    UpdateFlyObjectList(list_);
    EXPECT_EQ(log_, (Log{"added after", "added after gone"}));
}

TEST_F(FlyObjectTest, AnObjectAddedWhileTheListRunsStartsAtTheNextCall) {
    list_.Add(Fly(log_, "spawner", 1, [&] { list_.Add(Fly(log_, "spawned", 1)); }));
    UpdateFlyObjectList(list_);
    EXPECT_EQ(log_, (Log{"spawner", "spawner gone"}));
    ASSERT_EQ(list_.Size(), 1u);
    log_.clear();
    UpdateFlyObjectList(list_);
    EXPECT_EQ(log_, (Log{"spawned", "spawned gone"}));
}

TEST_F(FlyObjectTest, AFinishedObjectMayLeaveAnHeirInTheList) {
    struct Parent : ScriptedFly {
        Parent(Log& log, TFlyObjectList& list) : ScriptedFly(log, "parent", 1), log_(log), list_(list) {}
        ~Parent() override {
            // Adding twenty objects from a destructor lets the list grow in the middle of a
            // removal, which would break an update that relied on storage staying in place.
            for (int i = 0; i < 20; ++i) list_.Add(std::make_unique<ScriptedFly>(log_, "heir", 1));
        }
        // A reference of its own, since the one in ScriptedFly is private.
        Log& log_;
        TFlyObjectList& list_;
    };
    list_.Add(std::make_unique<Parent>(log_, list_));
    list_.Add(Fly(log_, "after", 1));
    UpdateFlyObjectList(list_);
    EXPECT_EQ(list_.Size(), 20u) << "the heirs stay, the finished ones are gone";
    EXPECT_EQ(log_.back(), "after gone");
}

}  // namespace
