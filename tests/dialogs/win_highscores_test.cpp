// The high-score window on the shared dialog fixture (the 200 x 100 window, corner at (200, 150)),
// its OK button where the question's yes is, rows 20 px apart. Table 1 keeps three rows and holds
// Ann 900, Bo 500, Cy 100; the active profile is Dora, run on a fresh game state whose files are
// in a temporary folder.
#include "dialogs/win_highscores.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/win_input_name.h"
#include "engine/config.h"
#include "engine/input.h"
#include "shell/highscores.h"
#include "shell/lua_file.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace dialogtest;
using Rows = std::vector<std::pair<std::string, int>>;

// The edit's place, (60, 5), is the one it has over the first row; the expected positions in the
// first test are worked out from it.
const char* kEngineData = R"(
windows_sd.WINDOW_HIGHSCORES = windows_sd.WINDOW_MESSAGE
FX.win_medium_ps_appear = { stopflags = 1, lifetime = 10 }
gui.TEXTS = {}
for _, name in ipairs({ "win_hs_names", "win_hs_scores", "win_hs_number", "win_hs_name", "win_hs_score" }) do
  gui.TEXTS[name] = { 10, 10, "f", "", 1, 1 }
end
gui.EDITS = { std = { 1, 4, 2, 4, 2, 5, 3, 2, 1, 1000, 1000, 3, 0, 0, 100, 20, "normal", "normal" } }
gui_ld.EDITS = { win_hs_edit = { "std", 60, 5, 1, "", "f", "f", "f", 1000, 0, true } }
gui_ld.BUTTONS.win_hs_ok = { "std", 20, 60, 1, "", "f", "f", "f", true }
)";

// The table is full from the start, so a row that gets in pushes Cy out, and a score has to beat
// 100 to get in.
constexpr const char* kTable = R"(HIGHSCORES_MAX_POSITION = 3;
HIGHSCORES = { { {name = "Ann", score = 900}, {name = "Bo", score = 500}, {name = "Cy", score = 100} } }
)";
// The same number as dh in the script run by SetUp.
constexpr int kRowHeight = 20;
constexpr int kFaceX = kCornerX + 190, kFaceY = kCornerY + 95;  // on the window, off every control

class HighscoresWindowTest : public DialogFixture {
protected:
    // The user folder is pointed at a temporary one before anything loads, so neither the table
    // nor the profiles touch real files. The table file must be written before HS_Load reads it.
    // Dora is created and selected last, as a new row takes its name from the active profile.
    void SetUp() override {
        OpenDialogs(kEngineData);
        SetRestPoint(kFaceX, kFaceY);
        savedUserDir_ = g_userDataDir;
        g_userDataDir = testutil::MakeTempDir("winhighscores");
        testutil::WriteFile(g_userDataDir + "/highscores.lua", kTable);
        g_gameLua.Open();
        ASSERT_EQ(luaL_dostring(g_gameLua.GetState(), "win_highscores = { dh = 20 }"), 0);
        HS_Load(g_gameLua.GetState());
        Profiles_Init(g_gameLua.GetState(), std::make_unique<TProfile>());
        ASSERT_TRUE(Profiles_Create("Dora"));
        ASSERT_TRUE(Profiles_Select("Dora"));
    }
    void TearDown() override {
        HS_Load(nullptr);
        Profiles_Init(nullptr, nullptr);
        // The folder is a global, so it is put back for the tests that run after this one.
        g_userDataDir = savedUserDir_;
        DialogFixture::TearDown();
    }

