// The saved game of level play: the record's bytes, resuming both kinds of record, turning away
// every damaged file without touching the level, saves that fail or must not happen, and the
// F5 and F8 keys.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/scrconv.h"
#include "play/collected_bonus_manager.h"
#include "play/t_game.h"
#include "shell/gui_controls.h"
#include "shell/modul_manager.h"
#include "tests/play/visitor_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using visitortest::MemoryReader;
using visitortest::MemoryWriter;

// SetUp runs this script before SCRCONV_Init(), so both fades are defined by the time the
// converter is initialised.
const char* kFades = R"(
FX.SCRCONV_FADING_DARK = { stopflags = 1, lifetime = 32, color_a = { type = 1, param = 0, data = { 0, 0, 0, 32, 255, 255 } } }
FX.SCRCONV_FADING_LIGHT = { stopflags = 1, lifetime = 32, color_a = { type = 1, param = 0, data = { 0, 255, 255, 32, 0, 0 } } }
)";

// Level play with only the visitor modules set up, as the screen's build does them.
class ResumableGame : public T_Game {
public:
    // Sets up the modules but loads no level, so the caller picks the way in: NewGame() calls
    // LoadLevel() for a plain level, while the resume tests call StartLevel(), which also looks at
    // the profile's mark and the saved file.
    ResumableGame() {
        Tasks_InitDisplay();
        Timer_Init();
        Customer_Init();
        Jewel_Init();
    }
    // The screen factory's way: the level, then its saved game.
    static std::unique_ptr<T_Modul> Make(int) {
        // StartLevel() runs before the module manager gets the object. A request made while
        // resuming, such as the hand-over to the bonus level, is therefore made while the Create
        // request is still being handled.
        auto game = std::make_unique<ResumableGame>();
        game->StartLevel();
        return game;
    }
    using T_Game::LoadLevel;
    using T_Game::ReadSavedGame;
    using T_Game::Render;
    using T_Game::SaveGame;
    using T_Game::StartLevel;
    using T_Game::UpdatePlay;

protected:
    // The staged start is left out: a pass loads the level and hands over to play.
    void LevelStartPass() override {
        // LevelStart lasts until the first pass and then becomes Play. A test that calls
        // StartLevel() itself and runs no frame still sees LevelStart; a test that lets the
        // manager run a frame of level play must expect another state.
        LoadLevel();
        SetState(GameState::Play);
    }
};

// A level's record as the test reads it, field by field in the file's order.
struct Record {
    // 0 marks a record of level play and 1 a record of the bonus level. 2 and -1 are turned away.
    std::int32_t marker = 0;
    // The maximum must equal the patience of the visitor at taskPosition, and both other times
    // must lie between 0 and the maximum. With a patience of 2000, a maximum of 2001 is rejected
    // even though it is a reasonable time in itself.
    std::int32_t max = 0, left = 0, shown = 0;
    // Takes a single byte in the file, and a value of 2 is rejected, so it can't be read as
    // "anything but zero".
    std::uint8_t paused = 0;
    // Entry 0 is a placeholder in front of the visitors, so the fixture's level has four entries
    // for three visitors and visitor n sits at index n.
    std::vector<VisitorTask> tasks;
    // Runs from 1 to the last task index, because a save is made for a visitor who is there.
    // customerPosition and devicePosition must hold the same number; a record in which one of them
    // differs is rejected.
    std::int32_t taskPosition = 0;
    std::vector<std::int32_t> customers;
    std::int32_t customerPosition = 0;
    // Price lies between 0 and kMaxDevicePrice. The step has the same upper bound but starts at 1,
    // so a step of 0 is rejected.
    std::int32_t price = 0;
    // Must be a finite number from 0 to kMaxPriceFactor; NaN and both infinities are rejected.
    float factor = 0;
    std::int32_t step = 0;
    std::vector<std::int32_t> devices;
    std::int32_t devicePosition = 0;
    // -1 stands for none in the two kinds and in the level. Kinds end at 5 and levels at 2. A
    // level of 0 or more needs a kind, so level 0 with kind -1 is rejected, whereas a kind with
    // level -1 is accepted.
    std::int32_t bonusTotal = 0, bonusKind = 0, bonusPrevious = 0, bonusLevel = 0;
    std::uint8_t potionUsed = 0, bonusUsed = 0;
    // None of these may be negative. Satisfaction is also tied to the position: at most 5 for a
    // visitor already served, so a record at visitor 2, with one served, may hold 5 but not 6.
    std::int32_t bonusesInTurn = 0, streak = 0, satisfaction = 0, mana = 0, target = 0;
    // These four belong to the profile rather than to the level, and resuming writes them back
    // into it. Each must lie between 0 and 999.
    std::int32_t coins = 0, potions1 = 0, potions2 = 0, potions3 = 0;
};

using Bytes = std::vector<unsigned char>;

// The record's bytes; `cuts` gets the offset after every field.
Bytes Encode(const Record& r, std::vector<size_t>* cuts = nullptr) {
    // Writes through the same Transfer() calls that Decode() reads with. The statements below are
    // the layout itself, so a field added or moved here needs the same change in Decode() and in
    // the size sum of the layout test.
    MemoryWriter out;
    // Offsets are taken after the write, so the first is 4, behind the marker, and the last equals
    // the size of the whole record.
    auto mark = [&] {
        if (cuts) cuts->push_back(out.bytes.size());
    };
    auto i32 = [&](std::int32_t v) {
        Transfer(out, v);
        mark();
    };
    auto u8 = [&](std::uint8_t v) {
        Transfer(out, v);
        mark();
    };
    // A list is its count followed by the ids, four bytes each. Three ids take 16 bytes, and an
    // empty list still takes the 4 bytes of its count.
    auto list = [&](const std::vector<std::int32_t>& ids) {
        i32(static_cast<std::int32_t>(ids.size()));
        for (std::int32_t id : ids) i32(id);
    };
    i32(r.marker);
    i32(r.max);
    i32(r.left);
    i32(r.shown);
    u8(r.paused);
    // The counts come from the vectors themselves, so a test that grows or shrinks a list gets a
    // well-formed record whose content alone is wrong.
    i32(static_cast<std::int32_t>(r.tasks.size()));
    for (const VisitorTask& task : r.tasks) {
        i32(static_cast<std::int32_t>(task.subtasks.size()));
        for (const SubTask& s : task.subtasks) {
            i32(s.kind);
            i32(s.needed);
            i32(s.collected);
        }
        i32(task.time);
    }
    i32(r.taskPosition);
    list(r.customers);
    i32(r.customerPosition);
    i32(r.price);
    // The factor bypasses i32, which would turn 1.5 into 1, and so has to mark its own offset.
    Transfer(out, r.factor);
    mark();
    i32(r.step);
    list(r.devices);
    i32(r.devicePosition);
    for (std::int32_t v : {r.bonusTotal, r.bonusKind, r.bonusPrevious, r.bonusLevel}) i32(v);
    u8(r.potionUsed);
    u8(r.bonusUsed);
    for (std::int32_t v : {r.bonusesInTurn, r.streak, r.satisfaction, r.mana, r.target, r.coins, r.potions1,
                           r.potions2, r.potions3})
        i32(v);
    return out.bytes;
}

