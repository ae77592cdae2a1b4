/*
 * Draws sprite objects against a recording graphics layer, with engine data held in a script
 * string, and reads the result back from the recorded quads. The fixture opens the data and the
 * video layer before each test and closes them afterwards. The tests make objects by name, draw
 * them, and compare corner, edge length, colour and texture coordinate with values worked out from
 * the data rows. They also follow the count of holders for an engine sprite, since several objects
 * may stand on one id, and the log, which tells whether the engine still knows that id.
 */
#include "shell/sprite_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/fx.h"
#include "engine/log.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "platform/recording_hge.h"
#include "tests/support/engine_data.h"

namespace {

// Lines pile up here until a test clears them, so a check for silence has to clear the list first.
std::vector<std::string> g_lines;
void Capture(const char* line) { g_lines.emplace_back(line); }

// All sprites are 8x8 with the hot spot at the top left, so a quad's first corner is where the
// sprite was drawn whatever its angle.
constexpr const char* kData = R"(
TEXTURES = { atlas = "atlas.png" }
SPRITES = {
  -- texture, x, y, w, h, frames, counter, blend, draw x, draw y, line, hot x, hot y
  rock      = { "atlas", 0, 0, 8, 8, 1, "", 0, 30, 40, "", 0, 0 },
  still     = { "atlas", 0, 0, 8, 8, 1, "no_anim", 0, 30, 40, "", 0, 0 },
  walker    = { "atlas", 0, 0, 8, 8, 4, 10, 0, 0, 0, "", 0, 0 },
  walker_fx = { "atlas", 0, 0, 8, 8, 4, 10, 0, 0, 0, "drift", 0, 0 },
  floater   = { "atlas", 0, 0, 8, 8, 1, "no_anim", 0, 30, 40, "drift", 0, 0 },
  glider    = { "atlas", 0, 0, 8, 8, 1, "", 0, 30, 40, "drift", 0, 0 },
  particle_lock = { "atlas", 0, 0, 8, 8, 1, "", 0, 0, 0, "", 0, 0 },
  element_3     = { "atlas", 0, 0, 8, 8, 1, "", 0, 0, 0, "", 0, 0 },
  bonus_box_12  = { "atlas", 0, 0, 8, 8, 1, "", 0, 0, 0, "", 0, 0 },
  bonus_lock_7  = { "atlas", 0, 0, 8, 8, 1, "", 0, 0, 0, "", 0, 0 },
}
for k = 1, 5 do SPRITES["particle_box_2_" .. k] = { "atlas", 0, 0, 8, 8, 1, "", 0, 0, 0, "", 0, 0 } end
for k = 1, 4 do SPRITES["particle_rock_" .. k] = { "atlas", 0, 0, 8, 8, 1, "", 0, 0, 0, "", 0, 0 } end
FX = {
  no_fx = {},
  -- Over after 100 ms; red rises from 0 to 200 meanwhile.
  drift = { stopflags = 1, lifetime = 100, pos = {3, 4, 0, 0},
            hscale = {type = 1, param = 0, data = {0, 2, 2}},
            angle = {type = 1, param = 0, data = {0, 10, 10}},
            color_r = {type = 1, param = 0, data = {0, 0, 0, 100, 200, 200}} },
}
for k = 1, 4 do FX["explosion_" .. k] = { pos = {k, 0, 0, 0} } end
for k = 1, 6 do FX["bomb_" .. k] = { pos = {k, 0, 0, 0} } end
)";

// Each reading of the effect clock gives 62.5 ms. The drift effect's red climbs 200 in 100 ms, so
// the first draw gives 200 * 62.5 / 100 = 125 (0x7D), and the second, at 125 ms, is past the end
// and stays at 200 (0xC8).
constexpr float kStepSeconds = 0.0625f;
// Colours are packed with alpha in the top byte, then red, green and blue.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kOpaqueRed = 0xFFFF0000;

