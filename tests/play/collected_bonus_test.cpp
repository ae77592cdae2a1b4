/*
 * Exercises the six spells one at a time, without the manager: the factory makes a spell, Apply
 * strikes or lifts cells at once, and repeated Update calls carry it to its end. What reached the
 * field is read from the recorded deliveries, whose order is checked too, and from the cells
 * themselves. The sorter and the shuffle take elements out of their cells and own them until they
 * are put back, so those tests also compare element ids and the count of live elements. The sounds
 * go to a recorder.
 */
#include "play/collected_bonus.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "engine/sound.h"
#include "engine/timing.h"
#include "platform/recording_sound.h"
#include "tests/play/play_fixture.h"

namespace {

using namespace playtest;

// The spells' flights take a few frames; their sounds are recorded.
const char* kSpellEngineData = R"(
FX.shuffle_begin = { stopflags = 1, lifetime = 100, motion = { type = 1 } }
FX.shuffle_end = { stopflags = 1, lifetime = 100, motion = { type = 1 },
                   color_a = { type = 1, param = 0, data = { 0, 128, 128 } } }
local function cell(x) return { "atlas", x, 0, 40, 40, 1, "", 0, 0, 0, "", -1001, -1001 } end
for _, key in ipairs({ "shuffle", "total_destroyer", "sorter", "color_destroyer", "stone_destroyer", "recolor" }) do
  SPRITES["collected_bonus_" .. key] = cell(0)
end
for _, n in ipairs({ "colbonus_destroyer", "colbonus_destroyer_stones", "colbonus_destroyer_color",
                     "colbonus_changer", "colbonus_reshuffle_1", "colbonus_sorter_1", "colbonus_sorter_3" }) do
  sounds.SOUNDS[n] = { n .. ".wav", 0, false, 100 }
end
)";

// Level 0 of every kind has its own radius, so a test sees which key was read.
const char* kSpellGameData = R"(
collected_bonus = {
  shuffle = { radius = { 0, 1, 2 } },
  total_destroyer = { radius = { 1, 2, 3 }, time_to_work = 1500 },
  sorter = { radius = { 1, 2, 3 } },
  color_destroyer = { radius = { 0, 1, 2 }, time_to_work = 100 },
  stone_destroyer = { radius = { 1, 2, 3 }, time_to_work = 100 },
  recolor = { radius = { 1, 2, 3 }, time_to_work = 100 },
}
)";

class CollectedBonusTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // This is the same step as the g_frameDelta of 50 used below, so effects and spell timers
        // advance at one pace.
        hge.frameSeconds = 0.05f;
        ASSERT_EQ(luaL_dostring(INI_GetState(), kSpellEngineData), 0) << lua_tostring(INI_GetState(), -1);
        ASSERT_TRUE(RunGameLua(kSpellGameData));
        snd = std::make_unique<RecordingSound>();
        // The spell engine gets a bare pointer; snd keeps ownership and must outlast SND_Destroy.
        SetSoundFactory([this] { return snd.get(); });
        ASSERT_EQ(SND_Init(), 1);
        SND_LoadAll(SND_SAMPLE);
        Field(3, 3);
    }
    void TearDown() override {
        // The spell goes first: one that is dropped at work puts its elements back into the field,
        // so the field must still be there.
        spell.reset();
        GameField::FlushEvents();
        SND_Destroy();
        SetSoundFactory(nullptr);
        PlayTest::TearDown();
    }

    void Field(int w, int h) {
        // The field is left empty, and each test puts in the elements it needs.
        GameField::Clear();
        ASSERT_TRUE(InitLevel(LevelText(w, h)));
    }
    // The field filled column by column with the colours.
    void FillColumns(const std::vector<int>& colours) {
        // Colour i lands in column i / h and row i % h: with a height of 3, index 5 is cell (1,
        // 2). A list shorter than the field leaves the remaining cells untouched.
        int h = GameField::GetSize().second;
        for (size_t i = 0; i < colours.size(); ++i)
            Put(static_cast<int>(i) / h, static_cast<int>(i) % h, Basic(colours[i]));
    }
    std::vector<CellPos> CellsThatGot(int kind) const {
        std::vector<CellPos> cells;
        // Deliveries keep the order in which they were made, so comparing the result with a list
        // also checks the order of the strikes.
        for (const Delivery& d : g_deliveries)
            if (d.kind == kind) cells.push_back({d.x, d.y});
        return cells;
    }
    int Played(const std::string& sound) const {
        int n = 0;
        // The ".wav" in the prefix matters: without it colbonus_destroyer would also count
        // colbonus_destroyer_stones and colbonus_destroyer_color.
        for (const auto& e : snd->events) n += e.rfind("start " + sound + ".wav", 0) == 0;
        return n;
    }
    // Frames until the spell reports its work done; false when it never does.
    bool RunToEnd(int frames = 20) {
        // The default 20 frames cover 1000 ms, enough for the flights. The total destroyer's 1500
        // ms would not fit, so its test counts frames itself.
        g_frameDelta = 50;
        for (int i = 0; i < frames; ++i)
            if (spell->Update()) return true;
        return false;
    }

    std::unique_ptr<RecordingSound> snd;
    std::unique_ptr<TCollectedBonus> spell;
};

