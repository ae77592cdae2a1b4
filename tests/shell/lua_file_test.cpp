/*
 * Checks the C++ wrapper around a Lua state: reading values, calling Lua functions, and running
 * the game's data files and the player's files. A LuaValue holds a slot on the Lua stack for as
 * long as it lives, so the tests compare lua_gettop before and after to show that nothing is left
 * behind, even when an exception is thrown. Failures arrive as ORBE_LuaError or a type derived
 * from it, and their texts are compared exactly where they are fixed. DoFile runs in the game's
 * own globals, while DoUserFile runs under limits and copies back just the names it is given.
 */
#include "shell/lua_file.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.h"

namespace {

namespace fs = std::filesystem;

// The log sink is a plain function without a state of its own, so the captured lines live in a
// global, which SetUp empties before a test.
std::vector<std::string> g_lines;
void Capture(const char* line) { g_lines.emplace_back(line); }

class LuaFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_lines.clear();
        LOG_SetSink(Capture);
        // A folder named after the running test keeps files such as options.lua, which several
        // tests write, apart. GLIMMER_TEST_HOME must be set, because a path can't be built from a
        // null pointer.
        dir_ = fs::path(std::getenv("GLIMMER_TEST_HOME")) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir_);
    }
    void TearDown() override { LOG_SetSink(nullptr); }

    // On failure luaL_dostring leaves its message on top of the stack, which is what gets printed.
    // ASSERT_EQ leaves just this helper, so the calling test goes on after a bad chunk.
    void Run(const std::string& chunk) {
        ASSERT_EQ(luaL_dostring(L(), chunk.c_str()), 0) << lua_tostring(L(), -1);
    }
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = (dir_ / name).string();
        // Binary mode keeps the bytes as they are, which matters for the compiled chunk written
        // later. The temporary stream is closed at the end of the statement, so the file is
        // complete when the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    lua_State* L() { return lua_.GetState(); }

    LuaFile lua_;
    fs::path dir_;
};

enum class Conv { Int, Float, Bool, String, Length };

// Brings the five conversions to text so that one table of cases can cover them. Floats go through
// std::to_string here and in the expected values, so both sides have the same digits.
std::string Convert(const LuaValue& v, Conv conv) {
    switch (conv) {
    case Conv::Int: return std::to_string(v.ToInt());
    case Conv::Float: return std::to_string(v.ToFloat());
    case Conv::Bool: return v.ToBool() ? "true" : "false";
    case Conv::String: return v.ToString();
    case Conv::Length: return std::to_string(v.Length());
    }
    return "";
}

