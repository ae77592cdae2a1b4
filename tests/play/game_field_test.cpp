#include "play/game_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <stdexcept>

#include "engine/sound.h"
#include "engine/timing.h"
#include "play/element_factory.h"
#include "platform/recording_sound.h"
#include "tests/play/play_fixture.h"

namespace {

using namespace playtest;

class GameFieldTest : public PlayTest {
protected:
    // A field of x_size x y_size with nothing in it.
    void Field(int xSize, int ySize, int maxObstacles = 10) {
        ASSERT_TRUE(InitLevel(LevelText(xSize, ySize, "", maxObstacles)));
    }
    std::vector<int> IdsOf(const CellList& cells) {
        std::vector<int> ids;
        for (const CellPos& p : cells) ids.push_back(At(p.x, p.y) ? At(p.x, p.y)->id : 0);
        return ids;
    }
    int ElementsOnField() {
        auto [w, h] = GameField::GetSize();
        int n = 0;
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) n += !GameField::CellAt(x, y).IsEmpty();
        return n;
    }
};

// --- Geometry ---

TEST_F(GameFieldTest, ScreenToCellTruncatesTowardZero) {
    Field(15, 12);  // origin (100, 50)
    struct Case {
        float sx, sy;
        int x, y;
    } const cases[] = {
        {100, 50, 0, 0},     {139.9f, 89.9f, 0, 0}, {140, 90, 1, 1},  {90, 50, 0, 0},  // 10 px left: column 0
        {61, 11, 0, 0},      {59, 9, -1, -1},       {699, 529, 14, 11}, {700, 530, 15, 12},
    };
    for (const Case& c : cases) {
        auto [x, y] = GameField::ScreenToCell(c.sx, c.sy);
        EXPECT_EQ(x, c.x) << c.sx;
        EXPECT_EQ(y, c.y) << c.sy;
    }
    EXPECT_EQ(GameField::CellToScreen(3, 2), std::make_pair(220.0f, 130.0f));
    EXPECT_TRUE(GameField::InRange(14, 11));
    EXPECT_FALSE(GameField::InRange(15, 0));
    EXPECT_FALSE(GameField::InRange(0, -1));
}

TEST_F(GameFieldTest, LevelSizeOutsideTheGridIsRejected) {
    struct Case {
        int x, y;
        bool accepted;
    } const cases[] = {{1, 1, true}, {15, 12, true}, {0, 5, false}, {16, 3, false},
                       {3, 13, false}, {-2, 4, false}, {4, 0, false}};
    for (const Case& c : cases) {
        g_lines.clear();
        EXPECT_EQ(InitLevel(LevelText(c.x, c.y)), c.accepted) << c.x << "x" << c.y;
        auto size = GameField::GetSize();
        if (c.accepted) {
            EXPECT_EQ(size, std::make_pair(c.x, c.y));
        } else {
            EXPECT_EQ(size, std::make_pair(0, 0));
            EXPECT_TRUE(Logged("GAMEFIELD.Init: level rejected: field size " + std::to_string(c.x) + " x " +
                               std::to_string(c.y) + " is outside 1..15 x 1..12"));
            EXPECT_TRUE(GameField::CellAt(0, 0).IsSentinel());
        }
    }
}

TEST_F(GameFieldTest, OutsideTheGridIsTheEmptySentinel) {
    Field(3, 3);
    TCell& outside = GameField::CellAt(-1, 0);
    EXPECT_TRUE(outside.IsSentinel());
    EXPECT_EQ(&outside, &GameField::CellAt(3, 7));
    EXPECT_FALSE(GameField::CellAt(2, 2).IsSentinel());

    // Nothing sticks to it: an element, a bonus, an effect.
    Put(-1, 0, Basic(1));
    EXPECT_EQ(g_alive, 0);
    outside.SetEffect(CreateFxEffect("random_element_appear"), true, true, false);
    EXPECT_TRUE(outside.IsEmpty());
    EXPECT_FALSE(outside.HasEffect());
    EXPECT_FALSE(outside.IsBusy());
    EXPECT_EQ(outside.Colour(), kNoColour);

    GameField::PostEvent(FieldEvent::Destroyed, 0, -1, 0);
    GameField::FlushEvents();
    EXPECT_TRUE(g_deliveries.empty());
}