TEST_F(CollectedBonusTest, FactoryMakesTheSixKindsAtLevelZeroAndNothingElse) {
    struct Case {
        int kind;
        // A type_info can't be copied, but it lives as long as the program, so a reference is fine
        // here.
        const std::type_info& type;
        int radius;
    };
    const Case cases[] = {
        {kSpellShuffle, typeid(TCollectedBonusShuffle), 0},
        {kSpellTotalDestroyer, typeid(TCollectedBonusTotalDestroyer), 1},
        {kSpellSorter, typeid(TCollectedBonusSorter), 1},
        {kSpellColorDestroyer, typeid(TCollectedBonusColorDestroyer), 0},
        {kSpellStoneDestroyer, typeid(TCollectedBonusStoneDestroyer), 1},
        {kSpellColorChanger, typeid(TCollectedBonusColorChanger), 1},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TCollectedBonus> made = getCollecteBonus(c.kind);
        ASSERT_NE(made, nullptr) << c.kind;
        EXPECT_EQ(typeid(*made), c.type) << c.kind;
        EXPECT_EQ(made->GetLevel(), 0);
        EXPECT_EQ(made->GetRadius(), c.radius) << c.kind;
    }
    // The log is emptied for each value, so a line left by the first can't satisfy the check for
    // the second.
    for (int wrong : {6, -1}) {
        g_lines.clear();
        EXPECT_EQ(getCollecteBonus(wrong), nullptr);
        EXPECT_TRUE(Logged("wrong type " + std::to_string(wrong))) << wrong;
    }
}

TEST_F(CollectedBonusTest, LevelsStayWithinZeroToTwoAndPickTheirRadius) {
    struct Case {
        int start, add, level, radius;
    };
    // Both numbers go through AddLevel on a new spell of level 0. For this kind the radius is
    // level + 1: 0 + 3 is held at level 2 with radius 3, and 1 - 5 at level 0 with radius 1.
    const Case cases[] = {{0, 1, 1, 2}, {1, 1, 2, 3}, {2, 1, 2, 3}, {0, 3, 2, 3}, {1, -5, 0, 1}};
    for (const Case& c : cases) {
        spell = getCollecteBonus(kSpellTotalDestroyer);
        spell->AddLevel(c.start);
        spell->AddLevel(c.add);
        EXPECT_EQ(spell->GetLevel(), c.level) << c.start << " + " << c.add;
        EXPECT_EQ(spell->GetRadius(), c.radius) << c.start << " + " << c.add;
    }
}

