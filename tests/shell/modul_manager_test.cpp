#include "shell/modul_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"

namespace {

// Log lines in order of arrival. Global because the sink is a plain function with no object to
// keep them in.
std::vector<std::string> g_lines;
void Capture(const char* line) { g_lines.emplace_back(line); }

// What the screens did, in order: "make A", "run A", "drop A", "exit A", "lost A", "gain A".
std::vector<std::string> g_events;

class Screen : public T_Modul {
public:
    // The event is written during construction, so "make" appears while the factory is still
    // running, before the manager has received the screen.
    explicit Screen(std::string name, std::function<void()> onRun = {}) : name_(std::move(name)), onRun_(std::move(onRun)) {
        g_events.push_back("make " + name_);
    }
    ~Screen() override { g_events.push_back("drop " + name_); }
    void Process() override {
        g_events.push_back("run " + name_);
        // Calling an empty std::function would throw, so screens made without an action skip it.
        if (onRun_) onRun_();
    }
    bool OnExit() override {
        g_events.push_back("exit " + name_);
        return consents;
    }
    void OnFocusLost() override { g_events.push_back("lost " + name_); }
    void OnFocusGain() override { g_events.push_back("gain " + name_); }
    // The answer OnExit gives. Public, so that a test can change a screen's mind after the manager
    // has taken it over.
    bool consents = true;

private:
    std::string name_;
    std::function<void()> onRun_;
};

// The request's parameter becomes part of the screen's name: "intro" asked for with 7 gives
// "intro7", and a request that leaves the parameter out gives "intro0". The name is captured by
// value because the factory is called long after this function has returned.
ModulFactory Named(const std::string& name) {
    return [name](int param) { return std::make_unique<Screen>(name + std::to_string(param)); };
}

// What Process logs when it has no current screen to run. The zero time at the front depends on
// the clock reset in SetUp.
const std::string kNoModule = "{00:00:00:000} [ ERROR :( ] T_ModulManager.Process: No Module to Process";

class ModulManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_lines.clear();
        g_events.clear();
        LOG_ResetClock();
        LOG_SetSink(Capture);
    }
    void TearDown() override {
        // The manager goes first, while Capture is still the sink, so lines logged during its
        // destruction would still be caught.
        manager.reset();
        LOG_SetSink(nullptr);
    }
    // Hands over the events so far and leaves an empty list behind.
    std::vector<std::string> TakeEvents() { return std::exchange(g_events, {}); }

    // Held by pointer so that a test can destroy it early; the second reset in TearDown then does
    // nothing.
    std::unique_ptr<T_ModulManager> manager = std::make_unique<T_ModulManager>();
};

using Events = std::vector<std::string>;