TEST_F(GameFieldTest, InitPlacesTheKnownPredefinedElementsInRange) {
    ElementFactory::Register(kElementBasic, [](int a, int) { return Basic(a); });
    ElementFactory::Register(kElementStone, [](int, int) { return Stone(); });
    BonusFactory::Register(2, [](int) { return Bomb(1); });
    ASSERT_TRUE(InitLevel(LevelText(4, 3,
                                    "predefined_elements = {"
                                    "  { x = 0, y = 0, type = 0, 3, 0 },"
                                    "  { x = 1, y = 2, type = 2, 0, 0 },"
                                    "  { x = 4, y = 0, type = 0, 1, 0 },"    // out of range
                                    "  { x = 2, y = 1, type = 77, 1, 0 },"   // no creator
                                    "},"
                                    "predefined_bonuses = {"
                                    "  { x = 0, y = 0, type = 2, 1 },"
                                    "  { x = 1, y = 2, type = 2, 1 },"       // a stone takes none
                                    "  { x = 3, y = 2, type = 2, 1 },"       // empty cell
                                    "  { x = 0, y = 0, type = 2, 1 },"       // has one already
                                    "}")));
    EXPECT_EQ(ElementsOnField(), 2);
    EXPECT_EQ(GameField::CellAt(0, 0).Colour(), 3);
    ASSERT_NE(At(0, 0)->GetBonus(), nullptr);
    EXPECT_EQ(At(0, 0)->GetBonus()->GetX(), 0);
    EXPECT_TRUE(GameField::CellAt(1, 2).IsObstacle());
    EXPECT_EQ(At(1, 2)->GetBonus(), nullptr);
    EXPECT_EQ(At(1, 2)->GetX(), 1);
    EXPECT_EQ(At(1, 2)->GetY(), 2);
    EXPECT_EQ(GameField::CountObstacles(), 1);
}

// --- Groups and neighbours ---

TEST_F(GameFieldTest, GroupListsTheClickedCellFirstThenRingByRing) {
    Field(5, 3);
    // . 2 2 . .
    // 2 2 2 2 .     clicked at (2, 1)
    // . . 2 . .
    for (auto [x, y] : std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {2, 2}})
        Put(x, y, Basic(2));
    Put(4, 1, Basic(3));
    CellList group;
    GameField::FindGroup(2, 1, group);
    EXPECT_EQ(group, (CellList{{2, 1}, {3, 1}, {1, 1}, {2, 2}, {2, 0}, {0, 1}, {1, 0}}));
}

TEST_F(GameFieldTest, GroupOfARowOfThreeClickedInTheMiddle) {
    Field(3, 1);
    for (int x = 0; x < 3; ++x) Put(x, 0, Basic(4));
    CellList group;
    GameField::FindGroup(1, 0, group);
    EXPECT_EQ(group, (CellList{{1, 0}, {2, 0}, {0, 0}}));
}

TEST_F(GameFieldTest, CellsWithoutColourGiveAnEmptyGroup) {
    Field(3, 2);
    Put(0, 0, Basic(1));
    Put(1, 0, Stone());
    Put(2, 0, Basic(1));
    GameField::CellAt(2, 0).SetEffect(CreateFxEffect("random_element_appear"), true, true, false);
    Put(0, 1, Basic(1));
    Put(1, 1, Basic(1));
    GameField::CellAt(1, 1).SetBonus(Lock(), 1, 1);

    struct Case {
        int x, y;
        size_t size;
    } const cases[] = {
        {1, 0, 0},   // stone
        {2, 0, 0},   // busy
        {2, 1, 0},   // empty
        {-1, 0, 0},  // outside
        {0, 0, 3},   // a locked element joins by its colour; the busy one does not
    };
    CellList group{{9, 9}};
    for (const Case& c : cases) {
        GameField::FindGroup(c.x, c.y, group);
        EXPECT_EQ(group.size(), c.size) << c.x << "," << c.y;
    }
}

