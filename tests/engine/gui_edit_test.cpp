/*
 * Drives a text field with scripted pointer and keyboard frames and checks the text it holds, when
 * it is active and where it draws its caret. Key events are queued on the recording service, and
 * the next step polls them before it updates the field, so nothing typed takes effect until a
 * frame runs. Most cases activate the field directly and keep the pointer away from it, which
 * leaves the keyboard as the only input. Time passes only through the delta given to each frame,
 * which makes key repeat exact.
 */
#include "engine/gui_edit.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/engine/gui_control_fixture.h"

namespace {

// A 100 x 20 field of 3 frames with a caret; every printable ASCII glyph is 8 wide, so the field
// takes 5 characters (width 40) before it is full.
const char* kData = R"(
TEXTURES = { field = "field.png", caret = "caret.png", glyphs = "glyphs.png" }
SPRITES = { field = { "field", 0, 0, 100, 20, 3, "", 0, 0, 0, "", 0, 0 },
            caret = { "caret", 0, 0, 2, 16, 1, "", 0, 0, 0, "", 0, 0 },
            glyphs = { "glyphs", 0, 0, 8, 8, 96, "", 0, 0, 0, "", 0, 0 } }
local w, k, map = {}, {}, {}
for i = 1, 96 do w[i] = 8; k[i] = 0 end
for c = 32, 126 do map[c] = c - 31 end
FONTS = { f = { num_symbols = 96, fw = 8, fh = 8, dh = 10, filename = "glyphs", w = w, k = k, char_map = map } }
gui = { EDITS = { std = { 1, 4, 2, 4, 2, 5, 3, 2, 1, 1000, 1000, 3, 0, 0, 100, 20, "field", "caret" } } }
gui_ld = { EDITS = {
  name = { "std", 100, 100, 1, "", "f", "f", "f", 40, 0, true },
  digits = { "std", 100, 100, 1, "", "f", "f", "f", 40, 1, true },
  percent = { "std", 100, 100, 1, "%s%n", "f", "f", "f", 400, 0, true },
} }
)";

// The field covers 100 x 20 from (100, 100), so the first point is its middle and the second is
// well off it.
constexpr int kInsideX = 150, kInsideY = 110;
constexpr int kOutsideX = 300, kOutsideY = 300;

// Keyboard table positions.
constexpr int kKeyA = 29, kKeyB = 47, kKey5 = 5, kShift = 41, kEnter = 27, kEscape = 0, kBackspace = 13;

// Adds the edit data and keyboard helpers to the shared control set-up.
class EditTest : public guitest::ControlTest {
protected:
    // The sheets hold 3 field frames of 100 and 96 glyphs of 8, hence 300 and 768. The sizes must
    // be set before OpenControls brings up video.
    void SetUp() override {
        hge.textureSizes["field.png"] = {300, 20};
        hge.textureSizes["caret.png"] = {2, 16};
        hge.textureSizes["glyphs.png"] = {768, 8};
        OpenControls(kData);
    }

    // Only queues the event; a frame has to follow for it to be seen. The position indexes the
    // input module's key table and is turned into the key code that the event carries.
    void Key(int position, bool down) {
        hgeInputEvent e;
        e.type = down ? INPUT_KEYDOWN : INPUT_KEYUP;
        e.key = INP_PositionCode(position);
        hge.events.push_back(e);
    }
    void Frame(KGuiEdit& edit, int dt = 10) { Step(edit, kOutsideX, kOutsideY, false, dt); }

    // An edit made active, every typing key seen up once.
    void Open(KGuiEdit& edit, const char* name) {
        edit.Init(name, kGuiNoWindow, 0, 0);
        Frame(edit);
        edit.SetActive(true);
        Frame(edit);
    }

    // Down and up get a frame each, as some keys act at the release. The key is held far too
    // briefly to repeat, so one call types at most one character.
    void Type(KGuiEdit& edit, int position) {
        Key(position, true);
        Frame(edit);
        Key(position, false);
        Frame(edit);
    }
};

