/*
 * Plays levels visitor by visitor and checks how each one appears, is filled with elements, is
 * served or fails, and makes way for the next. Tests load a level from a Lua list, run frames
 * until the wanted phase and then hand in elements or set the timer. The deciding frame that
 * follows shows in the phase, in the profile and in the host's record of saves, points and
 * payments. The timer, customer and jewel modules run along because mood, patience and the
 * device's flight steer the tasks. The last tests compare saved bytes, resume from them and feed
 * in corrupt ones.
 */
#include "play/tasks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/play/visitor_fixture.h"

namespace {

using visitortest::Fields;
using visitortest::MemoryReader;
using visitortest::MemoryWriter;

// The fixture holds no task state of its own: the modules keep it behind free functions. Loading a
// level puts the tasks back to the placeholder and the start pause, even with a visitor still
// active, so a test may load several levels in turn.
class TasksTest : public visitortest::VisitorTest {
protected:
    // No level is loaded here; each test calls LoadLevel itself before it runs frames.
    void SetUp() override {
        VisitorTest::SetUp();
        Tasks_InitDisplay();
        Timer_Init();
        Customer_Init();
        Jewel_Init();
    }

    // Replaces level 1's visitors with `tasks` (a Lua list) and loads it.
    void LoadLevel(const std::string& tasks = "") {
        // The assignment stays in the Lua state. A later LoadLevel() without an argument therefore
        // loads the same visitors again with nothing collected, which the save tests use to start
        // afresh.
        if (!tasks.empty()) RunLua("level[1].tasks = " + tasks);
        Tasks_LoadLevel(g_gameLua.GetGlobal("level").Index(1));
    }
    // One play frame and one drawn frame, in level play's order.
    static void Frame() {
        // The calls up to Jewel_UpdatePrice are the play half, the rest the drawn half.
        // Tasks_Update comes before Jewel_Update, so a flight that ends in the drawn half is
        // noticed by the tasks in the next frame only.
        Timer_Update();
        Tasks_Update();
        Customer_Update();
        Jewel_UpdatePrice();
        Timer_Render();
        Tasks_Render();
        Customer_Render();
        Jewel_Update();
        Jewel_UpdateCreated();
    }
    // Frames until `done` holds; how many it took (-1 when it never did).
    static int FramesUntil(const std::function<bool()>& done, int limit = 200) {
        // The condition is tested before each frame, so 0 means that it held already. The test
        // after the loop catches a condition met by the very last frame, which returns `limit`
        // instead of -1.
        for (int frames = 0; frames < limit; ++frames) {
            if (done()) return frames;
            Frame();
        }
        return done() ? limit : -1;
    }
    // Runs no frame if a visitor is active already. To reach the next visitor, a test must first
    // leave the current one, for instance with ToPhase(TaskPhase::Fail). A failed ASSERT returns
    // from this helper only, and the test body goes on.
    static void ToActive() { ASSERT_GE(FramesUntil([] { return Tasks_IsActive(); }), 0); }
    static void ToPhase(TaskPhase phase) { ASSERT_GE(FramesUntil([phase] { return Tasks_GetPhase() == phase; }), 0); }
    // Gives the placeholder while the index is 0. It must not be called once all visitors are
    // done: with one visitor the list has 2 entries and the index ends at 2, past the end.
    static const VisitorTask& Current() { return Tasks_GetList()[Tasks_GetVisitorIndex()]; }

    // Frame() doesn't poll the input, so the press is both queued and taken in here. Call this
    // before the frame that is to see the click.
    void ClickLeft() {
        hgeInputEvent e{};
        e.type = INPUT_MBUTTONDOWN;
        e.key = HGEK_LBUTTON;
        hge.events.push_back(e);
        INP_Update();
    }
    std::vector<unsigned char> Saved() {
        MemoryWriter out;
        Tasks_Save(out);
        return out.bytes;
    }
};

TEST_F(TasksTest, LoadingALevelPutsAnEmptyPlaceholderBeforeItsVisitors) {
    LoadLevel();
    const std::vector<VisitorTask>& list = Tasks_GetList();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], VisitorTask{});
    // The triples are kind, need and collected, followed by the patience: this visitor wants 3 of
    // kind 0 and 2 of kind 1 within 1000. The placeholder at 0 makes a visitor's number its index
    // in the list.
    EXPECT_EQ(list[1], (VisitorTask{{{0, 3, 0}, {1, 2, 0}}, 1000}));
    EXPECT_EQ(list[2], (VisitorTask{{{2, 4, 0}}, 2000}));
    EXPECT_EQ(list[3], (VisitorTask{{}, 500}));
    EXPECT_EQ(host.total, 3);
    EXPECT_EQ(Tasks_GetVisitorIndex(), 0);
    EXPECT_EQ(Tasks_GetPhase(), TaskPhase::StartPause);
    EXPECT_FALSE(Tasks_IsActive());
    EXPECT_EQ(Jewel_GetOrder().size(), 4u) << "the device order for the same visitors";
    EXPECT_GE(Customer_GetSequence().size(), 4u) << "and the customer sequence";
}