TEST_F(GameFieldTest, NeighboursAreListedOnceWhateverTheyHold) {
    Field(4, 3);
    CellList out{{7, 7}};
    GameField::FindNeighbours(CellList{{0, 0}}, out);
    EXPECT_EQ(out, (CellList{{1, 0}, {0, 1}}));

    GameField::FindNeighbours(CellList{{1, 1}, {2, 1}}, out);
    EXPECT_EQ(out, (CellList{{0, 1}, {1, 2}, {1, 0}, {3, 1}, {2, 2}, {2, 0}}));
}

// --- Events ---

TEST_F(GameFieldTest, FlushDeliversWaveAfterWave) {
    Field(3, 2);
    // A(bomb) B(bomb) C
    // D       E       F
    Put(0, 0, Basic(1));
    GameField::CellAt(0, 0).SetBonus(Bomb(1), 0, 0);
    Put(1, 0, Basic(2));
    GameField::CellAt(1, 0).SetBonus(Bomb(1), 1, 0);
    Put(2, 0, Basic(3));
    Put(0, 1, Basic(4));
    Put(1, 1, Basic(5));
    Put(2, 1, Basic(6));
    int a = At(0, 0)->id, b = At(1, 0)->id, c = At(2, 0)->id, d = At(0, 1)->id, e = At(1, 1)->id,
        f = At(2, 1)->id;

    GameField::PostEvent(FieldEvent::Collected, 1, 0, 0);
    EXPECT_TRUE(g_deliveries.empty()) << "posting delivers nothing";
    GameField::FlushEvents();

    // E, posted by A's blast in the first wave, comes before C, posted by B's in the second.
    std::vector<Delivery> expected = {
        {a, FieldEvent::Collected, 1, 0, 0}, {d, FieldEvent::BombBlast, 0, 0, 1}, {b, FieldEvent::BombBlast, 0, 1, 0},
        {e, FieldEvent::BombBlast, 0, 1, 1}, {c, FieldEvent::BombBlast, 0, 2, 0}, {f, FieldEvent::BombBlast, 0, 2, 1},
    };
    EXPECT_EQ(g_deliveries, expected);
    EXPECT_EQ(ElementsOnField(), 0);
    GameField::FlushEvents();
    EXPECT_EQ(g_deliveries.size(), expected.size()) << "nothing left to deliver";
}

TEST_F(GameFieldTest, AFlushCalledFromInsideAFlushLeavesTheEventsToIt) {
    Field(2, 1);
    Put(0, 0, Basic(1));
    auto reaction = [](TestBonus&, int kind, int) {
        if (kind == FieldEvent::Collected) {
            GameField::PostEvent(FieldEvent::Destroyed, 0, 1, 0);
            GameField::FlushEvents();
        }
        return true;
    };
    GameField::CellAt(0, 0).SetBonus(std::make_unique<TestBonus>(true, 1000, reaction), 0, 0);
    Put(1, 0, Basic(2));
    int second = At(1, 0)->id;
    GameField::PostEvent(FieldEvent::Collected, 1, 0, 0);
    GameField::FlushEvents();
    ASSERT_EQ(g_deliveries.size(), 2u);
    EXPECT_EQ(g_deliveries[1], (Delivery{second, FieldEvent::Destroyed, 0, 1, 0}));
    EXPECT_EQ(ElementsOnField(), 0);
}