TEST_F(CollectedBonusTest, TotalDestroyerInACornerStrikesTheFourCellsOnTheFieldAndFallsLater) {
    FillColumns({1, 1, 1, 2, 2, 2, 3, 3, 3});
    spell = getCollecteBonus(kSpellTotalDestroyer);
    ASSERT_TRUE(spell->CanApply(0, 0));
    EXPECT_FALSE(spell->CanApply(-1, 0));
    spell->Apply(0, 0);
    // Radius 1 round (0, 0) spans -1 to 1 both ways. The cells off the field are skipped, and the
    // other four are struck column by column.
    EXPECT_EQ(CellsThatGot(FieldEvent::Destroyed), (std::vector<CellPos>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(Played("colbonus_destroyer"), 1);

    // 1500 ms of time to work: the field falls (and refills the four holes) in the 30th frame.
    g_frameDelta = 50;
    // 29 updates add up to 1450 ms, still short of 1500, so the struck corner must stay empty
    // until one more.
    for (int frame = 1; frame < 30; ++frame) ASSERT_FALSE(spell->Update()) << frame;
    EXPECT_TRUE(GameField::CellAt(0, 0).IsEmpty());
    EXPECT_TRUE(spell->Update());
    EXPECT_FALSE(GameField::CellAt(0, 0).IsEmpty()) << "refilled by the fall";
}

TEST_F(CollectedBonusTest, ColourDestroyerOfRadiusZeroTakesTheTargetAndHitsItsFourNeighbours) {
    // Target (1, 1) of colour 2; its right neighbour has the same colour, the one below is a stone.
    FillColumns({5, 1, 5, 3, 2, 5, 5, 2, 5});
    // This replaces the colour 5 that the list put below the target, so the neighbours include one
    // without colour.
    Put(1, 2, Stone());
    spell = getCollecteBonus(kSpellColorDestroyer);
    ASSERT_TRUE(spell->CanApply(1, 1));
    spell->Apply(1, 1);
    EXPECT_EQ(CellsThatGot(FieldEvent::ColourDestroyed), (std::vector<CellPos>{{1, 1}}));
    // The right neighbour shares colour 2 but lies outside radius 0, so it is hit as a neighbour
    // and not destroyed. The order is right, left, below, above.
    EXPECT_EQ(CellsThatGot(FieldEvent::NeighbourHit), (std::vector<CellPos>{{2, 1}, {0, 1}, {1, 2}, {1, 0}}));
    for (const Delivery& d : g_deliveries) EXPECT_EQ(d.param, 2) << "the destroyed colour";
    EXPECT_EQ(Played("colbonus_destroyer_color"), 1);
}

TEST_F(CollectedBonusTest, ColourDestroyerCannotBeFiredAtACellWithoutColour) {
    Put(0, 0, Stone());
    spell = getCollecteBonus(kSpellColorDestroyer);
    EXPECT_FALSE(spell->CanApply(0, 0)) << "a stone";
    EXPECT_FALSE(spell->CanApply(1, 1)) << "an empty cell";
    // Affects is false even for the target itself, since an empty target gives no colour to match.
    EXPECT_FALSE(spell->Affects(1, 1, 1, 1));
}

TEST_F(CollectedBonusTest, ColourChangerStepsEachColourToTheNextPresentOne) {
    // Present colours {1, 3, 4}: 1 becomes 3, 3 becomes 4, 4 wraps round to 1.
    FillColumns({1, 3, 4, 4, 1, 3, 3, 4, 1});
    spell = getCollecteBonus(kSpellColorChanger);
    // Radius 1 round the centre covers all nine cells. They are visited in the order FillColumns
    // filled them, so the expected colours line up with the list above index by index.
    spell->Apply(1, 1);
    const int expected[] = {3, 4, 1, 1, 3, 4, 4, 1, 3};
    std::vector<int> got;
    for (const Delivery& d : g_deliveries)
        if (d.kind == FieldEvent::Recolour) got.push_back(d.param);
    EXPECT_EQ(got, std::vector<int>(std::begin(expected), std::end(expected)));
    EXPECT_EQ(Played("colbonus_changer"), 1);
}

TEST_F(CollectedBonusTest, ColourChangerAreaReachesOverTheFieldsEdge) {
    FillColumns({1, 1, 1, 2, 2, 2, 3, 3, 3});
    spell = getCollecteBonus(kSpellColorChanger);
    // Target one column right of the field: only its last column, in the rows round the target.
    EXPECT_FALSE(spell->CanApply(3, 1));
    // Unlike CanApply, Affects doesn't need its target on the field. Radius 1 round (3, 1) covers
    // columns 2 to 4 and rows 0 to 2, so (1, 1) is one column too far.
    for (int y = 0; y < 3; ++y) EXPECT_TRUE(spell->Affects(3, 1, 2, y)) << y;
    EXPECT_FALSE(spell->Affects(3, 1, 1, 1));
}

TEST_F(CollectedBonusTest, StoneDestroyerStrikesOnlyWhatHasNoColour) {
    FillColumns({1, 1, 1, 2, 2, 2, 3, 3, 3});
    Put(0, 0, Stone());
    Put(2, 2, Stone());
    spell = getCollecteBonus(kSpellStoneDestroyer);
    spell->Apply(1, 1);
    EXPECT_EQ(CellsThatGot(FieldEvent::Destroyed), (std::vector<CellPos>{{0, 0}, {2, 2}}));
    // No Update has run yet, so the stone goes in Apply itself, not at the end of the work time.
    EXPECT_TRUE(GameField::CellAt(0, 0).IsEmpty());
    EXPECT_NE(At(1, 1), nullptr);
    EXPECT_EQ(Played("colbonus_destroyer_stones"), 1);
}

TEST_F(CollectedBonusTest, SorterPutsTheColoursBackAscendingInTheCellsOrder) {
    FillColumns({2, 0, 1, 0, 2, 1, 1, 0, 2});
    spell = getCollecteBonus(kSpellSorter);
    // Apply empties the nine cells at once. The colours come back when the spell ends, three each
    // of 0, 1 and 2, so (0, 0) goes from 2 to 0.
    spell->Apply(1, 1);
    EXPECT_EQ(Played("colbonus_sorter_1"), 1);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) EXPECT_EQ(GameField::CellAt(x, y).Colour(), kNoColour) << "lifted";
    ASSERT_TRUE(RunToEnd());
    std::vector<int> colours;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) colours.push_back(GameField::CellAt(x, y).Colour());
    EXPECT_EQ(colours, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
    // Sorting moves elements between cells, so their own coordinates have to be updated when they
    // are put back.
    EXPECT_EQ(At(2, 2)->GetX(), 2) << "the elements know their new cells";
    EXPECT_EQ(At(2, 2)->GetY(), 2);
}

TEST_F(CollectedBonusTest, ShuffleOfRadiusZeroLiftsOnlyAMovableTarget) {
    FillColumns({1, 2, 3, 4, 5, 6, 1, 2, 3});
    // The lock makes this element immovable, so the second case lifts nothing, yet the spell must
    // still reach its end.
    GameField::CellAt(0, 0).SetBonus(Lock(), 0, 0);
    struct Case {
        int x, y;
        size_t lifted;
    };
    for (const Case& c : {Case{1, 1, 1}, Case{0, 0, 0}}) {
        spell = getCollecteBonus(kSpellShuffle);
        // The id has to be read before Apply takes the element out of its cell.
        int id = At(c.x, c.y)->id;
        spell->Apply(c.x, c.y);
        auto* shuffle = dynamic_cast<TMovingSpell*>(spell.get());
        EXPECT_EQ(shuffle->GetLifted().size(), c.lifted) << c.x << "," << c.y;
        ASSERT_TRUE(RunToEnd());
        ASSERT_NE(At(c.x, c.y), nullptr);
        EXPECT_EQ(At(c.x, c.y)->id, id) << "put back where it was";
    }
    // Both rounds together have neither lost nor added an element.
    EXPECT_EQ(g_alive, 9);
}

TEST_F(CollectedBonusTest, LiftedCellsHoldThroughAFallAndEveryElementComesBack) {
    // A 3 x 4 field: the sorter lifts the top 3 x 3; a hole waits below the square's middle column.
    Field(3, 4);
    FillColumns({2, 0, 1, 3, 0, 2, 1, 3, 1, 0, 2, 3});
    GameField::CellAt(1, 3).TakeElement();
    // A set of ids is used because sorting changes which cell an element ends up in.
    std::set<int> ids;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) ids.insert(At(x, y)->id);
    // Counted after the hole is made and before the lift, so a refill during the hold would show
    // as a higher number.
    int alive = g_alive;

    spell = getCollecteBonus(kSpellSorter);
    spell->Apply(1, 1);
    // What may strike the field meanwhile: a fall with its refill, and the no-move clearing.
    GameField::Fall();
    // The lifted cells get the event directly. Since their elements are away, it must not cost any
    // of them.
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) GameField::CellAt(x, y).OnEvent(FieldEvent::Destroyed, 0);
    EXPECT_TRUE(GameField::CellAt(1, 3).IsEmpty()) << "nothing fell through the lifted cells";
    EXPECT_EQ(g_alive, alive) << "nothing refilled into them either";

    ASSERT_TRUE(RunToEnd());
    // The search takes in the fourth row because an element of the middle column can drop into the
    // hole once the cells are released. Erasing an id that isn't in the set does nothing, so the
    // bottom row's own elements don't disturb it.
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 4; ++y) {
            ASSERT_NE(At(x, y), nullptr) << x << "," << y;
            ids.erase(At(x, y)->id);
        }
    EXPECT_TRUE(ids.empty()) << "every lifted element is back";
    EXPECT_FALSE(GameField::CellAt(1, 3).IsEmpty()) << "the hold's hole filled once they were back";
}

