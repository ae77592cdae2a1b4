// The bonus level's record: five int32 (marker 1, score, shown score, openings left, openings at
// the start), and every field the game can't have written is refused whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/log.h"
#include "screens/bonus_save.h"
#include "tests/play/visitor_fixture.h"
#include "tests/support/log_lines.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Builds the expected bytes by hand, lowest byte first, so the layout is checked apart from
// BonusSave_Write and doesn't depend on the machine's byte order. 24 becomes 18 00 00 00 in hex;
// the cast to unsigned turns -1 into ff ff ff ff.
Bytes Record(std::vector<std::int32_t> fields) {
    visitortest::MemoryWriter out;
    for (std::int32_t v : fields) {
        for (int i = 0; i < 4; ++i) out.bytes.push_back(static_cast<unsigned char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xff));
    }
    return out.bytes;
}

class BonusSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        logtest::g_lines.clear();
        LOG_SetSink(logtest::Capture);
    }
    // The sink is shared by the whole program, so it is taken back before other tests run.
    void TearDown() override { LOG_SetSink(nullptr); }
};

TEST_F(BonusSaveTest, WritesTwentyBytesAndReadsThemBack) {
    visitortest::MemoryWriter out;
    BonusSave_Write(out, {84, 42, 3, 24});
    // The marker 1 is put in front by the writer, which makes five fields of four bytes out of the
    // four given.
    EXPECT_EQ(out.bytes, Record({1, 84, 42, 3, 24}));
    ASSERT_EQ(out.bytes.size(), static_cast<size_t>(kBonusSaveBytes));

    visitortest::MemoryReader in(out.bytes);
    BonusSave save;
    ASSERT_TRUE(BonusSave_Read(in, save));
    EXPECT_EQ(save.score, 84);
    EXPECT_EQ(save.shown, 42);
    EXPECT_EQ(save.left, 3);
    EXPECT_EQ(save.start, 24);
    EXPECT_TRUE(logtest::g_lines.empty());
}

TEST_F(BonusSaveTest, RefusesWhatTheGameCantHaveWritten) {
    Bytes cut = Record({1, 84, 42, 3, 24});
    // One byte either way is enough to be refused: 19 bytes here, 21 in the longer record.
    cut.pop_back();
    Bytes longer = Record({1, 84, 42, 3, 24});
    longer.push_back(0);
    struct Case {
        const char* what;
        Bytes bytes;
        const char* logged;
    } cases[] = {
        {"another marker", Record({0, 84, 42, 3, 24}), "marker"},
        {"no openings at the start", Record({1, 84, 42, 0, 0}), "openings at the start"},
        {"openings left below 0", Record({1, 84, 42, -1, 24}), "openings left"},
        {"more openings left than at the start", Record({1, 84, 42, 25, 24}), "openings left"},
        {"a negative score", Record({1, -2, 0, 3, 24}), "score"},
        {"a negative shown score", Record({1, 84, -1, 3, 24}), "shown score"},
        {"a shown score above the score", Record({1, 40, 42, 3, 24}), "shown score"},
        {"cut short", cut, "cut short"},
        {"bytes after the record", longer, "bytes after the record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logtest::g_lines.clear();
        visitortest::MemoryReader in(c.bytes);
        // The ones are a mark: no row has a score of 1, so a changed score would show that part of
        // a refused record got through.
        BonusSave save{1, 1, 1, 1};
        EXPECT_FALSE(BonusSave_Read(in, save));
        EXPECT_TRUE(in.Failed());
        EXPECT_EQ(save.score, 1) << "nothing is applied";
        // Exactly one line may match. The row with score -2 also has a shown score above it, yet
        // only one complaint naming a score is expected.
        EXPECT_EQ(logtest::Logged(c.logged), 1);
    }
}

}  // namespace