TEST_F(GameFieldTest, AFlushThatThrowsDropsItsChainAndTheNextFlushStillRuns) {
    Field(3, 1);
    Put(0, 0, Basic(1));
    GameField::CellAt(0, 0).SetBonus(std::make_unique<TestBonus>(true, 1000,
                                                                 [](TestBonus&, int, int) -> bool {
                                                                     GameField::PostEvent(FieldEvent::Destroyed, 0, 1, 0);
                                                                     throw std::runtime_error("broken bonus");
                                                                 }),
                                     0, 0);
    Put(1, 0, Basic(2));
    Put(2, 0, Basic(3));
    int middle = At(1, 0)->id, last = At(2, 0)->id;
    GameField::PostEvent(FieldEvent::Collected, 1, 0, 0);
    EXPECT_THROW(GameField::FlushEvents(), std::runtime_error);

    g_deliveries.clear();
    GameField::PostEvent(FieldEvent::Destroyed, 0, 2, 0);
    GameField::FlushEvents();
    EXPECT_EQ(g_deliveries, (std::vector<Delivery>{{last, FieldEvent::Destroyed, 0, 2, 0}}))
        << "the thrown chain's event stays undelivered, the new one goes";
    EXPECT_NE(At(1, 0), nullptr);
    EXPECT_EQ(At(1, 0)->id, middle);
}

// The no-move clear hands Destroyed straight to every cell: a bomb it sets off blasts at once.
TEST_F(GameFieldTest, AnEventHandedStraightToACellDeliversTheChainItStarts) {
    Field(3, 1);
    Put(0, 0, Basic(1));
    GameField::CellAt(0, 0).SetBonus(std::make_unique<TestBonus>(true, 1000,
                                                                 [](TestBonus& self, int kind, int) {
                                                                     if (kind == FieldEvent::Destroyed)
                                                                         GameField::PostEvent(FieldEvent::BombBlast, 0,
                                                                                              self.GetX() + 1, 0);
                                                                     return true;
                                                                 }),
                                     0, 0);
    Put(1, 0, Basic(2));
    Put(2, 0, Basic(3));
    GameField::CellAt(0, 0).OnEvent(FieldEvent::Destroyed, 0);
    EXPECT_TRUE(GameField::CellAt(1, 0).IsEmpty()) << "the blast went off with the event that fired it";

    g_deliveries.clear();
    GameField::FlushEvents();
    EXPECT_TRUE(g_deliveries.empty()) << "nothing was left for a later flush";
    EXPECT_FALSE(GameField::CellAt(2, 0).IsEmpty());
}

TEST_F(GameFieldTest, ANewLevelStartsWithNothingPosted) {
    Field(3, 3);
    GameField::PostEvent(FieldEvent::BombBlast, 0, 1, 1);
    Field(3, 3);
    Put(1, 1, Basic(1));
    GameField::FlushEvents();
    EXPECT_TRUE(g_deliveries.empty());
    EXPECT_FALSE(GameField::CellAt(1, 1).IsEmpty());
}

TEST_F(GameFieldTest, BusyAndEmptyCellsIgnoreEvents) {
    Field(2, 1);
    Put(0, 0, Basic(1));
    GameField::CellAt(0, 0).SetEffect(CreateFxEffect("random_element_appear"), true, true, false);
    GameField::CellAt(0, 0).OnEvent(FieldEvent::Destroyed, 0);
    GameField::CellAt(1, 0).OnEvent(FieldEvent::Destroyed, 0);
    EXPECT_TRUE(g_deliveries.empty());
    EXPECT_FALSE(GameField::CellAt(0, 0).IsEmpty());
}

// --- Fillable cells and the fall ---

TEST_F(GameFieldTest, FillableCellsStopUnderFixedElementsAndStartAgainUnderBorders) {
    Field(4, 4);
    // column 0: stone on top; column 1: border on top; column 2: basic, hole, stone, hole;
    // column 3: locked basic on row 1.
    Put(0, 0, Stone());
    Put(1, 0, Border());
    Put(2, 0, Basic(1));
    Put(2, 2, Stone());
    Put(3, 1, Basic(1));
    GameField::CellAt(3, 1).SetBonus(Lock(), 3, 1);
    CellList out;
    GameField::FindFillableCells(out);
    EXPECT_EQ(out, (CellList{{1, 1}, {1, 2}, {1, 3}, {2, 1}, {3, 0}}));
    EXPECT_EQ(GameField::CountObstacles(), 2);
}