// Reads a record the way the layout lays it out; fails the test when the bytes don't fit it.
Record Decode(const Bytes& bytes) {
    MemoryReader in(bytes);
    Record r;
    // A negative count would become a huge size once cast to size_t, so it is raised to 0. The
    // bytes then no longer fit the layout and the checks at the end report it.
    auto list = [&](std::vector<std::int32_t>& ids) {
        std::int32_t n = 0;
        Transfer(in, n);
        ids.assign(static_cast<size_t>(std::max(n, 0)), 0);
        for (std::int32_t& id : ids) Transfer(in, id);
    };
    Transfer(in, r.marker);
    Transfer(in, r.max);
    Transfer(in, r.left);
    Transfer(in, r.shown);
    Transfer(in, r.paused);
    std::int32_t count = 0;
    Transfer(in, count);
    r.tasks.resize(static_cast<size_t>(std::max(count, 0)));
    for (VisitorTask& task : r.tasks) {
        std::int32_t m = 0;
        Transfer(in, m);
        task.subtasks.resize(static_cast<size_t>(std::max(m, 0)));
        for (SubTask& s : task.subtasks) {
            Transfer(in, s.kind);
            Transfer(in, s.needed);
            Transfer(in, s.collected);
        }
        Transfer(in, task.time);
    }
    Transfer(in, r.taskPosition);
    list(r.customers);
    Transfer(in, r.customerPosition);
    Transfer(in, r.price);
    Transfer(in, r.factor);
    Transfer(in, r.step);
    list(r.devices);
    Transfer(in, r.devicePosition);
    // The braces hold pointers because a list of plain integers would hold copies, and the values
    // read would be lost.
    for (std::int32_t* v : {&r.bonusTotal, &r.bonusKind, &r.bonusPrevious, &r.bonusLevel}) Transfer(in, *v);
    Transfer(in, r.potionUsed);
    Transfer(in, r.bonusUsed);
    for (std::int32_t* v : {&r.bonusesInTurn, &r.streak, &r.satisfaction, &r.mana, &r.target, &r.coins, &r.potions1,
                            &r.potions2, &r.potions3})
        Transfer(in, *v);
    // These two checks are not fatal: the record is returned even when they fail, so the caller's
    // own comparisons still run and show which field went astray.
    EXPECT_FALSE(in.Failed()) << "the record is shorter than its layout";
    EXPECT_TRUE(in.AtEnd()) << "the record is longer than its layout";
    return r;
}

std::int32_t IntAt(const Bytes& b, size_t at) {
    // Least significant byte first: D0 07 00 00 gives 208 + 7 * 256 = 2000. The top byte is
    // widened to an unsigned type before the shift, because a byte of 0x80 or more shifted by 24
    // doesn't fit a signed int.
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Built from iterators, so the zero bytes a record is full of are kept; building from a character
// pointer would stop at the first one.
std::string AsText(const Bytes& b) { return std::string(b.begin(), b.end()); }
Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::set<std::string> FilesIn(const std::string& dir) {
    // A folder that can't be opened gives an empty set, just as an empty folder does. Names
    // starting with a dot are listed, so a stray hidden file shows up in the comparisons.
    std::set<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.insert(e->d_name);
        ::closedir(d);
    }
    return names;
}

// Gives each test a loaded level, an empty user folder and a module manager that knows both
// screens. The game object belongs to the fixture; tests that go through the manager drop it first
// and reach the manager's own game through T_Game::Instance().
class SavedGameTest : public visitortest::VisitorTest {
protected:
    void SetUp() override {
        // The base fixture comes first and the scripts follow it, since NewGame() at the end loads
        // the level from the data they define.
        VisitorTest::SetUp();
        RunLua(visitortest::kLevelPlayData);
        RunEngineLua(kFades);
        SCRCONV_Init();
        // A new folder for each test, so a test can compare the complete list of files instead of
        // looking for single names.
        g_userDataDir = testutil::MakeTempDir("saves");
        TProfile& profile = *Profiles_GetActive();
        profile.name = "Ann";
        profile.level = 0;  // not begun yet: the first day
        // Amounts that differ from those in SaveOfTheSecondVisitor(), so a rejected record that
        // leaked into the profile would be seen.
        profile.coins = 5;
        profile.potions_1 = profile.potions_2 = profile.potions_3 = 1;
        g_modulManager.RegisterModule(kScreenGame, ResumableGame::Make);
        // Stands in for the bonus level: it notes the parameter it was created with and counts its
        // frames. That shows both that it was asked to resume and that it became the current
        // screen.
        g_modulManager.RegisterModule(kScreenBonusGame, [this](int param) {
            bonusParams.push_back(param);
            struct BonusScreen : T_Modul {
                // The screen keeps a pointer into the fixture, so the manager has to drop it
                // before the fixture goes; TearDown() sees to that with Clear().
                explicit BonusScreen(int* frames) : frames(frames) {}
                void Process() override { ++*frames; }
                int* frames;
            };
            return std::make_unique<BonusScreen>(&bonusFrames);
        });
        NewGame();
    }
    void TearDown() override {
        // Both possible owners of a game, the fixture and the manager, let go before the base
        // fixture takes down what lies beneath them.
        game.reset();
        g_modulManager.Clear();
        VisitorTest::TearDown();
    }

