/*
 * Checks how points turn into a held spell, how that spell is armed, fired and worked off, and how
 * its state survives a save. The manager is driven through static calls, so the fixture
 * initialises it anew with every field it builds and releases it at the end. Points pick a kind,
 * reaching that kind's cost grants or upgrades the bonus, Arm and Apply fire it at a cell, and
 * Update runs it until nothing is held. Results are read back through the getters, the recorded
 * sound starts and the host's counters.
 */
#include "play/collected_bonus_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "engine/sound.h"
#include "engine/timing.h"
#include "play/collected_bonus.h"
#include "platform/recording_sound.h"
#include "tests/play/play_fixture.h"
#include "tests/play/visitor_fixture.h"

namespace {

using namespace playtest;
using visitortest::MemoryReader;
using visitortest::MemoryWriter;

// The hover effects each draw their own scale, so a test can tell them apart.
const char* kManagerEngineData = R"(
FX.area_hint = { hscale = { type = 1, param = 0, data = { 0, 0.5, 2.0 } } }
-- A grant's show is over after one frame.
FX.cb_icon_appear = { stopflags = 1, lifetime = 10 }
for level = 0, 2 do FX["cb_effect_" .. level] = { stopflags = 1, lifetime = 10 } end
local function cell(x) return { "atlas", x, 0, 40, 40, 1, "", 0, 0, 0, "", -1001, -1001 } end
for _, key in ipairs({ "shuffle", "total_destroyer", "sorter", "color_destroyer", "stone_destroyer", "recolor" }) do
  SPRITES["collected_bonus_" .. key] = cell(0)
end
for _, n in ipairs({ "collected_bonus_light_1", "collected_bonus_light_2", "collected_bonus_appear_effect" }) do
  SPRITES[n] = cell(0)
end
for _, n in ipairs({ "colbonus_add", "colbonus_use", "colbonus_destroyer_color", "colbonus_changer" }) do
  sounds.SOUNDS[n] = { n .. ".wav", 0, false, 100 }
end
)";

// The radius lists are indexed by bonus level, 0 to 2: recolor reaches 1 cell at level 0 and 3 at
// level 2. A time_to_work of 100 ends well within the 20 frames of 50 that RunUntilDone plays.
const char* kManagerGameData = R"(
collected_bonus = {
  shuffle = { radius = { 0, 1, 2 } },
  total_destroyer = { radius = { 1, 2, 3 }, time_to_work = 100 },
  sorter = { radius = { 1, 2, 3 } },
  color_destroyer = { radius = { 0, 1, 2 }, time_to_work = 100 },
  stone_destroyer = { radius = { 1, 2, 3 }, time_to_work = 100 },
  recolor = { radius = { 1, 2, 3 }, time_to_work = 100 },
}
)";

class CollectedBonusManagerTest : public PlayTest {
protected:
    // The Lua tables come first so that sprites, effects and sounds are defined before SND_LoadAll
    // and LoadResources run. The field comes last because building it also initialises the
    // manager.
    void SetUp() override {
        PlayTest::SetUp();
        ASSERT_EQ(luaL_dostring(INI_GetState(), kManagerEngineData), 0) << lua_tostring(INI_GetState(), -1);
        ASSERT_TRUE(RunGameLua(kManagerGameData));
        snd = std::make_unique<RecordingSound>();
        // The factory hands out a bare pointer while snd stays the owner, so the recorder has to
        // live until SND_Destroy has run.
        SetSoundFactory([this] { return snd.get(); });
        ASSERT_EQ(SND_Init(), 1);
        SND_LoadAll(SND_SAMPLE);
        CollectedBonusManager::LoadResources();
        Field(3, 3, "");
    }
    void TearDown() override {
        // The manager lets go of its bonus while field and sound still stand. The factory captures
        // this fixture, so it is cleared before the fixture dies.
        CollectedBonusManager::Release();
        GameField::FlushEvents();
        SND_Destroy();
        SetSoundFactory(nullptr);
        PlayTest::TearDown();
    }