TEST_F(GameFieldTest, OneColumnRefillWithAStoneLeavesTheHoleUnderIt) {
    Field(1, 5);
    // rows: hole, hole, A, hole, B
    Put(0, 2, Basic(1));
    Put(0, 4, Basic(2));
    int a = At(0, 2)->id, b = At(0, 4)->id;
    // A seed whose shuffle of the holes (rows 0, 1, 3) puts row 1 first: the stone's cell.
    unsigned seed = 1;
    for (;; ++seed) {
        std::srand(seed);
        std::vector<int> rows = {0, 1, 3};
        for (size_t i = 1; i < rows.size(); ++i) std::swap(rows[i], rows[static_cast<size_t>(std::rand()) % (i + 1)]);
        if (rows[0] == 1) break;
    }
    source.script = {[] { return Basic(3); }, [] { return Stone(); }, [] { return Basic(4); }};
    std::srand(seed);
    GameField::Fall();

    ASSERT_NE(At(0, 0), nullptr);
    EXPECT_EQ(At(0, 0)->Colour(), 3) << "the first basic element; the second is left over";
    EXPECT_TRUE(GameField::CellAt(0, 1).IsObstacle());
    EXPECT_TRUE(GameField::CellAt(0, 2).IsEmpty());
    EXPECT_EQ(At(0, 3)->id, a);
    EXPECT_EQ(At(0, 4)->id, b);
    EXPECT_EQ(g_alive, 4) << "the new element that found no cell is deleted";
    EXPECT_EQ(source.ticks, std::vector<int>{3});
    EXPECT_EQ(source.bonusAsks, 2) << "only the basic elements are asked for a bonus";
    // New elements appear; A falls one row.
    EXPECT_TRUE(GameField::CellAt(0, 3).IsFalling());
    EXPECT_FALSE(GameField::CellAt(0, 1).IsFalling());
}

TEST_F(GameFieldTest, AFallOfThreeRowsStartsDrawn120PixelsAbove) {
    Field(1, 4);
    Put(0, 0, Basic(1));
    RefillSource_Set(nullptr);
    GameField::Fall();
    ASSERT_NE(At(0, 3), nullptr);
    TCell& landed = GameField::CellAt(0, 3);
    ASSERT_TRUE(landed.HasEffect());
    EXPECT_TRUE(landed.IsBusy());
    EXPECT_EQ(landed.GetEffect()->GetPos().y, -120.0f);
    EXPECT_EQ(landed.Colour(), kNoColour) << "busy while it falls";

    GameField::Render();
    auto [x, y, angle, hs, vs] = At(0, 3)->lastDraw;
    EXPECT_EQ(x, 120.0f);
    EXPECT_EQ(y, 50.0f + 3 * 40 + 20 - 120);
    EXPECT_EQ(At(0, 3)->lastDepth, 1) << "drawn under the effect's colour";
    EXPECT_EQ(ColorStack_Depth(), 0);

    GameField::UpdateCells();  // a one-second frame: the fall ends
    EXPECT_FALSE(landed.HasEffect());
    EXPECT_FALSE(landed.IsBusy());
    EXPECT_EQ(landed.Colour(), 1);
}

// Every falling element starts from its own height, in one fall and in the next level's.
TEST_F(GameFieldTest, FallsOfDifferentHeightsEachStartFromTheirOwnRow) {
    for (int level = 0; level < 2; ++level) {
        Field(2, 4);
        Put(0, 0, Basic(1));
        Put(1, 2, Basic(2));
        RefillSource_Set(nullptr);
        GameField::Fall();
        ASSERT_TRUE(GameField::CellAt(0, 3).HasEffect());
        ASSERT_TRUE(GameField::CellAt(1, 3).HasEffect());
        EXPECT_EQ(GameField::CellAt(0, 3).GetEffect()->GetPos().y, -120.0f) << "level " << level;
        EXPECT_EQ(GameField::CellAt(1, 3).GetEffect()->GetPos().y, -40.0f) << "level " << level;
        EXPECT_FALSE(GameField::CellAt(0, 3).GetEffect()->IsOver());
    }
}