    // The profile back from a finished game with this total.
    static void Finished(int totalMana) {
        TProfile* profile = Profiles_GetActive();
        profile->total_mana = totalMana;
        // This flag is what makes the score pending; a total without it is ignored, however high.
        profile->is_open_highscores = true;
    }
    // Reads the stored table, while Shown reads the rows held by the window. Comparing the two
    // tells whether the window followed a change to the table.
    static Rows Table() {
        Rows rows;
        for (const HighscoreEntry& row : HS_GetTable(WinHighscores::kTable)) rows.emplace_back(row.name, row.score);
        return rows;
    }
    static Rows Shown(const WinHighscores& window) {
        Rows rows;
        for (const HighscoreEntry& row : window.GetRows()) rows.emplace_back(row.name, row.score);
        return rows;
    }
    // A key by its keyboard position, pressed and released.
    void Key(WinBase& window, int position) {
        // Press and release go in separate frames with one event each, so the window gets an
        // update between them.
        for (int type : {INPUT_KEYDOWN, INPUT_KEYUP}) {
            hgeInputEvent event{};
            event.type = type;
            // The event carries a key code, so the keyboard position is converted first.
            event.key = INP_PositionCode(position);
            hge.events.push_back(event);
            Frame(window);
        }
    }
    void Escape(WinBase& window) {
        Frame(window, kFaceX, kFaceY, false, true);
        Frame(window, kFaceX, kFaceY, false, false);
    }
    // A few frames without input, enough for the short opening or closing effect to finish.
    void Idle(WinBase& window) {
        for (int i = 0; i < 3; ++i) Frame(window);
    }
    void ClickOk(WinBase& window) { Click(window, kYesX, kYesY); }
    // Shown and past its opening effect, so the next key is the window's.
    void Open(WinBase& window) {
        Show(window);
        Idle(window);
    }

    std::string savedUserDir_;
};