    // A level just loaded, as the screen's constructor leaves it when there is no saved game.
    void NewGame() {
        // Without this reset the new game would be constructed while the old one still lived, and
        // the old destructor would run after the new constructor had set up the state they share.
        game.reset();
        game = std::make_unique<ResumableGame>();
        game->LoadLevel();
    }
    void Frame() {
        // Update and drawing together, so values that only break while being drawn are exercised
        // as well.
        game->UpdatePlay();
        game->Render();
    }
    void ToVisitor(int n) {
        game->SetState(GameState::Play);
        // Visitors before n are served by handing in the full needed amount of each subtask, and
        // the frames in between let the game move on to the next one. The limit of 300 frames ends
        // the loop when the level gets stuck, and the assertions below then report it.
        for (int i = 0; i < 300 && !(Tasks_IsActive() && Tasks_GetVisitorIndex() == n); ++i) {
            if (Tasks_IsActive() && Tasks_GetVisitorIndex() < n)
                for (const SubTask& s : Tasks_GetList()[Tasks_GetVisitorIndex()].subtasks)
                    Tasks_ElementCollected(s.kind, s.needed);
            Frame();
        }
        // A failed assertion leaves this helper but not the test that called it, so later failures
        // in the same test may simply follow from this one.
        ASSERT_TRUE(Tasks_IsActive());
        ASSERT_EQ(Tasks_GetVisitorIndex(), n);
    }
    // The second visitor part-way through its task, with every counter of the level set.
    Bytes SaveOfTheSecondVisitor() {
        // Visitor 2 rather than 1: one visitor has been served by then, which makes the
        // satisfaction non-zero and moves the positions away from their first value.
        ToVisitor(2);
        Tasks_ElementCollected(2, 1);
        // Takes time off so that the time left differs from the maximum; two equal numbers would
        // hide a mix-up of the two fields.
        Timer_AddTime(-300);
        // 1.5 has an exact float representation, so it survives the trip through the file
        // unchanged.
        Jewel_SetPriceFactor(1.5f);
        game->SetMana(321);
        game->AddBonusInTurn();
        game->AddBonusInTurn();
        game->SetCollectedBonusUsed();
        TProfile& profile = *Profiles_GetActive();
        // 12, 3, 0 and 7 are all different, so two of these fields written in each other's place
        // can't go unnoticed.
        profile.coins = 12;
        profile.potions_1 = 3;
        profile.potions_2 = 0;
        profile.potions_3 = 7;
        MemoryWriter out;
        game->Save(out);
        return out.bytes;
    }
    static std::string Path() { return T_Game::SavedGamePath(); }
    // Where a rejected file ends up: the same name with a suffix, next to the original.
    static std::string AsidePath() { return T_Game::SavedGamePath() + ".bad"; }

    std::unique_ptr<ResumableGame> game;
    std::vector<int> bonusParams;
    int bonusFrames = 0;
};

TEST_F(SavedGameTest, ALevelIsSavedInTheFileLayout) {
    Bytes bytes = SaveOfTheSecondVisitor();
    const std::vector<VisitorTask>& tasks = Tasks_GetList();

    // Fixed offsets up to the task list.
    ASSERT_GE(bytes.size(), 21u);
    // Read at fixed offsets without Decode(), so a mistake shared by Encode() and Decode() can't
    // hide here. Four integers fill bytes 0 to 15, the paused byte is 16 and the task count starts
    // at 17, which is why at least 21 bytes are needed.
    EXPECT_EQ(IntAt(bytes, 0), 0) << "marker";
    EXPECT_EQ(IntAt(bytes, 4), 2000) << "timer maximum: the second visitor's patience";
    EXPECT_EQ(IntAt(bytes, 8), Timer_GetLeft());
    EXPECT_EQ(IntAt(bytes, 12), Timer_GetShown());
    EXPECT_EQ(bytes[16], Timer_IsPaused() ? 1 : 0);
    EXPECT_EQ(IntAt(bytes, 17), 4) << "the task list with its placeholder";

    size_t taskBytes = 4;
    // The leading 4 is the number of tasks. Each task adds 4 for its subtask count, 12 for each
    // subtask and 4 for its patience, so a task with two subtasks takes 32 bytes.
    for (const VisitorTask& task : tasks) taskBytes += 4 + 12 * task.subtasks.size() + 4;
    // In file order: 17 up to the task list, the tasks, their position, the customers with count
    // and position, 12 for price, factor and step, the devices with count and position, 16 for the
    // four bonus fields, 2 flag bytes and the nine closing counters.
    size_t expected = 17 + taskBytes + 4 + (4 + 4 * Customer_GetSequence().size()) + 4 + 12 +
                      (4 + 4 * Jewel_GetOrder().size()) + 4 + 16 + 2 + 9 * 4;
    EXPECT_EQ(bytes.size(), expected);

    Record r = Decode(bytes);
    EXPECT_EQ(r.tasks, tasks);
    // The one element handed in for the second visitor; the index is the visitor's number because
    // of the placeholder at 0.
    EXPECT_EQ(r.tasks[2].subtasks[0].collected, 1);
    EXPECT_EQ(r.taskPosition, 2);
    EXPECT_EQ(r.customers, Customer_GetSequence());
    EXPECT_EQ(r.customerPosition, 2);
    EXPECT_EQ(r.price, 100);
    EXPECT_FLOAT_EQ(r.factor, 1.5f);
    EXPECT_EQ(r.step, 20);
    EXPECT_EQ(r.devices, Jewel_GetOrder());
    EXPECT_EQ(r.devicePosition, 2);
    EXPECT_EQ(r.bonusTotal, 0);
    EXPECT_EQ(r.bonusKind, -1);
    EXPECT_EQ(r.bonusPrevious, -1);
    EXPECT_EQ(r.bonusLevel, -1) << "no collected bonus is held";
    EXPECT_EQ(r.potionUsed, 0);
    EXPECT_EQ(r.bonusUsed, 1);
    EXPECT_EQ(r.bonusesInTurn, 2);
    EXPECT_EQ(r.streak, 0);
    EXPECT_EQ(r.satisfaction, game->GetSatisfaction());
    EXPECT_GT(r.satisfaction, 0) << "the first visitor was served";
    EXPECT_EQ(r.mana, 321);
    EXPECT_EQ(r.target, 1000);
    EXPECT_EQ(r.coins, 12);
    EXPECT_EQ(r.potions1, 3);
    EXPECT_EQ(r.potions2, 0);
    EXPECT_EQ(r.potions3, 7);
}