// The effect of a fall that has ended, by landing or half-way by the next fall, serves a later
// fall: that one starts from its own height, with none of the earlier one's way behind it.
TEST_F(GameFieldTest, AFallAfterAnEndedOneStartsFromItsOwnHeight) {
    for (float firstFrame : {1.0f, 0.1f}) {
        Field(1, 4);
        Put(0, 0, Basic(1));
        RefillSource_Set(nullptr);
        GameField::Fall();  // three rows
        hge.frameSeconds = firstFrame;
        GameField::UpdateCells();
        Put(0, 0, Basic(2));
        GameField::Fall();
        TCell& second = GameField::CellAt(0, 2);
        ASSERT_TRUE(second.HasEffect()) << "first frame " << firstFrame;
        EXPECT_EQ(second.GetEffect()->GetPos().y, -80.0f) << "first frame " << firstFrame;
        EXPECT_FALSE(second.GetEffect()->IsOver());
        hge.frameSeconds = 0.1f;
        GameField::UpdateCells();
        EXPECT_NEAR(second.GetEffect()->GetPos().y, -80.0f + 40.0f, 1e-3) << "first frame " << firstFrame;
        hge.frameSeconds = 1.0f;
    }
}

TEST_F(GameFieldTest, NewObstaclesStayWithinTheCap) {
    Field(3, 2, 2);
    Put(0, 1, Stone());
    Put(1, 1, Stone());
    // The stones drawn for the four holes are thrown away and drawn again.
    source.script = {[] { return Stone(); }, [] { return Basic(1); }, [] { return Stone(); },
                     [] { return Stone(); }, [] { return Basic(2); }};
    GameField::Fall();
    EXPECT_EQ(GameField::CountObstacles(), 2);
    EXPECT_EQ(source.draws, 7);
    EXPECT_EQ(ElementsOnField(), 6);
    EXPECT_EQ(source.ticks, std::vector<int>{4});
}

TEST_F(GameFieldTest, ARefillOfOnlyObstaclesAtTheCapGivesUp) {
    Field(2, 2, 1);
    Put(0, 1, Stone());
    source.fallback = [] { return Stone(); };
    GameField::Fall();
    EXPECT_EQ(source.draws, kMaxRefillRedraws);
    EXPECT_EQ(ElementsOnField(), 1);
    EXPECT_EQ(source.ticks, std::vector<int>{0});
    EXPECT_TRUE(Logged("GAMEFIELD.DrawElements: no placeable element after 200 draws, 3 of 3 new elements left"));

    // The next refill with something placeable fills the holes.
    source.fallback = [] { return Basic(1); };
    GameField::Fall();
    EXPECT_EQ(ElementsOnField(), 4);
}

TEST_F(GameFieldTest, NewLockedElementsAppearFirstAndStayPut) {
    Field(1, 3);
    Put(0, 2, Basic(1));
    // Two holes; the second new element gets a lock and so is placed first into a random hole.
    source.bonuses.push_back(nullptr);
    source.bonuses.push_back(Lock());
    GameField::Fall();
    EXPECT_EQ(ElementsOnField(), 3);
    int locked = 0;
    for (int y = 0; y < 2; ++y) locked += At(0, y)->GetBonus() != nullptr;
    EXPECT_EQ(locked, 1);
    EXPECT_FALSE(GameField::CellAt(0, 0).IsFalling());
    EXPECT_FALSE(GameField::CellAt(0, 1).IsFalling());
}

TEST_F(GameFieldTest, FallEndsEveryRunningCellEffect) {
    Field(2, 1);
    Put(0, 0, Basic(1));
    Put(1, 0, Basic(2));
    GameField::CellAt(0, 0).SetEffect(CreateFxEffect("random_element_appear"), false, true, true);
    GameField::Fall();
    EXPECT_FALSE(GameField::CellAt(0, 0).HasEffect());
    EXPECT_FALSE(GameField::CellAt(0, 0).IsBusy());
    EXPECT_FALSE(GameField::CellAt(0, 0).IsFalling());
}

