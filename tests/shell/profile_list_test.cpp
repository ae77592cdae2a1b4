/*
 * Plays through whole runs of the game with the Profiles_ functions: a start reads the default
 * profile and the profile list into a Lua state, the calls change the list there, and a save
 * writes the file that the next start reads. The active profile is edited as a C++ object and
 * reaches the Lua table PROFILES only when it is stored, on a select or a save. The tests
 * therefore look at the object, the table and the file text separately. The last test uses only
 * profile objects in memory.
 */
#include "shell/profile_list.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/log.h"
#include "shell/lua_file.h"
#include "tests/support/temp_dir.h"

namespace {

using Names = std::vector<std::string>;

// Lines caught since the last clear. Several tests clear it just before the step they examine, so
// that their counts hold for that step alone.
std::vector<std::string> g_logLines;
void CaptureLog(const char* line) { g_logLines.emplace_back(line); }

// A new game's values, small enough to recognise.
constexpr const char* kDefaultProfileFile = "DEFAULT_PROFILE = { level = 1; lifes = 3; coins = 10; items = { 2 }; }\n";

class ProfileListTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_logLines.clear();
        LOG_SetSink(CaptureLog);
        savedUserDir_ = g_userDataDir;
        g_userDataDir = testutil::MakeTempDir("profiles");
        // The defaults must be in place before Start reads them; tests that want them missing or
        // broken change the file themselves.
        testutil::WriteFile(Path("default_profile.lua"), kDefaultProfileFile);
    }
    void TearDown() override {
        Profiles_Init(nullptr, nullptr);  // the list lets go of this test's state
        g_userDataDir = savedUserDir_;
        LOG_SetSink(nullptr);
    }

    static std::string Path(const std::string& file) { return g_userDataDir + "/" + file; }
    lua_State* L() { return lua_.GetState(); }

    // Start-up, as a new run of the game: a fresh game state and an empty profile handed over.
    void Start() {
        // Everything not saved is lost here, as at the end of a real run. A reference taken from
        // Profiles_GetActive before this call must not be used after it, because a new profile
        // object is handed over.
        lua_.Open();
        Profiles_Init(L(), std::make_unique<TProfile>());
    }

    // PROFILES[name].key from the game's state; nullopt when there is no such number.
    std::optional<int> Stored(const std::string& name, const char* key) { return Read(name, "." + std::string(key)); }
    // The id is kept under the number 0 in the profile's own table, beside the named fields.
    std::optional<int> StoredId(const std::string& name) { return Read(name, "[0]"); }
    // Runs a small chunk that returns nil when the table, the profile or the field is missing. The
    // name is passed as an argument and not pasted into the chunk, so quotes, line breaks or code
    // inside a name can't change what is run.
    std::optional<int> Read(const std::string& name, const std::string& accessor) {
        std::string chunk = "local p = PROFILES and PROFILES[...]; return p and p" + accessor;
        int top = lua_gettop(L());
        EXPECT_EQ(luaL_loadstring(L(), chunk.c_str()), 0);
        // Pushed with its length, because a name may hold a zero byte.
        lua_pushlstring(L(), name.data(), name.size());
        EXPECT_EQ(lua_pcall(L(), 1, 1, 0), 0) << lua_tostring(L(), -1);
        std::optional<int> value;
        // A missing value stays nullopt, so it can be told from a stored 0.
        if (lua_isnumber(L(), -1)) value = static_cast<int>(lua_tointeger(L(), -1));
        // Puts the stack back to its old height, on which the stack check after start-up relies.
        lua_settop(L(), top);
        return value;
    }

    std::string SavedFile() { return testutil::ReadFile(Path("profiles.lua")); }

    LuaFile lua_;
    std::string savedUserDir_;
};

// How many caught lines hold `part`.
int Logged(const std::string& part) {
    return static_cast<int>(std::count_if(g_logLines.begin(), g_logLines.end(),
                                          [&](const std::string& line) { return line.find(part) != std::string::npos; }));
}

