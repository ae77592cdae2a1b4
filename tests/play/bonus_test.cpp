/*
 * Makes bonuses through the factory, sets them on elements of a small field and checks how they
 * answer events, how they age and what they set off. Most tests post an event and flush the queue;
 * the cell passes it to the bonus, whose effects end up in the recording host, the recording sound
 * device or further events to other cells. Test elements note those further events in
 * g_deliveries, while real elements from the factory are used where removal, recolouring or
 * falling matters. The host's counters and records grow through a test, so a test clears them
 * before it counts afresh. The Lua data must be loaded before a bonus is made, as its lifetime
 * comes from there.
 */
#include "play/bonus.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <typeinfo>

#include "engine/sound.h"
#include "play/element_factory.h"
#include "platform/recording_sound.h"
#include "tests/play/play_fixture.h"

namespace {

using namespace playtest;

// The bonuses' sprites, effects and sounds over the field's test data, and their game data. Each
// kind has its own lifetime so that a test sees which key was read.
const char* kBonusEngineData = R"(
local function cell(x) return { "atlas", x, 0, 40, 40, 1, "", 0, 0, 0, "", -1001, -1001 } end
for _, n in ipairs({ "bonus_colorchanger", "bonus_colordestroyer", "bonus_bomb", "bonus_coin", "bomb_wave",
                     "particle_lock" }) do
  SPRITES[n] = cell(0)
end
for k = 1, 3 do SPRITES["bonus_lock_" .. k] = cell(40 * k) end
for f = 2, 5 do SPRITES["bonus_x" .. f] = cell(40 * f) end
for _, n in ipairs({ "bonus_bomb_delete", "bomb_wave", "bonus_color_delete", "bonus_color_destroyer_delete",
                     "bonus_mul_delete", "bonus_color_disappear", "bonus_color_destroyer_disappear",
                     "bonus_bomb_disappear", "bonus_mul_disappear", "bonus_coin_disappear" }) do
  FX[n] = { stopflags = 1, lifetime = 300 }
end
for _, n in ipairs({ "bonus_bomb_del", "bonus_spread_del", "bonus_color_del", "bonus_mult_del",
                     "bonus_emerald_del", "lock_del" }) do
  sounds.SOUNDS[n] = { n .. ".wav", 0, false, 100 }
end
)";

const char* kBonusGameData = R"(
bonus = {
  ColorChanger = { livetime = 1100, radius = 1 },
  ColorDestroyer = { livetime = 1200 },
  Bomb = { livetime = 1300 },
  Lock = { livetime = 1400, num_particles = 3 },
  Multiplier = { livetime = 1500 },
  Coin = { livetime = 1600 },
}
)";

// Must equal num_particles of the Lock entry in kBonusGameData.
constexpr int kLockPieces = 3;

class BonusTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // Adds to SPRITES, FX and sounds.SOUNDS, so the base set-up has to have made those tables,
        // and it must run before SND_LoadAll for the new sounds to be loaded.
        ASSERT_EQ(luaL_dostring(INI_GetState(), kBonusEngineData), 0) << lua_tostring(INI_GetState(), -1);
        ASSERT_TRUE(RunGameLua(kBonusGameData));
        snd = std::make_unique<RecordingSound>();
        // The factory hands out a plain pointer while the fixture keeps ownership, so that Played
        // can read the device's record; the device must live until SND_Destroy in TearDown.
        SetSoundFactory([this] { return snd.get(); });
        ASSERT_EQ(SND_Init(), 1);
        SND_LoadAll(SND_SAMPLE);
        RegisterElementCreators();
        RegisterBonusCreators();
        Field(3, 3);
    }
    void TearDown() override {
        GameField::FlushEvents();  // nothing posted here reaches the next test
        SND_Destroy();
        SetSoundFactory(nullptr);
        PlayTest::TearDown();
    }

    // Starts over with an empty field. The flush comes first, so that events still waiting reach
    // the old cells and not those of the new level.
    void Field(int w, int h) {
        GameField::FlushEvents();
        GameField::Clear();
        ASSERT_TRUE(InitLevel(LevelText(w, h)));
    }
    // Puts in a real element from the factory, which can be recoloured, collected and removed but
    // writes nothing to g_deliveries. The cell owns it; the pointer is good only while the element
    // is there.
    static TElement* PutBasic(int x, int y, int kind) {
        GameField::CellAt(x, y).PutElement(ElementFactory::Create(kElementBasic, kind, 0), x, y);
        return GameField::CellAt(x, y).GetElement();
    }
    // The plain pointer is taken before the bonus moves into the cell, and holds only as long as
    // the bonus does.
    static TBonus* PutBonus(int x, int y, int kind, int param) {
        std::unique_ptr<TBonus> bonus = CreateBonus(kind, param);
        TBonus* raw = bonus.get();
        GameField::CellAt(x, y).SetBonus(std::move(bonus), x, y);
        return raw;
    }
    // Flushing right away delivers the event and everything it sets off, so a test sees the
    // finished chain when this returns.
    static void Post(int kind, int param, int x, int y) {
        GameField::PostEvent(kind, param, x, y);
        GameField::FlushEvents();
    }
    int Played(const std::string& sound) const {
        int n = 0;
        // rfind with position 0 tests for a prefix: an event counts if it begins with "start
        // <sound>.wav", whatever follows.
        for (const auto& e : snd->events) n += e.rfind("start " + sound + ".wav", 0) == 0;
        return n;
    }
    // Test elements that record what reaches them, in every cell of the field.
    void FillWithTestElements(int colour) {
        auto [w, h] = GameField::GetSize();
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) Put(x, y, Basic(colour));
    }
    // Lists the cells in the order of delivery, so a test can check the order as well as the set.
    // Cells that are empty or hold a real element do not show up here.
    std::vector<CellPos> CellsThatGot(int kind, int param) const {
        std::vector<CellPos> cells;
        for (const Delivery& d : g_deliveries)
            if (d.kind == kind && d.param == param) cells.push_back({d.x, d.y});
        return cells;
    }
    static int Handle(const TSprite* sprite) { return sprite ? sprite->GetHandle() : -1; }

    std::unique_ptr<RecordingSound> snd;
};

// --- Factory ---

TEST_F(BonusTest, FactoryMakesTheSixKindsWithTheirPicturesAndLifetimes) {
    // The param of 9 goes to the kinds that make no use of it: their picture is the same for any
    // param. For the lock and the multiplier it picks the picture, so 2 gives bonus_lock_2 and 3
    // gives bonus_x3.
    struct Case {
        int kind, param;
        const std::type_info& type;
        const char* picture;
        bool movable;
        int livetime;
    } const cases[] = {
        {kBonusColorChanger, 9, typeid(TBonusColorChanger), "bonus_colorchanger", true, 1100},
        {kBonusColorDestroyer, 9, typeid(TBonusColorDestroyer), "bonus_colordestroyer", true, 1200},
        {kBonusBomb, 2, typeid(TBonusBomb), "bonus_bomb", true, 1300},
        {kBonusLock, 2, typeid(TBonusLock), "bonus_lock_2", false, 1400},
        {kBonusMultiplier, 3, typeid(TBonusMultiplier), "bonus_x3", true, 1500},
        {kBonusCoin, 9, typeid(TBonusCoin), "bonus_coin", true, 1600},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TBonus> bonus = CreateBonus(c.kind, c.param);
        ASSERT_NE(bonus, nullptr) << c.kind;
        // typeid needs a reference to the object to report its real class; applied to the pointer
        // it would name only TBonus.
        const TBonus& b = *bonus;
        EXPECT_EQ(typeid(b), c.type) << c.kind;
        EXPECT_EQ(Handle(bonus->GetVisual()), VID_LoadSprite(c.picture)) << c.kind;
        EXPECT_EQ(bonus->IsMovable(), c.movable) << c.kind;
        EXPECT_EQ(bonus->GetLivetime(), c.livetime) << c.kind;
    }
    EXPECT_EQ(dynamic_cast<TBonusBomb&>(*CreateBonus(kBonusBomb, 4)).GetRadius(), 4);
    EXPECT_EQ(dynamic_cast<TBonusLock&>(*CreateBonus(kBonusLock, 3)).GetLevel(), 3);
    EXPECT_EQ(dynamic_cast<TBonusMultiplier&>(*CreateBonus(kBonusMultiplier, 5)).GetFactor(), 5);
    // The kinds run from 0 to 5, so 6 and -1 are the nearest numbers outside.
    EXPECT_EQ(CreateBonus(6, 0), nullptr);
    EXPECT_EQ(CreateBonus(-1, 0), nullptr);
}