TEST_F(TasksTest, LevelDataBeyondTenSlotsOrWithoutAColourIsLeftOut) {
    // The first visitor has eleven entries: the tenth, {3,1}, is the last one kept and {4,9} is
    // dropped. In the second, kind 9 is skipped without leaving a gap, so {2,1} moves up to the
    // first slot.
    LoadLevel("{ { time = 100, {0,1},{1,1},{2,1},{3,1},{4,1},{5,1},{0,1},{1,1},{2,1},{3,1},{4,9} },"
              "  { time = 100, {9, 3}, {2, 1} } }");
    EXPECT_EQ(Tasks_GetList()[1].subtasks.size(), 10u);
    EXPECT_EQ(Tasks_GetList()[1].subtasks.back(), (SubTask{3, 1, 0}));
    EXPECT_EQ(Tasks_GetList()[2].subtasks, (std::vector<SubTask>{{2, 1, 0}}));
    EXPECT_TRUE(Logged("more than 10 subtasks"));
    EXPECT_TRUE(Logged("kind 9 has no colour"));
}

TEST_F(TasksTest, AVisitorComesAfterTheStartPauseAndTakesElementsAfterItsAppearing) {
    LoadLevel();
    Frame();
    EXPECT_EQ(Tasks_GetVisitorIndex(), 0) << "32 ms of start pause: 16 left after the first frame";
    // The second frame uses up the remaining 16 ms. That one update moves the index to 1, fills
    // the timer, tells the host and starts the customer and the device, while elements are still
    // refused.
    Frame();
    EXPECT_EQ(Tasks_GetVisitorIndex(), 1);
    EXPECT_EQ(Tasks_GetPhase(), TaskPhase::Appear);
    EXPECT_EQ(Timer_GetMax(), 1000);
    EXPECT_EQ(Timer_GetLeft(), 1000);
    EXPECT_EQ(host.number, 1);
    EXPECT_EQ(host.respawnerVisitors, std::vector<int>{1});
    EXPECT_EQ(Customer_GetState(), CustomerState::Appearing);
    EXPECT_EQ(Jewel_GetState(), JewelState::Appear);
    EXPECT_FALSE(Tasks_IsActive());
    EXPECT_FALSE(Tasks_IsNeeded(0)) << "nothing is taken while the visitor appears";
    int frames = FramesUntil([] { return Tasks_IsActive(); });
    // Start the effects, two frames of effects, one frame of the 16 ms pause.
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(Tasks_GetPhase(), TaskPhase::Active);
}

TEST_F(TasksTest, CollectionsFillTheFirstSubtaskOfTheirKindAndNoMore) {
    LoadLevel("{ { time = 5000, {0, 3}, {1, 2}, {0, 5} } }");
    Tasks_ElementCollected(0, 1);
    EXPECT_EQ(Tasks_GetList()[1].subtasks[0].collected, 0) << "no visitor active yet";
    ToActive();
    EXPECT_TRUE(Tasks_IsNeeded(0));
    EXPECT_FALSE(Tasks_IsNeeded(4)) << "a kind the visitor doesn't want";
    Tasks_ElementCollected(0, 1);
    // Progress is measured against all needs together: 3 + 2 + 5 = 10.
    EXPECT_FLOAT_EQ(Tasks_GetProgress(), 1.0f / 10.0f);
    // One piece is in already, so 1 + 7 would make 8, but the slot stops at its need of 3. Neither
    // the surplus nor the unwanted kind 5 further down counts, which leaves the progress at 3 of
    // 10.
    Tasks_ElementCollected(0, 7);
    EXPECT_EQ(Current().subtasks[0].collected, 3) << "the surplus is lost";
    EXPECT_EQ(Current().subtasks[2].collected, 0) << "the second subtask of a kind never fills";
    EXPECT_FALSE(Tasks_IsNeeded(0)) << "the first subtask of the kind is full";
    Tasks_ElementCollected(0, 4);
    EXPECT_EQ(Current().subtasks[2].collected, 0);
    Tasks_ElementCollected(5, 3);
    EXPECT_FLOAT_EQ(Tasks_GetProgress(), 3.0f / 10.0f);
}