// --- Update and render ---

TEST_F(GameFieldTest, BusyCellsDoNotAgeTheirElement) {
    Field(2, 1);
    Put(0, 0, Basic(1));
    Put(1, 0, Basic(1));
    GameField::CellAt(1, 0).SetBonus(std::make_unique<TestBonus>(true, 10, nullptr), 1, 0);
    GameField::CellAt(0, 0).SetEffect(CreateFxEffect("random_element_appear"), true, true, false);
    g_frameDelta = 16;
    GameField::UpdateCells();
    EXPECT_TRUE(At(0, 0)->updates.empty());
    EXPECT_FALSE(GameField::CellAt(0, 0).IsBusy()) << "the 200 ms effect ends in a one-second frame";
    EXPECT_EQ(At(1, 0)->updates, std::vector<int>{16});
    GameField::UpdateCells();
    EXPECT_EQ(At(0, 0)->updates, std::vector<int>{16});
    EXPECT_EQ(At(1, 0)->GetBonus(), nullptr) << "the bonus expired at its second update";
}

TEST_F(GameFieldTest, RenderDrawsColumnByColumnEachBonusAfterItsElement) {
    Field(2, 2);
    Put(0, 0, Basic(1));
    GameField::CellAt(0, 0).SetBonus(std::make_unique<TestBonus>(true, 10, nullptr), 0, 0);
    Put(0, 1, Basic(1));
    Put(1, 0, Basic(1));
    GameField::CellAt(1, 0).SetBonus(std::make_unique<TestBonus>(true, 10, nullptr), 1, 0);
    Put(1, 1, Basic(1));
    GameField::Render();
    EXPECT_EQ(g_renders, (std::vector<std::string>{"E 0,0", "B 0,0", "E 0,1", "E 1,0", "B 1,0", "E 1,1"}));
    auto [x, y, angle, hs, vs] = At(1, 1)->lastDraw;
    EXPECT_EQ(x, 160.0f);
    EXPECT_EQ(y, 110.0f);
    EXPECT_EQ(hs, 1.0f);
    EXPECT_EQ(vs, 0.0f) << "a vertical scale of 0 draws as the horizontal one";
}

TEST_F(GameFieldTest, TransformsOffsetTurnAndScaleTheDraw) {
    Field(1, 1);
    Put(0, 0, Basic(1));
    TCell& cell = GameField::CellAt(0, 0);
    cell.SetTransform(3, 4, 2, 1.5f, 10);
    cell.AddTransform(1, -1, 0.5f, 2, 5);
    cell.RenderElement(200, 100, 1, 1, 1);
    EXPECT_EQ(At(0, 0)->lastDraw, std::make_tuple(204.0f, 103.0f, 16.0f, 1.0f, 3.0f));
}

TEST_F(GameFieldTest, AnEffectMovesTheBonusOnlyWhenItMovesTheBonusLayer) {
    Field(1, 1);
    Put(0, 0, Basic(1));
    struct Drawn : TestBonus {
        Drawn() : TestBonus(true, 10, nullptr) {}
        void Render(float, float y, float, float, float) override { drawnY = y; }
        float drawnY = 0;
    };
    auto bonus = std::make_unique<Drawn>();
    Drawn* drawn = bonus.get();
    TCell& cell = GameField::CellAt(0, 0);
    cell.SetBonus(std::move(bonus), 0, 0);
    for (bool moves : {false, true}) {
        cell.SetEffect(CreateFxEffect("tinted"), moves, true, false);  // at (0, -120)
        cell.RenderBonus(120, 70, 0, 1, 0);
        EXPECT_EQ(drawn->drawnY, moves ? -50.0f : 70.0f);
    }
}

// --- Landing sound ---

