/*
 * Checks the highscore store through its HS_ functions, from parsing the saved Lua file to
 * inserting, naming and writing rows. A test puts text into highscores.lua in a temporary user
 * folder, loads it through a Lua state, changes the tables and compares the rows or the written
 * text. The store, g_userDataDir and the log sink are shared by the whole process, so the fixture
 * sets them up before a test and resets them after it. HS_Load has to come after LuaFile::Open,
 * since it works on the opened state.
 */
#include "shell/highscores.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/config.h"
#include "engine/log.h"
#include "shell/lua_file.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"

namespace {

using Rows = std::vector<std::pair<std::string, int>>;

class HighscoresTest : public ::testing::Test {
protected:
    void SetUp() override {
        logtest::g_lines.clear();
        LOG_SetSink(logtest::Capture);
        // The old folder is kept before the global is replaced, so TearDown can put it back.
        savedUserDir_ = g_userDataDir;
        g_userDataDir = testutil::MakeTempDir("highscores");
    }
    void TearDown() override {
        HS_Load(nullptr);
        g_userDataDir = savedUserDir_;
        LOG_SetSink(nullptr);
    }
    static std::string Path() { return g_userDataDir + "/highscores.lua"; }
    // A new run over the file as it is now.
    void Start() {
        lua_.Open();
        HS_Load(lua_.GetState());
    }
    void StartWith(const std::string& text) {
        testutil::WriteFile(Path(), text);
        Start();
    }
    // Turns the rows into name and score pairs so that a whole table compares with a literal in
    // one check.
    static Rows Table(int table) {
        Rows rows;
        for (const HighscoreEntry& row : HS_GetTable(table)) rows.emplace_back(row.name, row.score);
        return rows;
    }