TEST_F(TasksTest, ElementsFlyToTheirSlotsPoints) {
    LoadLevel("{ { time = 5000, {3, 1}, {1, 2} } }");
    ToActive();
    TPointF second = Tasks_GetElementTarget(1);
    EXPECT_FLOAT_EQ(second.x, 20.0f);
    EXPECT_FLOAT_EQ(second.y, 20.0f);
    // No slot wants kind 5; the answer is then the origin and not an error.
    TPointF none = Tasks_GetElementTarget(5);
    EXPECT_FLOAT_EQ(none.x, 0.0f);
    EXPECT_FLOAT_EQ(none.y, 0.0f);
}

TEST_F(TasksTest, AFilledSlotLaunchesItsSparksAndPlacesThePieceByTheDevice) {
    LoadLevel("{ { time = 5000, {3, 2}, {1, 2} } }");
    ToActive();
    host.particles.clear();
    host.particlePoints.clear();
    int actionsBefore = host.actions;
    // Sparks belong to a full slot, not to each piece. Kind 3 needs 2, so the first piece launches
    // nothing, and the second launches three actions and one particle effect. The next slot to
    // fill puts its effect 5 further right, at 10.
    Tasks_ElementCollected(3, 1);
    EXPECT_EQ(host.actions, actionsBefore) << "not full yet";
    EXPECT_TRUE(host.particles.empty());
    Tasks_ElementCollected(3, 1);
    EXPECT_EQ(host.actions, actionsBefore + 3) << "sprites_to_launch";
    ASSERT_EQ(host.particles, std::vector<std::string>{"device_element_add"});
    EXPECT_EQ(host.particlePoints[0], (std::pair<int, int>{5, 300})) << "the first collected piece's place";
    Tasks_ElementCollected(1, 2);
    ASSERT_EQ(host.particles.size(), 2u);
    EXPECT_EQ(host.particlePoints[1], (std::pair<int, int>{10, 300}));
}

TEST_F(TasksTest, TheGaugeOfAnEmptySlotShowsOnePixel) {
    LoadLevel("{ { time = 5000, {0, 3} } }");
    ToActive();
    Frame();  // drawn as active from the frame after it became active
    hge.quads.clear();
    Tasks_Render();
    // Element picture, empty gauge, fill, highlight line.
    ASSERT_EQ(hge.quads.size(), 4u);
    const hgeQuad& fill = hge.quads[2];
    // By the formula used below, nothing collected would give 0 * 36 / 3 - 2 = -2, so the height
    // has a floor of 1. The gauge's bottom is at 40 + 36 = 76, and a fill of 1 starts at 75.
    EXPECT_FLOAT_EQ(fill.v[2].y - fill.v[0].y, 1.0f);
    EXPECT_FLOAT_EQ(fill.v[0].y, 40.0f + 35.0f) << "hanging from the gauge's bottom";
    EXPECT_FLOAT_EQ(fill.v[0].x, 110.0f);
    const hgeQuad& line = hge.quads[3];
    EXPECT_FLOAT_EQ(line.v[2].y - line.v[0].y, 2.0f);
    EXPECT_EQ(line.v[0].col >> 24, 150u) << "a half-bright line over the fill";

    Tasks_ElementCollected(0, 2);  // f = 2 * 36 / 3 - 2 = 22; the bright overlay while it is added
    hge.quads.clear();
    Tasks_Render();
    ASSERT_EQ(hge.quads.size(), 5u);
    EXPECT_FLOAT_EQ(hge.quads[2].v[2].y - hge.quads[2].v[0].y, 22.0f);
    // The bottom stays at 76, so a fill 22 high starts at 76 - 22 = 54, and the last quad starts
    // there too.
    EXPECT_FLOAT_EQ(hge.quads[4].v[0].y, 40.0f + 14.0f);
    EXPECT_EQ(hge.quads[2].v[0].col, 0xFFFFFFFFu) << "the shared fill sprite is white again";
}