    // A w x h field of colour-1 elements whose level grants the spells of `bonuses` (Lua list).
    void Field(int w, int h, const std::string& bonuses) {
        // Tests build a new field on top of the one from SetUp, hence the Clear. Init has to
        // follow InitLevel, because it is given the global level table that belongs to the new
        // level.
        GameField::Clear();
        ASSERT_TRUE(InitLevel(LevelText(w, h, "accumulated_bonuses = { " + bonuses + " }")));
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) Put(x, y, Basic(1));
        CollectedBonusManager::Init(g_gameLua.GetGlobal("level"));
    }
    // Only `kind` can be chosen; it costs `cost` points.
    void OnlyKind(int kind, int cost, int w = 3, int h = 3) {
        // With one entry the size of the weight doesn't matter, as long as it is above zero.
        Field(w, h, "{ type = " + std::to_string(kind) + ", weight = 5, upgrade_cost = " + std::to_string(cost) + " }");
    }
    int Played(const std::string& sound) const {
        int n = 0;
        // rfind with position 0 matches at the start of the event or not at all, so this counts
        // starts of exactly this sound file.
        for (const auto& e : snd->events) n += e.rfind("start " + sound + ".wav", 0) == 0;
        return n;
    }
    static bool RunUntilDone() {
        // 20 frames of 50 cover 1000, ten times the time_to_work in the game data. The cap turns a
        // bonus that never ends into a false result instead of a hang.
        g_frameDelta = 50;
        for (int frame = 0; frame < 20; ++frame) {
            CollectedBonusManager::Update();
            if (!CollectedBonusManager::IsWorking()) return true;
        }
        return false;
    }
    static CollectedBonusSave SaveAndRead() {
        MemoryWriter out;
        CollectedBonusManager::Save(out);
        MemoryReader in(out.bytes);
        CollectedBonusSave save;
        EXPECT_TRUE(CollectedBonusManager::Read(in, save));
        return save;
    }

    std::unique_ptr<RecordingSound> snd;
};

TEST_F(CollectedBonusManagerTest, PointsChooseTheKindAndItsCostGrantsIt) {
    Field(3, 3, "{ type = 0, weight = 0, upgrade_cost = 3 }, { type = 1, weight = 5, upgrade_cost = 10 }");
    // The zero-weight kind costs 3, so 4 points would already have paid for it. That nothing is
    // held yet shows that the cost of 10 counts.
    CollectedBonusManager::AddPoints(4);
    EXPECT_EQ(CollectedBonusManager::GetKind(), kSpellTotalDestroyer);
    EXPECT_EQ(CollectedBonusManager::GetPoints(), 4);
    EXPECT_EQ(CollectedBonusManager::GetHeld(), nullptr);

    // 4 + 6 meets the cost of 10 exactly: the grant comes at equality, and the points start again
    // from 0.
    CollectedBonusManager::AddPoints(6);
    const TCollectedBonus* held = CollectedBonusManager::GetHeld();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(typeid(*held), typeid(TCollectedBonusTotalDestroyer));
    EXPECT_EQ(CollectedBonusManager::GetHeldLevel(), 0);
    EXPECT_EQ(CollectedBonusManager::GetPoints(), 0);
    EXPECT_EQ(Played("colbonus_add"), 1);
    EXPECT_EQ(host.ParticlesNamed("colbonus_add"), 1);
}

TEST_F(CollectedBonusManagerTest, GrantsRaiseTheHeldBonusToLevelTwoAndNoFurther) {
    OnlyKind(kSpellSorter, 2);
    // The first grant gives level 0, the next two raise it by one, and from the fourth on it stays
    // at 2.
    const int levels[] = {0, 1, 2, 2, 2};
    for (int i = 0; i < 5; ++i) {
        CollectedBonusManager::AddPoints(2);
        EXPECT_EQ(CollectedBonusManager::GetHeldLevel(), levels[i]) << "grant " << i + 1;
    }
    EXPECT_EQ(Played("colbonus_add"), 5) << "every grant sounds, even past level 2";
}