// A new row goes below those with an equal score. So 500 lands after Bo at position 2, the last
// one kept, while 100 would come after Cy at position 3, outside a table of three. The 5000 would
// be first, but isn't pending.
TEST_F(HighscoresWindowTest, ShowingAddsARowOnlyForAPendingScoreThatReachesTheTable) {
    const Rows before = {{"Ann", 900}, {"Bo", 500}, {"Cy", 100}};
    struct Case {
        const char* what;
        bool pending;
        int mana;
        int mode;
        int position;
        Rows rows;
    } cases[] = {
        {"above every row", true, 1000, WinHighscores::kNameEntry, 0, {{"Dora", 1000}, {"Ann", 900}, {"Bo", 500}}},
        {"after the equal score", true, 500, WinHighscores::kNameEntry, 2, {{"Ann", 900}, {"Bo", 500}, {"Dora", 500}}},
        {"equal to the last row", true, 100, WinHighscores::kViewing, 0, before},
        {"below the table", true, 40, WinHighscores::kViewing, 0, before},
        {"no finished game", false, 5000, WinHighscores::kViewing, 0, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have added a row, so the file is written and loaded afresh for each
        // one.
        testutil::WriteFile(g_userDataDir + "/highscores.lua", kTable);
        HS_Load(g_gameLua.GetState());
        Profiles_GetActive()->total_mana = c.mana;
        Profiles_GetActive()->is_open_highscores = c.pending;
        WinHighscores window;
        EXPECT_EQ(window.GetRowHeight(), kRowHeight);
        Open(window);
        EXPECT_EQ(window.GetMode(), c.mode);
        EXPECT_EQ(Table(), c.rows);
        EXPECT_EQ(Shown(window), c.rows);
        EXPECT_FALSE(Profiles_GetActive()->is_open_highscores) << "cleared whether or not a row was added";
        if (c.mode == WinHighscores::kNameEntry) {
            EXPECT_EQ(window.GetPosition(), c.position);
            EXPECT_EQ(window.GetEdit().GetEdit().GetText(), "Dora");
            EXPECT_TRUE(window.GetEdit().GetEdit().IsActive());
            // Drawn over the new row's name: its own place moved down by the rows above.
            EXPECT_EQ(window.GetEdit().GetY(), kCornerY + 5 + c.position * kRowHeight);
            EXPECT_EQ(window.GetEdit().GetX(), kCornerX + 60);
        }
    }
}

TEST_F(HighscoresWindowTest, OkDuringNameEntryConfirmsTheTypedNameAndClosesAtOnce) {
    Finished(1000);
    WinHighscores window;
    Open(window);
    ASSERT_EQ(window.GetMode(), WinHighscores::kNameEntry);
    Key(window, 29);  // a
    // The edit opens with the profile's name in it and typing goes on at its end.
    EXPECT_EQ(window.GetEdit().GetEdit().GetText(), "Doraa");
    ClickOk(window);
    EXPECT_EQ(window.GetMode(), WinHighscores::kViewing);
    // Either state will do, because the closing effect may already have ended within the frames of
    // the click.
    EXPECT_TRUE(window.IsClosing() || window.IsClosed()) << "the click that confirmed closes too";
    Idle(window);
    EXPECT_TRUE(window.IsClosed());
    EXPECT_EQ(window.GetResult(), DialogResult::None);
    EXPECT_EQ(Table(), (Rows{{"Doraa", 1000}, {"Ann", 900}, {"Bo", 500}}));
    EXPECT_EQ(Shown(window), Table());
}

TEST_F(HighscoresWindowTest, EitherEnterKeyConfirmsTheNameAndTheTableStaysUntilOk) {
    for (int enter : kEnterKeys) {
        SCOPED_TRACE(enter);
        // Each round starts from the original table; otherwise the second key would meet the row
        // confirmed with the first.
        testutil::WriteFile(g_userDataDir + "/highscores.lua", kTable);
        HS_Load(g_gameLua.GetState());
        // 600 falls between Ann's 900 and Bo's 500, so the row is at index 1 and Cy drops out.
        Finished(600);
        WinHighscores window;
        Open(window);
        ASSERT_EQ(window.GetMode(), WinHighscores::kNameEntry);
        Key(window, 29);  // a
        Key(window, enter);
        Idle(window);
        EXPECT_EQ(window.GetMode(), WinHighscores::kViewing);
        EXPECT_FALSE(window.IsClosing() || window.IsClosed());
        EXPECT_EQ(Table(), (Rows{{"Ann", 900}, {"Doraa", 600}, {"Bo", 500}}));
        EXPECT_EQ(Shown(window), Table());

        // A typed letter and then Enter again: if the edit were still live, the pair would store a
        // longer name.
        Key(window, 29);
        EXPECT_EQ(Table()[1].first, "Doraa") << "no typing into a confirmed row";
        Key(window, enter);
        EXPECT_FALSE(window.IsClosing() || window.IsClosed()) << "Enter again does not close";
        ClickOk(window);
        Idle(window);
        EXPECT_TRUE(window.IsClosed());
        EXPECT_EQ(window.GetResult(), DialogResult::None);
    }
}

// The row is already in the table under the profile's name when the window is shown, so Escape has
// nothing to take back: the score stays and only the typed letter is lost.
TEST_F(HighscoresWindowTest, EscapeDuringNameEntryKeepsTheProfilesNameAndAShowingLaterOnlyViews) {
    Finished(1000);
    WinHighscores window;
    Open(window);
    Key(window, 29);  // typed, never confirmed
    Escape(window);
    Idle(window);
    EXPECT_TRUE(window.IsClosed());
    EXPECT_EQ(window.GetResult(), DialogResult::Cancel);
    EXPECT_EQ(Table(), (Rows{{"Dora", 1000}, {"Ann", 900}, {"Bo", 500}}));

    // From the high-score button: no pending score, no edit left over from the last showing.
    Open(window);
    // The first showing cleared the pending flag, so the same window object comes up without name
    // entry and adds no second row.
    EXPECT_EQ(window.GetMode(), WinHighscores::kViewing);
    // The key that ends name entry elsewhere in these tests. Here it must not store the text typed
    // before Escape.
    Key(window, 27);
    ClickOk(window);
    Idle(window);
    EXPECT_TRUE(window.IsClosed());
    EXPECT_EQ(Table(), (Rows{{"Dora", 1000}, {"Ann", 900}, {"Bo", 500}}));
}

TEST_F(HighscoresWindowTest, ABlankNameLeavesTheRowUnderTheProfilesName) {
    // Both an empty name and one of spaces alone count as blank.
    for (const char* blank : {"", "   "}) {
        SCOPED_TRACE(blank);
        testutil::WriteFile(g_userDataDir + "/highscores.lua", kTable);
        HS_Load(g_gameLua.GetState());
        Finished(1000);
        WinHighscores window;
        Open(window);
        // Put in directly, replacing the profile's name that the edit starts with.
        window.GetEdit().GetEdit().SetText(blank);
        Key(window, 27);
        // A blank name still ends the name entry; it isn't refused, it just leaves the row as it
        // was added.
        EXPECT_EQ(window.GetMode(), WinHighscores::kViewing);
        EXPECT_EQ(Table()[0], (std::pair<std::string, int>{"Dora", 1000}));
    }
}

}  // namespace