// Editing starts at the release of the click, not at the press, and likewise ends at the release
// of Enter.
TEST_F(EditTest, AClickStartsEditingAndReleasedEnterEndsIt) {
    KGuiEdit edit;
    edit.Init("name", kGuiNoWindow, 0, 0);
    Frame(edit);
    Step(edit, kInsideX, kInsideY, false);
    EXPECT_TRUE(edit.IsCoverBegin());
    Step(edit, kInsideX, kInsideY, true);
    EXPECT_TRUE(edit.IsPressBegin());
    EXPECT_TRUE(WIN_IsPressTaken());
    EXPECT_FALSE(edit.IsActive());
    Step(edit, kInsideX, kInsideY, false);
    EXPECT_TRUE(edit.IsClicked());
    EXPECT_TRUE(edit.IsActive());
    Step(edit, kInsideX, kInsideY, false);
    EXPECT_FALSE(edit.IsClicked()) << "the event lasts one frame";

    Type(edit, kKeyA);
    Key(kEnter, true);
    Frame(edit);
    EXPECT_TRUE(edit.IsActive()) << "ends at the release";
    Key(kEnter, false);
    Frame(edit);
    EXPECT_FALSE(edit.IsActive());
    EXPECT_EQ(edit.GetText(), "a");
    Type(edit, kKeyB);
    EXPECT_EQ(edit.GetText(), "a") << "no typing once it ended";
}

TEST_F(EditTest, EscapeEndsEditingAndKeepsTheText) {
    KGuiEdit edit;
    Open(edit, "name");
    Type(edit, kKeyB);
    Type(edit, kEscape);
    EXPECT_FALSE(edit.IsActive());
    EXPECT_EQ(edit.GetText(), "b");
}

// The press is forgotten once the pointer leaves, so releasing outside and returning neither
// clicks nor activates the field.
TEST_F(EditTest, APressDraggedOffDoesNotStartEditing) {
    KGuiEdit edit;
    edit.Init("name", kGuiNoWindow, 0, 0);
    Frame(edit);
    Step(edit, kInsideX, kInsideY, false);
    Step(edit, kInsideX, kInsideY, true);
    Step(edit, kOutsideX, kOutsideY, true);
    EXPECT_FALSE(edit.IsCoverEnd());
    Step(edit, kOutsideX, kOutsideY, false);
    Step(edit, kInsideX, kInsideY, false);
    EXPECT_FALSE(edit.IsClicked());
    EXPECT_FALSE(edit.IsActive());
}

// The first character comes with the key press, then the delay must be exceeded, not just reached.
TEST_F(EditTest, AHeldKeyRepeatsAfter300ThenEvery30Milliseconds) {
    KGuiEdit edit;
    Open(edit, "name");
    Key(kKeyA, true);
    Frame(edit);
    EXPECT_EQ(edit.GetText(), "a");
    // Thirty frames of 10 ms add up to exactly 300 ms, which is not yet enough; the frame after
    // the loop makes it 310 and repeats.
    for (int ms = 10; ms <= 300; ms += 10) Frame(edit);
    EXPECT_EQ(edit.GetText(), "a") << "nothing more within 300 ms";
    Frame(edit);
    EXPECT_EQ(edit.GetText(), "aa");
    // 20 ms after the repeat is within the 30 ms interval; the next 20 make it 40 and bring the
    // third character.
    Frame(edit, 20);
    EXPECT_EQ(edit.GetText(), "aa");
    Frame(edit, 20);
    EXPECT_EQ(edit.GetText(), "aaa");
    Frame(edit, 31);
    EXPECT_EQ(edit.GetText(), "aaaa");
    Frame(edit, 31);
    EXPECT_EQ(edit.GetText(), "aaaaa");
    // Five characters of 8 already measure 40, so the repeat that is due here adds nothing. At
    // four, 32 wide, there was still room.
    Frame(edit, 31);
    EXPECT_EQ(edit.GetText(), "aaaaa") << "full at the width of 40";
}

// Keys that go down in the same frame compete for one character. In a digits-only field the letter
// is no candidate, so 5 wins there although b would win in a plain one.
TEST_F(EditTest, ShiftCapitalsAndOneCharacterAFrame) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        const char* expected;
    } cases[] = {
        {"name", {kShift, kKeyA}, "A"},
        {"name", {kKey5, kKeyB}, "b"},   // the last in the order
        {"digits", {kKey5, kKeyB}, "5"},
        {"digits", {kKeyA}, ""},
    };
    for (const Case& c : cases) {
        KGuiEdit edit;
        Open(edit, c.name);
        for (int key : c.keys) Key(key, true);
        Frame(edit);
        for (int key : c.keys) Key(key, false);
        Frame(edit);
        EXPECT_EQ(edit.GetText(), c.expected) << c.name;
    }
}