TEST_F(TasksTest, AServedVisitorScoresByMoodPaysOnceAndTheNextWaitsForTheFlight) {
    LoadLevel("{ { time = 5000, {0, 2} }, { time = 3000, {1, 1} } }");
    // Gives the price a flight that outlasts the complete pause, so that the flight alone can be
    // what holds the next visitor back.
    RunEngineLua("FX.price_fly_to_panel = { stopflags = 1, lifetime = 400 }");
    ToActive();
    Tasks_ElementCollected(0, 2);
    TProfile* profile = Profiles_GetActive();
    // The deciding frame saves, scores and pauses the timer at once. The payment and the
    // customer's leaving wait until the device has arrived.
    Frame();
    EXPECT_EQ(Tasks_GetPhase(), TaskPhase::Complete);
    EXPECT_FALSE(Tasks_IsActive());
    EXPECT_EQ(host.saves, 1) << "saved while the task was active";
    EXPECT_EQ(host.satisfaction, 5) << "mood 0 at full patience";
    EXPECT_EQ(profile->total_visitor_satisfaction, 5);
    EXPECT_EQ(profile->total_visitors_served, 1);
    EXPECT_TRUE(Timer_IsPaused());
    EXPECT_TRUE(Jewel_IsFlying());

    // The complete pause is long over before the price reaches the panel.
    int frames = FramesUntil([] { return !Jewel_IsFlying(); });
    EXPECT_GT(frames, 10);
    // The flight ended in the drawn half of this frame, after Tasks_Update had run, so the index
    // moves on in the frame below.
    EXPECT_EQ(Tasks_GetVisitorIndex(), 1) << "the next visitor waited for the flight";
    EXPECT_EQ(Customer_GetState(), CustomerState::None) << "served when the device arrived, then gone";
    EXPECT_EQ(host.payments, std::vector<int>{100}) << "paid once, the whole price at full patience";
    Frame();
    EXPECT_EQ(Tasks_GetVisitorIndex(), 2);
    EXPECT_EQ(profile->devices_sold, 1);
    EXPECT_EQ(profile->happy_customers, 1);
    EXPECT_EQ(host.satisfaction, 5) << "scored once";
}

// The flight moves only in drawn frames: play frames alone never end it.
TEST_F(TasksTest, AFlightThatNeverEndsHoldsTheNextVisitorForHalfAMinuteOnly) {
    LoadLevel("{ { time = 5000, {0, 2} }, { time = 3000, {1, 1} } }");
    ToActive();
    Tasks_ElementCollected(0, 2);
    int frames = 0;
    // No jewel or render function is called, so the flight can't end and only the waiting limit
    // moves the index off 1. 1800 frames are 30 seconds at 60 frames a second.
    for (; frames < 3000 && Tasks_GetVisitorIndex() == 1; ++frames) {
        Timer_Update();
        Tasks_Update();
        Customer_Update();
    }
    EXPECT_EQ(Tasks_GetVisitorIndex(), 2);
    EXPECT_GT(frames, 1800);
    EXPECT_LT(frames, 1850) << "the complete phase's own frames and 1800 of waiting";
    EXPECT_TRUE(Logged("flight did not end"));
    EXPECT_EQ(host.payments, std::vector<int>{100}) << "the device is paid all the same";
    EXPECT_EQ(Profiles_GetActive()->devices_sold, 1);
    EXPECT_EQ(Jewel_GetState(), JewelState::Appear) << "the next visitor's device";
}

TEST_F(TasksTest, TheTimerStaysPausedAfterAServingUntilTheNextVisitorIsClickedAt) {
    // The first visitor wants nothing and is served without any input. The pause this sets lasts
    // through the next visitor's appearing, so the patience is still the full 3000 until the
    // click.
    LoadLevel("{ { time = 5000 }, { time = 3000, {1, 1} } }");
    ToActive();
    ToPhase(TaskPhase::Complete);
    EXPECT_TRUE(Timer_IsPaused());
    ToActive();
    EXPECT_EQ(Tasks_GetVisitorIndex(), 2);
    Frame();
    EXPECT_TRUE(Timer_IsPaused()) << "no click yet";
    EXPECT_EQ(Timer_GetLeft(), 3000);
    ClickLeft();
    Frame();
    EXPECT_FALSE(Timer_IsPaused());
}