TEST_F(CollectedBonusTest, MovingSpellDrawsItsElementsUnderTheColourStack) {
    FillColumns({2, 0, 1, 0, 2, 1, 1, 0, 2});
    spell = getCollecteBonus(kSpellSorter);
    spell->Apply(1, 1);
    // The spell owns the lifted elements, so this bare pointer holds just as long as they are in
    // flight.
    TestElement* lifted = static_cast<TestElement*>(
        dynamic_cast<TMovingSpell*>(spell.get())->GetLifted().front().get());
    g_frameDelta = 50;
    auto* moving = dynamic_cast<TMovingSpell*>(spell.get());
    // Of the two flight effects shuffle_end alone has a colour, so the tint can't be seen before
    // phase 2. The cap of 10 frames keeps a stuck phase from looping forever.
    for (int frame = 0; frame < 10 && moving->GetPhase() == 1; ++frame) ASSERT_FALSE(spell->Update());
    ASSERT_EQ(moving->GetPhase(), 2) << "flying back, tinted by its effect";
    int depth = ColorStack_Depth();
    spell->Render();
    EXPECT_EQ(lifted->lastDepth, depth + 1) << "tinted through one push";
    EXPECT_EQ(ColorStack_Depth(), depth) << "and popped again";
}

TEST_F(CollectedBonusTest, AMovingSpellLetGoAtWorkPutsItsElementsBack) {
    FillColumns({2, 0, 1, 0, 2, 1, 1, 0, 2});
    int id = At(1, 1)->id;
    spell = getCollecteBonus(kSpellSorter);
    spell->Apply(1, 1);
    // No Update has run, so the destructor alone must return the elements, and to their old cells:
    // the centre held colour 2, while a finished sort would have left a 1 there.
    spell.reset();
    ASSERT_NE(At(1, 1), nullptr);
    EXPECT_EQ(At(1, 1)->id, id);
    EXPECT_EQ(g_alive, 9);
}

}  // namespace
