/*
 * Checks the reader that finds a description by a path of nested Lua tables and copies its fields
 * into C++ variables. A reader works on the stack of the shared Lua state and puts it back when it
 * is destroyed, so the tests compare the stack height around its lifetime. Plain reads report
 * failure and keep the old value, whereas a failed Need also marks the whole description as bad.
 */
#include "engine/desc_reader.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "engine/ini.h"
#include "tests/support/engine_data.h"

namespace {

// Every table of the description answers any missing key through a metamethod that raises: a
// read that isn't raw would throw a Lua error out of an unprotected call.
const char* kData = R"(
local trap = { __index = function() error("not raw") end }
gui = setmetatable({ TEXTS = setmetatable({
  entry = setmetatable({ 10, "name", 2.5, true, 0, { 1, 2, "x" },
                         key = "value", number = 7, flag = false,
                         colour = setmetatable({ 1, 2, 3, 4 }, trap) }, trap),
  plain = 5,
}, trap) }, trap)
)";

class DescReaderTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs without its
    // data.
    void SetUp() override { ASSERT_TRUE(OpenEngineData(kData)); }
    void TearDown() override { CloseEngineData(); }
};

TEST_F(DescReaderTest, ReadsEachTypeRawlyAndKeepsWhatDoesNotRead) {
    lua_State* L = INI_GetState();
    int top = lua_gettop(L);
    {
        // The enclosing block ends the reader's life before the stack height is compared.
        KDescReader entry({"gui", "TEXTS", "entry"});
        ASSERT_TRUE(entry.Found());
        int number = -1;
        EXPECT_TRUE(entry.Read(1, number));
        EXPECT_EQ(number, 10);
        EXPECT_FALSE(entry.Read(2, number)) << "text is not a number";
        EXPECT_FALSE(entry.Read(99, number)) << "missing";
        EXPECT_EQ(number, 10) << "kept where it doesn't read";

        std::string text = "kept";
        EXPECT_TRUE(entry.Read(1, text)) << "a number is also text";
        EXPECT_EQ(text, "10");
        EXPECT_TRUE(entry.Read("key", text));
        EXPECT_EQ(text, "value");
        // Numbers convert to text, but the boolean at index 4 does not.
        EXPECT_FALSE(entry.Read(4, text));
        EXPECT_EQ(text, "value");

        float real = 0;
        EXPECT_TRUE(entry.Read(3, real));
        EXPECT_FLOAT_EQ(real, 2.5f);

        bool flag = false;
        EXPECT_TRUE(entry.Read(4, flag));
        EXPECT_TRUE(flag);
        // The number here is 0 and reads as false, although Lua itself counts 0 as true.
        EXPECT_TRUE(entry.Read(5, flag)) << "a number is a flag";
        EXPECT_FALSE(flag);
        // Set to true first, so that a kept value can be told from one overwritten with false.
        flag = true;
        EXPECT_FALSE(entry.Read(2, flag)) << "text is not a flag";
        EXPECT_TRUE(flag);

        int list[3] = {-1, -1, -1};
        // The list is { 1, 2, "x" }, so both list reads fail at the third element. ReadList has
        // stored the first two by then; ReadWholeList stores nothing.
        EXPECT_FALSE(entry.ReadList(6, list, 3));
        EXPECT_EQ(list[0], 1);
        EXPECT_EQ(list[1], 2);
        EXPECT_EQ(list[2], -1) << "each element kept where it doesn't read";
        int whole[3] = {-1, -1, -1};
        EXPECT_FALSE(entry.ReadWholeList(6, whole, 3));
        EXPECT_EQ(whole[0], -1) << "all or nothing";
        int colour[4] = {};
        EXPECT_TRUE(entry.ReadWholeList("colour", colour, 4));
        EXPECT_EQ(colour[3], 4);

        // Enter makes the nested table the current one: index 2 is now the colour's 2, not the
        // text "name". A successful Enter is paired with Leave, while the failed one below needs
        // none.
        ASSERT_TRUE(entry.Enter("colour"));
        EXPECT_TRUE(entry.Read(2, number));
        EXPECT_EQ(number, 2);
        entry.Leave();
        EXPECT_TRUE(entry.Read("number", number)) << "back in the description";
        EXPECT_EQ(number, 7);
        EXPECT_FALSE(entry.Enter("key")) << "not a table";

        // The failed reads and the failed Enter above were optional and must not have spoiled the
        // description.
        EXPECT_TRUE(entry.Ok());
        EXPECT_EQ(entry.Need<int>(1), 10);
        EXPECT_TRUE(entry.Ok());
        // A missing required value still returns something usable, here false, so a caller can
        // read all its fields and ask Ok once at the end.
        EXPECT_EQ(entry.Need<bool>("missing"), false);
        EXPECT_FALSE(entry.Ok()) << "a required value that doesn't read fails the description";
    }
    EXPECT_EQ(lua_gettop(L), top) << "the stack is put back";
}

TEST_F(DescReaderTest, APathThatIsNotATableFindsNothing) {
    lua_State* L = INI_GetState();
    int top = lua_gettop(L);
    // The paths end at a number, at a missing key, beyond a number and at a missing global. The
    // missing key sits in a table whose metamethod raises, so the walk along the path has to be
    // raw too.
    for (auto path : {std::initializer_list<std::string_view>{"gui", "TEXTS", "plain"},
                      std::initializer_list<std::string_view>{"gui", "TEXTS", "missing"},
                      std::initializer_list<std::string_view>{"gui", "TEXTS", "plain", "deeper"},
                      std::initializer_list<std::string_view>{"nothing"}}) {
        KDescReader reader(path);
        EXPECT_FALSE(reader.Found());
        // Here Ok is false from the start, without a failed Need.
        EXPECT_FALSE(reader.Ok());
        int value = 3;
        EXPECT_FALSE(reader.Read(1, value));
        EXPECT_EQ(value, 3);
        EXPECT_FALSE(reader.Enter(1));
    }
    EXPECT_EQ(lua_gettop(L), top);
}

}  // namespace