TEST_F(SavedGameTest, AResumedLevelTakesEveryFieldAndSavesTheSameBytes) {
    Record r = Decode(SaveOfTheSecondVisitor());
    // Starts from a real save and changes fields to values that neither a fresh level nor the
    // saved one has. A field the game failed to read would then keep its old value and be caught.
    r.potionUsed = 1;
    r.streak = 6;
    r.mana = 777;
    r.target = 55;  // not the level's 1000: the saved target stands
    r.coins = 999;
    r.potions1 = 0;
    r.potions2 = 999;
    r.potions3 = 4;
    // A kind of 2 while the level stays -1: points are being gathered but no bonus is held yet,
    // which the checks accept.
    r.bonusTotal = 3;
    r.bonusKind = 2;
    r.bonusPrevious = 5;
    r.paused = 1;
    Bytes bytes = Encode(r);
    testutil::WriteFile(Path(), AsText(bytes));
    // StartLevel() looks for the file when this mark is set, and it takes the mark away again, as
    // checked below.
    Profiles_GetActive()->saved_game = 1;

    // The old game goes first and the new one sets up the visitor modules again, so the values
    // checked below come from the file and not from the session that made it.
    game.reset();
    game = std::make_unique<ResumableGame>();
    game->StartLevel();
    EXPECT_EQ(game->GetState(), GameState::ResumeFadeIn);
    EXPECT_EQ(Profiles_GetActive()->saved_game, 0);
    EXPECT_TRUE(testutil::Exists(Path())) << "a resumed file stays where it is";
    EXPECT_EQ(Tasks_GetVisitorIndex(), 2);
    EXPECT_TRUE(Tasks_IsActive());
    EXPECT_EQ(game->GetVisitorNumber(), 2);
    EXPECT_EQ(Customer_GetPosition(), 2);
    EXPECT_EQ(Jewel_GetPosition(), 2);
    EXPECT_EQ(Timer_GetMax(), r.max);
    EXPECT_EQ(Timer_GetLeft(), r.left);
    EXPECT_TRUE(Timer_IsPaused());
    EXPECT_TRUE(game->IsPotionUsed());
    EXPECT_TRUE(game->IsCollectedBonusUsed());
    EXPECT_EQ(game->GetBonusesInTurn(), 2);
    EXPECT_EQ(game->GetClickStreak(), 6);
    EXPECT_EQ(game->GetSatisfaction(), r.satisfaction);
    EXPECT_EQ(game->GetMana(), 777);
    EXPECT_EQ(game->GetTarget(), 55);
    // The shown text has to follow the saved target too; it was made from the level's 1000 when
    // the level was loaded.
    EXPECT_EQ(game->GetHudText(kHudTargetMana).GetText(), "55");
    const TProfile& profile = *Profiles_GetActive();
    EXPECT_EQ(profile.coins, 999);
    EXPECT_EQ(profile.potions_1, 0);
    EXPECT_EQ(profile.potions_2, 999);
    EXPECT_EQ(profile.potions_3, 4);

    // Compares the whole record and so also covers what isn't checked one by one above, such as
    // the time shown, the price fields and the bonus points.
    MemoryWriter again;
    game->Save(again);
    EXPECT_EQ(again.bytes, bytes) << "what was read is written back in the same places";
}

// A bonus level's record hands over to the bonus level with its resume parameter: the file stays
// for it to read, and level play waits behind it at the start of its level.
TEST_F(SavedGameTest, ABonusLevelSaveResumesTheBonusLevel) {
    // The length 4 is given because the text contains zero bytes; without it the string would end
    // after the first byte. The sixteen bytes behind the marker are mere filler that level play
    // must pass on unchanged.
    Bytes bytes = AsBytes(std::string("\x01\x00\x00\x00", 4) + std::string(16, '\x07'));
    testutil::WriteFile(Path(), AsText(bytes));
    Profiles_GetActive()->saved_game = 1;
    game.reset();
    visitortest::LogLines().clear();
    // Create runs Make() and with it StartLevel(), and Change makes the screen current. The
    // request for the bonus level comes up during the first of these, yet one Process() must end
    // with the bonus level in front.
    g_modulManager.PushRequest({ModulRequest::Create, kScreenGame, 0});
    g_modulManager.PushRequest({ModulRequest::Change, kScreenGame, 0});
    g_modulManager.Process();

    EXPECT_EQ(Profiles_GetActive()->saved_game, 0);
    EXPECT_EQ(Tasks_GetVisitorIndex(), 0);
    EXPECT_EQ(bonusParams, std::vector<int>{1}) << "the bonus level, resumed";
    EXPECT_EQ(bonusFrames, 1) << "it is the current screen";
    // Still LevelStart, which shows that level play didn't run a frame: its first pass would have
    // moved it on to Play.
    EXPECT_EQ(T_Game::Instance().GetState(), GameState::LevelStart);
    EXPECT_EQ(testutil::ReadFile(Path()), AsText(bytes)) << "kept for the bonus level to read";
    EXPECT_FALSE(testutil::Exists(AsidePath()));
}

// A build without the bonus level keeps such a record aside like a damaged one.
TEST_F(SavedGameTest, ABonusLevelSaveWithoutTheBonusLevelIsSetAside) {
    Bytes bytes = AsBytes(std::string("\x01\x00\x00\x00", 4) + std::string(16, '\x07'));
    testutil::WriteFile(Path(), AsText(bytes));
    Profiles_GetActive()->saved_game = 1;
    game.reset();
    // Clearing the manager also drops the registrations, so registering just the level screen
    // leaves it without a bonus level to hand over to.
    g_modulManager.Clear();
    g_modulManager.RegisterModule(kScreenGame, ResumableGame::Make);
    visitortest::LogLines().clear();
    g_modulManager.PushRequest({ModulRequest::Create, kScreenGame, 0});
    g_modulManager.PushRequest({ModulRequest::Change, kScreenGame, 0});
    g_modulManager.Process();

    // Not compared with LevelStart, because level play is the current screen here and its first
    // frame may already have moved it on.
    EXPECT_NE(T_Game::Instance().GetState(), GameState::ResumeFadeIn) << "a fresh level";
    EXPECT_FALSE(testutil::Exists(Path()));
    EXPECT_EQ(testutil::ReadFile(AsidePath()), AsText(bytes));
    EXPECT_TRUE(Logged("saved game of a bonus level"));
    EXPECT_TRUE(Logged("set aside"));
}

