/*
 * Checks the weighted draw of elements and bonuses for the refill. An entry is an item with a list
 * of strategies, each a duration in ticks and a weight; ticks move an entry through its list, and
 * a pick follows the weights of the moment. The factories then turn the picked item into an
 * element or bonus. Respawners and factories are global, so the fixture clears the former around
 * each test and registers simple test creators in the latter. Later tests load entries from Lua
 * and refill a real field.
 */
#include "play/respawner.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "play/element_factory.h"
#include "tests/play/play_fixture.h"

namespace {

using namespace playtest;

constexpr int kStoneType = 2;
constexpr int kBasicType = 0;
// Has a null creator, so a pick of this type yields no element.
constexpr int kMissingType = 7;

// Plain test elements by type: the kind (a) is the colour; type 2 is a stone.
void RegisterTestCreators() {
    ElementFactory::Register(kBasicType, [](int a, int) { return Basic(a); });
    ElementFactory::Register(kStoneType, [](int, int) { return Stone(); });
    ElementFactory::Register(kMissingType, nullptr);
}

class RespawnerTest : public PlayTest {
protected:
    // The base set-up comes first because it prepares the log and the Lua state; the test creators
    // then take the place of those registered before. The fixed seed makes std::rand give the same
    // sequence in each test.
    void SetUp() override {
        PlayTest::SetUp();
        RegisterTestCreators();
        BonusFactory::Register(kBonusBomb, [](int radius) { return Bomb(radius); });
        BonusFactory::Register(9, nullptr);
        TElementRespawner::Clear();
        TBonusRespawner::Clear();
        std::srand(5);
    }
    // Undoes the set-up in reverse and registers the element creators again, since the factory
    // outlives this fixture and other tests would otherwise get test elements.
    void TearDown() override {
        TElementRespawner::Clear();
        TBonusRespawner::Clear();
        RegisterElementCreators();
        PlayTest::TearDown();
    }
    // The weight of entry 0 after each of `ticks` single ticks, starting with the weight before.
    static std::vector<int> WeightsOverTicks(int ticks) {
        // The list has one number more than there are ticks, because the weight before the first
        // tick is included.
        std::vector<int> weights{TElementRespawner::GetWeight(0)};
        for (int i = 0; i < ticks; ++i) {
            TElementRespawner::Tick(1);
            weights.push_back(TElementRespawner::GetWeight(0));
        }
        return weights;
    }
    // Null becomes -100, a value that none of these tests uses as a colour, so a missing element
    // shows as a plain mismatch.
    static int ColourOf(const std::unique_ptr<TElement>& e) { return e ? e->Colour() : -100; }
};

// --- Strategies ---

TEST_F(RespawnerTest, StrategiesCycleByRespawns) {
    // The numbers are minimum, maximum and weight, and the maximum itself is not reached: 3 and 4
    // give exactly 3 ticks. Weight 10 holds for three ticks, 0 for two, and after the last
    // strategy the first returns, a cycle of five.
    TElementRespawner::Add({kBasicType, 1, 0}, {{3, 4, 10}, {2, 3, 0}});
    EXPECT_EQ(WeightsOverTicks(11), (std::vector<int>{10, 10, 10, 0, 0, 10, 10, 10, 0, 0, 10, 10}));
}

TEST_F(RespawnerTest, AStrategyLastsItsMinimumWhenTheMaximumIsNotAbove) {
    for (int max : {5, 4}) {
        // Without this the second turn would add its entry at index 1, while the weight read is
        // that of entry 0.
        TElementRespawner::Clear();
        TElementRespawner::Add({kBasicType, 1, 0}, {{5, max, 7}, {1, 1, 0}});
        EXPECT_EQ(WeightsOverTicks(6), (std::vector<int>{7, 7, 7, 7, 7, 0, 7})) << max;
    }
}

TEST_F(RespawnerTest, ALargeTickMovesEachEntryByOneStrategyOnly) {
    TElementRespawner::Add({kBasicType, 1, 0}, {{2, 3, 1}, {2, 3, 2}, {2, 3, 3}});
    // The first strategy needs 2 ticks and the other 98 are dropped; they do not carry over into
    // the next one.
    TElementRespawner::Tick(100);
    EXPECT_EQ(TElementRespawner::GetWeight(0), 2);
    TElementRespawner::Tick(1);
    EXPECT_EQ(TElementRespawner::GetWeight(0), 2) << "the new strategy starts its own count";
    TElementRespawner::Tick(1);
    EXPECT_EQ(TElementRespawner::GetWeight(0), 3);
}

// With a total of zero there is nothing to draw by, so the first entry is the fixed answer. Thirty
// picks make a random choice between the two show itself.
TEST_F(RespawnerTest, AllWeightsZeroGiveTheFirstEntry) {
    TElementRespawner::Add({kBasicType, 1, 0}, {{5, 6, 0}});
    TElementRespawner::Add({kBasicType, 2, 0}, {{5, 6, 0}});
    for (int i = 0; i < 30; ++i) EXPECT_EQ(TElementRespawner::Pick(), (ElementItem{kBasicType, 1, 0}));
}

// Weights 1 and 3 should give about 2000 and 6000 of 8000 picks, a ratio of 3 with 0.3 allowed
// either way. Picking does not tick, so the weights hold throughout.
TEST_F(RespawnerTest, PicksFollowTheCurrentWeights) {
    TElementRespawner::Add({kBasicType, 1, 0}, {{1000, 1001, 1}});
    TElementRespawner::Add({kBasicType, 2, 0}, {{1000, 1001, 3}});
    TElementRespawner::Add({kBasicType, 3, 0}, {{1000, 1001, 0}});
    int counts[4] = {};
    for (int i = 0; i < 8000; ++i) counts[TElementRespawner::Pick()->a] += 1;
    EXPECT_EQ(counts[3], 0);
    EXPECT_NEAR(static_cast<double>(counts[2]) / counts[1], 3.0, 0.3);
}

// --- Respawn and the refill's draw ---

TEST_F(RespawnerTest, RespawnTicksByOneOnlyWhenAsked) {
    // The two entries mirror each other: colour 1 holds all the weight for two ticks, then colour
    // 2. If the draws without a tick counted as well, the third draw would already give 2.
    TElementRespawner::Add({kBasicType, 1, 0}, {{2, 3, 5}, {2, 3, 0}});
    TElementRespawner::Add({kBasicType, 2, 0}, {{2, 3, 0}, {2, 3, 5}});
    EXPECT_EQ(ColourOf(TElementRespawner::Respawn(false)), 1);
    EXPECT_EQ(ColourOf(TElementRespawner::Respawn(false)), 1);
    EXPECT_EQ(ColourOf(TElementRespawner::Respawn(true)), 1);
    EXPECT_EQ(ColourOf(TElementRespawner::Respawn(true)), 1) << "picked before its tick";
    EXPECT_EQ(ColourOf(TElementRespawner::Respawn(false)), 2);
}

TEST_F(RespawnerTest, ARefillOfSevenTicksOnceBySevenAfterTheDraws) {
    // Both entries change after exactly 7 ticks, the number of slots. Ticking by 7 before the
    // draws would make every colour 2, and one tick too few afterwards would leave the weights
    // unchanged.
    TElementRespawner::Add({kBasicType, 1, 0}, {{7, 8, 5}, {9, 10, 0}});
    TElementRespawner::Add({kBasicType, 2, 0}, {{7, 8, 0}, {9, 10, 5}});
    std::vector<std::unique_ptr<TElement>> slots(7);
    TElementRespawner::DrawElements(slots, 0, 10);
    ASSERT_EQ(slots.size(), 7u);
    for (const auto& e : slots) EXPECT_EQ(ColourOf(e), 1) << "the weights hold during the draws";
    EXPECT_EQ(TElementRespawner::GetWeight(0), 0);
    EXPECT_EQ(TElementRespawner::GetWeight(1), 5);
}

// The arguments after the slots are the stones already on the field and the cap. With a cap of 2,
// two on the field leave room for none and one leaves room for one. At equal weights, 30 slots
// without a single stone drawn are about one chance in a billion, so the exact count can be
// expected.
TEST_F(RespawnerTest, AStoneOverTheCapIsThrownAwayAndTheSlotDrawnAgain) {
    TElementRespawner::Add({kStoneType, 0, 0}, {{1000, 1001, 5}});
    TElementRespawner::Add({kBasicType, 3, 0}, {{1000, 1001, 5}});
    for (int onField : {2, 1}) {
        std::vector<std::unique_ptr<TElement>> slots(30);
        TElementRespawner::DrawElements(slots, onField, 2);
        ASSERT_EQ(slots.size(), 30u);
        int stones = 0;
        for (const auto& e : slots) {
            ASSERT_NE(e, nullptr);
            stones += e->IsObstacle();
        }
        EXPECT_EQ(stones, 2 - onField) << onField << " on the field";
    }
}

// --- What the level data is expected to avoid ---

TEST_F(RespawnerTest, AnEmptyRespawnerIsReportedAndGivesNothing) {
    EXPECT_EQ(TElementRespawner::Pick(), std::nullopt);
    EXPECT_EQ(TElementRespawner::Respawn(true), nullptr);
    std::vector<std::unique_ptr<TElement>> slots(4);
    TElementRespawner::DrawElements(slots, 0, 2);
    // The list is emptied rather than left with null slots, so a caller has to look at its size
    // again.
    EXPECT_TRUE(slots.empty());
    EXPECT_EQ(RespawnBonus(true), nullptr);
    int reports = 0;
    for (const auto& line : g_lines) reports += line.find("has no entries: nothing is respawned") != std::string::npos;
    // The element respawner is asked three times above yet reports once; the other report is the
    // bonus respawner's.
    EXPECT_EQ(reports, 2) << "once for each respawner";
}

// Half the weight lies on a type that can't be made. Such a pick is drawn again until the slot is
// filled, so all 12 slots hold colour 4.
TEST_F(RespawnerTest, AnElementTypeWithoutACreatorIsReportedOnceAndRedrawn) {
    TElementRespawner::Add({kMissingType, 0, 0}, {{1000, 1001, 1}});
    TElementRespawner::Add({kBasicType, 4, 0}, {{1000, 1001, 1}});
    std::vector<std::unique_ptr<TElement>> slots(12);
    TElementRespawner::DrawElements(slots, 0, 2);
    ASSERT_EQ(slots.size(), 12u);
    for (const auto& e : slots) EXPECT_EQ(ColourOf(e), 4);
    int reports = 0;
    for (const auto& line : g_lines) reports += line.find("no element of type 7") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST_F(RespawnerTest, AnEntryWithoutStrategiesIsLeftOut) {
    TElementRespawner::Add({kBasicType, 1, 0}, {});
    EXPECT_EQ(TElementRespawner::Size(), 0);
    // The message counts entries from 1, unlike GetWeight, which counts from 0.
    EXPECT_TRUE(Logged("RESPAWNER.Add: element respawner entry 1 has no strategies, left out"));
}

// --- Bonuses ---

TEST_F(RespawnerTest, EachBonusAskedForTicksTheBonusRespawnerByOne) {
    // The bomb has the weight for two ticks, then kind 9 for one. The third request therefore
    // gives null, and its tick brings the bomb back for the fourth.
    TBonusRespawner::Add({kBonusBomb, 2}, {{2, 3, 5}, {1, 2, 0}});
    TBonusRespawner::Add({9, 0}, {{2, 3, 0}, {1, 2, 5}});
    std::unique_ptr<TBonus> first = RespawnBonus(true);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(RespawnBonus(true), nullptr);
    EXPECT_EQ(RespawnBonus(true), nullptr) << "a kind without a creator is a share of no bonus";
    EXPECT_NE(RespawnBonus(false), nullptr);
    EXPECT_EQ(TBonusRespawner::Pick(), (BonusItem{kBonusBomb, 2}));
}

// --- Loading from the level ---

class RespawnerLoadTest : public RespawnerTest {
protected:
    // Sets are numbered from 1, one for each visitor. The global is read again at each call, so a
    // level table replaced in between takes effect.
    static void LoadBoth(int n) {
        LuaValue level = g_gameLua.GetGlobal("level");
        TElementRespawner::Load(level, n);
        TBonusRespawner::Load(level, n);
    }
};

TEST_F(RespawnerLoadTest, LoadReplacesTheContentWithTheVisitorsSet) {
    ASSERT_TRUE(RunGameLua(R"(
level = {
  element_respawner = {
    { { item = { type = 0, 1, 0 }, strategies = { { weight = 4, min_duration = 1, max_duration = 2 } } } },
    { { item = { type = 0, 2, 0 }, strategies = { { weight = 0, min_duration = 2, max_duration = 3 },
                                                   { weight = 6, min_duration = 1, max_duration = 2 } } },
      { item = { type = 2, 0, 0 }, strategies = { { weight = 1, min_duration = 9, max_duration = 10 } } } },
  },
  bonus_respawner = {
    { { item = { type = 2, 3 }, strategies = { { weight = 1, min_duration = 1, max_duration = 2 } } } },
    {},
  },
})"));
    LoadBoth(1);
    EXPECT_EQ(TElementRespawner::Size(), 1);
    EXPECT_EQ(TElementRespawner::Pick(), (ElementItem{kBasicType, 1, 0}));
    EXPECT_EQ(TBonusRespawner::Pick(), (BonusItem{kBonusBomb, 3}));

    // Nothing of set 1 may remain. The first entry starts at weight 0, so only the stone can be
    // picked until two ticks have passed.
    LoadBoth(2);
    ASSERT_EQ(TElementRespawner::Size(), 2);
    EXPECT_EQ(TElementRespawner::GetWeight(0), 0);
    EXPECT_EQ(TElementRespawner::GetWeight(1), 1);
    EXPECT_EQ(TElementRespawner::Pick(), (ElementItem{kStoneType, 0, 0}));
    TElementRespawner::Tick(2);
    EXPECT_EQ(TElementRespawner::GetWeight(0), 6) << "the strategies in the data's order";
    EXPECT_EQ(TBonusRespawner::Size(), 0);
    EXPECT_TRUE(Logged("RESPAWNER.Load: bonus_respawner set 2 of the level has no entries"));

    // A number past the last set still clears the old entries, so the previous visitor's set does
    // not stay in use.
    LoadBoth(3);  // past the visitors the data describes
    EXPECT_EQ(TElementRespawner::Size(), 0);
}

// A missing table is an index error. Text in place of a weight and an item without its second
// number are both convert errors, so a gap in the data is not read as 0.
TEST_F(RespawnerLoadTest, MissingTablesAndNumbersAreLuaErrors) {
    ASSERT_TRUE(RunGameLua("level = { bonus_respawner = {} }"));
    EXPECT_THROW(TElementRespawner::Load(g_gameLua.GetGlobal("level"), 1), ORBE_LuaIndexError);
    ASSERT_TRUE(RunGameLua(R"(level = { element_respawner = { {
      { item = { type = 0, 1, 0 }, strategies = { { weight = "heavy", min_duration = 1, max_duration = 2 } } } } } })"));
    EXPECT_THROW(TElementRespawner::Load(g_gameLua.GetGlobal("level"), 1), ORBE_LuaConvertError);
    ASSERT_TRUE(RunGameLua(R"(level = { bonus_respawner = { {
      { item = { type = 2 }, strategies = { { weight = 1, min_duration = 1, max_duration = 2 } } } } } })"));
    EXPECT_THROW(TBonusRespawner::Load(g_gameLua.GetGlobal("level"), 1), ORBE_LuaConvertError);
}

// --- The field's refill ---

TEST_F(RespawnerTest, TheFieldRefillsFromTheRespawnersWithTheirBonuses) {
    // Replaces the scripted source of the fixture, so Fall draws from the two respawners filled
    // below.
    RefillSource_Set(&Respawners_RefillSource());
    TElementRespawner::Add({kBasicType, 5, 0}, {{1000, 1001, 1}});
    TBonusRespawner::Add({kBonusBomb, 1}, {{2, 3, 1}, {1000, 1001, 0}});
    TBonusRespawner::Add({9, 0}, {{2, 3, 0}, {1000, 1001, 1}});
    ASSERT_TRUE(InitLevel(LevelText(2, 3)));
    GameField::Fall();
    int bonuses = 0;
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 3; ++y) {
            ASSERT_NE(At(x, y), nullptr);
            EXPECT_EQ(At(x, y)->Colour(), 5);
            bonuses += At(x, y)->GetBonus() != nullptr;
        }
    // Six cells ask for a bonus and tick by one each time. The bomb holds the weight for the first
    // two requests; the other four fall to kind 9, which gives no bonus.
    EXPECT_EQ(bonuses, 2) << "the bomb's share lasts two bonuses";
}

}  // namespace