class LandingSoundTest : public GameFieldTest {
protected:
    void SetUp() override {
        GameFieldTest::SetUp();
        snd = std::make_unique<RecordingSound>();
        SetSoundFactory([this] { return snd.get(); });
        ASSERT_EQ(SND_Init(), 1);
        SND_LoadAll(SND_SAMPLE);
    }
    void TearDown() override {
        SND_Destroy();
        SetSoundFactory(nullptr);
        GameFieldTest::TearDown();
    }
    int Landings() {
        int n = 0;
        for (const auto& e : snd->events) n += e.rfind("start fall.wav", 0) == 0;
        return n;
    }
    // Two columns, each element one row above a hole: both land in the next update.
    void DropTwo() {
        Put(0, 0, Basic(1));
        Put(1, 0, Basic(1));
        GameField::Fall();
        GameField::UpdateCells();
    }
    std::unique_ptr<RecordingSound> snd;
};

TEST_F(LandingSoundTest, AfterAQuietSpellTheFirstLandingIsSilentAndTheNextSound) {
    RefillSource_Set(nullptr);
    Field(2, 2);
    g_engineTime = 10'000'000;  // long after any landing of an earlier test
    DropTwo();
    EXPECT_EQ(Landings(), 1);

    // Close on the last one (less than sound_fall_min_delta = 100 ms): both sound.
    GameField::Clear();
    Field(2, 2);
    g_engineTime += 99;
    DropTwo();
    EXPECT_EQ(Landings(), 3);

    GameField::Clear();
    Field(2, 2);
    g_engineTime += 100;
    DropTwo();
    EXPECT_EQ(Landings(), 4);
}

// --- Properties over random fields ---

TEST_F(GameFieldTest, RandomFieldsFlushToTheEndAndFallKeepsEveryElement) {
    std::mt19937 rng(20240601);
    auto roll = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int trial = 0; trial < 300; ++trial) {
        int w = 1 + roll(kFieldMaxColumns), h = 1 + roll(kFieldMaxRows);
        Field(w, h, roll(6));
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                int r = roll(20);
                if (r < 5) continue;
                if (r < 13) Put(x, y, Basic(1 + roll(6)));
                else if (r < 15) Put(x, y, Stone());
                else if (r < 17) Put(x, y, Border());
                else {
                    Put(x, y, Basic(1 + roll(6)));
                    GameField::CellAt(x, y).SetBonus(r == 17 ? Lock() : Bomb(roll(3)), x, y);
                }
            }
        for (int k = roll(6); k > 0; --k)
            GameField::PostEvent(roll(10), 1 + roll(6), roll(w + 2) - 1, roll(h + 2) - 1);
        GameField::FlushEvents();  // must come back

        std::multiset<int> before;
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                if (At(x, y)) before.insert(At(x, y)->id);
        int firstNew = g_nextId;
        bool onlyMovable = roll(2) == 0;
        source.fallback = [&roll, onlyMovable]() -> std::unique_ptr<TElement> {
            if (!onlyMovable && roll(4) == 0) return Stone();
            return Basic(1 + roll(6));
        };
        std::srand(static_cast<unsigned>(trial));
        GameField::Fall();

        std::multiset<int> after;
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                if (TestElement* e = At(x, y)) {
                    after.insert(e->id);
                    EXPECT_EQ(e->GetX(), x);
                    EXPECT_EQ(e->GetY(), y);
                }
        std::multiset<int> kept;
        for (int id : after)
            if (id < firstNew) kept.insert(id);
        ASSERT_EQ(kept, before) << "trial " << trial;
        EXPECT_EQ(static_cast<int>(std::set<int>(after.begin(), after.end()).size()), static_cast<int>(after.size()));
        EXPECT_EQ(g_alive, static_cast<int>(after.size())) << "new elements without a cell are deleted";
        if (onlyMovable) {
            CellList left;
            GameField::FindFillableCells(left);
            EXPECT_TRUE(left.empty()) << "trial " << trial;
        }
        GameField::Clear();
    }
}

}  // namespace
