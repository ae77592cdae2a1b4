/*
 * Checks that ScriptFiber runs a callable on a stack of its own, in stretches: Resume enters it,
 * and control comes back at a Yield, at its end or through an exception. Most tests resume a
 * script until IsDone, or drop it while it is suspended, and then look at counters the script
 * changed through references. Those locals are declared before the script so that they outlive its
 * destructor, which may still run code on the script's stack. The thread has to be converted
 * before any script is resumed.
 */
#include "shell/script_fiber.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class ScriptFiberTest : public ::testing::Test {
protected:
    // Runs before each test, so within one process the same thread is converted again and again,
    // and the call has to put up with that.
    void SetUp() override { Fiber_ConvertThread(); }
};

TEST_F(ScriptFiberTest, ScriptThatYieldsNTimesEndsOnResumeNPlusOne) {
    for (int yields : {0, 1, 5}) {
        SCOPED_TRACE(yields);
        int passes = 0;
        ScriptFiber script([&] {
            for (int i = 0; i < yields; ++i) {
                ++passes;
                ScriptFiber::Yield();
            }
            ++passes;
        });
        int resumes = 0;
        while (!script.IsDone()) {
            script.Resume();
            // With one yield, the first resume sets passes to 1 and stops, and the second sets it
            // to 2 and ends the script. With none, the first resume already ends it.
            ++resumes;
            EXPECT_EQ(passes, resumes);  // each resume runs exactly one stretch
        }
        EXPECT_EQ(resumes, yields + 1);
        script.Resume();  // ended: nothing more runs
        EXPECT_EQ(passes, yields + 1);
    }
}

TEST_F(ScriptFiberTest, ExceptionInScriptReachesTheResumeWithItsMessage) {
    bool after = false;
    ScriptFiber script([&] {
        // Yielding first makes the throw happen on the second resume, when the script is
        // re-entered in the middle and not freshly started.
        ScriptFiber::Yield();
        throw std::runtime_error("fade \"screen_out\" missing");
        after = true;
    });
    script.Resume();
    try {
        script.Resume();
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "fade \"screen_out\" missing");
    }
    EXPECT_TRUE(script.IsDone());
    EXPECT_FALSE(after);
    // The exception ended the script and is delivered once, so another resume does nothing.
    EXPECT_NO_THROW(script.Resume());
}

// Counts destructor runs in an int that must outlive the object.
struct Tracked {
    explicit Tracked(int* count) : count(count) {}
    ~Tracked() { ++*count; }
    int* count;
};

TEST_F(ScriptFiberTest, DestroyingASuspendedScriptRunsItsDestructors) {
    int destroyed = 0;
    bool resumedPastYield = false;
    bool caughtAsStdException = false;
    {
        ScriptFiber script([&] {
            Tracked outer(&destroyed);
            auto owned = std::make_unique<Tracked>(&destroyed);  // the leak checker sees a miss
            std::vector<std::string> words(4, std::string(64, 'x'));
            try {
                Tracked inner(&destroyed);
                // Destruction has to unwind the script from this point. What unwinds it must not
                // be a std::exception, or the handler below would swallow it and the script would
                // carry on to the next Yield.
                ScriptFiber::Yield();
                resumedPastYield = true;
            } catch (const std::exception&) {
                caughtAsStdException = true;
            }
            ScriptFiber::Yield();
        });
        script.Resume();
        EXPECT_EQ(destroyed, 0);
    }
    // inner, the object held by owned, and outer.
    EXPECT_EQ(destroyed, 3);
    EXPECT_FALSE(resumedPastYield);
    EXPECT_FALSE(caughtAsStdException);
}

TEST_F(ScriptFiberTest, ScriptThatNeverRanIsNotStartedByDestruction) {
    bool ran = false;
    { ScriptFiber script([&] { ran = true; }); }
    EXPECT_FALSE(ran);
}

