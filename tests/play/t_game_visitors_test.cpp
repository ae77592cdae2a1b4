// Level play as the visitors' host: it loads their level, runs them in its play frame, draws
// them, keeps their counters and pays their devices into the player's total.
#include <gtest/gtest.h>

#include <memory>

#include "play/t_game.h"
#include "tests/play/visitor_fixture.h"

namespace {

// The screen without its HUD: only the visitor modules are set up, as the screen's build does.
class VisitorGame : public T_Game {
public:
    VisitorGame() {
        Tasks_InitDisplay();
        Timer_Init();
        Customer_Init();
        Jewel_Init();
    }
    using T_Game::LoadLevel;
    using T_Game::Render;
    using T_Game::UpdatePlay;
    void SaveGame() override { ++saves; }
    int saves = 0;
};

class GameVisitorsTest : public visitortest::VisitorTest {
protected:
    void SetUp() override {
        VisitorTest::SetUp();
        RunLua(visitortest::kLevelPlayData);
        Profiles_GetActive()->level = 0;  // not begun yet: the first day
        game = std::make_unique<VisitorGame>();
        game->LoadLevel();
    }
    void TearDown() override {
        game.reset();
        VisitorTest::TearDown();
    }
    void Frame() {
        game->UpdatePlay();
        game->Render();
    }
    // Frames until the visitor `n` takes elements.
    void ToVisitor(int n) {
        for (int i = 0; i < 300 && !(Tasks_IsActive() && Tasks_GetVisitorIndex() == n); ++i) Frame();
        ASSERT_TRUE(Tasks_IsActive());
        ASSERT_EQ(Tasks_GetVisitorIndex(), n);
    }

    std::unique_ptr<VisitorGame> game;
};

TEST_F(GameVisitorsTest, LoadingALevelCountsItsVisitorsAndEmptiesTheTimer) {
    EXPECT_EQ(game->GetVisitorTotal(), 3);
    EXPECT_EQ(game->GetVisitorNumber(), 1);
    EXPECT_EQ(game->GetSatisfaction(), 0);
    EXPECT_EQ(Timer_GetMax(), 10);
    EXPECT_EQ(Timer_GetLeft(), 0);
    EXPECT_EQ(Timer_GetShown(), 0);
    EXPECT_EQ(Tasks_GetList().size(), 4u);
}

TEST_F(GameVisitorsTest, ALevelPlaysThroughItsVisitorsAndEnds) {
    game->SetState(GameState::Play);
    ToVisitor(1);
    EXPECT_EQ(game->GetVisitorNumber(), 1);
    Tasks_ElementCollected(0, 3);
    Tasks_ElementCollected(1, 2);
    ToVisitor(2);
    EXPECT_EQ(game->saves, 1) << "the serving saved the game";
    EXPECT_EQ(Profiles_GetActive()->total_mana, 100) << "the device was paid at full patience";
    Timer_SetLeft(0);  // the second visitor runs out of patience
    ToVisitor(3);      // the third wants nothing and is served at once
    for (int i = 0; i < 300 && game->GetState() != GameState::LevelEnd; ++i) Frame();
    EXPECT_EQ(game->GetState(), GameState::LevelEnd);
    EXPECT_TRUE(Tasks_AllVisitorsDone());
    EXPECT_EQ(game->saves, 3);
    EXPECT_EQ(game->GetSatisfaction(), 5 + 1 + 5);
    EXPECT_FLOAT_EQ(game->GetAverageSatisfaction(), 11.0f / 3.0f) << "divided as floats";
}

TEST_F(GameVisitorsTest, NoVisitorIsDecidedWhileAPotionFlies) {
    ToVisitor(1);
    game->AddPendingFlight();
    Timer_SetLeft(0);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(Tasks_IsActive());
    game->EndPendingFlight();
    Frame();
    EXPECT_FALSE(Tasks_IsActive());
}

TEST_F(GameVisitorsTest, AClearScreenFrameDrawsNoVisitor) {
    ToVisitor(1);
    hge.quads.clear();
    game->Render();
    EXPECT_FALSE(hge.quads.empty());
    size_t clears = hge.clears.size();
    hge.quads.clear();
    game->SetClearScreen();
    game->Render();
    EXPECT_EQ(hge.clears.size(), clears + 1);
    EXPECT_TRUE(hge.quads.empty());
}

}  // namespace
