// The profiles window, its new-profile and rename windows and the continue window on the shared
// dialog fixture: every window 200 x 100 with its corner at (200, 150). The name rows start at
// y 170 (the name text 20 px down) and are 20 px apart; the profiles window's buttons sit in a row
// above the window, clear of the rows; the input windows' edit box is at (+20, +20), 100 x 20.
// The profile list runs on a fresh game state with its files in a temporary folder.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/win_continue.h"
#include "dialogs/win_new_profile.h"
#include "dialogs/win_profiles.h"
#include "dialogs/win_question.h"
#include "dialogs/win_rename.h"
#include "engine/config.h"
#include "engine/input.h"
#include "shell/lua_file.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace dialogtest;

// start_xy is the middle of the window: with the 200 x 100 size, (300, 200) gives the corner (200,
// 150) that the click points are built on. The five profile buttons are laid out in the order ok,
// cancel, new, rename, delete, which has to match the WinProfiles button numbers passed to
// ButtonX. The avatars are 20 x 20 at (150, 5) and (175, 5) in the window, so their middles are at
// (160, 15) and (185, 15).
const char* kEngineData = R"(
SPRITES.avatar_np_male = { "normal", 0, 0, 20, 20, 1, "", 0, 150, 5, "", -1000, -1000 }
SPRITES.avatar_np_female = { "normal", 0, 0, 20, 20, 1, "", 0, 175, 5, "", -1000, -1000 }
local function framed()
  return { res_name = "plain", start_xy = { 300, 200 }, is_movable = true, is_movable_check_borders = false,
           element0 = { "panel", 0, 0, true } }
end
windows_sd.WINDOW_PROFILES = framed()
windows_sd.WINDOW_INPUT_STRING = framed()
windows_sd.WINDOW_CONTINUE = framed()
texts = { WINDOW_PROFILES = { new_profile_name = "New player" } }
gui.TEXTS = {
  win_profiles_text_player_name = { 100, 20, "f", "", 2, 1 },
  confirm_newgame = { 50, 30, "f", "Sure?", 2, 1 },
  question_delete_player = { 50, 30, "f", "Delete?", 2, 1 },
}
gui.EDITS = { std = { 1, 4, 2, 4, 2, 5, 3, 2, 1, 1000, 1000, 3, 0, 0, 100, 20, "normal", "normal" } }
gui_ld.EDITS = {
  win_input_edit_input = { "std", 20, 20, 1, "", "f", "f", "f", 1000, 0, true },
  win_rename_edit_input = { "std", 20, 20, 1, "", "f", "f", "f", 1000, 0, true },
}
local function button(name, x, y) gui_ld.BUTTONS[name] = { "std", x, y, 1, "", "f", "f", "f", true } end
for i, name in ipairs({ "ok", "cancel", "new", "rename", "delete" }) do
  button("win_profiles_button_" .. name, (i - 1) * 45, -60)
end
for _, window in ipairs({ "input", "rename" }) do
  button("win_" .. window .. "_button_ok", 20, 60)
  button("win_" .. window .. "_button_cancel", 120, 60)
end
button("win_continue_new", 20, 60)
button("win_continue_continue", 120, 60)
)";

// The profiles window's buttons (above the window) and the input windows' edit box.
int ButtonX(int i) { return kCornerX + i * 45 + 20; }
// Works out at y 100, far above the first row's band, which begins at y 160, so pressing a button
// can't also pick a row.
constexpr int kButtonY = kCornerY - 60 + 10;
// The point is (240, 180), inside the edit box that covers x 220 to 320 and y 170 to 190.
constexpr int kEditX = kCornerX + 40, kEditY = kCornerY + 30;
// Both numbers repeat settings: the 20 px down is the y of win_profiles_text_player_name, and the
// row height is the win_profiles.dh that SetUp gives the game state. Change them together.
constexpr int kRowTop = kCornerY + 20, kRowHeight = 20;
constexpr int kAside = 20;  // an x left of every column
constexpr int kMaleX = kCornerX + 160, kFemaleX = kCornerX + 185, kAvatarY = kCornerY + 15;

