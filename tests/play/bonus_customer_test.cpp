/*
 * Drives the bonus customers' powers frame by frame and checks what they do to the field, the held
 * spell, the patience timer and the jewel price. The fixture loads small Lua tables, installs a
 * recording host and fixes the frame time and the random seed; a test then makes a power by its
 * number, updates it and reads the records. What happens at the end of a flight waits in the
 * host's sequences until the test runs their last actions. The timer, the price factor, g_made and
 * g_deliveries are global, so tests set or clear them before they count on them.
 */
#include "play/bonus_customer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/timing.h"
#include "play/bonus.h"
#include "play/collected_bonus_manager.h"
#include "play/jewel.h"
#include "play/visitor_timer.h"
#include "tests/play/play_fixture.h"

namespace {

using namespace playtest;

// Every power acts 100 ms after it comes and shoots its beam 50 ms before; frames are 20 ms.
const char* kCustomerData = R"(
game.pers_interface_coords = { 700, 100 }
game.collected_bonus_coords = { 300, 570 }
for p = 1, 3 do game["potion_" .. p .. "_dxy"] = { 40 * p, 575 } end
function getManometrSprNum(p)
  if p >= 80 then return 0 elseif p >= 60 then return 1 elseif p >= 40 then return 2 elseif p >= 20 then return 3 end
  return 4
end
BonusCustomers = {
  lightning_delay = 50,
  PriceEnlarger = { time_to_make_action = 100, price_koef = 1.5 },
  CBUpdater = { time_to_make_action = 100 },
  LongWaiter = { min_time_to_action = 100, max_time_to_action = 100, time_to_add = 700, m_pause_between_ps_and_action = 40 },
  BonusGifter = { min_time_to_action = 100, max_time_to_action = 100, bonuses = { { 71, 0 }, { 72, 0 }, { 73, 0 } } },
  PotionGifter = { potions = { { 1, 2, 3 }, { 0, 4, 0 }, { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 } } },
  EmeraldGifter = { emeralds = { 15, 10, 6, 3, 1 } },
  ObstacleDestroyer = { N = 3, min_time_to_action = 100, max_time_to_action = 100 },
}
collected_bonus = { sorter = { radius = { 1, 2, 3 } } }
)";
// The beam: two frames that run once.
const char* kCustomerEngineData = R"(
SPRITES.visitor_lighning = { "atlas", 0, 0, 40, 8, 2, "beam_flicker", 0, 0, 0, "", 0, 4 }
FX.beam_flicker = { counter = { 0, 0, 0, 1, 0, 1, 1, 1, false, 20 } }
)";
constexpr int kFrame = 20;
// The powers' 100 ms at 20 ms a frame. A beam is due 50 ms before that, so it has been shot by the
// third frame (60 ms) and the power acts on the fifth.
constexpr int kActFrames = 5;  // 100 ms

// Stands in for the game around a customer: it writes each call down and carries none of them out,
// so a flight's result comes only when the test calls RunEndCalls.
class RecordingCustomerHost : public TBonusCustomerHost {
public:
    bool OfferTip(int tip) override {
        tips.push_back(tip);
        return false;
    }
    void AddParticles(const std::string& name, int, int) override { particles.push_back(name); }
    void AddParticlesWithFx(const std::string& name, const std::string& effect, int x, int y, int p3, int p4) override {
        // Kept as "name/effect x,y,p3,p4", so Particles, which compares whole strings, does not
        // count these under the plain name.
        particles.push_back(name + "/" + effect + " " + std::to_string(x) + "," + std::to_string(y) + "," +
                            std::to_string(p3) + "," + std::to_string(p4));
    }
    void AddSequence(const TActionList& actions) override { sequences.push_back(actions); }
    void CoinFly(float, float, int n) override { gems.push_back(n); }
    void AddGiftedPotions(int kind, int n) override { potions[kind] += n; }

    // Runs the last action of every sequence: the calls that the flights end with.
    void RunEndCalls() {
        // The list is emptied before the calls run, because an end call may add a new sequence.
        // That one lands in the member and waits for the next RunEndCalls, and the loop's own list
        // does not change under it.
        std::vector<TActionList> ready;
        ready.swap(sequences);
        for (const TActionList& sequence : ready) sequence.back()->Run();
    }

    std::vector<int> tips;
    std::vector<std::string> particles;
    std::vector<TActionList> sequences;
    std::vector<int> gems;
    std::map<int, int> potions;
};

// Test bonuses 71 to 73 count how often the gifter makes each.
std::map<int, int> g_made;

class BonusCustomerTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // The base set-up must come first: these chunks add to tables such as game and SPRITES,
        // which have to exist by then.
        ASSERT_TRUE(RunGameLua(kCustomerData));
        ASSERT_EQ(luaL_dostring(INI_GetState(), kCustomerEngineData), 0) << lua_tostring(INI_GetState(), -1);
        for (int kind = 71; kind <= 73; ++kind)
            BonusFactory::Register(kind, [kind](int) -> std::unique_ptr<TBonus> {
                // The creator runs long after the loop has ended, so it holds its own copy of
                // kind.
                ++g_made[kind];
                return std::make_unique<TestBonus>(true, 100000, nullptr);
            });
        g_made.clear();
        BonusCustomerHost_Set(&customerHost);
        g_frameDelta = kFrame;
        Timer_SetMax(100);
        Timer_SetShown(100);
        // A fixed seed, so that the random choices are the same in each run; the test of the three
        // entries needs both of the first two to turn up.
        std::srand(11);
    }
    void TearDown() override {
        // The host is a member of the fixture, so the global pointer to it must go before the
        // fixture does.
        BonusCustomerHost_Set(nullptr);
        CollectedBonusManager::Release();
        g_frameDelta = 0;
        PlayTest::TearDown();
    }

    static void Run(TBonusCustomer& power, int frames) {
        for (int i = 0; i < frames; ++i) power.Update();
    }
    // Adds up how much the beam list grows in each update. The count is right as long as an update
    // does not also take beams out of the list, since a beam leaving would cancel one that was
    // shot.
    static int BeamsShot(TBonusCustomer& power, int frames) {
        int shot = 0;
        for (int i = 0; i < frames; ++i) {
            std::size_t before = power.GetBeams().size();
            power.Update();
            shot += static_cast<int>(power.GetBeams().size() - before);
        }
        return shot;
    }
    int Particles(const std::string& name) const {
        int n = 0;
        for (const auto& p : customerHost.particles) n += p == name;
        return n;
    }
    // Reads cells row by row, so cells needs w * h characters: "sos#so" at 3 x 2 has the border at
    // (0, 1). A character other than o, s and # leaves its cell empty.
    static void Fill(int w, int h, const std::string& cells) {
        GameField::Clear();
        ASSERT_TRUE(InitLevel(LevelText(w, h)));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                char c = cells[static_cast<std::size_t>(y * w + x)];
                if (c == 'o') Put(x, y, Basic(1));
                if (c == 's') Put(x, y, Stone());
                if (c == '#') Put(x, y, Border());
            }
    }
    static int CountStones(int w, int h) {
        int n = 0;
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) n += GameField::CellAt(x, y).IsObstacle();
        return n;
    }

    RecordingCustomerHost customerHost;
};

// Tips are numbered in the order of the kinds, so tip minus kBonusCustomerFirstTip is the kind.
// The numbers just outside the range, -1 and kBonusCustomerKinds, make no power.
TEST_F(BonusCustomerTest, EachKindIsMadeByItsNumberAndOffersItsTipEveryUpdate) {
    for (int kind = 0; kind < kBonusCustomerKinds; ++kind) {
        std::unique_ptr<TBonusCustomer> power = CreateBonusCustomer(kind);
        ASSERT_NE(power, nullptr) << kind;
        EXPECT_EQ(power->GetKind(), kind);
        customerHost.tips.clear();
        power->Update();
        EXPECT_EQ(customerHost.tips, std::vector<int>{kBonusCustomerFirstTip + kind});
    }
    EXPECT_EQ(CreateBonusCustomer(-1), nullptr);
    EXPECT_EQ(CreateBonusCustomer(kBonusCustomerKinds), nullptr);
}

TEST_F(BonusCustomerTest, GifterWithThreeEntriesOnlyEverGivesTheFirstTwo) {
    Fill(3, 3, "ooooooooo");
    std::unique_ptr<TBonusCustomer> gifter = CreateBonusCustomer(3);
    // Nine free elements take nine gifts, each from its own beam.
    EXPECT_EQ(BeamsShot(*gifter, 9 * kActFrames), 9);
    // A cell that holds a bonus is no longer free, so nine gifts fill the nine cells and no cell
    // is served twice.
    EXPECT_EQ(g_made[71] + g_made[72], 9);
    EXPECT_GT(g_made[71], 0);
    EXPECT_GT(g_made[72], 0);
    EXPECT_EQ(g_made[73], 0) << "the last entry is never drawn";
    int appeared = 0;
    for (const Delivery& d : g_deliveries) appeared += d.kind == FieldEvent::Appeared;
    EXPECT_EQ(appeared, 9) << "each gift is announced to its cell";
}