TEST_F(SavedGameTest, EveryDamagedFileIsSetAsideAndTheLevelStartsAfresh) {
    Bytes good = SaveOfTheSecondVisitor();
    Record base = Decode(good);
    std::vector<size_t> cuts;
    // Encoded again just for the field offsets. The assertion that the last offset equals the real
    // file's size makes sure those offsets fit the game's own record.
    Encode(base, &cuts);
    ASSERT_EQ(cuts.back(), good.size());

    struct Case {
        std::string what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"an empty file", {}});
    // One file for each field boundary, where a reader that merely stops at the end of the data is
    // most likely to be satisfied. The last offset is left out, since it is the complete record.
    for (size_t cut : cuts)
        if (cut < good.size()) cases.push_back({"cut after byte " + std::to_string(cut), Bytes(good.begin(), good.begin() + cut)});
    // Two of the last field's four bytes are missing, so the file ends in the middle of a number.
    cases.push_back({"cut inside the last field", Bytes(good.begin(), good.end() - 2)});
    Bytes longer = good;
    // Everything before this byte is valid, so it is rejected solely for what follows the record.
    longer.push_back(0);
    cases.push_back({"a byte after the record", longer});

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each change aims at one rule and keeps the others intact where it can. The two position
    // cases move all three positions together, so it is the range that fails and not their
    // agreement; the "elsewhere" cases then move a single one.
    struct Spoil {
        const char* what;
        std::function<void(Record&)> spoil;
    } spoils[] = {
        {"marker 2", [](Record& r) { r.marker = 2; }},
        {"marker -1", [](Record& r) { r.marker = -1; }},
        {"timer maximum 0", [](Record& r) { r.max = 0; }},
        {"time left above the maximum", [](Record& r) { r.left = r.max + 1; }},
        {"paused byte 2", [](Record& r) { r.paused = 2; }},
        {"a task more than the level has", [](Record& r) { r.tasks.push_back(r.tasks.back()); }},
        {"eleven subtasks", [](Record& r) { r.tasks[1].subtasks.assign(11, r.tasks[1].subtasks[0]); }},
        {"an element kind without a colour", [](Record& r) { r.tasks[2].subtasks[0].kind = 9; }},
        {"more collected than needed", [](Record& r) { r.tasks[2].subtasks[0].collected = 5; }},
        {"a negative patience", [](Record& r) { r.tasks[3].time = -1; }},
        {"task position 0", [](Record& r) { r.taskPosition = r.customerPosition = r.devicePosition = 0; }},
        {"task position past the end", [](Record& r) { r.taskPosition = r.customerPosition = r.devicePosition = 4; }},
        {"an unknown customer", [](Record& r) { r.customers[1] = 42; }},
        {"a customer list of a million", [](Record& r) { r.customers.resize(1000000, 1); }},
        {"the customers elsewhere", [](Record& r) { r.customerPosition = 1; }},
        {"an unknown device", [](Record& r) { r.devices[2] = 77; }},
        {"price step 0", [](Record& r) { r.step = 0; }},
        {"a price factor that is no number", [nan](Record& r) { r.factor = nan; }},
        {"the devices elsewhere", [](Record& r) { r.devicePosition = 3; }},
        {"negative bonus points", [](Record& r) { r.bonusTotal = -1; }},
        {"bonus kind 6", [](Record& r) { r.bonusKind = 6; }},
        {"previous bonus kind -2", [](Record& r) { r.bonusPrevious = -2; }},
        {"bonus level 3", [](Record& r) { r.bonusLevel = 3; }},
        {"a held bonus of no kind", [](Record& r) { r.bonusLevel = 0; }},
        {"potion flag 2", [](Record& r) { r.potionUsed = 2; }},
        {"collected-bonus flag 255", [](Record& r) { r.bonusUsed = 255; }},
        {"negative bonuses in the turn", [](Record& r) { r.bonusesInTurn = -1; }},
        {"negative click streak", [](Record& r) { r.streak = -1; }},
        {"negative satisfaction", [](Record& r) { r.satisfaction = -1; }},
        {"more satisfaction than one visitor gives", [](Record& r) { r.satisfaction = 6; }},
        {"negative mana", [](Record& r) { r.mana = -1; }},
        {"negative target", [](Record& r) { r.target = -5; }},
        {"1000 gems", [](Record& r) { r.coins = 1000; }},
        {"negative gems", [](Record& r) { r.coins = -1; }},
        {"1000 of the first potion", [](Record& r) { r.potions1 = 1000; }},
        {"negative second potions", [](Record& r) { r.potions2 = -3; }},
        {"1000 of the third potion", [](Record& r) { r.potions3 = 1000; }},
    };
    for (const Spoil& s : spoils) {
        // A new copy for each case, so that the damage doesn't add up.
        Record r = base;
        s.spoil(r);
        cases.push_back({s.what, Encode(r)});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier rejected file is already in the way, so setting the new one aside has to
        // replace it.
        testutil::WriteFile(AsidePath(), "an older damaged save");
        testutil::WriteFile(Path(), AsText(c.bytes));
        TProfile& profile = *Profiles_GetActive();
        profile.saved_game = 1;
        // The profile still holds the 12, 3, 0 and 7 of the save made above. It is put back to 5
        // and 1 so that the checks below can tell an untouched profile from one filled out of the
        // record.
        profile.coins = 5;
        profile.potions_1 = profile.potions_2 = profile.potions_3 = 1;
        visitortest::LogLines().clear();

        game.reset();
        game = std::make_unique<ResumableGame>();
        game->StartLevel();

        // StartLevel() is called directly and no frame follows, so a level that starts afresh is
        // still in LevelStart.
        EXPECT_EQ(game->GetState(), GameState::LevelStart);
        // The mark goes even though the file was rejected; the next start won't look for it again.
        EXPECT_EQ(profile.saved_game, 0);
        // The level as it was just loaded.
        EXPECT_EQ(Tasks_GetVisitorIndex(), 0);
        EXPECT_FALSE(Tasks_IsActive());
        EXPECT_EQ(Customer_GetPosition(), 0);
        EXPECT_EQ(Jewel_GetPosition(), 0);
        // The maximum of a level just loaded, not the 2000 of the saved visitor.
        EXPECT_EQ(Timer_GetMax(), 10);
        EXPECT_EQ(game->GetMana(), 0);
        EXPECT_EQ(game->GetTarget(), 1000);
        EXPECT_EQ(game->GetSatisfaction(), 0);
        EXPECT_EQ(game->GetBonusesInTurn(), 0);
        EXPECT_FALSE(game->IsPotionUsed());
        EXPECT_FALSE(game->IsCollectedBonusUsed());
        EXPECT_EQ(profile.coins, 5);
        EXPECT_EQ(profile.potions_1, 1);
        EXPECT_EQ(profile.potions_2, 1);
        EXPECT_EQ(profile.potions_3, 1);
        // Kept aside, in place of the older one, and said so.
        EXPECT_FALSE(testutil::Exists(Path()));
        // Byte for byte what was read, so the damaged file can still be examined.
        EXPECT_EQ(testutil::ReadFile(AsidePath()), AsText(c.bytes));
        EXPECT_TRUE(Logged("rejected"));
        EXPECT_TRUE(Logged("set aside"));
    }
}