// Here the script is destroyed while another exception is already in flight. Its own unwinding
// must still run, and must not replace or lose the message on its way to the handler.
TEST_F(ScriptFiberTest, ScriptDestroyedWhileMainUnwindsStillUnwinds) {
    int destroyed = 0;
    try {
        ScriptFiber script([&] {
            Tracked held(&destroyed);
            ScriptFiber::Yield();
        });
        script.Resume();
        throw std::runtime_error("level failed to load");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "level failed to load");
    }
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ScriptFiberTest, ManySuspendedScriptsCreatedAndDestroyedLeakNothing) {
    int destroyed = 0;
    for (int i = 0; i < 1000; ++i) {
        ScriptFiber script([&] {
            Tracked held(&destroyed);
            auto text = std::make_unique<std::string>(200, 's');
            // The script never ends by itself, so only destruction can release held and text. The
            // second resume leaves it suspended after a full turn of the loop.
            for (;;) ScriptFiber::Yield();
        });
        script.Resume();
        script.Resume();
    }
    EXPECT_EQ(destroyed, 1000);
}

// Roughly 100 KiB of locals over nested calls, on a stack asked for as small as the original's.
int Nest(int depth) {
    // Five frames, for depths 4 down to 0, hold 20 KiB each. All are alive when the deepest one
    // yields.
    char block[20 * 1024];
    std::memset(block, depth, sizeof block);
    int below = depth > 0 ? Nest(depth - 1) : 0;
    ScriptFiber::Yield();
    // Both bytes were set to depth before the deeper calls and the yield, so each frame adds twice
    // its depth if its block was left intact. The largest index, 4000, is well inside the block.
    return below + block[sizeof block - 1] + block[depth * 1000];
}

TEST_F(ScriptFiberTest, DeepStackOfNestedCallsWorks) {
    int result = -1;
    // The size asked for is less than the 100 KiB used, so this passes only if the fiber gets a
    // larger stack than requested.
    ScriptFiber script([&] { result = Nest(4); }, 65535);
    int resumes = 0;
    while (!script.IsDone()) {
        script.Resume();
        ++resumes;
    }
    // Each of the five frames yields once on the way back up, and a sixth resume lets the script
    // finish.
    EXPECT_EQ(resumes, 6);
    EXPECT_EQ(result, 2 * (4 + 3 + 2 + 1 + 0));
}

TEST_F(ScriptFiberTest, LuaRunsInsideAScriptAcrossYields) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    std::vector<std::string> seen;
    ScriptFiber script([&] {
        for (const char* chunk :
             {"counter = (counter or 0) + 1; return string.format('pass %d', counter)",
              "local t = nil; return t.field", "counter = counter + 1; return 'pass ' .. counter"}) {
            // The second chunk fails on purpose: its error must be caught by lua_pcall on the
            // fiber's stack. Success and failure both leave one value, so a single pop serves
            // either case.
            if (luaL_loadstring(L, chunk) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
                seen.push_back(std::string("error: ") + lua_tostring(L, -1));
            } else {
                seen.push_back(lua_tostring(L, -1));
            }
            lua_pop(L, 1);
            ScriptFiber::Yield();
        }
    });
    while (!script.IsDone()) script.Resume();
    // The script uses L on every pass, so the state is closed only once it is done.
    lua_close(L);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "pass 1");
    EXPECT_NE(seen[1].find("error: "), std::string::npos);
    EXPECT_NE(seen[1].find("attempt to index"), std::string::npos);
    // The counter lives in the Lua state, so it survives both the yields and the failed chunk
    // between.
    EXPECT_EQ(seen[2], "pass 2");
}

TEST_F(ScriptFiberTest, YieldAndResumeRefuseTheWrongFiber) {
    // Called from the test itself, where no script is running and there is nothing to suspend.
    EXPECT_THROW(ScriptFiber::Yield(), std::logic_error);

    ScriptFiber inner([] {});
    ScriptFiber outer([&] { inner.Resume(); });
    // The refusal is thrown inside outer by inner.Resume and, not being caught there, comes out of
    // this call. So outer has ended, while inner was never entered and does not count as done.
    EXPECT_THROW(outer.Resume(), std::logic_error);
    EXPECT_TRUE(outer.IsDone());
    EXPECT_FALSE(inner.IsDone());
}

}  // namespace