    LuaFile lua_;
    std::string savedUserDir_;
};

TEST_F(HighscoresTest, SaveWritesTheExactLayoutOfTwoTablesAndLoadReadsItBack) {
    StartWith("HIGHSCORES_MAX_POSITION = 3;\nHIGHSCORES = { {}, {} }");
    HS_AddScore(1, 500, "Ann");
    HS_AddScore(1, 900, "Bo \"the\" \\ best\n");
    HS_AddScore(2, 40, "Cy");
    HS_Save();
    // Bo's 900 goes above Ann's earlier 500, and empty rows fill both tables up to 3. Quotes and
    // backslashes in a name get a backslash, and its newline becomes the decimal escape \010. No
    // line break follows the empty HIGHSCORES table, so table 1 starts on the same line.
    const std::string expected =
        "HIGHSCORES_MAX_POSITION = 3;\n"
        "HIGHSCORES\t= {};"
        "HIGHSCORES[1] = {{name = \"Bo \\\"the\\\" \\\\ best\\010\", score = 900},{name = \"Ann\", score = 500},"
        "{name = \"\", score = 0},};\n"
        "HIGHSCORES[2] = {{name = \"Cy\", score = 40},{name = \"\", score = 0},{name = \"\", score = 0},};\n";
    EXPECT_EQ(testutil::ReadFile(Path()), expected);

    Start();
    EXPECT_EQ(HS_GetMaxPosition(), 3);
    EXPECT_EQ(Table(1), (Rows{{"Bo \"the\" \\ best\n", 900}, {"Ann", 500}, {"", 0}}));
    // Saving what was just loaded must give the same bytes, so escapes don't pile up from one run
    // to the next.
    HS_Save();
    EXPECT_EQ(testutil::ReadFile(Path()), expected);
}

TEST_F(HighscoresTest, ANewScoreGoesAfterEqualOnesAndTheTableKeepsItsRowCount) {
    StartWith("HIGHSCORES_MAX_POSITION = 4;\nHIGHSCORES = { { {name='a', score=300}, {name='b', score=200}, "
              "{name='c', score=200}, {name='d', score=100} } }");
    struct Case {
        int score;
        int position;
    } cases[] = {{400, 0}, {300, 1}, {250, 1}, {200, 3}, {100, 4}, {50, 4}};
    // The position is the number of rows with a score at least as high: 200 passes a, b and c and
    // gets 3. For 50 all four rows count, and 4 is one past the last row, meaning no place.
    for (const Case& c : cases) EXPECT_EQ(HS_GetPosition(1, c.score), c.position) << c.score;

    HS_AddScore(1, 200, "new");
    // The new row takes index 3 and pushes d out, so the table still has four rows.
    EXPECT_EQ(Table(1), (Rows{{"a", 300}, {"b", 200}, {"c", 200}, {"new", 200}}));
    HS_AddScore(1, 10, "too low");
    EXPECT_EQ(Table(1), (Rows{{"a", 300}, {"b", 200}, {"c", 200}, {"new", 200}}));

    HS_SetName(1, 3, "named");
    EXPECT_EQ(Table(1)[3], (std::pair<std::string, int>{"named", 200}));
    // Valid rows are 0 to 3; these two lie just outside on either side and must change nothing.
    for (int outside : {-1, 4}) HS_SetName(1, outside, "nobody");
    EXPECT_EQ(Table(1)[3].first, "named");

    // A table the file doesn't hold starts empty and is filled to the row count.
    EXPECT_TRUE(Table(3).empty());
    EXPECT_EQ(HS_GetPosition(3, 5), 0);
}

TEST_F(HighscoresTest, RowCountFromTheFileIsClamped) {
    // The count is kept within 1 to 100, and NaN from 0/0 ends up at 1. A string that is no number
    // gives the default instead. One added score then fills the table to that many rows.
    struct Case {
        const char* value;
        int rows;
    } cases[] = {{"0", 1}, {"-5", 1}, {"7", 7}, {"1e9", 100}, {"0/0", 1}, {"'many'", kDefaultHighscoreRows}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        StartWith(std::string("HIGHSCORES_MAX_POSITION = ") + c.value + ";\nHIGHSCORES = {}");
        EXPECT_EQ(HS_GetMaxPosition(), c.rows);
        HS_AddScore(1, 5, "x");
        EXPECT_EQ(static_cast<int>(Table(1).size()), c.rows);
    }
}

TEST_F(HighscoresTest, AFileThatCantBeUsedStartsEmptyAndKeepsNewScores) {
    struct Case {
        const char* what;
        const char* text;  // nullptr: no file
        bool setAside;
    } cases[] = {
        {"missing file", nullptr, false},
        {"syntax error", "HIGHSCORES = {", true},
        {"no table", "HIGHSCORES_MAX_POSITION = 5", true},
        {"not a table", "HIGHSCORES = 'x'", true},
        {"endless loop", "while true do end", true},
        {"no library in reach", "HIGHSCORES = {} os.exit(1)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logtest::g_lines.clear();
        // A .bad file left by the previous case would satisfy the check below, so it is removed
        // first.
        std::remove((Path() + ".bad").c_str());
        if (c.text)
            testutil::WriteFile(Path(), c.text);
        else
            std::remove(Path().c_str());
        Start();
        EXPECT_EQ(logtest::Logged("HS_Load"), 1);
        EXPECT_EQ(testutil::Exists(Path() + ".bad"), c.setAside);
        EXPECT_EQ(HS_GetMaxPosition(), kDefaultHighscoreRows);
        HS_AddScore(1, 70, "kept");
        ASSERT_FALSE(Table(1).empty());
        EXPECT_EQ(Table(1)[0], (std::pair<std::string, int>{"kept", 70}));
    }
}

TEST_F(HighscoresTest, MalformedRowsReadAsEmptyAndHugeTablesAreCut) {
    StartWith("HIGHSCORES = { { 7, {name = 5, score = 'x'}, {name = 'ok', score = 1e300} } }");
    // The row that is a plain number and the row with fields of the wrong type keep their places
    // as empty rows. The score 1e300 is cut to the largest int.
    EXPECT_EQ(Table(1), (Rows{{"", 0}, {"", 0}, {"ok", 2147483647}}));

    // Half a million rows in half a million tables: reading and saving stop at a hundred of each.
    StartWith("local row = {name = 'x', score = 1} local rows, tables = {}, {} "
              "for i = 1, 500000 do rows[i] = row tables[i] = rows end HIGHSCORES = tables");
    EXPECT_EQ(Table(1).size(), static_cast<size_t>(kMaxHighscoreRows));
    const std::string text = HS_Text();
    size_t tables = 0;
    // The bracket in the search text skips the opening line that creates the empty table;
    // restarting one character further on keeps a match from being counted twice.
    for (size_t at = text.find("HIGHSCORES["); at != std::string::npos; at = text.find("HIGHSCORES[", at + 1)) ++tables;
    EXPECT_EQ(tables, 100u);
}

}  // namespace