// Turning a quad leaves its edge lengths alone, so scale can be measured whatever the angle:
// corners 0 to 1 give the width, 0 to 3 the height.
float EdgeLength(const hgeVertex& a, const hgeVertex& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The state set here is global, so what SetUp installs TearDown has to take out again. A failed
// ASSERT in SetUp skips the test body but not TearDown.
class SpriteObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        K_ResetConfig();
        g_hge = &hge;
        // Milliseconds per frame for the frame counters; effects run on the separate clock set in
        // the next line.
        g_frameDelta = 16;
        FX_SetDeltaSource([] { return kStepSeconds; });
        g_lines.clear();
        LOG_SetSink(Capture);
        ASSERT_TRUE(OpenEngineData(kData));
        ASSERT_EQ(VID_Init(), 1);
        // The holder counts live outside the fixture, so counts left over from an earlier test
        // must go before ids are handed out again.
        SpriteRefs_Clear();
    }
    void TearDown() override {
        // The video layer goes first, while the recorder and the data it was opened with are still
        // there; the recorder is a member and dies with the fixture, so g_hge must not keep
        // pointing at it.
        VID_Destroy();
        CloseEngineData();
        LOG_SetSink(nullptr);
        FX_SetDeltaSource(nullptr);
        g_frameDelta = 0;
        g_hge = nullptr;
        K_ResetConfig();
    }

    // The engine still holds the sprite.
    static bool Alive(int id) {
        // Asks for the width and takes a log line as the sign of an unknown id. Captured lines are
        // lost here, so read them before calling this.
        g_lines.clear();
        VID_GetW(id);
        return g_lines.empty();
    }
    // Draws once and expects exactly one quad. The reference points into the recorder's list, so
    // its values must be read before the next call clears that list.
    const hgeQuad& DrawnQuad(TSprite& sprite, float x, float y, float angle = 0, float hscale = 1, float vscale = 1) {
        hge.quads.clear();
        sprite.Draw(x, y, angle, hscale, vscale);
        EXPECT_EQ(hge.quads.size(), 1u);
        // Gives the failure path something that outlives the call to refer to; the test then goes
        // on with a zeroed quad instead of reading an empty list.
        static hgeQuad none;
        return hge.quads.empty() ? none : hge.quads.back();
    }

    RecordingHge hge;
};

TEST_F(SpriteObjectTest, TheKindComesFromTheSpritesEffectNames) {
    enum Kind { kPlain, kAnim, kFx };
    struct Case {
        const char* name;
        Kind kind;
    } cases[] = {
        {"rock", kPlain},       // no effects named
        {"still", kPlain},      // "no_anim", no line effect
        {"walker", kAnim},      // a frame counter
        {"walker_fx", kAnim},   // a counter wins over a line effect
        {"floater", kFx},       // "no_anim" and a line effect
        {"glider", kFx},        // no counter named and a line effect
    };
    for (const Case& c : cases) {
        std::unique_ptr<TSprite> sprite = CreateSpriteObject(c.name);
        // The static type is TSprite for every row, so only the dynamic type can tell which kind
        // was made.
        Kind kind = dynamic_cast<TAnimSprite*>(sprite.get()) ? kAnim
                    : dynamic_cast<TFxSprite*>(sprite.get()) ? kFx
                                                               : kPlain;
        EXPECT_EQ(kind, c.kind) << c.name;
        // One object is held at this point; a count of 2 would mean that a temporary used to
        // choose the kind had never let go of the engine sprite.
        EXPECT_EQ(SpriteRefs_Count(sprite->GetHandle()), 1) << c.name << ": the probe's reference is gone";
        EXPECT_FLOAT_EQ(sprite->GetWidth(), 8) << c.name;
    }
}

TEST_F(SpriteObjectTest, ObjectsOnOneNameShareTheEngineSpriteUntilTheLastGoes) {
    std::unique_ptr<TSprite> first = CreateSpriteObject("rock");
    std::unique_ptr<TSprite> second = CreateSpriteObject("rock");
    int id = first->GetHandle();
    EXPECT_EQ(second->GetHandle(), id);
    EXPECT_EQ(SpriteRefs_Count(id), 2);

    // The hot spot belongs to the engine sprite and not to the object, so setting it through one
    // holder shows through the other.
    first->SetHotSpot(2, 3);
    EXPECT_FLOAT_EQ(second->GetHotSpot().x, 2) << "one engine sprite";
    EXPECT_FLOAT_EQ(second->GetHotSpot().y, 3);

    // Letting go one at a time takes the count through 2, 1 and 0: the engine sprite must survive
    // the first step and vanish with the second.
    first.reset();
    EXPECT_EQ(SpriteRefs_Count(id), 1);
    EXPECT_TRUE(Alive(id));
    second.reset();
    EXPECT_EQ(SpriteRefs_Count(id), 0);
    EXPECT_FALSE(Alive(id));
}