TEST_F(LuaFileTest, ConversionsFollowTheLuaValueAndNameBothTypesOnAMismatch) {
    const std::string mismatch = "convertion error wanted type: ";
    // Numbers are cut toward zero and held within the int range: -2.9 gives -2 and 1e300 gives
    // INT_MAX. Bool goes by the cut number, so 0.5 is false while -3 is true. Strings count as
    // numbers if they read as one, blanks around them included. Length does not throw: it gives 0
    // for a number or nil.
    struct Case {
        const char* value;  // Lua expression
        Conv conv;
        std::string expected;  // the result, or the error message
        bool throws;
    } cases[] = {
        {"2.9", Conv::Int, "2", false},
        {"-2.9", Conv::Int, "-2", false},
        {"'12'", Conv::Int, "12", false},
        {"' 7 '", Conv::Int, "7", false},
        {"1e300", Conv::Int, std::to_string(INT_MAX), false},
        {"-1e300", Conv::Int, std::to_string(INT_MIN), false},
        {"nil", Conv::Int, mismatch + "int , find type: nil", true},
        {"'abc'", Conv::Int, mismatch + "int , find type: string", true},
        {"true", Conv::Int, mismatch + "int , find type: boolean", true},
        {"{}", Conv::Int, mismatch + "int , find type: table", true},
        {"2.5", Conv::Float, std::to_string(2.5f), false},
        {"'-1.25'", Conv::Float, std::to_string(-1.25f), false},
        {"print", Conv::Float, mismatch + "float , find type: function", true},
        {"0", Conv::Bool, "false", false},
        {"1", Conv::Bool, "true", false},
        {"-3", Conv::Bool, "true", false},
        {"0.5", Conv::Bool, "false", false},
        {"'2'", Conv::Bool, "true", false},
        {"true", Conv::Bool, "true", false},
        {"false", Conv::Bool, "false", false},
        {"nil", Conv::Bool, mismatch + "bool , find type: nil", true},
        {"'yes'", Conv::Bool, mismatch + "bool , find type: string", true},
        {"'text'", Conv::String, "text", false},
        {"12", Conv::String, "12", false},
        {"2.5", Conv::String, "2.5", false},
        {"'a\\0b'", Conv::String, std::string("a\0b", 3), false},
        {"false", Conv::String, mismatch + "string , find type: boolean", true},
        {"{}", Conv::String, mismatch + "string , find type: table", true},
        {"{1, 2, 3}", Conv::Length, "3", false},
        {"{1, 2, nil}", Conv::Length, "2", false},
        {"'abcd'", Conv::Length, "4", false},
        {"5", Conv::Length, "0", false},
        {"nil", Conv::Length, "0", false},
    };
    for (const Case& c : cases) {
        Run(std::string("v = ") + c.value);
        // The height is taken before the value exists and compared after the inner block has
        // destroyed it, so a conversion that throws must also leave the stack balanced.
        int top = lua_gettop(L());
        {
            LuaValue v = lua_.GetGlobal("v");
            if (c.throws) {
                try {
                    Convert(v, c.conv);
                    ADD_FAILURE() << c.value << " converted without an error";
                } catch (const ORBE_LuaConvertError& e) {
                    EXPECT_EQ(e.GetMessage(), c.expected) << c.value;
                }
            } else {
                EXPECT_EQ(Convert(v, c.conv), c.expected) << c.value;
            }
        }
        EXPECT_EQ(lua_gettop(L()), top) << c.value;
    }
}

TEST_F(LuaFileTest, ConversionsLeaveTheValueInPlaceExceptNumberToString) {
    Run("s = '12'; n = 12");
    LuaValue s = lua_.GetGlobal("s");
    LuaValue n = lua_.GetGlobal("n");
    EXPECT_EQ(s.ToInt(), 12);
    // s was fetched first and sits in slot 1, n in slot 2. Reading the string as a number must not
    // turn the slot into a number.
    EXPECT_EQ(lua_type(L(), 1), LUA_TSTRING);
    EXPECT_EQ(n.ToInt(), 12);
    EXPECT_EQ(lua_type(L(), 2), LUA_TNUMBER);
    EXPECT_EQ(n.ToString(), "12");
    // Lua's own string conversion rewrites a number in its slot, so from here on n is a string.
    EXPECT_EQ(lua_type(L(), 2), LUA_TSTRING);
}

TEST_F(LuaFileTest, IndexAndFieldReadTablesRawlyAndRefuseOtherValues) {
    // The __index function raises an error, so a lookup that went through the metatable would fail
    // loudly instead of giving nil.
    Run("game = { timer_glass_dxy = {1.5, 2.5}, name = 'shop' }"
        "setmetatable(game, { __index = function() error('metamethod ran') end })"
        "num = 4");
    // The three temporaries of this chain live until the end of the statement and then go in
    // reverse order, so the stack is empty again without further care.
    EXPECT_FLOAT_EQ(lua_.GetGlobal("game").Field("timer_glass_dxy").Index(2).ToFloat(), 2.5f);
    EXPECT_EQ(lua_.GetGlobal("game").Field("name").ToString(), "shop");
    EXPECT_EQ(lua_gettop(L()), 0);

    struct Case {
        const char* global;
        bool useField;
        const char* message;
    } cases[] = {
        {"num", true, "index error wanted type: table , find type: number"},
        {"num", false, "index error wanted type: table , find type: number"},
        {"missing", true, "index error wanted type: table , find type: nil"},
        {"missing", false, "index error wanted type: table , find type: nil"},
    };
    for (const Case& c : cases) {
        try {
            // The value is declared inside the try block, so it is destroyed before the handler
            // runs, and the stack is already empty at the check below.
            LuaValue v = lua_.GetGlobal(c.global);
            if (c.useField)
                v.Field("x");
            else
                v.Index(1);
            ADD_FAILURE() << c.global << " was indexed";
        } catch (const ORBE_LuaIndexError& e) {
            EXPECT_EQ(e.GetMessage(), c.message);
        }
        EXPECT_EQ(lua_gettop(L()), 0);
    }

    // A missing key is nil without the metamethod: only its conversion fails.
    LuaValue missing = lua_.GetGlobal("game").Field("absent");
    EXPECT_THROW(missing.ToInt(), ORBE_LuaConvertError);
}