TEST_F(CollectedBonusManagerTest, LevelDataSkipsWrongKindsAndAllZeroWeightsGrantNothing) {
    // Kind 9 is dropped with a log line, which leaves a list whose weights sum to 0. Neither
    // points nor a direct Grant can then pick a kind.
    Field(3, 3, "{ type = 9, weight = 5, upgrade_cost = 1 }, { type = 2, weight = 0, upgrade_cost = 1 }");
    EXPECT_TRUE(Logged("wrong bonus_type 9"));
    CollectedBonusManager::AddPoints(50);
    CollectedBonusManager::Grant(1);
    EXPECT_EQ(CollectedBonusManager::GetHeld(), nullptr);
    EXPECT_EQ(CollectedBonusManager::GetKind(), kNoCollectedBonus);
}

TEST_F(CollectedBonusManagerTest, ArmingNeedsAHeldBonus) {
    OnlyKind(kSpellColorDestroyer, 5);
    // Nothing is held yet, so arming changes no state and plays no sound.
    CollectedBonusManager::Arm();
    EXPECT_FALSE(CollectedBonusManager::IsArmed());
    EXPECT_EQ(Played("colbonus_use"), 0);
    CollectedBonusManager::AddPoints(5);
    CollectedBonusManager::Arm();
    EXPECT_TRUE(CollectedBonusManager::IsArmed());
    EXPECT_EQ(Played("colbonus_use"), 1);
    CollectedBonusManager::Disarm();
    EXPECT_FALSE(CollectedBonusManager::IsArmed());
    EXPECT_TRUE(CollectedBonusManager::IsHeldIdle());
}

TEST_F(CollectedBonusManagerTest, AFiredBonusWorksWithoutPointsThenTheSameSoleKindComesAgain) {
    OnlyKind(kSpellColorDestroyer, 5);
    CollectedBonusManager::AddPoints(5);
    CollectedBonusManager::Arm();

    // An empty cell can't take a colour destroyer: it stays armed, and nothing is used.
    GameField::CellAt(0, 0).TakeElement();
    CollectedBonusManager::Apply(0, 0);
    EXPECT_TRUE(CollectedBonusManager::IsArmed());
    EXPECT_FALSE(CollectedBonusManager::IsWorking());
    EXPECT_EQ(host.spellsUsed, 0);

    // The centre still has its colour-1 element, so this shot is accepted. From here the bonus
    // counts as working, neither armed nor idle, and GetHeldLevel answers -1.
    CollectedBonusManager::Apply(1, 1);
    EXPECT_TRUE(CollectedBonusManager::IsWorking());
    EXPECT_FALSE(CollectedBonusManager::IsArmed());
    EXPECT_FALSE(CollectedBonusManager::IsHeldIdle());
    EXPECT_EQ(CollectedBonusManager::GetHeldLevel(), -1);
    EXPECT_EQ(host.spellsUsed, 1);
    CollectedBonusManager::AddPoints(4);
    EXPECT_EQ(CollectedBonusManager::GetPoints(), 0) << "no points while it works";

    ASSERT_TRUE(RunUntilDone());
    EXPECT_EQ(CollectedBonusManager::GetHeld(), nullptr);
    EXPECT_EQ(CollectedBonusManager::GetKind(), kNoCollectedBonus);
    // The end of the work also cleared the kind, so the first new point triggers a fresh pick.
    // With a single kind in the level a repeat can't be avoided and must be accepted.
    CollectedBonusManager::AddPoints(1);
    EXPECT_EQ(CollectedBonusManager::GetKind(), kSpellColorDestroyer) << "the tenth pick stands";
}

TEST_F(CollectedBonusManagerTest, HighlightWobblesTheAreaEvenFromOffTheField) {
    OnlyKind(kSpellColorChanger, 1);
    CollectedBonusManager::AddPoints(1);
    CollectedBonusManager::Update();  // the hover effects draw their values
    CollectedBonusManager::Arm();
    // One cell right of the field: the last column in the target's row and the rows beside it.
    CollectedBonusManager::Highlight(3, 1);
    // Radius 1 round x = 3 spans columns 2 to 4, and of these just column 2 exists. A horizontal
    // scale of 1 means the cell is left alone.
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            const TCell& cell = GameField::CellAt(x, y);
            EXPECT_EQ(cell.GetHScale() != 1.0f, x == 2) << x << "," << y;
        }
    CollectedBonusManager::Apply(3, 1);
    EXPECT_TRUE(CollectedBonusManager::IsArmed()) << "a click off the field does nothing";
    EXPECT_FALSE(CollectedBonusManager::IsWorking());
}