TEST_F(SpriteObjectTest, ClonesOfEveryKindShareTheSlotAndDeleteItThroughTheBase) {
    for (const char* name : {"walker", "floater"}) {
        std::unique_ptr<TSprite> original = CreateSpriteObject(name);
        // Drawing first puts the original's counter or effect in motion, so the clone is taken
        // from an object in use and not from a fresh one.
        original->Draw(0, 0, 0, 1, 1);
        std::unique_ptr<TSprite> clone = original->Clone();
        // Both operands are dereferenced, so typeid compares the dynamic types; a clone cut down
        // to the base class would fail here.
        EXPECT_EQ(typeid(*clone), typeid(*original)) << name;
        int id = original->GetHandle();
        EXPECT_EQ(clone->GetHandle(), id);
        EXPECT_EQ(SpriteRefs_Count(id), 2) << name;
        original.reset();
        EXPECT_TRUE(Alive(id)) << name;
        // The last holder is deleted through a TSprite pointer, so the release of the count
        // depends on a virtual destructor.
        clone.reset();
        EXPECT_FALSE(Alive(id)) << name;
    }
    // The clone carries the counter on from where it was.
    TAnimSprite walker("walker");
    // 16 ms over 10 ms frames is one whole frame, which puts the counter at 1; a clone that
    // started over would answer 0.
    walker.Update(16);
    std::unique_ptr<TSprite> clone = walker.Clone();
    EXPECT_EQ(dynamic_cast<TAnimSprite&>(*clone).GetCounter(), 1);
}

TEST_F(SpriteObjectTest, CopiesAndAssignmentsMoveTheCounts) {
    TSprite rock("rock");
    TSprite still("still");
    // Assigning through a reference reaches the same object. An assignment that released before it
    // took would drop the count from 1 to 0 and lose the sprite it is about to keep.
    TSprite& alias = rock;
    rock = alias;
    EXPECT_EQ(SpriteRefs_Count(rock.GetHandle()), 1) << "self-assignment changes nothing";
    EXPECT_TRUE(Alive(rock.GetHandle()));

    // Kept in a variable because the later assignment changes rock's handle, and the old id still
    // has to be asked about.
    int rockId = rock.GetHandle();
    {
        TSprite copy(still);
        EXPECT_EQ(SpriteRefs_Count(still.GetHandle()), 2);
    }
    EXPECT_EQ(SpriteRefs_Count(still.GetHandle()), 1);

    rock = still;
    EXPECT_FALSE(Alive(rockId)) << "its last holder took another sprite";
    EXPECT_EQ(rock.GetHandle(), still.GetHandle());
    EXPECT_EQ(SpriteRefs_Count(still.GetHandle()), 2);
}