TEST_F(BonusCustomerTest, GifterGivesNothingWithoutAFreeCellOrAnEntry) {
    struct Case {
        const char* name;
        const char* field;
        const char* bonuses;
        int beams;
    };
    // With no entries the beams still fly, one per free cell, and nothing is made at their end. A
    // single entry is given although it is also the last, unlike the last of several.
    const Case cases[] = {
        {"only stones and borders", "s#s#", "{ { 71, 0 }, { 72, 0 } }", 0},
        {"no entries", "oooo", "{}", 4},
        {"one entry is always given", "oooo", "{ { 73, 0 } }", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_made.clear();
        Fill(2, 2, c.field);
        ASSERT_TRUE(RunGameLua(std::string("BonusCustomers.BonusGifter.bonuses = ") + c.bonuses));
        std::unique_ptr<TBonusCustomer> gifter = CreateBonusCustomer(3);
        EXPECT_EQ(BeamsShot(*gifter, 4 * kActFrames), c.beams);
        int given = g_made[71] + g_made[72] + g_made[73];
        EXPECT_EQ(given, std::string(c.name) == "one entry is always given" ? 4 : 0);
        GameField::Clear();
    }
}

TEST_F(BonusCustomerTest, GifterPlacesNothingOnACellThatTookABonusAfterTheBeam) {
    Fill(1, 1, "o");
    std::unique_ptr<TBonusCustomer> gifter = CreateBonusCustomer(3);
    // Three frames are 60 ms: the beam is out and the gift is still 40 ms away. The cell gets its
    // other bonus in that gap.
    EXPECT_EQ(BeamsShot(*gifter, 3), 1);
    GameField::CellAt(0, 0).SetBonus(std::make_unique<TestBonus>(true, 100000, nullptr), 0, 0);
    Run(*gifter, 2);
    EXPECT_TRUE(g_made.empty());
}

TEST_F(BonusCustomerTest, ObstacleDestroyerHitsUpToNObstaclesAndOnlyThoseStillThere) {
    struct Case {
        const char* name;
        const char* field;  // 3 x 2
        int n;
        int beams;
        int stonesLeft;
    };
    const Case cases[] = {
        {"N above the obstacles breaks them all", "sos#so", 5, 3, 0},
        {"N below the obstacles breaks N", "sssoss", 3, 3, 2},
        {"no obstacles: only a new countdown", "oo#ooo", 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(3, 2, c.field);
        ASSERT_TRUE(RunGameLua("BonusCustomers.ObstacleDestroyer.N = " + std::to_string(c.n)));
        std::unique_ptr<TBonusCustomer> destroyer = CreateBonusCustomer(6);
        // All beams of one action come within a single countdown, at most one for each obstacle.
        // The border in the first and third fields is not an obstacle and draws none.
        EXPECT_EQ(BeamsShot(*destroyer, kActFrames), c.beams);
        EXPECT_EQ(CountStones(3, 2), c.stonesLeft);
        GameField::Clear();
    }
}

TEST_F(BonusCustomerTest, ObstacleDestroyerSkipsATargetThatBrokeAfterTheBeam) {
    Fill(2, 1, "ss");
    std::unique_ptr<TBonusCustomer> destroyer = CreateBonusCustomer(6);
    EXPECT_EQ(BeamsShot(*destroyer, 3), 2);
    GameField::CellAt(0, 0).TakeElement();
    // Drops what was delivered so far, so that the columns below come from the destroyer's action
    // alone.
    g_deliveries.clear();
    Run(*destroyer, 2);
    std::vector<int> hitColumns;
    for (const Delivery& d : g_deliveries)
        if (d.kind == FieldEvent::ObstacleHit) hitColumns.push_back(d.x);
    EXPECT_EQ(hitColumns, std::vector<int>{1});
    EXPECT_FALSE(GameField::CellAt(1, 0).IsObstacle());
}

TEST_F(BonusCustomerTest, UpdaterLiftsAHeldSpellToTheTopLevelButNeverShootsAtOneThere) {
    struct Case {
        int level;
        int beams;
    };
    // A lift goes straight to the top: from level 0 one beam is enough, and the other three
    // countdowns of the 20 frames shoot nothing more.
    const Case cases[] = {{0, 1}, {1, 1}, {2, 0}};
    Fill(3, 3, "ooooooooo");
    ASSERT_TRUE(RunGameLua("level.accumulated_bonuses = { { type = 2, weight = 5, upgrade_cost = 100 } }"));
    CollectedBonusManager::LoadResources();
    CollectedBonusManager::Init(g_gameLua.GetGlobal("level"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        CollectedBonusSave held;
        held.kind = 2;
        held.level = c.level;
        CollectedBonusManager::Restore(held);
        std::unique_ptr<TBonusCustomer> updater = CreateBonusCustomer(1);
        EXPECT_EQ(BeamsShot(*updater, 4 * kActFrames), c.beams);
        EXPECT_EQ(CollectedBonusManager::GetHeldLevel(), kCollectedBonusMaxLevel);
    }
}

TEST_F(BonusCustomerTest, GiftersGiveByTheMoodWhenServed) {
    struct Case {
        int shown;  // percent of patience shown: mood 0 from 80, 1 from 60, 2 below
        std::map<int, int> potions;
        int potionFlights;
        int gems;
    };
    // The shown patience picks the row through getManometrSprNum: 70 gives 1, the row { 0, 4, 0 },
    // and 10 emeralds. The three columns are potion kinds 3 to 5, and a count makes one flight
    // whatever its size, so four potions of kind 4 fly once.
    const Case cases[] = {
        {100, {{3, 1}, {4, 2}, {5, 3}}, 3, 15},
        {70, {{4, 4}}, 1, 10},
        {50, {}, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Timer_SetShown(c.shown);
        // Assigning in place clears the records but keeps the address that BonusCustomerHost_Set
        // was given.
        customerHost = RecordingCustomerHost{};
        // The power is a temporary and is gone after this statement, so the end calls run below
        // must work without it.
        CreateBonusCustomer(4)->OnServed();
        // The flights and the cast.
        EXPECT_EQ(customerHost.sequences.size(), static_cast<std::size_t>(c.potionFlights + 1));
        customerHost.RunEndCalls();
        EXPECT_EQ(customerHost.potions, c.potions);
        CreateBonusCustomer(5)->OnServed();
        EXPECT_EQ(customerHost.gems, std::vector<int>{c.gems});
    }
    EXPECT_EQ(customerHost.particles.size(), 0u) << "no potion trains when every count is 0";
}

TEST_F(BonusCustomerTest, PriceEnlargerRaisesThePriceOnceAfterItHasGone) {
    // The factor is global, so it is set to 1 here and again at the end to keep the 1.5 from other
    // tests.
    Jewel_SetPriceFactor(1.0f);
    {
        std::unique_ptr<TBonusCustomer> enlarger = CreateBonusCustomer(0);
        // Time for three actions, yet only one train is sent: this power acts once.
        Run(*enlarger, 3 * kActFrames);
    }
    // The train and the cast; the customer is gone before the train arrives.
    ASSERT_EQ(customerHost.sequences.size(), 2u);
    // The first round ends the train and the cast, which shows the cast particles and adds one
    // more sequence; only that sequence's end, in the second round, changes the price.
    customerHost.RunEndCalls();
    EXPECT_EQ(Particles("bonusvisitor_cast"), 1);
    ASSERT_EQ(customerHost.sequences.size(), 1u);
    EXPECT_FLOAT_EQ(Jewel_GetPriceFactor(), 1.0f);
    customerHost.RunEndCalls();
    EXPECT_FLOAT_EQ(Jewel_GetPriceFactor(), 1.5f);
    Jewel_SetPriceFactor(1.0f);
}

TEST_F(BonusCustomerTest, LongWaiterAddsTimeAfterItsPauseAndAgain) {
    // The maximum must leave room for both additions: 10 + 700 + 700 = 1410, far above the 100 of
    // the set-up.
    Timer_SetMax(5000);
    Timer_SetLeft(10);
    std::unique_ptr<TBonusCustomer> waiter = CreateBonusCustomer(2);
    Run(*waiter, kActFrames);
    EXPECT_EQ(Particles("bonusvisitor_add_manometr"), 1);
    EXPECT_EQ(Timer_GetLeft(), 10) << "the time comes after the pause";
    Run(*waiter, 2);
    EXPECT_EQ(Timer_GetLeft(), 710);
    // A second full round: 5 frames to the action and 2 for the 40 ms pause.
    Run(*waiter, kActFrames + 2);
    EXPECT_EQ(Timer_GetLeft(), 1410);
}

}  // namespace