TEST_F(TasksTest, AVisitorWithoutSubtasksIsServedInItsFirstActiveFrame) {
    RunLua("SHOWN_SPEED = 0");  // the shown time stays at 700 of 1000: mood 1
    LoadLevel("{ { time = 1000 } }");
    Timer_SetMax(1000);
    // Mood follows the shown time, not the time left. The patience has hardly begun to run, yet
    // 700 of 1000 shown gives 4 points instead of 5.
    Timer_SetShown(700);
    ToActive();
    Frame();
    EXPECT_EQ(Tasks_GetPhase(), TaskPhase::Complete);
    EXPECT_EQ(host.satisfaction, 4);
}

TEST_F(TasksTest, APatienceOfZeroFailsAtOnceUnlessThereIsNothingToDo) {
    // Zero patience becomes a timer maximum of 1. Both cases score 1 point, one for failing and
    // one for the worst mood, so only the phase tells them apart.
    struct Case {
        const char* tasks;
        TaskPhase decided;
        int points;
    } cases[] = {
        {"{ { time = 0, {2, 3} } }", TaskPhase::Fail, 1},
        {"{ { time = 0 } }", TaskPhase::Complete, 1},  // served, at the worst mood
    };
    for (const Case& c : cases) {
        // The host adds the points up, so the first case's point would otherwise count in the
        // second.
        host.satisfaction = 0;
        LoadLevel(c.tasks);
        ToActive();
        EXPECT_EQ(Timer_GetMax(), 1) << c.tasks;
        Frame();
        EXPECT_EQ(Tasks_GetPhase(), c.decided) << c.tasks;
        EXPECT_EQ(host.satisfaction, c.points) << c.tasks;
    }
}

TEST_F(TasksTest, AFailedVisitorLeavesWithoutPayingAndTheTimerRunsOn) {
    // A patience of 160 lasts about ten frames of 16 ms, enough to become active and then fail
    // without help.
    LoadLevel("{ { time = 160, {2, 3} }, { time = 3000, {1, 1} } }");
    ToActive();
    TProfile* profile = Profiles_GetActive();
    ToPhase(TaskPhase::Fail);
    EXPECT_EQ(host.saves, 1);
    EXPECT_EQ(host.satisfaction, 1);
    // A failed visitor is counted here as well; only devices_sold and the payments leave it out.
    EXPECT_EQ(profile->total_visitors_served, 1);
    EXPECT_EQ(Customer_GetState(), CustomerState::LeavingFailed);
    EXPECT_EQ(Jewel_GetState(), JewelState::Disappear);
    ToPhase(TaskPhase::Appear);
    EXPECT_EQ(Tasks_GetVisitorIndex(), 2);
    EXPECT_FALSE(Timer_IsPaused());
    EXPECT_TRUE(host.payments.empty());
    EXPECT_EQ(profile->devices_sold, 0);
}

TEST_F(TasksTest, FilledAndOutOfTimeInOneFrameIsServedOnce) {
    RunLua("SHOWN_SPEED = 0");
    LoadLevel("{ { time = 1000, {2, 3} } }");
    ToActive();
    // With the shown speed at 0 this value holds although the time left drops to 0 below. A
    // serving then scores 5 and a failure 1, so the points prove which decision was made.
    Timer_SetShown(1000);
    Tasks_ElementCollected(2, 3);
    Timer_SetLeft(0);
    Frame();
    EXPECT_EQ(Tasks_GetPhase(), TaskPhase::Complete);
    EXPECT_EQ(host.satisfaction, 5);
    EXPECT_EQ(Profiles_GetActive()->total_visitors_served, 1);
    EXPECT_NE(Customer_GetState(), CustomerState::LeavingFailed);
}

TEST_F(TasksTest, NoDecisionWhileAPotionFlies) {
    LoadLevel("{ { time = 1000, {2, 3} }, { time = 1000, {1, 1} } }");
    ToActive();
    host.pendingFlights = 1;
    Timer_SetLeft(0);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Tasks_GetPhase(), TaskPhase::Active) << "time out, but a potion is on its way";
    // Elements still count after the time has run out, as long as a flight holds the decision.
    // Once it lands, the slot is full and the time is 0, and the visitor is served instead of
    // failed.
    Tasks_ElementCollected(2, 3);
    Frame();
    EXPECT_EQ(Tasks_GetPhase(), TaskPhase::Active) << "full, but a potion is on its way";
    EXPECT_EQ(host.saves, 0);
    host.pendingFlights = 0;
    Frame();
    EXPECT_EQ(Tasks_GetPhase(), TaskPhase::Complete);
}