// The windows under test work on global state: the user data folder, the game's Lua state and the
// profile list. SetUp gives each test new ones, so no test sees profiles left by another.
class ProfilesTest : public DialogFixture {
protected:
    void SetUp() override {
        savedUserDir_ = g_userDataDir;
        // The folder is switched before anything is written, because Path builds on g_userDataDir;
        // the default profile would otherwise land in the folder that was set before.
        g_userDataDir = testutil::MakeTempDir("profwin");
        testutil::WriteFile(Path("default_profile.lua"), "DEFAULT_PROFILE = { level = 1; lifes = 3; }\n");
        OpenDialogs(kEngineData);
        g_gameLua.Open();
        // dh is the row height the list uses and has to equal kRowHeight.
        ASSERT_EQ(luaL_dostring(g_gameLua.GetState(), "win_profiles = { dh = 20 }"), 0);
        Profiles_Init(g_gameLua.GetState(), std::make_unique<TProfile>());
    }
    void TearDown() override {
        // The list is reset while g_userDataDir still names the temporary folder; the old folder
        // comes back after that, and the base fixture is taken down last.
        Profiles_Init(nullptr, nullptr);
        g_userDataDir = savedUserDir_;
        DialogFixture::TearDown();
    }

    static std::string Path(const std::string& file) { return g_userDataDir + "/" + file; }
    // Profiles made in this order; the first one is active when `activate`.
    static void Make(const std::vector<std::string>& names, bool activate = true) {
        for (const std::string& name : names) {
            // A failed ASSERT returns from this helper alone, so the test that called it still
            // runs on.
            ASSERT_TRUE(Profiles_Create(name));
        }
        // Creating a profile doesn't make it active. With `activate` false the list is filled but
        // nothing is active or selected, which the Escape tests depend on.
        if (activate && !names.empty()) {
            ASSERT_TRUE(Profiles_Select(names.front()));
        }
    }

    // One whole game frame. The input is set first so that Update sees this frame's pointer and
    // keys, and drawing follows as it does in play.
    void Frame(WinBase& window, int x, int y, bool leftDown, bool escapeDown = false) {
        Input(x, y, leftDown, escapeDown);
        window.Update();
        window.Render(-10000, -10000, 0, 1, 0);
    }
    // The pointer rests at (20, 10), left of the window and above the rows and buttons, so the
    // waiting frames hover over nothing and select nothing. They give windows time to open, close
    // and hand over their results.
    void Idle(WinBase& window, int frames = 3) {
        for (int i = 0; i < frames; ++i) Frame(window, kAside, 10, false);
    }
    void Show(WinBase& window) {
        window.OnShow();
        Idle(window, 2);
    }
    // The first frame has the button up, so the second is seen as a new press rather than a button
    // already held. With the idle frames a click takes six frames.
    void Click(WinBase& window, int x, int y) {
        Frame(window, x, y, false);
        Frame(window, x, y, true);
        Frame(window, x, y, false);
        Idle(window);
    }
    // Escape is held for one frame and let go in the next, so a following Escape counts as a new
    // press.
    void Escape(WinBase& window) {
        Frame(window, kAside, 10, false, true);
        Frame(window, kAside, 10, false, false);
        Idle(window);
    }
    // A key by its keyboard position, pressed and released.
    void Key(WinBase& window, int position) {
        // The event has a key code but no character: chr stays 0. Press and release go into
        // separate frames so that the key isn't still down when the next one comes.
        hgeInputEvent down{};
        down.type = INPUT_KEYDOWN;
        down.key = INP_PositionCode(position);
        hge.events.push_back(down);
        Frame(window, kAside, 10, false);
        hgeInputEvent up{};
        up.type = INPUT_KEYUP;
        up.key = INP_PositionCode(position);
        hge.events.push_back(up);
        Frame(window, kAside, 10, false);
    }
    // A character as a keyboard layout types it, without a key of its own.
    void Type(WinBase& window, int chr) {
        // The reverse of Key: chr is set and key stays 0, as for a letter that no key position
        // stands for. No release is sent.
        hgeInputEvent typed{};
        typed.type = INPUT_KEYDOWN;
        typed.chr = chr;
        hge.events.push_back(typed);
        Frame(window, kAside, 10, false);
    }
    // Gives the height of the row's text, the middle of its band: RowY(2) is 170 + 40 = 210, and
    // that row answers from 200 to 219.
    static int RowY(int row) { return kRowTop + row * kRowHeight; }