TEST_F(SpriteObjectTest, APlainSpriteDrawsFrameZeroAtItsOwnPositionOrTheOneGiven) {
    TSprite rock("rock");
    // The coordinate -10000 means "not given", so the draw position from the data row, 30 and 40,
    // is used.
    const hgeQuad& own = DrawnQuad(rock, -10000, -10000);
    EXPECT_FLOAT_EQ(own.v[0].x, 30);
    EXPECT_FLOAT_EQ(own.v[0].y, 40);
    // Horizontal scale 2 with vertical scale 0 must make the 8 pixel height 16, not flatten it.
    const hgeQuad& given = DrawnQuad(rock, 100, 50, 0, 2, 0);
    EXPECT_FLOAT_EQ(given.v[0].x, 100);
    EXPECT_FLOAT_EQ(given.v[0].y, 50);
    EXPECT_FLOAT_EQ(EdgeLength(given.v[0], given.v[3]), 16) << "vertical scale 0 follows the horizontal";
    EXPECT_EQ(given.v[0].col, kWhite);

    // An object built without a name or size holds no engine sprite; drawing it must be a silent
    // no-op.
    TSprite nothing;
    hge.quads.clear();
    g_lines.clear();
    nothing.Draw(0, 0, 0, 1, 1);
    EXPECT_TRUE(hge.quads.empty());
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(SpriteObjectTest, AnAnimatedSpriteStepsItsFramesOnEachDrawByItsTimeSource) {
    // Frames are 8 pixels apart in the texture; 16 ms per draw of 10 ms frames.
    TAnimSprite walker("walker");
    // The counter steps before the quad is drawn. The first 16 ms give frame 1 with 6 ms left
    // over; the second make 22 ms, two more frames, hence frame 3 at x = 24 of a 64 pixel wide
    // texture.
    EXPECT_FLOAT_EQ(DrawnQuad(walker, 0, 0).v[0].tx, 8 / 64.0f);
    EXPECT_FLOAT_EQ(DrawnQuad(walker, 0, 0).v[0].tx, 24 / 64.0f);

    TTimeSource half(0.5f);
    TAnimSprite slow("walker", &half);
    // At half speed a draw is worth 8 ms: not yet a frame after the first, 16 ms and so frame 1
    // after the second.
    EXPECT_FLOAT_EQ(DrawnQuad(slow, 0, 0).v[0].tx, 0);
    EXPECT_FLOAT_EQ(DrawnQuad(slow, 0, 0).v[0].tx, 8 / 64.0f);
}

TEST_F(SpriteObjectTest, AnEffectSpriteIsMovedTurnedScaledAndTintedByItsEffectThenWhiteAgain) {
    TFxSprite floater("floater", false);
    // The effect adds its offset, (30 + 3, 40 + 4), and its angle, 20 + 10 = 30 degrees, and
    // multiplies the scale: 1.5 * 2 = 3, so 8 pixels become 24.
    const hgeQuad& own = DrawnQuad(floater, -10000, -10000, 20, 1.5f, 3);
    EXPECT_FLOAT_EQ(own.v[0].x, 33);
    EXPECT_FLOAT_EQ(own.v[0].y, 44);
    EXPECT_NEAR(std::atan2(own.v[1].y - own.v[0].y, own.v[1].x - own.v[0].x) * 180 / M_PI, 30, 1e-3);
    EXPECT_NEAR(EdgeLength(own.v[0], own.v[1]), 24, 1e-3);
    EXPECT_NEAR(EdgeLength(own.v[0], own.v[3]), 24, 1e-3) << "the horizontal scale both ways";
    EXPECT_EQ(own.v[0].col, 0xFF7DFFFFu) << "red 125 after 62.5 ms";

    // This object stands on the same engine sprite as floater, so a tint the effect draw left
    // behind would colour it too.
    TSprite plain("floater");
    EXPECT_EQ(DrawnQuad(plain, 0, 0).v[0].col, kWhite);

    const hgeQuad& given = DrawnQuad(floater, 100, 50);
    EXPECT_FLOAT_EQ(given.v[0].x, 103);
    EXPECT_FLOAT_EQ(given.v[0].y, 54);
}

TEST_F(SpriteObjectTest, AnEndedEffectHoldsItsLastStateUnlessTheSpriteRestartsIt) {
    struct Case {
        bool restart;
        std::uint32_t third;
    } cases[] = {{false, 0xFFC8FFFF}, {true, 0xFF7DFFFF}};
    for (const Case& c : cases) {
        TFxSprite floater("floater", c.restart);
        EXPECT_EQ(DrawnQuad(floater, 0, 0).v[0].col, 0xFF7DFFFFu);
        EXPECT_EQ(DrawnQuad(floater, 0, 0).v[0].col, 0xFFC8FFFFu);
        // Asked after the second draw in both cases, so the effect reads as over even for a sprite
        // that restarts it; the restart comes with the next draw.
        EXPECT_TRUE(floater.IsOver());
        EXPECT_EQ(DrawnQuad(floater, 0, 0).v[0].col, c.third) << c.restart;
    }
}

TEST_F(SpriteObjectTest, AMissingSpriteShowsARedSquareInsteadOfFailing) {
    std::unique_ptr<TSprite> missing = CreateSpriteObject("no_such_sprite");
    ASSERT_NE(missing, nullptr);
    EXPECT_FLOAT_EQ(missing->GetWidth(), 25);
    EXPECT_FLOAT_EQ(missing->GetHeight(), 25);
    // Drawn at 10, the 25 pixel square has its far corner at 35.
    const hgeQuad& q = DrawnQuad(*missing, 10, 10);
    for (const hgeVertex& v : q.v) EXPECT_EQ(v.col, kOpaqueRed);
    EXPECT_FLOAT_EQ(q.v[2].x, 35);

    // The constructor throws where the factory puts a placeholder, and the name it reports is cut
    // to 254 characters.
    std::string longName(300, 'n');
    try {
        TSprite sprite(longName);
        ADD_FAILURE() << "no error";
    } catch (const ORB_SpriteCreationError& e) {
        EXPECT_EQ(std::string(e.what()), longName.substr(0, 254));
    }
}

TEST_F(SpriteObjectTest, WithTheSpriteTableFullThePlaceholderIsLoggedAndDrawsNothing) {
    // Uses up the sprite slots: a negative id ends the loop, and from then on the placeholder has
    // no room either.
    while (VID_CreateSprite(1, 1, 255, 255, 255, 255, -1000, -1000, -1000, -1000, -1000, -1000, -1000, -1000, -1000,
                            -1000, -1000, -1000) >= 0) {
    }
    try {
        // Made from a size and a colour, the sprite has no name to put into the error.
        TSprite square(25, 25, 255, 255, 255, 255);
        ADD_FAILURE() << "no error";
    } catch (const ORB_SpriteCreationError& e) {
        EXPECT_STREQ(e.what(), "unnamed sprite");
    }
    g_lines.clear();
    std::unique_ptr<TSprite> missing = CreateSpriteObject("no_such_sprite");
    ASSERT_NE(missing, nullptr);
    int logged = 0;
    for (const auto& line : g_lines)
        logged += line.find("SPRITE.CreateSpriteObject: no room for the placeholder of \"no_such_sprite\"") !=
                  std::string::npos;
    EXPECT_EQ(logged, 1);
    hge.quads.clear();
    missing->Draw(0, 0, 0, 1, 1);
    EXPECT_TRUE(hge.quads.empty());
}

TEST_F(SpriteObjectTest, NumberedNamesAreBuiltInDecimalAndRandomOnesStayInRange) {
    // The unary plus turns each lambda into a plain function pointer, which gives the list one
    // element type. A wrongly built name would bring the 25 pixel placeholder, so a width of 8
    // proves the name was found.
    for (auto make : {+[] { return MakeParticleLockSprite(); }, +[] { return MakeElementSprite(3); },
                      +[] { return MakeBonusBoxSprite(12); }, +[] { return MakeBonusLockSprite(7); }})
        EXPECT_FLOAT_EQ(make()->GetWidth(), 8) << "a real sprite, not the placeholder";
    EXPECT_EQ(ElementDeleteName(12), "element_delete_12");
    EXPECT_EQ(ElementTrainName(0), "element_train_0");

    // A fixed seed makes the run repeatable with a given C library.
    std::srand(5);
    struct Case {
        std::unique_ptr<TSprite> (*make)();
        size_t variants;
    } sprites[] = {{[] { return MakeParticleBoxSprite(2); }, 5}, {[] { return MakeParticleRockSprite(); }, 4}};
    for (const Case& c : sprites) {
        std::set<int> handles;
        std::vector<std::unique_ptr<TSprite>> held;  // keeps each slot from being reused
        for (int i = 0; i < 60; ++i) {
            held.push_back(c.make());
            EXPECT_FLOAT_EQ(held.back()->GetWidth(), 8);
            handles.insert(held.back()->GetHandle());
        }
        // Five box names and four rock names are in the data. Sixty draws must reach each of them,
        // and a number outside the range would already have failed the width check.
        EXPECT_EQ(handles.size(), c.variants);
    }
    struct FxCase {
        std::unique_ptr<TFxEffect> (*make)();
        std::set<float> variants;
    } effects[] = {{MakeExplosionFx, {1, 2, 3, 4}}, {MakeBombFx, {1, 2, 3, 4, 5, 6}}};
    g_lines.clear();
    for (const FxCase& c : effects) {
        std::set<float> seen;
        // The data gives effect number k the x position k, so x tells which one was picked;
        // comparing whole sets catches a missing number as well as an extra one.
        for (int i = 0; i < 80; ++i) seen.insert(c.make()->GetPos().x);
        EXPECT_EQ(seen, c.variants);
    }
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(g_lines.empty()) << g_lines.front();
}

}  // namespace