TEST_F(TasksTest, ProgressIsAFloatShareAndOneWhenNothingIsNeeded) {
    LoadLevel("{ { time = 5000, {0, 3}, {1, 3} } }");
    ToActive();
    Tasks_ElementCollected(0, 1);
    // A division of integers would give 0 here.
    EXPECT_FLOAT_EQ(Tasks_GetProgress(), 1.0f / 6.0f);
    LoadLevel("{ { time = 5000, {0, 0} } }");
    ToActive();
    // Checked before any active frame runs, because the first one would serve this visitor. A need
    // of 0 counts as full, so there is no division by zero.
    EXPECT_FLOAT_EQ(Tasks_GetProgress(), 1.0f);
}

TEST_F(TasksTest, AfterTheLastVisitorTheLevelIsDoneForGood) {
    LoadLevel("{ { time = 1000 } }");
    EXPECT_FALSE(Tasks_AllVisitorsDone());
    ASSERT_GE(FramesUntil([] { return Tasks_AllVisitorsDone(); }), 0);
    // The index stops one past the only visitor and the phase falls back to the start pause. The
    // ten extra frames show that this pause no longer brings anybody.
    EXPECT_EQ(Tasks_GetVisitorIndex(), 2);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Tasks_GetPhase(), TaskPhase::StartPause);
    EXPECT_EQ(Tasks_GetVisitorIndex(), 2);
    EXPECT_EQ(host.number, 1) << "the HUD keeps the last visitor";
}

TEST_F(TasksTest, TheSaveHoldsThePlaceholderAndEveryVisitor) {
    LoadLevel("{ { time = 700, {4, 3}, {1, 2} }, { time = 900 } }");
    ToActive();
    Tasks_ElementCollected(1, 1);
    // Each task is its subtask count, then kind, need and collected for each subtask, then its
    // patience. The first visitor is thus 2, then 4 3 0, then 1 2 1, then 700.
    Fields expected;
    expected.Int(3)                                             // placeholder and two visitors
        .Int(0).Int(0)                                          // the placeholder: no subtasks, time 0
        .Int(2).Int(4).Int(3).Int(0).Int(1).Int(2).Int(1).Int(700)
        .Int(0).Int(900)
        .Int(1);                                                // at the first visitor
    EXPECT_EQ(Saved(), expected.Bytes());
}

TEST_F(TasksTest, ALoadResumesTheVisitorInItsActivePhase) {
    LoadLevel("{ { time = 700, {4, 3} }, { time = 900, {1, 2}, {2, 2} }, { time = 800, {0, 1} } }");
    ToActive();
    ToPhase(TaskPhase::Fail);
    ToActive();  // the second visitor
    Tasks_ElementCollected(2, 1);
    std::vector<VisitorTask> before = Tasks_GetList();
    std::vector<unsigned char> bytes = Saved();

    // The level must be loaded before Tasks_Read, which checks the saved number of tasks against
    // it.
    LoadLevel();  // the level afresh, as a resumed game is
    host.respawnerVisitors.clear();
    MemoryReader in(bytes);
    TasksSave save;
    ASSERT_TRUE(Tasks_Read(in, save));
    EXPECT_TRUE(in.AtEnd());
    // Reading only fills `save`; this call puts it in force. It goes straight to the active phase,
    // without start pause or appearing, and tells the host and the respawner about visitor 2.
    Tasks_Apply(save);
    EXPECT_EQ(Tasks_GetList(), before);
    EXPECT_EQ(Tasks_GetVisitorIndex(), 2);
    EXPECT_EQ(Tasks_GetPhase(), TaskPhase::Active);
    EXPECT_TRUE(Tasks_IsActive());
    EXPECT_EQ(host.number, 2);
    EXPECT_EQ(host.respawnerVisitors, std::vector<int>{2});
    EXPECT_TRUE(Tasks_IsNeeded(2));
}