    std::string savedUserDir_;
};

// The names are compared byte for byte and aren't trimmed, which is why "ann" and " Ann " pass
// beside a taken "Ann". The taken names are handed in, so this runs without a profile list. The
// length limit counts bytes, not letters.
TEST(ProfileNames, BlankLongAndTakenNamesAreRefused) {
    const std::vector<std::string> existing = {"Ann", "Zo\xC3\xAB"};
    struct Case {
        std::string name;
        bool acceptable;
    } cases[] = {
        {"", false},
        {" ", false},
        {std::string(30, ' '), false},
        {std::string(31, ' '), false},  // blank at any length
        {" \t ", false},
        {"Ann", false},
        {"Zo\xC3\xAB", false},
        {"ann", true},  // case matters
        {" Ann ", true},
        {"Bob", true},
        {"J\xC3\xA9r\xC3\xB4me", true},  // é, ô
        {"M\xC3\xA4rta", true},           // ä
        {std::string(kMaxProfileNameBytes, 'x'), true},
        {std::string(kMaxProfileNameBytes + 1, 'x'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsAcceptableProfileName(c.name, existing), c.acceptable) << '"' << c.name << '"';
}

TEST(ProfileNames, TheLongestNameKeepsItsSavedGameWithinAFileName) {
    // The limit is in bytes and this letter takes two, so the loop stops while a whole letter
    // still fits; with an odd limit the name ends one byte short instead of holding half a letter.
    std::string longest;
    while (longest.size() + 2 <= kMaxProfileNameBytes) longest += "\xC3\xA4";
    const std::string file = SavedGameFile(longest);
    // The usual 255 limit applies to the last part of a path, so the folder is cut off. Without a
    // slash, npos + 1 wraps to 0 and the whole string is kept.
    const std::string base = file.substr(file.rfind('/') + 1);
    // The aside name of a refused file is the longest the game makes.
    EXPECT_LE((base + ".bad").size(), 255u);
}

// A row's band reaches from 10 px above its text height to 9 px below: y 179 is 19 px past 160 and
// still row 0, y 180 is 20 px past it and row 1. At 225 the sum gives row 3, which a list of three
// doesn't have. The 159 case guards against integer division, which would round -1 / 20 to row 0.
TEST(ProfileRows, ThePointerHeightPicksTheRowCentredOnItsText) {
    struct Case {
        int y;
        int row;
    } cases[] = {
        {170, 0}, {160, 0}, {179, 0}, {180, 1}, {189, 1}, {215, 2},
        {159, -1},  // above the first row's band
        {225, -1},  // past the last of three
        {100, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ProfileRowAt(c.y, 170, 20, 3), c.row) << c.y;
    // Dividing by the row height must be avoided here, as it is 0.
    EXPECT_EQ(ProfileRowAt(170, 170, 0, 3), -1) << "no row height, no row";
}

TEST_F(ProfilesTest, AFirstRunAsksForANameTypedWithEitherEnterKey) {
    for (int enter : kEnterKeys) {
        SCOPED_TRACE(enter);
        // The first pass leaves its profile in the temporary folder, so the second has to start
        // the list again and empty it to count as a first run.
        Profiles_Init(g_gameLua.GetState(), std::make_unique<TProfile>());
        for (const std::string& name : Profiles_List()) Profiles_Delete(name);
        WinProfiles profiles;
        Show(profiles);
        Idle(profiles);
        // A raw pointer into the child window: it may be used while the child is open, so nothing
        // reads it after the Enter key below.
        auto* asked = dynamic_cast<WinNewProfile*>(profiles.GetChild().get());
        ASSERT_NE(asked, nullptr) << "an empty list leads into the new-profile window";
        EXPECT_EQ(asked->GetEdit().GetEdit().GetText(), "New player");
        EXPECT_EQ(asked->GetSex(), WinNewProfile::kFemale);

        Click(profiles, kEditX, kEditY);
        EXPECT_EQ(asked->GetEdit().GetEdit().GetText(), "") << "a click on the default name empties it";
        Key(profiles, 29);  // a
        Type(profiles, 0xE4);  // ä
        Type(profiles, 0xE9);  // é
        // Picking an avatar must not stop the window from taking Enter, although the last click
        // was outside the edit box.
        Click(profiles, kMaleX, kAvatarY);
        EXPECT_EQ(asked->GetSex(), WinNewProfile::kMale);
        Key(profiles, enter);
        Idle(profiles);

        // Making a profile closes the profiles window as well, with None rather than the Ok of a
        // chosen row, and the new profile is active at once.
        EXPECT_TRUE(profiles.IsClosed());
        EXPECT_EQ(profiles.GetResult(), DialogResult::None);
        EXPECT_EQ(Profiles_GetActiveName(), "a\xC3\xA4\xC3\xA9");
        EXPECT_EQ(Profiles_GetActive()->sex, WinNewProfile::kMale);
        // The name must already be in the list's file, as UTF-8, without waiting for the game to
        // end.
        EXPECT_NE(testutil::ReadFile(Path("profiles.lua")).find("a\xC3\xA4\xC3\xA9"), std::string::npos);
    }
}

TEST_F(ProfilesTest, ARefusedNameChangesNothingAndKeepsTheWindowOpen) {
    Make({"Ann"});
    WinProfiles profiles;
    // One blank, one taken and one empty name, tried on the same window, which is shown again for
    // each pass.
    for (const char* name : {"   ", "Ann", ""}) {
        SCOPED_TRACE(name);
        Show(profiles);
        Click(profiles, ButtonX(WinProfiles::kNew), kButtonY);
        auto* asked = dynamic_cast<WinNewProfile*>(profiles.GetChild().get());
        ASSERT_NE(asked, nullptr);
        asked->GetEdit().GetEdit().SetText(name);
        Click(profiles, kEditX, kEditY);
        EXPECT_EQ(asked->GetEdit().GetEdit().GetText(), name) << "only the default name is emptied";
        // The button starts at (20, 60) in the window, so (30, 70) is 10 px inside it. The input
        // window closes on a refused name and leaves the list window behind it open.
        Click(profiles, kCornerX + 30, kCornerY + 70);  // OK
        EXPECT_EQ(profiles.GetChild(), nullptr);
        EXPECT_FALSE(profiles.IsClosed());
        EXPECT_EQ(profiles.GetNames(), std::vector<std::string>{"Ann"});
        EXPECT_EQ(Profiles_GetActiveName(), "Ann");
    }
}

TEST_F(ProfilesTest, EightProfilesAreTheMostEveryWayIn) {
    Make({"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8"}, false);
    WinProfiles profiles;
    Show(profiles);
    EXPECT_EQ(profiles.GetSelected(), "");
    Click(profiles, ButtonX(WinProfiles::kNew), kButtonY);
    EXPECT_EQ(profiles.GetChild(), nullptr) << "new";
    Click(profiles, ButtonX(WinProfiles::kOk), kButtonY);
    EXPECT_EQ(profiles.GetChild(), nullptr) << "OK without a selection";
    // With room in the list, Escape would open the new-profile window here. In a full list it
    // can't, and with nothing selected there is nothing to choose, so the window has to stay.
    Escape(profiles);
    EXPECT_EQ(profiles.GetChild(), nullptr) << "Escape without a profile";
    EXPECT_FALSE(profiles.IsClosed()) << "no profile is active and none selected";
    EXPECT_EQ(Profiles_List().size(), kMaxProfiles);

    // Calls the result handler directly, past the button that refuses to open the window. The
    // temporary string lives until the end of the statement, so the pointer is valid throughout
    // the call.
    profiles.OnNewProfile(DialogResult::Ok, std::make_unique<std::string>("p9").get());
    EXPECT_EQ(Profiles_List().size(), kMaxProfiles) << "a result that arrives anyway";
}

TEST_F(ProfilesTest, AClickSelectsByHeightAndADoubleClickChooses) {
    Make({"Ann", "Bob", "Cid"});
    WinProfiles profiles;
    Show(profiles);
    EXPECT_EQ(profiles.GetSelected(), "Ann");
    Click(profiles, kAside, RowY(2));  // level with the row, outside the names
    EXPECT_EQ(profiles.GetSelected(), "Cid");
    EXPECT_EQ(Profiles_GetActiveName(), "Ann") << "a click only selects";
    // RowY(3) is 230, past the third band's end at 219, so the selection stays as it was.
    Click(profiles, kAside, RowY(3));
    EXPECT_EQ(profiles.GetSelected(), "Cid") << "below the last row";

    // Two presses in neighbouring frames make the double click. The Click helper won't do, as its
    // idle frames would come between them and move the pointer away.
    Frame(profiles, kAside, RowY(1), true);
    Frame(profiles, kAside, RowY(1), false);
    Frame(profiles, kAside, RowY(1), true);
    Frame(profiles, kAside, RowY(1), false);
    Idle(profiles);
    EXPECT_TRUE(profiles.IsClosed());
    EXPECT_EQ(profiles.GetResult(), DialogResult::Ok);
    EXPECT_EQ(Profiles_GetActiveName(), "Bob");
}

TEST_F(ProfilesTest, EscapeWithoutAnActiveProfileChoosesTheSelectedOne) {
    Make({"Ann", "Bob"}, false);
    WinProfiles profiles;
    Show(profiles);
    Escape(profiles);
    // Nothing is active and nothing is selected, so Escape falls back to asking for a new profile.
    // The next Escape must close just that window.
    EXPECT_NE(dynamic_cast<WinNewProfile*>(profiles.GetChild().get()), nullptr) << "nothing selected";
    Escape(profiles);  // out of the new-profile window
    EXPECT_EQ(profiles.GetChild(), nullptr);
    Click(profiles, kAside, RowY(1));
    // The result is Cancel, yet the selected profile becomes active, so the game doesn't go on
    // without a player.
    Escape(profiles);
    EXPECT_TRUE(profiles.IsClosed());
    EXPECT_EQ(profiles.GetResult(), DialogResult::Cancel);
    EXPECT_EQ(Profiles_GetActiveName(), "Bob");
}

TEST_F(ProfilesTest, RenameTakesTheSavedGameAlongAndRefusesATakenName) {
    Make({"Ann", "Bob"});
    testutil::WriteFile(SavedGameFile("Ann"), "day");
    // A saved game with no profile to its name; renaming Ann to Cid has to overwrite it, or the
    // player would get the stale one.
    testutil::WriteFile(SavedGameFile("Cid"), "stale");
    WinProfiles profiles;
    Show(profiles);
    // Renames whatever is selected, by way of the window. The ASSERT leaves the lambda alone, not
    // the test.
    auto rename = [&](const std::string& name) {
        Click(profiles, ButtonX(WinProfiles::kRename), kButtonY);
        // The rename window belongs to the profiles window and is compared by address, so it must
        // be that same object that opens. Its edit box has to start with the selected name at each
        // opening.
        ASSERT_EQ(profiles.GetChild().get(), &profiles.GetRenameWindow());
        EXPECT_EQ(profiles.GetRenameWindow().GetEdit().GetEdit().GetText(), profiles.GetSelected());
        profiles.GetRenameWindow().GetEdit().GetEdit().SetText(name);
        Key(profiles, 27);  // Enter
        Idle(profiles);
        EXPECT_EQ(profiles.GetChild(), nullptr);
    };

    // Bob is taken, so neither the list nor Ann's saved game may change.
    rename("Bob");
    EXPECT_EQ(Profiles_List(), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(testutil::ReadFile(SavedGameFile("Ann")), "day");

    rename("Cid");
    EXPECT_EQ(Profiles_GetActiveName(), "Cid");
    EXPECT_EQ(profiles.GetSelected(), "Cid");
    EXPECT_FALSE(testutil::Exists(SavedGameFile("Ann")));
    EXPECT_EQ(testutil::ReadFile(SavedGameFile("Cid")), "day") << "the game in progress follows its player";

    // A renamed profile keeps its place: Cid now stands in row 0 and Bob is still in row 1.
    Click(profiles, kAside, RowY(1));
    rename("Dee");
    EXPECT_FALSE(testutil::Exists(SavedGameFile("Dee"))) << "Bob had no saved game";
    EXPECT_EQ(testutil::ReadFile(SavedGameFile("Cid")), "day");
}

TEST_F(ProfilesTest, DeleteTakesTheSavedGameAndTheLastOneLeadsToANewProfile) {
    Make({"Ann", "Bob"});
    testutil::WriteFile(SavedGameFile("Ann"), "day");
    testutil::WriteFile(SavedGameFile("Bob"), "other day");
    WinProfiles profiles;
    Show(profiles);
    // Opens the question for the selected profile and answers it. Both answers are clicked at
    // kYesY, so the two buttons have to overlap in height.
    auto remove = [&](int answerX) {
        Click(profiles, ButtonX(WinProfiles::kDelete), kButtonY);
        ASSERT_NE(dynamic_cast<WinQuestion*>(profiles.GetChild().get()), nullptr);
        Click(profiles, answerX, kYesY);
    };
    remove(kNoX);
    EXPECT_EQ(Profiles_List().size(), 2u) << "no keeps it";

    remove(kYesX);
    EXPECT_EQ(Profiles_List(), std::vector<std::string>{"Bob"});
    EXPECT_FALSE(testutil::Exists(SavedGameFile("Ann")));
    EXPECT_TRUE(testutil::Exists(SavedGameFile("Bob")));
    // With the selected profile gone, the selection moves to one that is left, so the next delete
    // needs no click on a row.
    EXPECT_EQ(profiles.GetSelected(), "Bob");

    remove(kYesX);
    EXPECT_TRUE(Profiles_List().empty());
    EXPECT_FALSE(testutil::Exists(SavedGameFile("Bob")));
    EXPECT_EQ(profiles.GetSelected(), "");
    // An emptied list behaves like a first run: the new-profile window comes up by itself.
    Idle(profiles);
    EXPECT_NE(dynamic_cast<WinNewProfile*>(profiles.GetChild().get()), nullptr);
}

TEST_F(ProfilesTest, TheChosenSexStartsFemaleAtEveryShowing) {
    WinNewProfile asked;
    Show(asked);
    Click(asked, kMaleX, kAvatarY);
    EXPECT_EQ(asked.GetSex(), WinNewProfile::kMale);
    Click(asked, kFemaleX, kAvatarY);
    EXPECT_EQ(asked.GetSex(), WinNewProfile::kFemale);
    Click(asked, kMaleX, kAvatarY);
    // Shown again with the male avatar chosen and without being closed first, so the reset must
    // come from showing the window, not from closing it.
    Show(asked);
    EXPECT_EQ(asked.GetSex(), WinNewProfile::kFemale);
    EXPECT_TRUE(asked.GetEdit().GetEdit().IsActive());
}

// The results are those of the question "new game?": continuing answers No, and a new game answers
// Yes once the question has been confirmed. Saying no to that question, or leaving it by Escape,
// returns to this window.
TEST_F(ProfilesTest, ContinueAnswersOrAsksBeforeANewGame) {
    WinContinue window;
    // A number none of the checks expects, so a callback that isn't called shows up.
    int answer = -100;
    window.SetCallback([&](DialogResult::type result, void*) { answer = result; });
    Show(window);
    Click(window, kCornerX + 130, kCornerY + 70);
    EXPECT_TRUE(window.IsClosed());
    EXPECT_EQ(answer, DialogResult::No) << "continue";

    Show(window);
    Click(window, kCornerX + 30, kCornerY + 70);
    // Holding the first question keeps its memory in use, so the later comparison can't be fooled
    // by a new question at the same address.
    std::shared_ptr<WinBase> first = window.GetChild();
    ASSERT_NE(dynamic_cast<WinQuestion*>(first.get()), nullptr);
    Click(window, kNoX, kNoY);
    EXPECT_EQ(window.GetChild(), nullptr);
    EXPECT_FALSE(window.IsClosed()) << "no closes only the question";
    Click(window, kCornerX + 30, kCornerY + 70);
    EXPECT_NE(window.GetChild(), first) << "a fresh question";
    Escape(window);
    EXPECT_FALSE(window.IsClosed());
    Click(window, kCornerX + 30, kCornerY + 70);
    Click(window, kYesX, kYesY);
    Idle(window);
    EXPECT_TRUE(window.IsClosed());
    EXPECT_EQ(answer, DialogResult::Yes);

    // The last answer was Yes, so a Cancel can come from this showing alone.
    Show(window);
    Escape(window);
    EXPECT_EQ(answer, DialogResult::Cancel);
}

}  // namespace