TEST_F(CollectedBonusManagerTest, HoverTransformTakesEffectNumberXPlusYTimesWidthModFour) {
    // A width of 10 leaves 2 when divided by 4, so the row shifts the effect number: (1, 1) gives
    // 11 mod 4 = 3. The Update below is needed first, so that the effects have drawn their scales.
    OnlyKind(kSpellShuffle, 1, 10, 3);
    CollectedBonusManager::Update();
    auto scale = [](int x, int y) { return CollectedBonusManager::HoverTransform(x, y).hscale; };
    // (3, 2) on a width of 10: 23 mod 4 = 3, the effect of (3, 0) and (1, 1) too.
    EXPECT_EQ(scale(3, 2), scale(3, 0));
    EXPECT_EQ(scale(3, 2), scale(1, 1));
    for (int other = 0; other < 3; ++other) EXPECT_NE(scale(3, 2), scale(other, 0)) << other;
}

TEST_F(CollectedBonusManagerTest, SavingWithNothingHeldRestoresNothing) {
    OnlyKind(kSpellSorter, 10);
    CollectedBonusManager::AddPoints(3);
    // 3 of 10 points grant nothing, so the level field carries the "none" value while the kind
    // being charged is still stored.
    CollectedBonusSave save = SaveAndRead();
    EXPECT_EQ(save.total, 3);
    EXPECT_EQ(save.kind, kSpellSorter);
    EXPECT_EQ(save.previousKind, kSpellSorter);
    EXPECT_EQ(save.level, kNoCollectedBonus);

    // Init runs again before Restore, so the restored values meet a newly set up manager.
    OnlyKind(kSpellSorter, 10);
    CollectedBonusManager::Restore(save);
    EXPECT_EQ(CollectedBonusManager::GetHeld(), nullptr);
    EXPECT_EQ(CollectedBonusManager::GetPoints(), 3);
    EXPECT_EQ(Played("colbonus_add"), 0);
}

TEST_F(CollectedBonusManagerTest, ABonusSavedAtWorkComesBackIdleAtItsLevel) {
    OnlyKind(kSpellColorDestroyer, 1);
    // Three grants at cost 1 bring the bonus to level 2 before it is fired.
    for (int i = 0; i < 3; ++i) CollectedBonusManager::AddPoints(1);
    CollectedBonusManager::Arm();
    CollectedBonusManager::Apply(1, 1);
    ASSERT_TRUE(CollectedBonusManager::IsWorking());
    CollectedBonusSave save = SaveAndRead();
    EXPECT_EQ(save.kind, kSpellColorDestroyer);
    // GetHeldLevel gives -1 for a working bonus, but the save must carry its real level, or it
    // would come back weaker.
    EXPECT_EQ(save.level, 2);

    OnlyKind(kSpellColorDestroyer, 1);
    CollectedBonusManager::Restore(save);
    EXPECT_TRUE(CollectedBonusManager::IsHeldIdle());
    EXPECT_FALSE(CollectedBonusManager::IsArmed());
    EXPECT_EQ(CollectedBonusManager::GetHeldLevel(), 2);
    EXPECT_EQ(typeid(*CollectedBonusManager::GetHeld()), typeid(TCollectedBonusColorDestroyer));
}

TEST_F(CollectedBonusManagerTest, TheKindsTipIsDueOnceItsBonusIsHeldIdle) {
    OnlyKind(kSpellStoneDestroyer, 1);
    EXPECT_EQ(CollectedBonusManager::GetDueTip(), -1);
    CollectedBonusManager::AddPoints(1);
    EXPECT_EQ(CollectedBonusManager::GetDueTip(), -1) << "not while the grant shows";
    // One Render is enough to finish the show, because its effects live for just 10. The tip
    // number is then 24 plus the kind, and -1 stands for no tip.
    CollectedBonusManager::Render();
    EXPECT_EQ(CollectedBonusManager::GetDueTip(), 24 + kSpellStoneDestroyer);
}

}  // namespace