TEST_F(ProfileListTest, StartUpReadsTheFilesOrSetsABrokenOneAsideAndStartsEmpty) {
    struct Case {
        const char* what;
        std::optional<std::string> file;  // profiles.lua; none: missing
        Names listed;
        std::string active;
        int nextId;        // the id the next new profile gets
        const char* why;   // null: the file is used; else the reason it is set aside
    };
    // The file from the source tree goes through the same checks, so the list a player starts with
    // is known to load without a log line.
    const std::string shipped = testutil::ReadFile(std::string(GLIMMER_SOURCE_DIR) + "/data/userdata/profiles.lua");
    const Case cases[] = {
        {"the shipped file", shipped, {}, "", 1, nullptr},
        {"missing", std::nullopt, {}, "", 1, nullptr},
        {"syntax error", "PROFILES = {", {}, "", 1, "did not run"},
        {"run-time error after the tables", "PROFILES = { Ann = { [0] = 1 } }; ACTIVE_PROFILE = 'Ann'; error('x')", {},
         "", 1, "did not run"},
        {"no PROFILES table", "PROFILE_LAST_ID = 4; ACTIVE_PROFILE = 'Ann'", {}, "", 1, "no PROFILES table"},
        {"PROFILES not a table", "PROFILES = 5", {}, "", 1, "no PROFILES table"},
        {"a binary chunk", std::string(LUA_SIGNATURE) + "junk", {}, "", 1, "did not run"},
        {"active and last id", "PROFILES = { Ann = { level = 4, [0] = 3 } }; PROFILE_LAST_ID = 3; ACTIVE_PROFILE = 'Ann'",
         {"Ann"}, "Ann", 4, nullptr},
        {"active names no profile", "PROFILES = { Ann = { [0] = 1 } }; PROFILE_LAST_ID = 1; ACTIVE_PROFILE = 'Zed'",
         {"Ann"}, "", 2, nullptr},
        {"active is no string", "PROFILES = { ['5'] = { [0] = 1 } }; PROFILE_LAST_ID = 1; ACTIVE_PROFILE = 5", {"5"}, "",
         2, nullptr},
        {"no last id", "PROFILES = { Ann = { [0] = 1 } }", {"Ann"}, "", 1, nullptr},
        {"last id at the largest int", "PROFILES = {}; PROFILE_LAST_ID = 2147483647", {}, "", 1, nullptr},
        {"last id beyond any int", "PROFILES = {}; PROFILE_LAST_ID = 1e300", {}, "", 1, nullptr},
        {"last id below 0", "PROFILES = {}; PROFILE_LAST_ID = -7", {}, "", 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_logLines.clear();
        // Clears away what the last case left, above all a set-aside file that would pass for this
        // case's own.
        std::remove(Path("profiles.lua").c_str());
        std::remove(Path("profiles.lua.bad").c_str());
        if (c.file) testutil::WriteFile(Path("profiles.lua"), *c.file);
        Start();
        EXPECT_EQ(lua_gettop(L()), 0) << "the stack is left as it was";
        EXPECT_EQ(Profiles_List(), c.listed);
        EXPECT_EQ(Profiles_GetActiveName(), c.active);
        // A file that can't be used is moved, not copied or deleted: the old name is free, the
        // set-aside one holds the same bytes, and a single line gives the reason.
        if (c.why) {
            EXPECT_FALSE(testutil::Exists(Path("profiles.lua")));
            EXPECT_EQ(testutil::ReadFile(Path("profiles.lua.bad")), *c.file);
            EXPECT_EQ(Logged("profiles.lua.bad"), 1);
            EXPECT_EQ(Logged(c.why), 1);
            // The sandbox says why it refused a file, once.
            EXPECT_EQ(Logged("\"profiles.lua\" refused"), std::string(c.why) == "did not run" ? 1 : 0);
        } else {
            EXPECT_FALSE(testutil::Exists(Path("profiles.lua.bad")));
            // The message is put together only when the check fails, so front() is never called on
            // an empty list.
            EXPECT_TRUE(g_logLines.empty()) << g_logLines.front();
        }
        // The defaults come from their own file, so a broken profile list must not affect them.
        EXPECT_EQ(Profiles_GetDefault()->coins, 10);
        EXPECT_EQ(Profiles_GetDefault()->items, std::vector<int>{2});
        if (!c.active.empty()) {
            // The one case with an active profile gives Ann level 4.
            EXPECT_EQ(Profiles_GetActive()->level, 4);
        }
        // Whatever the file held, a profile can be made afterwards.
        ASSERT_TRUE(Profiles_Create("New"));
        EXPECT_EQ(Stored("New", "coins"), 10);
        // The next id is the stored last id plus one, so 3 gives 4. A last id that is missing,
        // below 0 or too large counts as 0 and gives 1; adding one to 2147483647 would overflow an
        // int.
        EXPECT_EQ(StoredId("New"), c.nextId);
    }
}

TEST_F(ProfileListTest, ListIsOrderedByIdThenNameAndHoldsOnlyProfiles) {
    // Al and Cy share id 2 and are put in order by name. The entry under the number 1 is left out
    // because its key is no string, and "junk" because it is no table. The id 'x' of "nan" is no
    // number, which puts that profile first.
    testutil::WriteFile(Path("profiles.lua"),
                        "PROFILES = { Cy = { [0] = 2 }, Bob = { [0] = 1 }, Al = { [0] = 2 }, Dee = { [0] = 7 } }\n"
                        "PROFILES[1] = { [0] = 0 }; PROFILES.junk = 5; PROFILES.nan = { [0] = 'x' }\n"
                        "PROFILE_LAST_ID = 7; ACTIVE_PROFILE = 'Dee'\n");
    Start();
    const Names expected = {"nan", "Bob", "Al", "Cy", "Dee"};  // no id reads as 0
    EXPECT_EQ(Profiles_List(), expected);
    // The second round shows that the order comes from the ids and names, and survives being
    // written and read again.
    Profiles_Save();
    Start();
    EXPECT_EQ(Profiles_List(), expected) << SavedFile();
    EXPECT_EQ(Profiles_GetActiveName(), "Dee");
}

TEST_F(ProfileListTest, SerializeIsTheTwoStatementsAndABlankLine) {
    TProfile profile;
    profile.name = "Ann";
    profile.id = 3;
    profile.level = 2;
    // TProfile::Save supplies only the text of the table. The name in front and the statement for
    // the id are added around it.
    EXPECT_EQ(Profiles_Serialize(profile),
              "PROFILES[\"Ann\"] = " + profile.Save() + ";\nPROFILES[\"Ann\"][0] = 3;\n\n");
}

TEST_F(ProfileListTest, TwoProfilesSavedAndStartedAgain) {
    Start();
    ASSERT_TRUE(Profiles_Create("Ann"));
    ASSERT_TRUE(Profiles_Create("Bob"));
    EXPECT_EQ(Profiles_GetActiveName(), "") << "creating selects nothing";
    ASSERT_TRUE(Profiles_Select("Bob"));
    // Changes through this reference touch the object only. The table in Lua still holds the old
    // values until the save below stores them.
    TProfile& bob = *Profiles_GetActive();
    EXPECT_EQ(bob.id, 2);
    EXPECT_EQ(bob.coins, 10) << "a new profile starts from the defaults";
    bob.level = 7;
    bob.items = {2, 5};

    Profiles_Save();
    EXPECT_EQ(Profiles_GetActiveName(), "Bob");
    EXPECT_EQ(Profiles_GetActive()->level, 7);

    std::string text = SavedFile();
    // Searching backwards from position 0 can only match at the very start, so this tests how the
    // text begins.
    EXPECT_EQ(text.rfind("PROFILES = {};\nPROFILE_LAST_ID = 2;\nACTIVE_PROFILE = \"Bob\";\nPROFILES[\"Ann\"] = {", 0), 0u)
        << text;
    size_t annId = text.find("PROFILES[\"Ann\"][0] = 1;\n\n");
    size_t bobId = text.find("PROFILES[\"Bob\"][0] = 2;\n\n");
    ASSERT_NE(annId, std::string::npos) << text;
    ASSERT_NE(bobId, std::string::npos) << text;
    // Each profile's two statements stay together, with Ann's finished before Bob's begin.
    EXPECT_LT(annId, text.find("PROFILES[\"Bob\"] = {"));
    // Bob's id line and its blank line are the last thing in the file; nothing may follow them.
    EXPECT_EQ(text.size(), bobId + std::string("PROFILES[\"Bob\"][0] = 2;\n\n").size());

    Start();
    EXPECT_EQ(Profiles_List(), (Names{"Ann", "Bob"}));
    EXPECT_EQ(Profiles_GetActiveName(), "Bob");
    EXPECT_EQ(Profiles_GetActive()->id, 2);
    EXPECT_EQ(Profiles_GetActive()->level, 7);
    EXPECT_EQ(Profiles_GetActive()->items, (std::vector<int>{2, 5}));
    // Ann was never selected, so she still has the level of the defaults.
    EXPECT_EQ(Stored("Ann", "level"), 1);
    ASSERT_TRUE(Profiles_Create("Cy"));
    EXPECT_EQ(StoredId("Cy"), 3) << "the last id came back from the file";
}

TEST_F(ProfileListTest, SelectStoresTheActiveProfileFirst) {
    Start();
    Profiles_Create("Ann");
    Profiles_Create("Bob");
    Profiles_Select("Ann");
    // Only the object knows this level so far. If the next select did not store it first, it would
    // be lost.
    Profiles_GetActive()->level = 9;

    // The active profile is stored before the name is looked up, so even a select that fails has
    // written Ann's level 9. It leaves Ann active and makes no entry for Zed.
    EXPECT_FALSE(Profiles_Select("Zed")) << "no such profile";
    EXPECT_EQ(Profiles_GetActiveName(), "Ann");
    EXPECT_EQ(Profiles_GetActive()->level, 9);
    EXPECT_EQ(Stored("Ann", "level"), 9) << "stored even though nothing else was selected";
    EXPECT_EQ(Stored("Zed", "level"), std::nullopt);

    Profiles_GetActive()->level = 11;
    ASSERT_TRUE(Profiles_Select("Bob"));
    // Bob's own level, not the 11 that was in the object a moment ago.
    EXPECT_EQ(Profiles_GetActive()->level, 1);
    ASSERT_TRUE(Profiles_Select("Ann"));
    // The 11 went from the object into the table and back again.
    EXPECT_EQ(Profiles_GetActive()->level, 11);
    EXPECT_EQ(Profiles_GetActive()->id, 1);
}

TEST_F(ProfileListTest, CreateReplacesAProfileOfTheSameName) {
    Start();
    Profiles_Create("Ann");
    Profiles_Create("Bob");
    Profiles_Select("Bob");
    Profiles_GetActive()->level = 6;
    // Stores Bob's level 6 in the table and makes Ann active, so the profile replaced next is not
    // the active one.
    Profiles_Select("Ann");
    Profiles_Create("Bob");
    EXPECT_EQ(Profiles_List(), (Names{"Ann", "Bob"}));
    // Level 1 instead of 6 shows that nothing of the old Bob was kept.
    EXPECT_EQ(Stored("Bob", "level"), 1);
    // Ann has 1 and the old Bob had 2. A replacement counts as a new profile and gets the next id,
    // never the old one again.
    EXPECT_EQ(StoredId("Bob"), 3);
}

TEST_F(ProfileListTest, RenameOfTheActiveProfileKeepsItActiveWithItsId) {
    Start();
    Profiles_Create("Ann");
    Profiles_Create("Bob");
    Profiles_Select("Ann");
    // Not stored yet when the rename comes. The level must still be there after the save and
    // restart below.
    Profiles_GetActive()->level = 5;

    ASSERT_TRUE(Profiles_Rename("Ann", "Anna"));
    EXPECT_EQ(Profiles_GetActiveName(), "Anna");
    EXPECT_EQ(Profiles_GetActive()->id, 1);
    EXPECT_EQ(Profiles_List(), (Names{"Anna", "Bob"}));

    Profiles_Save();
    std::string text = SavedFile();
    EXPECT_NE(text.find("ACTIVE_PROFILE = \"Anna\";\n"), std::string::npos) << text;
    EXPECT_NE(text.find("PROFILES[\"Anna\"][0] = 1;\n"), std::string::npos) << text;
    // Searched with the quotes, since "Anna" contains the bare letters of the old name.
    EXPECT_EQ(text.find("\"Ann\""), std::string::npos) << text;
    Start();
    EXPECT_EQ(Profiles_GetActiveName(), "Anna");
    EXPECT_EQ(Profiles_GetActive()->level, 5);
}

TEST_F(ProfileListTest, RenameNeverDropsAProfile) {
    Start();
    Profiles_Create("Ann");
    Profiles_Create("Bob");
    // A move that wrote the new name and then removed the old one would delete the profile here,
    // as both are the same.
    EXPECT_TRUE(Profiles_Rename("Ann", "Ann"));
    // With nothing to move, the profile that already has the target name must stay as it is.
    EXPECT_FALSE(Profiles_Rename("Ghost", "Bob"));
    EXPECT_EQ(Profiles_List(), (Names{"Ann", "Bob"}));
    ASSERT_TRUE(Profiles_Rename("Bob", "Bo"));
    EXPECT_EQ(Profiles_List(), (Names{"Ann", "Bo"}));
    EXPECT_EQ(Profiles_GetActiveName(), "") << "renaming another profile selects nothing";
}

TEST_F(ProfileListTest, DeleteOfTheActiveProfileLeavesNoneActive) {
    Start();
    Profiles_Create("Ann");
    Profiles_Create("Bob");
    Profiles_Select("Ann");
    ASSERT_TRUE(Profiles_Delete("Ann"));
    EXPECT_EQ(Profiles_GetActiveName(), "");
    EXPECT_EQ(Profiles_List(), Names{"Bob"});

    Profiles_Save();
    EXPECT_EQ(Profiles_GetActiveName(), "") << "saving selects nothing";
    std::string text = SavedFile();
    // No active profile is written as the empty name, which the next start reads as none.
    EXPECT_NE(text.find("ACTIVE_PROFILE = \"\";\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Ann"), std::string::npos) << text;
    // Ann's values linger in the object, but selecting Bob must not store them under any name.
    ASSERT_TRUE(Profiles_Select("Bob"));
    EXPECT_EQ(Profiles_List(), Names{"Bob"});
    Start();
    EXPECT_EQ(Profiles_GetActiveName(), "");
    EXPECT_EQ(Profiles_List(), Names{"Bob"});
}

TEST_F(ProfileListTest, AnyNameSurvivesTheFileAndRunsNoCode) {
    // Names that would break out of a quoted or bracketed Lua string, or set the global HACKED, if
    // written without escapes. The explicit length of 8 keeps the zero byte inside its string: 3 +
    // 1 + 4. A control byte written as \1 before the digit 2 would be read by Lua as \12, a line
    // break.
    const Names names = {
        "Ann \"the Quick\"",
        "back\\slash\\",
        "two\nlines\r\tend",
        "]]",
        "\"); os.exit() --",
        "x\"] = {}; HACKED = true; --",
        "]] HACKED = true --[[",
        std::string("nul\0byte", 8),
        "1\0012",  // a control byte between digits
        "%1% %s %d",
        "Zo\xc3\xab",
    };
    Start();
    for (const std::string& name : names) ASSERT_TRUE(Profiles_Create(name));
    ASSERT_TRUE(Profiles_Select(names.back()));
    // Given to the last name and stored by the select that follows, so the level check after the
    // restart depends on the name working as a table key.
    Profiles_GetActive()->level = 3;
    ASSERT_TRUE(Profiles_Select(names[4]));
    Profiles_Save();

    Start();
    EXPECT_EQ(Profiles_List(), names) << SavedFile();
    EXPECT_EQ(Profiles_GetActiveName(), names[4]);
    // Ids follow the order of creation from 1 on, so index 4 has id 5. For the same reason the
    // list comes back in the order of the names.
    EXPECT_EQ(Profiles_GetActive()->id, 5);
    EXPECT_EQ(Stored(names.back(), "level"), 3);

    // The same names through rename and delete.
    ASSERT_TRUE(Profiles_Rename(names[4], names[5] + "2"));
    EXPECT_EQ(Profiles_GetActiveName(), names[5] + "2");
    ASSERT_TRUE(Profiles_Delete(names[6]));
    Names after = names;
    // The renamed profile keeps its id and so its place in the list.
    after[4] = names[5] + "2";
    after.erase(after.begin() + 6);
    EXPECT_EQ(Profiles_List(), after);

    // This global exists only if the text of a name was run as code while the file was loaded.
    lua_getglobal(L(), "HACKED");
    EXPECT_TRUE(lua_isnil(L(), -1));
    lua_pop(L(), 1);
}

TEST_F(ProfileListTest, EveryNewProfileGetsATableOfItsOwn) {
    // The defaults file breaks after start-up, or was never there: profiles are still made, from
    // the default profile in memory, and the second never takes over the first one's id.
    struct Case {
        const char* what;
        bool atStart;
        const char* later;  // default_profile.lua after start-up; null: removed
        int coins;
    };
    const Case cases[] = {
        {"removed", true, nullptr, 10},
        {"broken", true, "DEFAULT_PROFILE = {", 10},
        {"no longer sets the table", true, "x = 1", 10},
        {"never there", false, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without an old list, the ids start again at 1 in each case.
        std::remove(Path("profiles.lua").c_str());
        if (c.atStart)
            testutil::WriteFile(Path("default_profile.lua"), kDefaultProfileFile);
        else
            std::remove(Path("default_profile.lua").c_str());
        Start();
        // Changed between start-up and the first create, so a create that depends on reading this
        // file again finds nothing usable.
        if (c.later)
            testutil::WriteFile(Path("default_profile.lua"), c.later);
        else
            std::remove(Path("default_profile.lua").c_str());
        Profiles_Create("Ann");
        Profiles_Create("Bob");
        EXPECT_EQ(Profiles_List(), (Names{"Ann", "Bob"}));
        // If both names shared one table, writing Bob's id 2 would overwrite Ann's 1, and this
        // select would bring back id 2.
        ASSERT_TRUE(Profiles_Select("Ann"));
        EXPECT_EQ(Profiles_GetActive()->id, 1);
        // 10 comes from the default profile read at start-up. When its file was never there, the
        // object's own 0 remains.
        EXPECT_EQ(Profiles_GetActive()->coins, c.coins);
        ASSERT_TRUE(Profiles_Select("Bob"));
        EXPECT_EQ(Profiles_GetActive()->id, 2);
    }
}

// One slip in a file of real profiles must not cost them: the file stays beside, and what the
// game saves next (a first run's Player) goes into a new one.
TEST_F(ProfileListTest, ABrokenListIsKeptBesideWhenTheNextOneIsSaved) {
    // The last string has no closing quote before the line break, so the chunk does not compile
    // and not even Ann's table is made.
    const std::string broken = "PROFILES = { Ann = { coins = 500, [0] = 1 } }\nPROFILE_LAST_ID = 1 ACTIVE_PROFILE = \"Ann\n";
    testutil::WriteFile(Path("profiles.lua"), broken);
    Start();
    EXPECT_TRUE(Profiles_List().empty());
    ASSERT_TRUE(Profiles_Create("Player"));
    Profiles_Select("Player");
    Profiles_Save();
    EXPECT_EQ(testutil::ReadFile(Path("profiles.lua.bad")), broken);
    Start();
    EXPECT_EQ(Profiles_List(), Names{"Player"});
    EXPECT_EQ(Profiles_GetActiveName(), "Player");
    // The second start finds a good file and leaves the one set aside earlier untouched.
    EXPECT_EQ(testutil::ReadFile(Path("profiles.lua.bad")), broken);
}

// The empty name means that no profile is active, so a profile of that name would never have its
// values stored: it can't be made, renamed to, or kept from a file written by hand.
TEST_F(ProfileListTest, NoProfileHasTheEmptyName) {
    Start();
    g_logLines.clear();
    EXPECT_FALSE(Profiles_Create(""));
    EXPECT_EQ(Logged("Profiles_Create"), 1);
    ASSERT_TRUE(Profiles_Create("Ann"));
    ASSERT_TRUE(Profiles_Select("Ann"));
    // Ann is active here. Accepting the empty name would leave her selected and yet count as no
    // selection.
    EXPECT_FALSE(Profiles_Rename("Ann", ""));
    EXPECT_EQ(Logged("Profiles_Rename"), 1);
    EXPECT_EQ(Profiles_GetActiveName(), "Ann");
    EXPECT_EQ(Profiles_List(), Names{"Ann"});

    testutil::WriteFile(Path("profiles.lua"),
                        "PROFILES = { [''] = { coins = 9, [0] = 1 }, Bob = { [0] = 2 } }; PROFILE_LAST_ID = 2\n");
    g_logLines.clear();
    Start();
    EXPECT_EQ(Logged("empty name"), 1);
    // Only the entry without a name is dropped, with one log line; the rest of the file is still
    // used.
    EXPECT_EQ(Profiles_List(), Names{"Bob"});
    Profiles_Save();
    // The save writes the list as it is in memory, so the dropped entry is gone from the file as
    // well.
    EXPECT_EQ(SavedFile().find("[\"\"]"), std::string::npos) << SavedFile();
}

TEST_F(ProfileListTest, AFailedWriteIsLoggedAndKeepsTheActiveProfile) {
    Start();
    Profiles_Create("Ann");
    Profiles_Create("Bob");
    Profiles_Select("Ann");
    // A folder that does not exist, so the file can't be opened for writing. TearDown puts back
    // the saved path, not this one.
    g_userDataDir += "/gone";
    Profiles_Save();
    // Must hold before the line itself is looked at, since index 0 of an empty list would be out
    // of bounds.
    ASSERT_EQ(g_logLines.size(), 1u);
    EXPECT_NE(g_logLines[0].find("Profiles_Save"), std::string::npos) << g_logLines[0];
    EXPECT_NE(g_logLines[0].find("profiles.lua"), std::string::npos) << g_logLines[0];
    EXPECT_EQ(Profiles_GetActiveName(), "Ann");
}

// Joins numbers into text for comparison. The comma after each keeps {1, 23} and {12, 3} apart,
// and an empty list gives an empty text.
std::string list(const std::vector<int>& values) {
    std::string text;
    for (int x : values) text += std::to_string(x) + ",";
    return text;
}

// The three ways a run begins anew, field by field: 'd' the default profile's value, 'k' the
// player's own kept, 'c' the control point's, '+' the player's own plus one.
TEST(ProfileRunCopiesTest, EachRunStartTakesItsFieldsFromTheDefaultsTheControlPointOrItself) {
    // The values are chosen so that the source of a copy can be told from its result: level is 9
    // as played, 6 at the control point and 1 in the defaults, and coins are 77, 30 and 10.
    TProfile played;
    played.name = "Ann";
    played.number_visit_shop = 4;
    played.is_game_over = played.is_game_win = true;
    played.difficulty = 2;
    played.level = 9;
    played.total_mana = 900;
    played.coins = 77;
    played.potions_1 = 5, played.potions_2 = 6, played.potions_3 = 7;
    played.lifes = 0;
    played.items = {1, 2, 3};
    played.new_items = {3};
    played.bonus_game_score = 40, played.bonus_visitor_to_open = 2;
    played.bonus_visitors = {1}, played.new_bonus_visitors = {1};
    played.rank = 3, played.rank_score = 300;
    played.happy_customers = 12, played.levels_without_potions = 4, played.levels_without_spells = 5;
    played.control_point = true;
    played.saved_game = 1;
    played.cp_level = 6, played.cp_coins = 30, played.cp_potions_1 = 1, played.cp_potions_2 = 2;
    played.cp_potions_3 = 3, played.cp_items = {1, 2};
    // What the copies never touch.
    played.sex = 1;
    played.showHelp = played.showTips = true;
    played.tips[3] = played.trophies[2] = true;
    played.new_trophy = 2, played.bonus_level = 3, played.elements_collected = 500, played.maximum_combo = 8;

    TProfile defaults;
    defaults.level = 1;
    defaults.lifes = 3;
    defaults.coins = 10;
    defaults.potions_1 = defaults.potions_2 = defaults.potions_3 = 1;
    defaults.items = {1};
    defaults.number_visit_shop = 0;

    using Field = std::function<std::string(const TProfile&)>;
    // One row for each field or group of fields. The getters turn values into text, so numbers,
    // flags and lists can be compared in the same way.
    const struct {
        const char* name;
        Field value;
        Field controlPoint;  // for 'c'
        // One letter for each copy, in the order of the copies table below. "dcd" for level means
        // the default in a new game, the control point's level when going back to it, and the
        // default again at the next difficulty.
        const char* rules;   // new game, control point, next difficulty
    } fields[] = {
        {"number_visit_shop", [](const TProfile& p) { return std::to_string(p.number_visit_shop); }, {}, "dkk"},
        {"is_game_over", [](const TProfile& p) { return std::to_string(p.is_game_over); }, {}, "ddd"},
        {"is_game_win", [](const TProfile& p) { return std::to_string(p.is_game_win); }, {}, "ddd"},
        {"difficulty", [](const TProfile& p) { return std::to_string(p.difficulty); }, {}, "dk+"},
        {"level", [](const TProfile& p) { return std::to_string(p.level); },
         [](const TProfile& p) { return std::to_string(p.cp_level); }, "dcd"},
        {"total_mana", [](const TProfile& p) { return std::to_string(p.total_mana); }, {}, "ddk"},
        {"coins", [](const TProfile& p) { return std::to_string(p.coins); },
         [](const TProfile& p) { return std::to_string(p.cp_coins); }, "dcd"},
        {"potions", [](const TProfile& p) { return list({p.potions_1, p.potions_2, p.potions_3}); },
         [](const TProfile& p) { return list({p.cp_potions_1, p.cp_potions_2, p.cp_potions_3}); }, "dcd"},
        {"lifes", [](const TProfile& p) { return std::to_string(p.lifes); }, {}, "ddd"},
        {"items", [](const TProfile& p) { return list(p.items); }, [](const TProfile& p) { return list(p.cp_items); },
         "dcd"},
        {"new_items", [](const TProfile& p) { return list(p.new_items); }, {}, "dkd"},
        {"bonus", [](const TProfile& p) {
             return list({p.bonus_game_score, p.bonus_visitor_to_open}) + list(p.bonus_visitors) +
                    list(p.new_bonus_visitors);
         }, {}, "dkk"},
        {"rank", [](const TProfile& p) { return list({p.rank, p.rank_score}); }, {}, "dkk"},
        {"streaks", [](const TProfile& p) {
             return list({p.happy_customers, p.levels_without_potions, p.levels_without_spells});
         }, {}, "ddd"},
        {"control_point", [](const TProfile& p) { return std::to_string(p.control_point); }, {}, "dkd"},
        {"saved_game", [](const TProfile& p) { return std::to_string(p.saved_game); }, {}, "ddd"},
        {"untouched", [](const TProfile& p) {
             return p.name + list({p.sex, p.showHelp, p.showTips, p.tips[3], p.trophies[2], p.new_trophy,
                                   p.bonus_level, p.elements_collected, p.maximum_combo, p.cp_level, p.cp_coins}) +
                    list(p.cp_items);
         }, {}, "kkk"},
    };
    // The copy functions take no arguments: they work on the active and the default profile that
    // the list holds.
    const struct {
        const char* name;
        void (*copy)();
    } copies[] = {{"Profiles_NewGame", Profiles_NewGame},
                  {"Profiles_RestoreControlPoint", Profiles_RestoreControlPoint},
                  {"Profiles_NextDifficulty", Profiles_NextDifficulty}};

    // No Lua state is needed, because the copies only move values between the two profile objects.
    Profiles_Init(nullptr, std::make_unique<TProfile>());
    // Both profiles are set again for each copy, so one copy never starts from the result of
    // another.
    for (int c = 0; c < 3; ++c) {
        *Profiles_GetActive() = played;
        *Profiles_GetDefault() = defaults;
        copies[c].copy();
        const TProfile& after = *Profiles_GetActive();
        for (const auto& field : fields) {
            std::string expected;
            // The expected text is taken from the untouched local profiles, not from the objects
            // the copy worked on.
            switch (field.rules[c]) {
            case 'd': expected = field.value(defaults); break;
            case 'k': expected = field.value(played); break;
            case 'c': expected = field.controlPoint(played); break;
            // The '+' rule, used by difficulty alone: 2 as played becomes 3.
            default: expected = std::to_string(played.difficulty + 1); break;
            }
            EXPECT_EQ(field.value(after), expected) << copies[c].name << ": " << field.name;
        }
    }
    // Lets go of the profile object, as no fixture does it for this test.
    Profiles_Init(nullptr, nullptr);
}

}  // namespace