// The two gaps raise different errors: a missing livetime fails when the value is converted, a
// missing bonus table already when it is indexed.
TEST_F(BonusTest, AMissingLifetimeInTheDataIsALuaError) {
    ASSERT_TRUE(RunGameLua("bonus.Bomb = {}"));
    EXPECT_THROW(CreateBonus(kBonusBomb, 1), ORBE_LuaConvertError);
    ASSERT_TRUE(RunGameLua("bonus = nil"));
    EXPECT_THROW(CreateBonus(kBonusCoin, 0), ORBE_LuaIndexError);
}

// --- Reactions ---

// Each kind's answer to each event kind, and whether it fired: F fires and answers true, T true,
// f false, L the lock loses a level (false), B the lock breaks (true).
TEST_F(BonusTest, EveryKindAnswersEveryEventByTheTable) {
    // The row is the event's number and the column the bonus kind's, so the order here has to
    // follow both numberings.
    const char* rows[] = {
        //  CC CD Bomb Lock Mult Coin
        "FFFLFF",  // Collected
        "ffffff",  // NeighbourHit
        "ffffff",  // Recolour
        "TTFLTT",  // ColourDestroyed
        "FTFLFF",  // BombBlast
        "TTFBTT",  // Destroyed
        "fffBff",  // ObstacleHit
        "ffffff",  // BonusExpired
        "ffffff",  // Appeared
        "ffffff",  // Flash
    };
    for (int event = 0; event < 10; ++event)
        for (int kind = 0; kind < 6; ++kind) {
            // A fresh field for each of the 60 pairs. It also flushes what the last bonus posted,
            // before the host's counters are cleared below.
            Field(3, 3);
            PutBasic(1, 1, 2);
            TBonus* bonus = PutBonus(1, 1, kind, 2);
            host.bonusesInTurn = 0;
            host.actions.clear();
            char expected = rows[event][kind];
            // Asks the bonus directly, without the queue, so only its own answer and effects show
            // and not what its events do to other cells.
            bool answer = bonus->OnEvent(event, 1);
            std::string where = "event " + std::to_string(event) + " kind " + std::to_string(kind);
            EXPECT_EQ(answer, expected == 'F' || expected == 'T' || expected == 'B') << where;
            if (kind == kBonusLock) {
                auto* lock = dynamic_cast<TBonusLock*>(bonus);
                // The lock starts at level 2. L takes it to 1, while B answers true and leaves the
                // level as it was, since the lock goes together with its element.
                EXPECT_EQ(lock->GetLevel(), expected == 'L' ? 1 : 2) << where;
                bool broke = expected == 'L' || expected == 'B';
                // Losing a level and breaking scatter the same number of pieces; only the answer
                // tells them apart.
                EXPECT_EQ(static_cast<int>(host.actions.size()), broke ? kLockPieces : 0) << where;
            } else {
                // T and F both answer true, but only F counts as a bonus fired: a coin hit by
                // Destroyed goes without paying.
                EXPECT_EQ(host.bonusesInTurn, expected == 'F' ? 1 : 0) << where;
            }
        }
}

// --- Bomb ---