TEST_F(ModulManagerTest, CreateAndChangeInOneFrameRunTheScreenInThatFrame) {
    manager->RegisterModule(kScreenIntro, Named("intro"));
    manager->PushRequest({ModulRequest::Create, kScreenIntro, 7});
    manager->PushRequest({ModulRequest::Change, kScreenIntro});
    // The queue is worked off in order before the current screen runs, so the screen is made,
    // selected and run in one call. The next call finds no requests and only runs it.
    manager->Process();
    EXPECT_EQ(TakeEvents(), (Events{"make intro7", "run intro7"}));
    manager->Process();
    EXPECT_EQ(TakeEvents(), (Events{"run intro7"}));
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(ModulManagerTest, ChangeToAScreenNeverCreatedRunsNothingAndLogsEveryFrame) {
    manager->RegisterModule(kScreenShop, Named("shop"));
    // The id is registered but has no screen. The request itself logs nothing; only the lack of a
    // current screen is reported, once a frame.
    manager->PushRequest({ModulRequest::Change, kScreenShop});
    manager->Process();
    manager->Process();
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(g_lines, (Events{kNoModule, kNoModule}));
    EXPECT_FALSE(manager->HasCurrent());
}

TEST_F(ModulManagerTest, DeletingTheCurrentScreenAndChangingToANewOneTakesEffectInTheSameFrame) {
    manager->RegisterModule(kScreenIntro, Named("intro"));
    manager->RegisterModule(kScreenMainMenu, Named("menu"));
    manager->PushRequest({ModulRequest::Create, kScreenIntro});
    manager->PushRequest({ModulRequest::Change, kScreenIntro});
    manager->Process();
    // Throws away the events of the preparation, so the next check sees only the second frame.
    TakeEvents();
    manager->PushRequest({ModulRequest::Create, kScreenMainMenu});
    manager->PushRequest({ModulRequest::Delete, kScreenIntro});
    manager->PushRequest({ModulRequest::Change, kScreenMainMenu});
    manager->Process();
    // The delete leaves no current screen for a moment, but the change that follows sets one
    // before the run, so the frame logs nothing. The order of events is the order of the requests.
    EXPECT_EQ(TakeEvents(), (Events{"make menu0", "drop intro0", "run menu0"}));
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(ModulManagerTest, RecreatingAScreenMakesTheNewOneBeforeDroppingTheOld) {
    manager->RegisterModule(kScreenGame, Named("game"));
    manager->PushRequest({ModulRequest::Create, kScreenGame, 1});
    manager->PushRequest({ModulRequest::Change, kScreenGame});
    manager->Process();
    TakeEvents();
    // The id already holds "game1". The new screen takes its place, but with no Change request
    // after it nothing is current, so neither game runs in this frame.
    manager->PushRequest({ModulRequest::Create, kScreenGame, 2});
    manager->Process();
    // The old one was current; the current reference does not follow the new screen.
    EXPECT_EQ(TakeEvents(), (Events{"make game2", "drop game1"}));
    EXPECT_EQ(g_lines, (Events{kNoModule}));
}

TEST_F(ModulManagerTest, ADeletedCurrentScreenIsGoneAtOnce) {
    manager->RegisterModule(kScreenComics, Named("comics"));
    manager->PushRequest({ModulRequest::Create, kScreenComics});
    manager->PushRequest({ModulRequest::Change, kScreenComics});
    manager->PushRequest({ModulRequest::Delete, kScreenComics});
    manager->Process();
    // There is no "run comics0": the delete is carried out while the queue is being worked off,
    // not put off until the frame has run.
    EXPECT_EQ(TakeEvents(), (Events{"make comics0", "drop comics0"}));
    EXPECT_EQ(g_lines, (Events{kNoModule}));
}

TEST_F(ModulManagerTest, ASecondRegistrationIsLoggedAndTheFirstFactoryStays) {
    manager->RegisterModule(kScreenBonusGame, Named("first"));
    manager->RegisterModule(kScreenBonusGame, Named("second"));
    EXPECT_EQ(g_lines, (Events{"{00:00:00:000} [ ERROR :( ] T_ModulManager.RegisterModule: Module with ID: 3 "
                               "allredy registered"}));
    manager->PushRequest({ModulRequest::Create, kScreenBonusGame, 1});
    manager->PushRequest({ModulRequest::Change, kScreenBonusGame});
    manager->Process();
    EXPECT_EQ(TakeEvents(), (Events{"make first1", "run first1"}));
}

TEST_F(ModulManagerTest, RequestsForUnregisteredIdsAreLoggedAndTheOthersStillRun) {
    manager->RegisterModule(kScreenIntro, Named("intro"));
    // Bad and good requests alternate, so a pass that stopped at the first unknown id would never
    // reach the create and change of the intro. The log lines come in queue order: 9, 8, 7.
    manager->PushRequest({ModulRequest::Create, 9, 0});
    manager->PushRequest({ModulRequest::Delete, 8});
    manager->PushRequest({ModulRequest::Create, kScreenIntro});
    manager->PushRequest({ModulRequest::Change, 7});
    manager->PushRequest({ModulRequest::Change, kScreenIntro});
    manager->Process();
    EXPECT_EQ(g_lines, (Events{
                           "{00:00:00:000} [ ERROR :( ] T_ModulManager.Process(Create): Module with ID: 9 was not registered",
                           "{00:00:00:000} [ ERROR :( ] T_ModulManager.Process(Delete): Module with ID: 8 was not registered",
                           "{00:00:00:000} [ ERROR :( ] T_ModulManager.Process(Change): Module with ID: 7 was not registered",
                       }));
    EXPECT_EQ(TakeEvents(), (Events{"make intro0", "run intro0"}));
}

TEST_F(ModulManagerTest, UnknownOperationsAreDroppedSilently) {
    manager->RegisterModule(kScreenIntro, Named("intro"));
    manager->PushRequest({ModulRequest::Create, kScreenIntro});
    manager->PushRequest({ModulRequest::Change, kScreenIntro});
    manager->PushRequest({0, kScreenIntro, 0});
    manager->PushRequest({4, kScreenIntro, 0});
    // Both the operation and the id are unknown here, and still nothing is logged: an unknown
    // operation doesn't get as far as a complaint about its id.
    manager->PushRequest({-1, 99, 0});
    manager->Process();
    EXPECT_EQ(TakeEvents(), (Events{"make intro0", "run intro0"}));
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(ModulManagerTest, RequestsFromAConstructorRunInTheSamePassThoseFromAFrameInTheNext) {
    T_ModulManager& m = *manager;
    manager->RegisterModule(kScreenIntro, [&m](int) {
        // Pushed while the Create request is still being handled. It joins the end of the running
        // queue and is reached after the screen has been stored, so the intro runs in this same
        // frame.
        m.PushRequest({ModulRequest::Change, kScreenIntro});
        return std::make_unique<Screen>("intro", [&m] {
            // Pushed from the screen's own Process, after the queue was worked off, so they wait
            // for the next frame. Carrying out the delete at once would destroy the screen, and
            // this lambda with it, while it is still running.
            m.PushRequest({ModulRequest::Create, kScreenMainMenu});
            m.PushRequest({ModulRequest::Delete, kScreenIntro});
            m.PushRequest({ModulRequest::Change, kScreenMainMenu});
        });
    });
    manager->RegisterModule(kScreenMainMenu, Named("menu"));
    manager->PushRequest({ModulRequest::Create, kScreenIntro});
    manager->Process();
    EXPECT_EQ(TakeEvents(), (Events{"make intro", "run intro"}));
    manager->Process();
    EXPECT_EQ(TakeEvents(), (Events{"make menu0", "drop intro", "run menu0"}));
}

TEST_F(ModulManagerTest, ExitAsksTheCurrentScreenAndForgetsItWhenItConsents) {
    // With no current screen there is nobody to ask, and the exit is allowed.
    EXPECT_TRUE(manager->OnExit());

    // Does not own the screen. It stays valid because no request in this test deletes or replaces
    // the screen.
    Screen* made = nullptr;
    manager->RegisterModule(kScreenMainMenu, [&made](int) {
        auto screen = std::make_unique<Screen>("menu");
        made = screen.get();
        return screen;
    });
    manager->PushRequest({ModulRequest::Create, kScreenMainMenu});
    manager->PushRequest({ModulRequest::Change, kScreenMainMenu});
    manager->Process();
    TakeEvents();

    // A refusal changes nothing: the screen was asked, remains current and runs in the next frame.
    made->consents = false;
    EXPECT_FALSE(manager->OnExit());
    manager->Process();
    EXPECT_EQ(TakeEvents(), (Events{"exit menu", "run menu"}));

    made->consents = true;
    EXPECT_TRUE(manager->OnExit());
    manager->Process();
    // Forgotten, not destroyed: the screen lives on in its entry.
    EXPECT_EQ(TakeEvents(), (Events{"exit menu"}));
    EXPECT_EQ(g_lines, (Events{kNoModule}));
}

TEST_F(ModulManagerTest, FocusGoesToTheCurrentScreenOnly) {
    // No screen is current yet, so this call must get by without one.
    manager->OnFocusLost();
    manager->RegisterModule(kScreenGame, Named("game"));
    manager->RegisterModule(kScreenShop, Named("shop"));
    manager->PushRequest({ModulRequest::Create, kScreenGame});
    manager->PushRequest({ModulRequest::Create, kScreenShop});
    manager->PushRequest({ModulRequest::Change, kScreenShop});
    manager->Process();
    TakeEvents();
    // The game screen exists too but is not current, so its name must not turn up in the events.
    manager->OnFocusLost();
    manager->OnFocusGain();
    EXPECT_EQ(TakeEvents(), (Events{"lost shop0", "gain shop0"}));
}

TEST_F(ModulManagerTest, ClearDropsScreensHighestIdFirstWithTheirRegistrationsAndKeepsTheQueue) {
    for (int id : {kScreenIntro, kScreenGame, kScreenShop}) manager->RegisterModule(id, Named("s"));
    // The id is also the parameter, so the names show it: s0, s5, s2 in order of creation. The
    // drops come as 5, 2, 0, which is neither that order nor its reverse.
    for (int id : {kScreenIntro, kScreenShop, kScreenGame}) manager->PushRequest({ModulRequest::Create, id, id});
    manager->PushRequest({ModulRequest::Change, kScreenGame});
    manager->Process();
    TakeEvents();
    // Still queued when Clear runs. The next Process takes it up and finds the registration of id
    // 0 gone, which shows that Clear leaves the queue alone.
    manager->PushRequest({ModulRequest::Create, kScreenIntro});
    manager->Clear();
    EXPECT_EQ(TakeEvents(), (Events{"drop s5", "drop s2", "drop s0"}));
    EXPECT_FALSE(manager->HasCurrent());
    manager->Process();
    EXPECT_EQ(g_lines, (Events{"{00:00:00:000} [ ERROR :( ] T_ModulManager.Process(Create): Module with ID: 0 was "
                               "not registered",
                               kNoModule}));
}

TEST_F(ModulManagerTest, DestroyingTheManagerDropsItsScreens) {
    manager->RegisterModule(kScreenIntro, Named("intro"));
    manager->RegisterModule(kScreenTrophies, Named("trophies"));
    manager->PushRequest({ModulRequest::Create, kScreenIntro});
    manager->PushRequest({ModulRequest::Create, kScreenTrophies, -1});
    manager->Process();
    TakeEvents();
    // Never carried out: destroying the manager drops the two screens without making another
    // "intro0".
    manager->PushRequest({ModulRequest::Create, kScreenIntro});
    manager.reset();
    EXPECT_EQ(TakeEvents(), (Events{"drop trophies-1", "drop intro0"}));
}

}  // namespace