// Each field at the edge of what the game can reach is taken, one step past it is set aside: a
// value the checks let through must not break the game later (an int that runs over, a float that
// can't become an int), so a taken one plays a few frames.
TEST_F(SavedGameTest, EachFieldIsTakenAtItsBoundsAndSetAsideOneStepPast) {
    const Record base = Decode(SaveOfTheSecondVisitor());
    // Serves two purposes in the table: as the inside value it means there is no inside try, and
    // as the outside value of one price factor row it is itself the thing to be rejected.
    const double kNan = std::numeric_limits<double>::quiet_NaN();
    const double kInf = std::numeric_limits<double>::infinity();
    // The table keeps its values as doubles, which hold each 32-bit integer exactly, so 2147483647
    // arrives as the largest int and not as a rounded neighbour.
    auto i32 = [](double v) { return static_cast<std::int32_t>(v); };
    auto u8 = [](double v) { return static_cast<std::uint8_t>(v); };
    // A field usually has one row for its upper and one for its lower bound. The first row raises
    // the maximum and the visitor's patience together, since the two must agree; the second moves
    // the maximum alone to show that they must. For the price factor, one step past means the
    // neighbouring float, not a whole number.
    struct Case {
        const char* field;
        std::function<void(Record&, double)> set;
        double inside;  // NaN: only the outside value is tried
        double outside;
    } cases[] = {
        {"timer maximum with the visitor's patience", [&](Record& r, double v) { r.max = r.tasks[2].time = i32(v); },
         kMaxPatienceMs, kMaxPatienceMs + 1.0},
        {"timer maximum against the visitor's patience", [&](Record& r, double v) { r.max = i32(v); }, 2000, 2001},
        {"time left", [&](Record& r, double v) { r.left = i32(v); }, 2000, 2001},
        {"time left", [&](Record& r, double v) { r.left = i32(v); }, 0, -1},
        {"time left", [&](Record& r, double v) { r.left = i32(v); }, kNan, 2147483647.0},
        {"time shown", [&](Record& r, double v) { r.shown = i32(v); }, 2000, 2001},
        {"time shown", [&](Record& r, double v) { r.shown = i32(v); }, 0, -1},
        {"paused byte", [&](Record& r, double v) { r.paused = u8(v); }, 1, 2},
        {"subtasks", [&](Record& r, double v) { r.tasks[1].subtasks.assign(static_cast<size_t>(v), {0, 1, 1}); }, 10, 11},
        {"needed", [&](Record& r, double v) { r.tasks[2].subtasks[0].needed = i32(v); }, 999, 1000},
        {"collected", [&](Record& r, double v) { r.tasks[2].subtasks[0].collected = i32(v); }, 4, 5},
        {"collected", [&](Record& r, double v) { r.tasks[2].subtasks[0].collected = i32(v); }, 0, -1},
        {"a later visitor's patience", [&](Record& r, double v) { r.tasks[3].time = i32(v); }, kMaxPatienceMs,
         kMaxPatienceMs + 1.0},
        {"a later visitor's patience", [&](Record& r, double v) { r.tasks[3].time = i32(v); }, 0, -1},
        {"price", [&](Record& r, double v) { r.price = i32(v); }, kMaxDevicePrice, kMaxDevicePrice + 1.0},
        {"price", [&](Record& r, double v) { r.price = i32(v); }, 0, -1},
        {"price factor", [&](Record& r, double v) { r.factor = static_cast<float>(v); }, kMaxPriceFactor,
         std::nextafter(kMaxPriceFactor, 100.0f)},
        {"price factor", [&](Record& r, double v) { r.factor = static_cast<float>(v); }, 0,
         std::nextafter(0.0f, -1.0f)},
        {"price factor", [&](Record& r, double v) { r.factor = static_cast<float>(v); }, kNan, 1e30},
        {"price factor", [&](Record& r, double v) { r.factor = static_cast<float>(v); }, kNan, kInf},
        {"price factor", [&](Record& r, double v) { r.factor = static_cast<float>(v); }, kNan, -kInf},
        {"price factor", [&](Record& r, double v) { r.factor = static_cast<float>(v); }, kNan, kNan},
        {"price step", [&](Record& r, double v) { r.step = i32(v); }, kMaxDevicePrice, kMaxDevicePrice + 1.0},
        {"price step", [&](Record& r, double v) { r.step = i32(v); }, 1, 0},
        {"potion-used flag", [&](Record& r, double v) { r.potionUsed = u8(v); }, 1, 2},
        {"collected-bonus-used flag", [&](Record& r, double v) { r.bonusUsed = u8(v); }, 1, 2},
        // The level's counters: bounds far above a level's, far below an int's end.
        {"bonuses in the turn", [&](Record& r, double v) { r.bonusesInTurn = i32(v); }, 1000000, 1000001},
        {"bonuses in the turn", [&](Record& r, double v) { r.bonusesInTurn = i32(v); }, 0, -1},
        {"click streak", [&](Record& r, double v) { r.streak = i32(v); }, 1000000, 1000001},
        {"click streak", [&](Record& r, double v) { r.streak = i32(v); }, 0, -1},
        {"satisfaction of the one visitor so far", [&](Record& r, double v) { r.satisfaction = i32(v); }, 5, 6},
        {"satisfaction of the one visitor so far", [&](Record& r, double v) { r.satisfaction = i32(v); }, 0, -1},
        {"mana", [&](Record& r, double v) { r.mana = i32(v); }, 100000000, 100000001},
        {"mana", [&](Record& r, double v) { r.mana = i32(v); }, 0, -1},
        {"mana", [&](Record& r, double v) { r.mana = i32(v); }, kNan, 2147483647.0},
        {"target", [&](Record& r, double v) { r.target = i32(v); }, 100000000, 100000001},
        {"target", [&](Record& r, double v) { r.target = i32(v); }, 0, -1},
        {"gems", [&](Record& r, double v) { r.coins = i32(v); }, 999, 1000},
        {"gems", [&](Record& r, double v) { r.coins = i32(v); }, 0, -1},
        {"first potions", [&](Record& r, double v) { r.potions1 = i32(v); }, 999, 1000},
        {"second potions", [&](Record& r, double v) { r.potions2 = i32(v); }, 999, 1000},
        {"third potions", [&](Record& r, double v) { r.potions3 = i32(v); }, 999, 1000},
        {"third potions", [&](Record& r, double v) { r.potions3 = i32(v); }, 0, -1},
    };
    // Starts level play over the record; true when it was resumed.
    auto resume = [&](const Record& r) {
        testutil::WriteFile(Path(), AsText(Encode(r)));
        // Takes away what the case before set aside, so the file found there later must come from
        // this record. The result is ignored because there may be no such file.
        std::remove(AsidePath().c_str());
        Profiles_GetActive()->saved_game = 1;
        visitortest::LogLines().clear();
        game.reset();
        game = std::make_unique<ResumableGame>();
        game->StartLevel();
        // ResumeFadeIn is reached only by a record that was taken; a rejected one leaves
        // LevelStart.
        return game->GetState() == GameState::ResumeFadeIn;
    };
    for (const Case& c : cases) {
        if (!std::isnan(c.inside)) {
            SCOPED_TRACE(std::string(c.field) + " = " + std::to_string(c.inside));
            Record r = base;
            c.set(r, c.inside);
            // On a failure the last log line is printed, which normally tells why the record was
            // turned away.
            EXPECT_TRUE(resume(r)) << (visitortest::LogLines().empty() ? "" : visitortest::LogLines().back());
            EXPECT_TRUE(testutil::Exists(Path()));
            // Skips the fade so that the five frames run real play with the extreme value in
            // place.
            game->SetState(GameState::Play);
            for (int i = 0; i < 5; ++i) Frame();
        }
        // The number is printed with six decimals, so the float just below 0 appears as -0.000000
        // in this trace; the field name and the neighbouring rows tell which case it is.
        SCOPED_TRACE(std::string(c.field) + " = " + std::to_string(c.outside));
        Record r = base;
        c.set(r, c.outside);
        EXPECT_FALSE(resume(r));
        EXPECT_EQ(game->GetState(), GameState::LevelStart);
        EXPECT_TRUE(Logged("rejected"));
        EXPECT_FALSE(testutil::Exists(Path()));
        EXPECT_EQ(testutil::ReadFile(AsidePath()), AsText(Encode(r))) << "set aside";
    }
}