TEST_F(LuaFileTest, AMissingGlobalIsNilUntilConverted) {
    LuaValue v = lua_.GetGlobal("nothing_here");
    // A missing global still takes a slot, holding nil; the error comes with the conversion and
    // not with the lookup.
    EXPECT_EQ(lua_type(L(), 1), LUA_TNIL);
    EXPECT_EQ(v.Length(), 0);
    EXPECT_THROW(v.ToString(), ORBE_LuaConvertError);
}

// Recognises the placeholder put in a slot whose value was released while a later one was still
// alive: a light userdata holding a null pointer.
bool IsMarkerAt(lua_State* L, int i) { return lua_islightuserdata(L, i) && lua_touserdata(L, i) == nullptr; }

TEST_F(LuaFileTest, ReleasingInCreationOrderLeavesMarkersUntilTheTopGoes) {
    Run("a = 1; b = 2; c = 3");
    // Holding the values by pointer lets the test choose the order of release; plain locals would
    // go in reverse order, and no marker would appear.
    auto va = std::unique_ptr<LuaValue>(new LuaValue(lua_.GetGlobal("a")));
    auto vb = std::unique_ptr<LuaValue>(new LuaValue(lua_.GetGlobal("b")));
    auto vc = std::unique_ptr<LuaValue>(new LuaValue(lua_.GetGlobal("c")));
    ASSERT_EQ(lua_gettop(L()), 3);
    va.reset();
    EXPECT_EQ(lua_gettop(L()), 3);
    EXPECT_TRUE(IsMarkerAt(L(), 1));
    vb.reset();
    EXPECT_EQ(lua_gettop(L()), 3);
    EXPECT_TRUE(IsMarkerAt(L(), 2));
    EXPECT_EQ(vc->ToInt(), 3);
    // Releasing slot 3 also removes the markers in slots 2 and 1, so the height drops from 3
    // straight to 0.
    vc.reset();
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(LuaFileTest, ReleasingTheTopPopsOnlyUpToTheNextLiveValue) {
    Run("a = 1; b = 2; c = 3");
    auto va = std::unique_ptr<LuaValue>(new LuaValue(lua_.GetGlobal("a")));
    auto vb = std::unique_ptr<LuaValue>(new LuaValue(lua_.GetGlobal("b")));
    auto vc = std::unique_ptr<LuaValue>(new LuaValue(lua_.GetGlobal("c")));
    vb.reset();
    // Slot 2 is already a marker, so releasing slot 3 pops both and stops at the live value in
    // slot 1. Going further would take a's value from under va.
    vc.reset();
    EXPECT_EQ(lua_gettop(L()), 1);
    EXPECT_EQ(va->ToInt(), 1);
    // A new value takes the freed slot above the live one.
    LuaValue again = lua_.GetGlobal("c");
    EXPECT_EQ(lua_gettop(L()), 2);
    EXPECT_EQ(again.ToInt(), 3);
}

TEST_F(LuaFileTest, TwentyValuesMayBeHeldAndTheTwentyFirstIsRefused) {
    Run("t = {}");
    std::vector<std::unique_ptr<LuaValue>> held;
    for (int i = 0; i < kLuaValueSlots; ++i) held.emplace_back(new LuaValue(lua_.GetGlobal("t")));
    EXPECT_EQ(lua_gettop(L()), kLuaValueSlots);
    // With all slots taken, both ways of getting a value refuse, and the height stays the same, so
    // a refused value leaves nothing on the stack.
    EXPECT_THROW(lua_.GetGlobal("t"), std::out_of_range);
    EXPECT_THROW(held.back()->Field("x"), std::out_of_range);
    EXPECT_EQ(lua_gettop(L()), kLuaValueSlots);
    // Whatever order the vector destroys its elements in, the markers bring the height back to 0.
    held.clear();
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(LuaFileTest, CallFunctionReturnsTheTruncatedNumberResult) {
    Run("function add(a, b) return a + b end "
        "function half(a) return a / 2 end "
        "function word() return 'many' end "
        "function nothing() end "
        "function huge() return 1e12 end");
    // Results become ints by cutting toward zero: half(5) is 2.5 and gives 2, half(-5) gives -2. A
    // string that is no number and a function without a result both give 0, and 1e12 stops at
    // INT_MAX.
    EXPECT_EQ(lua_.CallFunction2("add", 2, 3), 5);
    EXPECT_EQ(lua_.CallFunction("half", 5), 2);
    EXPECT_EQ(lua_.CallFunction("half", -5), -2);
    EXPECT_EQ(lua_.CallFunction("word", 1), 0);
    EXPECT_EQ(lua_.CallFunction("nothing", 1), 0);
    EXPECT_EQ(lua_.CallFunction("huge", 1), INT_MAX);
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(LuaFileTest, CallingANonFunctionThrowsAndLeavesTheStack) {
    Run("tbl = {}");
    // This value stays alive through the failing calls, so the height must come back to 1: the
    // cleanup may remove just what the call itself pushed.
    LuaValue held = lua_.GetGlobal("tbl");
    for (const char* name : {"tbl", "missing"}) {
        try {
            lua_.CallFunction(name, 1);
            ADD_FAILURE() << name << " was called";
        } catch (const ORBE_LuaError& e) {
            EXPECT_EQ(e.GetMessage(), "trying to call not function");
        }
        try {
            lua_.CallFunction2(name, 1, 2);
            ADD_FAILURE() << name << " was called";
        } catch (const ORBE_LuaError& e) {
            EXPECT_EQ(e.GetMessage(), "trying to call not function");
        }
        EXPECT_EQ(lua_gettop(L()), 1);
    }
}

TEST_F(LuaFileTest, AnErrorInsideAFormulaIsLoggedWithItsTracebackAndThrownAfterTheCall) {
    Run("function inner(n) error('bad formula ' .. n) end\n"
        "function getManaFromCombo(n) inner(n) return 1 end\n"
        "function broken() error({}) end\n"
        "function fine(n) return n end");
    try {
        lua_.CallFunction("getManaFromCombo", 7);
        ADD_FAILURE() << "no error";
    } catch (const ORBE_LuaError& e) {
        std::string message = e.GetMessage();
        const std::string tail = ":1: bad formula 7";
        ASSERT_GE(message.size(), tail.size());
        EXPECT_EQ(message.substr(message.size() - tail.size()), tail);
    }
    // ASSERT stops the test here, because the next checks index into the list. The message comes
    // first, then the traceback heading, then the frames, one of which must name inner.
    ASSERT_GE(g_lines.size(), 3u);
    EXPECT_NE(g_lines[0].find("bad formula 7"), std::string::npos);
    EXPECT_NE(g_lines[1].find("stack traceback:"), std::string::npos);
    bool namesInner = false;
    for (const auto& line : g_lines) namesInner = namesInner || line.find("in function 'inner'") != std::string::npos;
    EXPECT_TRUE(namesInner);
    EXPECT_EQ(lua_gettop(L()), 0);

    // The error value here is a table and not a string, so there is no text to pass on; it must
    // still arrive as the same exception type.
    EXPECT_THROW(lua_.CallFunction("broken", 1), ORBE_LuaError);
    // The state stays usable.
    EXPECT_EQ(lua_.CallFunction("fine", 4), 4);
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(LuaFileTest, DoFileRunsDataAndNamesThePathOnFailure) {
    std::string good = Write("good.lua", "game = { speed = 3 }");
    lua_.DoFile(good);
    EXPECT_EQ(lua_.GetGlobal("game").Field("speed").ToInt(), 3);

    struct Case {
        const char* name;
        const char* text;  // nullptr: no such file
        const char* luaSays;
    } cases[] = {
        {"missing.lua", nullptr, "cannot open"},
        {"syntax.lua", "x = = 1", "syntax.lua:1:"},
        {"runtime.lua", "local a = nil\nlocal b = a.field", "runtime.lua:2:"},
    };
    for (const Case& c : cases) {
        // Without a text the file is not written, and the path points at nothing.
        std::string path = c.text ? Write(c.name, c.text) : (dir_ / c.name).string();
        try {
            lua_.DoFile(path);
            ADD_FAILURE() << c.name << " ran";
        } catch (const ORBE_LuaDoFileError& e) {
            // GetMessage names the path, while Lua's own reason is kept apart in GetLuaMessage,
            // with the line number for syntax and runtime errors.
            EXPECT_EQ(e.GetMessage(), "error dofile: " + path);
            EXPECT_NE(e.GetLuaMessage().find(c.luaSays), std::string::npos) << e.GetLuaMessage();
        }
        EXPECT_EQ(lua_gettop(L()), 0) << c.name;
    }
}

TEST_F(LuaFileTest, AUserFileHandsOverOnlyTheNamedGlobals) {
    Run("function getManaFromCollection(n) return n * 2 end");
    // The file also redefines a game formula and sets game, neither of which is in the list passed
    // below. The formula must still give 3 * 2 = 6 afterwards and not 1000, and game must stay
    // nil.
    std::string path = Write("options.lua",
                             "options = { music_vol = 70 }\n"
                             "function getManaFromCollection(n) return 1000 end\n"
                             "game = 'replaced'");
    lua_.DoUserFile(path, {"options", "ACTIVE_PROFILE"});
    EXPECT_EQ(lua_.GetGlobal("options").Field("music_vol").ToInt(), 70);
    EXPECT_EQ(lua_.CallFunction("getManaFromCollection", 3), 6);
    {
        LuaValue game = lua_.GetGlobal("game");
        // No other value is alive at this point, so game is in slot 1.
        EXPECT_EQ(lua_type(L(), 1), LUA_TNIL);
    }

    // A name the file doesn't set keeps its value.
    Run("ACTIVE_PROFILE = 'Ann'");
    lua_.DoUserFile(Write("empty.lua", "-- nothing"), {"ACTIVE_PROFILE"});
    EXPECT_EQ(lua_.GetGlobal("ACTIVE_PROFILE").ToString(), "Ann");
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(LuaFileTest, AFailingUserFileThrowsAndCopiesNothing) {
    std::string path = Write("options.lua", "options = { music_vol = 70 }\nlocal half_way = nil\nhalf_way.x = 1");
    try {
        lua_.DoUserFile(path, {"options"});
        ADD_FAILURE() << "no error";
    } catch (const ORBE_LuaDoFileError& e) {
        EXPECT_EQ(e.GetMessage(), "error dofile: " + path);
        EXPECT_NE(e.GetLuaMessage().find("half_way"), std::string::npos);
    }
    EXPECT_EQ(lua_gettop(L()), 0);
    {
        LuaValue options = lua_.GetGlobal("options");
        EXPECT_EQ(lua_type(L(), 1), LUA_TNIL);
    }
    EXPECT_THROW(lua_.DoUserFile((dir_ / "absent.lua").string(), {"options"}), ORBE_LuaDoFileError);
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(LuaFileTest, AUserFileCannotReachTheSystem) {
    std::string marker = (dir_ / "escaped").string();
    // The first five attempts need library functions that a user file isn't given. The loop runs
    // into the instruction limit, and the last two into the memory limit: doubling one character
    // 40 times would take 2^40 bytes, about a terabyte.
    const std::string attempts[] = {
        "os.execute('touch " + marker + "')",
        "io.open('" + marker + "', 'w'):write('x')",
        "require('os').execute('touch " + marker + "')",
        "loadstring(\"os.execute('touch " + marker + "')\")()",
        "dofile('" + marker + "')",
        "while true do end",
        // One call that would build a string of a gigabyte: string methods are not reachable.
        "big = ('x'):rep(1e9)",
        "big = ('%s'):format('x')",
        // ...nor can doubling a string or filling a table take the machine's memory.
        "local s = 'x' for i = 1, 40 do s = s .. s end",
        "local t = {} for i = 1, 1e8 do t[i] = { i } end",
    };
    for (const std::string& attempt : attempts) {
        // PROFILES is set before the attempt, so it is the attempt alone that makes the file fail.
        std::string path = Write("profiles.lua", "PROFILES = {}\n" + attempt);
        EXPECT_THROW(lua_.DoUserFile(path, {"PROFILES"}), ORBE_LuaDoFileError) << attempt;
        EXPECT_FALSE(fs::exists(marker)) << attempt;
    }
    EXPECT_EQ(lua_gettop(L()), 0);
    // All strings of a Lua state share one metatable, so taking string methods away from a user
    // file could take them from the game too. This call checks that they work after the refused
    // files.
    Run("methods = ('abc'):upper()");
    EXPECT_EQ(lua_.GetGlobal("methods").ToString(), "ABC") << "the game's own strings keep their methods";
}

TEST_F(LuaFileTest, AUserFileInBinaryFormIsRefused) {
    // string.dump gives the compiled form of a function. It may contain zero bytes, which pass
    // through ToString and Write unchanged because both keep the full length.
    Run("chunk = string.dump(function() options = { music_vol = 1 } end)");
    std::string chunk = lua_.GetGlobal("chunk").ToString();
    std::string path = Write("options.lua", chunk);
    try {
        lua_.DoUserFile(path, {"options"});
        ADD_FAILURE() << "binary chunk ran";
    } catch (const ORBE_LuaDoFileError& e) {
        EXPECT_NE(e.GetLuaMessage().find("binary"), std::string::npos) << e.GetLuaMessage();
    }
    EXPECT_EQ(lua_gettop(L()), 0);
}

// A refused file is worth one line in the log: which file, and why. A missing one is not refused.
TEST_F(LuaFileTest, EveryRefusedUserFileIsLoggedOnceWithItsReason) {
    struct Case {
        const char* what;
        std::string text;
        // Each reason is a part of the expected log line, so the cases tell the limits apart and
        // not just that the file failed.
        const char* reason;  // null: the file runs
    };
    const Case cases[] = {
        {"a syntax error", "options = {", "unexpected symbol"},
        {"a forbidden call", "os.execute('true')", "attempt to index global 'os'"},
        {"the instruction budget", "while true do end", "script ran too long"},
        {"the memory budget", "local s = 'x' for i = 1, 40 do s = s .. s end", "not enough memory"},
        {"a binary chunk", std::string(LUA_SIGNATURE) + "junk", "binary chunks are not accepted"},
        {"a file that runs", "options = { music_vol = 70 }", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_lines.clear();
        std::string path = Write("options.lua", c.text);
        std::string error;
        // This form reports failure by returning false and filling error, where DoUserFile throws.
        EXPECT_EQ(Lua_DoUserFile(L(), path, {"options"}, error), c.reason == nullptr) << error;
        if (!c.reason) {
            // The text after << is evaluated just when the check fails, and then the list has a
            // line, so front() is valid.
            EXPECT_TRUE(g_lines.empty()) << g_lines.front();
            continue;
        }
        ASSERT_EQ(g_lines.size(), 1u);
        EXPECT_NE(g_lines[0].find("\"options.lua\" refused"), std::string::npos) << g_lines[0];
        EXPECT_NE(g_lines[0].find(c.reason), std::string::npos) << g_lines[0];
    }
    g_lines.clear();
    std::string error;
    // A missing file also returns false, but it adds nothing to the log, since a player without
    // saved options is an ordinary case.
    EXPECT_FALSE(Lua_DoUserFile(L(), (dir_ / "absent.lua").string(), {"options"}, error));
    EXPECT_TRUE(g_lines.empty()) << g_lines.front();
}

TEST(LuaFileErrors, MessagesOfTheFixedKinds) {
    EXPECT_EQ(ORBE_LuaCreationError().GetMessage(), "cannot create new lua_State");
    EXPECT_EQ(ORBE_LuaDoFileError("k_gamedata.lua").GetMessage(), "error dofile: k_gamedata.lua");
    EXPECT_EQ(ORBE_LuaError().GetMessage(), "");
    // Caught through the base by reference.
    try {
        // Catching by reference to the base keeps the message that the derived type has built.
        throw ORBE_LuaIndexError("string");
    } catch (const ORBE_LuaError& e) {
        EXPECT_EQ(e.GetMessage(), "index error wanted type: table , find type: string");
    }
}

TEST(LuaFileData, TheShippedGameDataRuns) {
    // This state has nothing set up beyond what LuaFile itself provides, so the data file must run
    // without help from other game code.
    LuaFile lua;
    EXPECT_NO_THROW(lua.DoFile(GLIMMER_SOURCE_DIR "/data/k_gamedata.lua"));
}

}  // namespace