// Feeds characters through the event's chr value with key 0. Accepted ones are stored as UTF-8, so
// 0xEB becomes the two bytes C3 AB.
TEST_F(EditTest, LettersPastAsciiComeAsTypedCharacters) {
    struct Case {
        const char* name;
        int chr;
        const char* expected;
    } cases[] = {
        {"name", 0xEB, "\xC3\xAB"},             // e with diaeresis
        {"name", 0x416, "\xD0\x96"},            // Cyrillic Zhe
        {"name", 'q', ""},                       // ASCII is the keys' (none held here)
        {"name", 0x85, ""},                      // a C1 control
        {"name", 0xD800, ""},                    // a lone surrogate
        {"digits", 0xEB, ""},
    };
    for (const Case& c : cases) {
        KGuiEdit edit;
        Open(edit, c.name);
        hgeInputEvent e;
        e.type = INPUT_KEYDOWN;
        e.key = 0;
        e.chr = c.chr;
        hge.events.push_back(e);
        Frame(edit);
        // A second frame without a new event must not add the character again.
        Frame(edit);
        EXPECT_EQ(edit.GetText(), c.expected) << c.chr;
    }
}

// A text ending in "$" loses everything back to the previous "$", so "Bob$x1$" becomes "Bob"; with
// no earlier "$", as in "ab$", the whole text goes. A "$" further back doesn't matter: "$abc"
// loses only its c.
TEST_F(EditTest, BackspaceTakesTheLastCharacterOrAWholeToken) {
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"Bob$x1$", "Bob"}, {"Bob$$", "Bob"}, {"$abc", "$ab"}, {"ab$", ""}, {"$", ""}, {"", ""},
        {"Zo\xC3\xAB", "Zo"},  // a two-byte letter goes whole
    };
    for (const Case& c : cases) {
        KGuiEdit edit;
        Open(edit, "digits");  // also on digits-only edits
        // The digits-only rule filters typing, not SetText, so letters can be put in here.
        edit.SetText(c.before);
        Type(edit, kBackspace);
        EXPECT_EQ(edit.GetText(), c.after) << c.before;
    }
}

TEST_F(EditTest, BackspaceWorksOnAFullText) {
    KGuiEdit edit;
    Open(edit, "name");
    // Seven characters measure 56, beyond the limit of 40: SetText doesn't apply the width limit,
    // which only stops further typing.
    edit.SetText("abcdefg");
    Type(edit, kKeyA);
    EXPECT_EQ(edit.GetText(), "abcdefg");
    Type(edit, kBackspace);
    EXPECT_EQ(edit.GetText(), "abcdef");
}

TEST_F(EditTest, SetTextKeepsWholeCharactersWithinTheLimit) {
    KGuiEdit edit;
    edit.Init("name", kGuiNoWindow, 0, 0);
    // 98 bytes plus a two-byte letter make 100, which is too long. The letter must go as a whole,
    // because keeping its first byte alone would leave invalid UTF-8.
    std::string longName(98, 'a');
    longName += "\xC3\xAB";  // would end at byte 100
    edit.SetText(longName);
    EXPECT_EQ(edit.GetText(), std::string(98, 'a'));
}

TEST_F(EditTest, TheCaretFollowsTheTextWhileEditing) {
    KGuiEdit edit;
    Open(edit, "name");
    edit.SetText("ab");
    hge.quads.clear();
    edit.Draw();
    float caretX = -1, firstGlyphX = -1;
    for (const hgeQuad& q : hge.quads) {
        const std::string& file = hge.textures[q.tex].file;
        if (file == "caret.png") caretX = q.v[0].x;
        // Glyphs are recorded in drawing order, so only the first one is kept as the start of the
        // text.
        if (file == "glyphs.png" && firstGlyphX < 0) firstGlyphX = q.v[0].x;
    }
    EXPECT_FLOAT_EQ(firstGlyphX, 105.0f);
    // Field corner 100, text offset 5, two glyphs of 8, and 1 more pixel: the caret stands at 122,
    // just past the b.
    EXPECT_FLOAT_EQ(caretX, 100.0f + 5 + 16 + 1);
    // Once editing ends the text is still drawn, but no caret quad may appear.
    edit.SetActive(false);
    hge.quads.clear();
    edit.Draw();
    for (const hgeQuad& q : hge.quads) EXPECT_NE(hge.textures[q.tex].file, "caret.png");

    KGuiEdit percent;
    percent.Init("percent", kGuiNoWindow, 0, 0);
    percent.Draw();  // as a format it would crash or write
}

}  // namespace