TEST_F(SavedGameTest, AMissingFileStartsTheLevelAndClearsTheMark) {
    Profiles_GetActive()->saved_game = 1;
    game.reset();
    game = std::make_unique<ResumableGame>();
    game->StartLevel();
    EXPECT_EQ(game->GetState(), GameState::LevelStart);
    EXPECT_EQ(Profiles_GetActive()->saved_game, 0);
    // No file is created either: nothing is set aside, and clearing the mark doesn't write the
    // profiles by itself.
    EXPECT_TRUE(FilesIn(g_userDataDir).empty());
}

TEST_F(SavedGameTest, ASaveDuringAVisitorReplacesTheFileAndMarksTheProfile) {
    testutil::WriteFile(Path(), "an older save");
    ToVisitor(1);
    // Taken directly before SaveGame() with no frame in between; a frame would move the timer and
    // the bytes would differ.
    MemoryWriter expected;
    game->Save(expected);
    game->SaveGame();
    EXPECT_EQ(testutil::ReadFile(Path()), AsText(expected.bytes));
    EXPECT_EQ(Profiles_GetActive()->saved_game, 1);
    EXPECT_EQ(FilesIn(g_userDataDir), (std::set<std::string>{"Ann.sav", "profiles.lua"}))
        << "the profiles are saved with it, and no temporary file is left";
}

TEST_F(SavedGameTest, SavingBetweenVisitorsWritesNothing) {
    game->SaveGame();  // the level has only been loaded: no visitor yet
    EXPECT_TRUE(FilesIn(g_userDataDir).empty());
    EXPECT_EQ(Profiles_GetActive()->saved_game, 0);

    ToVisitor(1);
    // The first visitor wants 3 of kind 0 and 2 of kind 1, so these two calls complete the task
    // and the next frame serves the visitor.
    Tasks_ElementCollected(0, 3);
    Tasks_ElementCollected(1, 2);
    Frame();  // served: saved while the task was still active, then it is over
    ASSERT_FALSE(Tasks_IsActive());
    EXPECT_TRUE(testutil::Exists(Path()));
    // Removes the save that serving the visitor made, along with its mark, so whatever appears
    // after the next call must come from that call.
    std::remove(Path().c_str());
    Profiles_GetActive()->saved_game = 0;
    game->SaveGame();
    EXPECT_EQ(FilesIn(g_userDataDir), std::set<std::string>{"profiles.lua"}) << "the profiles of the save before";
    EXPECT_EQ(Profiles_GetActive()->saved_game, 0);
}