TEST_F(BonusTest, BombInACornerBlastsTheFieldPartOfItsSquareInOrder) {
    FillWithTestElements(1);
    // The test element in the cell stays and only gains a bonus, so removing and recording work as
    // in the other cells.
    GameField::CellAt(0, 0).SetBonus(CreateBonus(kBonusBomb, 1), 0, 0);
    Post(FieldEvent::Collected, 1, 0, 0);
    // x outer, y inner; the bomb's own cell is empty by then, and the five outside reach nothing.
    EXPECT_EQ(CellsThatGot(FieldEvent::BombBlast, 0), (std::vector<CellPos>{{0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(host.bonusesInTurn, 1);
    EXPECT_EQ(Played("bonus_bomb_del"), 1);
    EXPECT_EQ(host.ParticlesNamed("bonus_bomb_delete"), 1);
    ASSERT_EQ(host.actions.size(), 2u) << "the bomb's copy, then the wave";
    EXPECT_EQ(Handle(host.actions[1].second.get()), VID_LoadSprite("bomb_wave"));
    // The wave sits at the centre of the bomb's cell. The field starts at (100, 50) with cells of
    // 40, so cell (0, 0) gives 100 + 20 and 50 + 20.
    TPointF at = host.actions[1].first->GetPos();
    EXPECT_EQ(at.x, 120.0f);
    EXPECT_EQ(at.y, 70.0f);

    g_deliveries.clear();
    Field(3, 3);
    FillWithTestElements(1);
    // In the middle the whole square lies in the field: 9 cells less the bomb's own make 8
    // deliveries.
    GameField::CellAt(1, 1).SetBonus(CreateBonus(kBonusBomb, 1), 1, 1);
    Post(FieldEvent::Collected, 1, 1, 1);
    EXPECT_EQ(CellsThatGot(FieldEvent::BombBlast, 0),
              (std::vector<CellPos>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}));
}

// The bomb still blasts its own cell, but its element has been taken by the time that event
// arrives, so nothing records it.
TEST_F(BonusTest, BombOfRadiusZeroBlastsOnlyItsOwnEmptiedCell) {
    FillWithTestElements(1);
    GameField::CellAt(1, 1).SetBonus(CreateBonus(kBonusBomb, 0), 1, 1);
    Post(FieldEvent::Collected, 1, 1, 1);
    EXPECT_TRUE(CellsThatGot(FieldEvent::BombBlast, 0).empty());
    EXPECT_TRUE(GameField::CellAt(1, 1).IsEmpty());
    EXPECT_EQ(host.bonusesInTurn, 1);
}

TEST_F(BonusTest, AHugeRadiusCoversTheFieldWithoutPostingForEver) {
    FillWithTestElements(1);
    // Twice this radius is beyond a 32-bit int, and a square of that size would mean billions of
    // events. The result must therefore be limited to the field: 8 cells besides the bomb's own.
    GameField::CellAt(1, 1).SetBonus(CreateBonus(kBonusBomb, 2'000'000'000), 1, 1);
    Post(FieldEvent::Collected, 1, 1, 1);
    EXPECT_EQ(CellsThatGot(FieldEvent::BombBlast, 0).size(), 8u);
}

// A bomb fires on ColourDestroyed whatever colour is named, but its element, of colour 2, stays
// when colour 1 is destroyed. Its radius of 0 then sends a blast to its own cell, where the bomb
// is still in place: it fires a second time and goes with its element. That makes 1 + 2 = 3
// bonuses in the turn.
TEST_F(BonusTest, ABombUnderAnotherColoursDestroyerExplodesTwiceAndGoes) {
    PutBasic(0, 0, 1);
    PutBonus(0, 0, kBonusColorDestroyer, 0);
    PutBasic(2, 2, 2);
    PutBonus(2, 2, kBonusBomb, 0);
    PutBasic(1, 1, 1);  // the destroyed colour
    // A bystander of colour 3 outside the bomb's reach, which must survive both the destroyer and
    // the blast.
    PutBasic(1, 0, 3);
    Post(FieldEvent::Collected, 1, 0, 0);
    EXPECT_EQ(host.ParticlesNamed("bonus_bomb_delete"), 2);
    EXPECT_EQ(Played("bonus_bomb_del"), 2);
    EXPECT_EQ(host.bonusesInTurn, 3) << "the destroyer once, the bomb twice";
    EXPECT_TRUE(GameField::CellAt(2, 2).IsEmpty());
    EXPECT_TRUE(GameField::CellAt(1, 1).IsEmpty());
    EXPECT_FALSE(GameField::CellAt(1, 0).IsEmpty());
}

// --- Colour changer and colour destroyer ---

TEST_F(BonusTest, ColourChangerRecoloursItsSquareToItsElementsColour) {
    FillWithTestElements(1);
    // The one element of colour 4. With the radius of 1 from the Lua data its square is the whole
    // field, so the 8 others are told to take colour 4.
    Put(1, 1, Basic(4));
    GameField::CellAt(1, 1).SetBonus(CreateBonus(kBonusColorChanger, 0), 1, 1);
    Post(FieldEvent::Collected, 4, 1, 1);
    EXPECT_EQ(CellsThatGot(FieldEvent::Recolour, 4).size(), 8u);
    EXPECT_EQ(host.bonusesInTurn, 1);
    EXPECT_EQ(Played("bonus_spread_del"), 1);
    EXPECT_EQ(host.ParticlesNamed("bonus_color_delete"), 1);
    EXPECT_EQ(host.actions.size(), 1u);
}

TEST_F(BonusTest, ColourChangerOnARecolouringElementChangesNothingButStillFires) {
    FillWithTestElements(1);
    // A real element, because this case needs one that starts to recolour when told to.
    PutBasic(1, 1, 4);
    GameField::CellAt(1, 1).OnEvent(FieldEvent::Recolour, 5);  // no colour until it is drawn through
    PutBonus(1, 1, kBonusColorChanger, 0);
    Post(FieldEvent::Collected, 4, 1, 1);
    // Not one Recolour event may go out, while the count, the sound and the particles checked
    // below come as usual.
    for (const Delivery& d : g_deliveries) EXPECT_NE(d.kind, FieldEvent::Recolour);
    EXPECT_EQ(host.bonusesInTurn, 1);
    EXPECT_EQ(Played("bonus_spread_del"), 1);
    EXPECT_EQ(host.ParticlesNamed("bonus_color_delete"), 1);
    EXPECT_EQ(host.actions.size(), 1u);
}

TEST_F(BonusTest, ColourDestroyerNamesItsColourToEveryCellAlsoWithoutOne) {
    for (bool recolouring : {false, true}) {
        g_deliveries.clear();
        host.bonusesInTurn = 0;
        Field(3, 3);
        FillWithTestElements(3);
        PutBasic(0, 0, 2);
        if (recolouring) GameField::CellAt(0, 0).OnEvent(FieldEvent::Recolour, 5);
        PutBonus(0, 0, kBonusColorDestroyer, 0);
        Post(FieldEvent::Collected, 2, 0, 0);
        // A destroyer whose element is being recoloured has no colour to name; it sends kNoColour
        // to every cell all the same, and still counts as fired.
        int colour = recolouring ? kNoColour : 2;
        EXPECT_EQ(CellsThatGot(FieldEvent::ColourDestroyed, colour),
                  (std::vector<CellPos>{{0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}));
        EXPECT_EQ(host.bonusesInTurn, 1);
    }
    // The sound record is not cleared between the two passes, so this is one play for each.
    EXPECT_EQ(Played("bonus_color_del"), 2);
}

// --- Lock ---

TEST_F(BonusTest, LockOfLevelTwoHoldsForTwoCollectionsThenLetsTheElementFall) {
    // Without a refill source no new elements come in, so the column holds just the one under
    // test.
    RefillSource_Set(nullptr);
    // One column of two cells: the element at the top has an empty cell below it, so Fall moves it
    // unless the lock holds it.
    Field(1, 2);
    TElement* e = PutBasic(0, 0, 1);
    auto* lock = dynamic_cast<TBonusLock*>(PutBonus(0, 0, kBonusLock, 2));
    EXPECT_FALSE(e->IsMovable());

    Post(FieldEvent::Collected, 1, 0, 0);
    // The lock answers false to the event, so the cell keeps its element and the host is told of
    // no collection.
    ASSERT_EQ(GameField::CellAt(0, 0).GetElement(), e);
    EXPECT_EQ(lock->GetLevel(), 1);
    EXPECT_EQ(Handle(lock->GetVisual()), VID_LoadSprite("bonus_lock_1"));
    EXPECT_EQ(static_cast<int>(host.actions.size()), kLockPieces);
    EXPECT_EQ(Played("lock_del"), 1);
    EXPECT_TRUE(host.collected.empty());
    GameField::Fall();
    EXPECT_EQ(GameField::CellAt(0, 0).GetElement(), e) << "still held";

    // The last level goes just like the first, and the element stays once more: a lock of level 2
    // takes two collections, and a third would be needed to collect the element.
    Post(FieldEvent::Collected, 1, 0, 0);
    EXPECT_EQ(lock->GetLevel(), 0);
    EXPECT_EQ(lock->GetVisual(), nullptr);
    // Empties the record of drawn quads, so that the check sees only what RenderBonus draws.
    hge.ClearRecord();
    e->RenderBonus(20, 20, 0, 1, 0);
    EXPECT_TRUE(hge.quads.empty()) << "a spent lock draws nothing";
    EXPECT_FALSE(e->IsMovable()) << "until its next update";

    // Clears away the pieces of the second hit; what is left after the update would be an effect
    // of the lock's going.
    host.actions.clear();
    // The update is what removes a lock of level 0, and with it the hold on the element.
    e->Update(16);
    EXPECT_EQ(e->GetBonus(), nullptr);
    EXPECT_TRUE(host.actions.empty()) << "a lock goes without an effect";
    GameField::Fall();
    EXPECT_EQ(GameField::CellAt(0, 1).GetElement(), e) << "it falls again";
}

// These two events do not wear the lock down level by level: even at level 3 one of them takes
// lock and element together, with a single set of pieces.
TEST_F(BonusTest, StruckOrDestroyedTheLockBreaksWithItsElement) {
    for (int event : {FieldEvent::ObstacleHit, FieldEvent::Destroyed}) {
        host.actions.clear();
        PutBasic(1, 1, 1);
        PutBonus(1, 1, kBonusLock, 3);
        Post(event, 0, 1, 1);
        EXPECT_TRUE(GameField::CellAt(1, 1).IsEmpty()) << event;
        EXPECT_EQ(static_cast<int>(host.actions.size()), kLockPieces) << event;
    }
}

// Level 0 is the state a worn-out lock ends in, so a lock made that way has no picture and goes at
// its element's first update.
TEST_F(BonusTest, ALockOfNoLevelHoldsNothing) {
    TElement* e = PutBasic(1, 1, 1);
    auto* lock = dynamic_cast<TBonusLock*>(PutBonus(1, 1, kBonusLock, 0));
    EXPECT_EQ(lock->GetVisual(), nullptr);
    e->Update(16);
    EXPECT_EQ(e->GetBonus(), nullptr);
    EXPECT_TRUE(e->IsMovable());
}

// --- Multiplier and coin ---

TEST_F(BonusTest, MultiplierRaisesTheMultiplierNeverLowersIt) {
    // The result is the larger of the two values, not their product: 3 met by a factor of 2 stays
    // 3, and 1 met by 4 becomes 4.
    struct Case {
        int before, factor, event, after;
    } const cases[] = {
        {3, 2, FieldEvent::Collected, 3},
        {1, 4, FieldEvent::Collected, 4},
        {1, 3, FieldEvent::BombBlast, 3},
        {1, 3, FieldEvent::ColourDestroyed, 1},
    };
    for (const Case& c : cases) {
        host.multiplier = c.before;
        host.actions.clear();
        PutBasic(1, 1, 2);
        PutBonus(1, 1, kBonusMultiplier, c.factor);
        // The param equals the element's colour, so ColourDestroyed takes the element too, though
        // its bonus does not fire.
        Post(c.event, 2, 1, 1);
        EXPECT_EQ(host.multiplier, c.after) << c.factor << " on " << c.event;
        EXPECT_TRUE(GameField::CellAt(1, 1).IsEmpty());
    }
    // Played for each of the three firings, also for the one that left the multiplier at 3.
    EXPECT_EQ(Played("bonus_mult_del"), 3) << "not on ColourDestroyed";
}

TEST_F(BonusTest, CoinFliesOneGemFromItsCentreWhenCollected) {
    PutBasic(1, 1, 2);
    PutBonus(1, 1, kBonusCoin, 0);
    Post(FieldEvent::Collected, 2, 1, 1);
    ASSERT_EQ(host.coinFlights.size(), 1u);
    // The centre of cell (1, 1): 100 + 40 + 20 across and 50 + 40 + 20 down.
    EXPECT_EQ(host.coinFlights[0].x, 160.0f);
    EXPECT_EQ(host.coinFlights[0].y, 110.0f);
    EXPECT_EQ(host.coinFlights[0].n, 1);
    EXPECT_EQ(host.collected.size(), 1u);
    EXPECT_EQ(Played("bonus_emerald_del"), 1);

    // Another colour destroyed: the element stays, nothing flies.
    host.coinFlights.clear();
    PutBasic(1, 1, 2);
    TBonus* coin = PutBonus(1, 1, kBonusCoin, 0);
    Post(FieldEvent::ColourDestroyed, 3, 1, 1);
    // The same pointer as before shows that the bonus itself stayed, not only an element in the
    // cell.
    EXPECT_EQ(GameField::CellAt(1, 1).GetElement()->GetBonus(), coin);
    // Its own colour destroyed: the element goes, and still nothing flies.
    Post(FieldEvent::ColourDestroyed, 2, 1, 1);
    EXPECT_TRUE(GameField::CellAt(1, 1).IsEmpty());
    EXPECT_TRUE(host.coinFlights.empty());
    // The one firing is the collection at the start of the test; neither of the later events added
    // to it.
    EXPECT_EQ(host.bonusesInTurn, 1);
}

// --- Lifetime, appearing and going ---

TEST_F(BonusTest, ABonusExpiresAtTheFirstUpdateThatFindsItsTimeUsedUp) {
    ASSERT_TRUE(RunGameLua("bonus.Bomb.livetime = 100; bonus.Coin.livetime = 0"));
    std::unique_ptr<TBonus> bomb = CreateBonus(kBonusBomb, 1);
    EXPECT_FALSE(bomb->Update(60));
    EXPECT_EQ(bomb->GetLivetime(), 40);
    EXPECT_FALSE(bomb->Update(60));
    EXPECT_EQ(bomb->GetLivetime(), -20);
    EXPECT_TRUE(bomb->Update(60));
    EXPECT_TRUE(CreateBonus(kBonusCoin, 0)->Update(16)) << "a lifetime of 0 expires at once";
}

TEST_F(BonusTest, EachKindGoesAndComesWithItsOwnLooks) {
    struct Case {
        int kind;
        const char* disappear;  // nullptr: nothing
        const char* appear;
        TipAnchor anchor;
    } const cases[] = {
        {kBonusColorChanger, "bonus_color_disappear", "bonus_color_appear", kTipAnchorColorChanger},
        {kBonusColorDestroyer, "bonus_color_destroyer_disappear", "bonus_color_destroyer_appear",
         kTipAnchorColorDestroyer},
        {kBonusBomb, "bonus_bomb_disappear", "bonus_bomb_appear", kTipAnchorBomb},
        {kBonusLock, nullptr, "lock_added", kTipAnchorLock},
        {kBonusMultiplier, "bonus_mul_disappear", "bonus_mul_appear", kTipAnchorMultiplier},
        {kBonusCoin, "bonus_coin_disappear", "bonus_coin_appear", kTipAnchorCoin},
    };
    for (const Case& c : cases) {
        // The same kind appears in two cells in turn and the host's anchors are kept between them,
        // so the second pass shows that a later cell does not replace the first, (2, 1).
        for (CellPos at : {CellPos{2, 1}, CellPos{0, 2}}) {
            Field(3, 3);
            host.particles.clear();
            host.actions.clear();
            PutBasic(at.x, at.y, 1);
            TBonus* bonus = PutBonus(at.x, at.y, c.kind, 1);
            GameField::CellAt(at.x, at.y).OnEvent(FieldEvent::Appeared, 0);
            EXPECT_EQ(host.ParticlesNamed(c.appear), 1) << c.kind;
            EXPECT_EQ(host.anchors[c.anchor], (CellPos{2, 1})) << "the first cell stays the anchor " << c.kind;

            // Drops the particles of the appearance, so that the counts below belong to the
            // expiry.
            host.particles.clear();
            // Expiry shows its effect but answers false, as the table above has it for all six
            // kinds; the lock shows nothing.
            EXPECT_FALSE(bonus->OnEvent(FieldEvent::BonusExpired, 0));
            EXPECT_EQ(host.actions.size(), c.disappear ? 1u : 0u) << c.kind;
            EXPECT_EQ(host.particles.size(), c.disappear ? 1u : 0u) << c.kind;
            if (c.disappear && !host.particles.empty()) {
                EXPECT_EQ(host.particles[0].name, c.disappear);
                // The particles start at the centre of the cell: the field's corner, 40 for each
                // cell before it and half a cell.
                EXPECT_EQ(host.particles[0].x, 100 + 40 * at.x + 20);
                EXPECT_EQ(host.particles[0].y, 50 + 40 * at.y + 20);
            }
        }
    }
}

// --- Chains ---

// Whatever the mix of bonuses and events, a flush comes back: every chain ends.
TEST_F(BonusTest, NoMixOfBonusesKeepsAFlushGoing) {
    // The C++ standard fixes what mt19937 yields for a seed, so a trial that fails comes up again
    // in the next run.
    std::mt19937 rng(771);
    // Gives 0 to n - 1; n must be above 0, which is why the group is drawn from below only by its
    // own size check.
    auto roll = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    ASSERT_TRUE(RunGameLua("bonus.ColorChanger.radius = 2"));
    alarm(120);  // a flush that never ends fails here instead of hanging the run
    for (int trial = 0; trial < 200; ++trial) {
        int w = 1 + roll(kFieldMaxColumns), h = 1 + roll(kFieldMaxRows);
        Field(w, h);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                // Of ten rolls one leaves the cell empty, one makes a box, one a stone, and seven
                // a basic element that may carry a bonus.
                int r = roll(10);
                if (r == 0) continue;
                if (r == 1) {
                    GameField::CellAt(x, y).PutElement(ElementFactory::Create(kElementBox, roll(7) - 1, 1 + roll(3)), x, y);
                    continue;
                }
                if (r == 2) {
                    GameField::CellAt(x, y).PutElement(ElementFactory::Create(kElementStone, 0, 0), x, y);
                    continue;
                }
                PutBasic(x, y, 1 + roll(6));
                if (roll(3) == 0) continue;
                int kind = roll(6);
                // Keeps each param within what the test data has pictures for: locks 1 to 3 and
                // multipliers 2 to 5. Bombs get a radius of 0 to 3, so the blast on the own cell
                // alone is in the mix.
                int param = kind == kBonusBomb ? roll(4) : kind == kBonusLock ? 1 + roll(3) : 2 + roll(4);
                PutBonus(x, y, kind, param);
                // Leaves about a quarter of the bonuses on an element in the middle of
                // recolouring, where colour changers and destroyers find no colour.
                if (roll(4) == 0) GameField::CellAt(x, y).OnEvent(FieldEvent::Recolour, 1 + roll(6));
            }
        // One to eight posts go into the queue before the single flush below, so their chains run
        // into one another.
        for (int k = 1 + roll(8); k > 0; --k) {
            int x = roll(w), y = roll(h);
            CellList group;
            GameField::FindGroup(x, y, group);
            // Half the time a whole group is collected, as in play. An empty group falls through
            // to a single event, so each round posts something.
            if (roll(2) == 0 && !group.empty()) {
                for (const CellPos& p : group)
                    GameField::PostEvent(FieldEvent::Collected, GameField::CellAt(x, y).Colour(), p.x, p.y);
            } else {
                const int kinds[] = {FieldEvent::ColourDestroyed, FieldEvent::BombBlast, FieldEvent::Destroyed,
                                     FieldEvent::ObstacleHit, FieldEvent::NeighbourHit, FieldEvent::Recolour};
                GameField::PostEvent(kinds[roll(6)], 1 + roll(6), x, y);
            }
        }
        GameField::FlushEvents();
        // Only the records are emptied, to keep 200 trials from piling up; bonusesInTurn runs on,
        // as the last check needs the total.
        host.actions.clear();
        host.particles.clear();
    }
    // Calls off the alarm, which would otherwise end the process during a later test.
    alarm(0);
    EXPECT_GT(host.bonusesInTurn, 200) << "the chains did run";
}

}  // namespace