TEST_F(TasksTest, AVisitorLoadedWithEverySlotFullIsServedInTheFirstFrame) {
    LoadLevel("{ { time = 700, {4, 3} }, { time = 900 } }");
    ToActive();
    // The slot is full but no frame has decided yet, so the save holds 3 of 3 for a visitor still
    // active. After loading, the first frame makes that decision again.
    Tasks_ElementCollected(4, 3);
    std::vector<unsigned char> bytes = Saved();  // as the serving's own save writes it
    LoadLevel();
    Jewel_SetupLevel(2);
    MemoryReader in(bytes);
    TasksSave save;
    ASSERT_TRUE(Tasks_Read(in, save));
    Tasks_Apply(save);
    Frame();
    EXPECT_EQ(Tasks_GetPhase(), TaskPhase::Complete);
}

TEST_F(TasksTest, ACorruptSaveIsRejectedWholeWithALogLine) {
    LoadLevel("{ { time = 700, {4, 3} }, { time = 900 } }");
    ToActive();
    std::vector<VisitorTask> before = Tasks_GetList();
    // A valid save of this level is: 3 | 0 0 | 1 4 3 c 700 | 0 900 | position.
    struct Case {
        // The loaded level has 3 entries with the placeholder, so a save must have 3 tasks and a
        // position of 1 or 2. A subtask count may be 0 to 10, and collected may be 0 up to the
        // need.
        const char* what;
        std::function<void(Fields&)> write;
    } cases[] = {
        {"fewer tasks than the level", [](Fields& f) { f.Int(2).Int(0).Int(0).Int(0).Int(700).Int(1); }},
        {"more tasks than the level",
         [](Fields& f) { f.Int(4).Int(0).Int(0).Int(0).Int(7).Int(0).Int(9).Int(0).Int(1).Int(1); }},
        {"eleven subtasks", [](Fields& f) { f.Int(3).Int(0).Int(0).Int(11); }},
        {"a negative subtask count", [](Fields& f) { f.Int(3).Int(0).Int(0).Int(-1); }},
        {"a placeholder with subtasks", [](Fields& f) { f.Int(3).Int(1).Int(4).Int(3).Int(0).Int(0); }},
        {"an unknown kind", [](Fields& f) { f.Int(3).Int(0).Int(0).Int(1).Int(6).Int(3).Int(0).Int(700); }},
        {"a negative need", [](Fields& f) { f.Int(3).Int(0).Int(0).Int(1).Int(4).Int(-3).Int(0).Int(700); }},
        {"more collected than needed",
         [](Fields& f) { f.Int(3).Int(0).Int(0).Int(1).Int(4).Int(3).Int(4).Int(700); }},
        {"negative collected", [](Fields& f) { f.Int(3).Int(0).Int(0).Int(1).Int(4).Int(3).Int(-1).Int(700); }},
        {"a negative patience",
         [](Fields& f) { f.Int(3).Int(0).Int(0).Int(1).Int(4).Int(3).Int(0).Int(-700).Int(0).Int(900).Int(1); }},
        {"the placeholder's position",
         [](Fields& f) { f.Int(3).Int(0).Int(0).Int(1).Int(4).Int(3).Int(0).Int(700).Int(0).Int(900).Int(0); }},
        {"past the last visitor",
         [](Fields& f) { f.Int(3).Int(0).Int(0).Int(1).Int(4).Int(3).Int(0).Int(700).Int(0).Int(900).Int(3); }},
        {"cut short", [](Fields& f) { f.Int(3).Int(0).Int(0).Int(1).Int(4).Int(3).Int(0).Int(700).Int(0); }},
    };
    for (const Case& c : cases) {
        Fields fields;
        c.write(fields);
        MemoryReader in = fields.Reader();
        // Without this, the line logged for an earlier case would satisfy the check for this one.
        visitortest::LogLines().clear();
        TasksSave save;
        EXPECT_FALSE(Tasks_Read(in, save)) << c.what;
        // The reader is marked as failed even if the bytes sufficed, as with position 3, where
        // every value could be read and only its range is wrong. The running level keeps its list
        // and its visitor.
        EXPECT_TRUE(in.Failed()) << c.what;
        EXPECT_TRUE(Logged("saved tasks rejected")) << c.what;
        EXPECT_EQ(Tasks_GetList(), before) << c.what;
        EXPECT_EQ(Tasks_GetVisitorIndex(), 1) << c.what;
    }
}

}  // namespace