TEST_F(SavedGameTest, AFailedSaveLeavesTheFileAndTheMarkAsTheyWere) {
    // The file that was there can only be checked in the read-only case. The other two have no
    // earlier file: one has no folder, the other has a folder in the file's place.
    struct Case {
        const char* what;
        std::function<void()> spoil;
        bool keepsOldFile;
    } cases[] = {
        {"a missing folder", [] { g_userDataDir += "/gone"; }, false},
        {"a folder in the way of the file", [] { ::mkdir(T_Game::SavedGamePath().c_str(), 0755); }, false},
        {"a read-only folder", [] { ::chmod(g_userDataDir.c_str(), 0555); }, true},
    };
    // One visitor serves for all three cases: no frame runs in the loop, so the task stays active
    // and SaveGame() gets as far as writing.
    ToVisitor(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Permissions don't stop the superuser.
        if (c.keepsOldFile && ::geteuid() == 0) continue;
        g_userDataDir = testutil::MakeTempDir("failed");
        // Remembered here because the first case changes g_userDataDir to a folder that doesn't
        // exist.
        std::string folder = g_userDataDir;
        // Has to come before spoil(), which may take away the right to write into the folder.
        if (c.keepsOldFile) testutil::WriteFile(Path(), "the last good save");
        c.spoil();
        Profiles_GetActive()->saved_game = 0;
        visitortest::LogLines().clear();

        game->SaveGame();
        EXPECT_EQ(Profiles_GetActive()->saved_game, 0) << "not marked as saved";
        EXPECT_TRUE(Logged("ERROR")) << "and said so";
        EXPECT_TRUE(Logged("can't be saved"));
        if (c.keepsOldFile) {
            EXPECT_EQ(testutil::ReadFile(Path()), "the last good save");
        }
        ::chmod(folder.c_str(), 0755);
        // Listed only after the rights are restored. A save that fails half-way must clean up its
        // temporary file as well.
        std::set<std::string> left = FilesIn(folder);
        for (const std::string& name : left) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
}

TEST_F(SavedGameTest, EveryProfileNameSavesToAFileOfItsOwnInTheFolder) {
    // Longer than a file name may be on common file systems. The two variants in the list differ
    // from it just at the very end, so cutting the name short would send all three to the same
    // file.
    const std::string longName(300, 'x');
    const std::vector<std::string> names = {
        "../x", "a/b", ".hidden", "..", "", "ctrl\x01\n\x7f", longName, longName + "y", longName.substr(0, 299) + "y",
        "a%2Fb", "%", "Ann"};
    ToVisitor(1);
    for (const std::string& name : names) {
        Profiles_GetActive()->name = name;
        std::string path = T_Game::SavedGamePath();
        // The last slash stands directly behind the folder's name, so neither "../x" nor "a/b" has
        // brought a slash of its own into the path.
        EXPECT_EQ(path.rfind('/'), g_userDataDir.size()) << "one component right in the folder: " << path;
        game->SaveGame();
    }
    std::set<std::string> files;
    // Leaves out profiles.lua, which is saved along with the game.
    for (const std::string& file : FilesIn(g_userDataDir))
        if (file.size() > 4 && file.compare(file.size() - 4, 4, ".sav") == 0) files.insert(file);
    // The names differ from one another, so fewer files than names would mean that two players
    // share a save. "a/b" and "a%2Fb" are the likely pair if a slash were escaped but the percent
    // sign were not.
    EXPECT_EQ(files.size(), names.size()) << "every name has its own file";
    for (const std::string& file : files) {
        EXPECT_NE(file[0], '.') << file;
        // The extra 4 is the length of ".sav"; the limit applies to the part in front of it.
        EXPECT_LE(file.size(), kMaxFileStem + 4) << file;
    }
    // Looks where an unescaped "../x" would have landed: beside the user folder, or in the working
    // folder.
    for (const std::string& dir : {g_userDataDir + "/..", std::string(".")})
        EXPECT_FALSE(testutil::Exists(dir + "/x.sav"));
}

TEST_F(SavedGameTest, F5WritesTheLevelRecordIntoTsave) {
    std::string work = testutil::MakeTempDir("work");
    // The debugging save goes to the working folder, so the test moves into a temporary one and
    // returns when this object goes out of scope.
    testutil::ScopedChdir inWork(work);
    ToVisitor(1);
    MemoryWriter expected;
    game->Save(expected);
    T_Game::WriteDebugSave();
    EXPECT_EQ(testutil::ReadFile(work + "/tsave"), AsText(expected.bytes));
    EXPECT_FALSE(testutil::Exists(g_userDataDir + "/tsave"));
    EXPECT_EQ(Profiles_GetActive()->saved_game, 0) << "the debugging save is not the player's";

    // A working folder that can't be written (here one that is gone) sends it to the user's.
    std::string gone = testutil::MakeTempDir("gone");
    // Destroyed before inWork, so the working folder is put back in the reverse order of the two
    // changes.
    testutil::ScopedChdir inGone(gone);
    // Linux lets a process remove the folder it stands in. Creating a file there by a relative
    // name then fails, even for the superuser, which a folder without write permission wouldn't
    // guarantee.
    ASSERT_EQ(::rmdir(gone.c_str()), 0);
    T_Game::WriteDebugSave();
    EXPECT_EQ(testutil::ReadFile(g_userDataDir + "/tsave"), AsText(expected.bytes));
}

TEST_F(SavedGameTest, F5WithoutLevelPlayWritesNothing) {
    std::string work = testutil::MakeTempDir("work");
    testutil::ScopedChdir inWork(work);
    // WriteDebugSave() is static and works on the running game, so with no game there is nothing
    // to write to either folder.
    game.reset();
    T_Game::WriteDebugSave();
    EXPECT_TRUE(FilesIn(work).empty());
    EXPECT_TRUE(FilesIn(g_userDataDir).empty());
}

TEST_F(SavedGameTest, F8WithoutASavedGameDoesNothing) {
    // The address shows whether the game was replaced: with no file to read, the fixture's own
    // game must stay in place and nothing may reach the manager.
    T_Game* before = &T_Game::Instance();
    T_Game::ReloadSavedGame();
    EXPECT_EQ(&T_Game::Instance(), before);
    EXPECT_FALSE(g_modulManager.HasCurrent());
    EXPECT_TRUE(FilesIn(g_userDataDir).empty());
}

TEST_F(SavedGameTest, F8MakesLevelPlayAnewFromTheSavedGame) {
    Bytes level = SaveOfTheSecondVisitor();
    Bytes bonus = AsBytes(std::string("\x01\x00\x00\x00", 4) + std::string(16, '\0'));
    // Three bytes short, so the record ends inside its last field.
    Bytes damaged(level.begin(), level.end() - 3);
    struct Case {
        const char* what;
        Bytes bytes;
        int visitor;
        GameState state;
        bool setAside;
        int mark;  // the profile's saved_game: the new screen reads the file too when it is set
    } cases[] = {
        {"a level", level, 2, GameState::ResumeFadeIn, false, 0},
        {"a level the new screen resumed too", level, 2, GameState::ResumeFadeIn, false, 1},
        {"a bonus level", bonus, 0, GameState::LevelStart, false, 0},
        {"a damaged file", damaged, 0, GameState::LevelStart, true, 0},
        {"a damaged file the new screen set aside", damaged, 0, GameState::LevelStart, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the fixture's game in the first round and the manager's game from the case before
        // in the later ones, so each case starts without level play.
        game.reset();
        g_modulManager.Clear();
        g_modulManager.RegisterModule(kScreenGame, ResumableGame::Make);
        g_modulManager.RegisterModule(kScreenBonusGame, [this](int param) {
            bonusParams.push_back(param);
            // Counts no frames, unlike the screen from SetUp(); here the recorded parameter is
            // enough.
            struct Still : T_Modul {
                void Process() override {}
            };
            return std::make_unique<Still>();
        });
        bonusParams.clear();
        SCRCONV_Init();  // no fade left over from the case before
        std::remove(AsidePath().c_str());
        testutil::WriteFile(Path(), AsText(c.bytes));
        Profiles_GetActive()->saved_game = c.mark;  // F8 reads the file whatever the mark says

        T_Game::ReloadSavedGame();
        // An assertion, because Instance() is used on the next line and the new game is owned by
        // the manager, not by the fixture.
        ASSERT_TRUE(T_Game::HasInstance());
        T_Game& reloaded = T_Game::Instance();
        // Checked before the manager runs, while the state is still the one the reload left
        // behind.
        EXPECT_EQ(reloaded.GetState(), c.state);
        EXPECT_EQ(Tasks_GetVisitorIndex(), c.visitor);
        EXPECT_EQ(testutil::Exists(AsidePath()), c.setAside);
        EXPECT_EQ(testutil::Exists(Path()), !c.setAside);
        if (c.setAside) {
            EXPECT_EQ(testutil::ReadFile(AsidePath()), AsText(c.bytes));
        }

        // Comparing the state before and after this call tells who got the frame: level play
        // leaves its starting state when it is current and keeps it when the bonus level is in
        // front.
        g_modulManager.Process();  // the requests F8 queued
        if (c.bytes == bonus) {
            EXPECT_EQ(bonusParams, std::vector<int>{1}) << "the bonus level, resumed, is the current screen";
            EXPECT_EQ(reloaded.GetState(), c.state) << "level play waits behind it";
        } else {
            EXPECT_TRUE(bonusParams.empty());
            EXPECT_NE(reloaded.GetState(), c.state) << "level play is the current screen and ran its frame";
        }
    }
}

}  // namespace
