/*
 * Checks fibers by running small functions on them and looking at what they left behind once
 * control is back on main. Each function gets its state through the void pointer: a counter, a log
 * or an address that the test then compares. The tests cover the order of switches, how a fiber
 * ends, exceptions that cross or stay within a fiber, and the memory layout around its stack. A
 * fiber ends when its function returns or throws, and main then goes on from its own switch.
 */
#include "platform/fiber.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

class FiberTest : public ::testing::Test {
protected:
    // Runs before each test on the same thread, so it relies on a repeated conversion giving back
    // the existing main fiber.
    void SetUp() override { main_ = Fiber_ConvertThread(); }
    Fiber* main_ = nullptr;
};

struct Counter {
    int steps = 0;
};

// Never returns, so its fiber stays suspended in the loop and is never finished.
void CountForever(void* param) {
    auto* counter = static_cast<Counter*>(param);
    for (;;) {
        ++counter->steps;
        Fiber_Switch(Fiber_Main());
    }
}

TEST_F(FiberTest, MainFiberIsMadeOnce) {
    EXPECT_EQ(Fiber_ConvertThread(), main_);
    EXPECT_EQ(Fiber_Main(), main_);
    EXPECT_EQ(Fiber_Current(), main_);
}

TEST_F(FiberTest, FiberResumesWhereItSwitchedAway) {
    Counter counter;
    // The size is odd on purpose for the check: a stack size need not be a multiple of the page
    // size.
    Fiber* fiber = Fiber_Create(65535, CountForever, &counter);
    ASSERT_NE(fiber, nullptr);
    EXPECT_EQ(counter.steps, 0);  // nothing runs before the first switch
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(Fiber_Switch(fiber));
        EXPECT_EQ(counter.steps, i);
        EXPECT_EQ(Fiber_Current(), main_);
    }
    EXPECT_FALSE(Fiber_IsFinished(fiber));
    // This deletes a fiber that is suspended, not finished.
    Fiber_Delete(fiber);
}

// Both pointers must be set before the first switch, because RunA reads b and RunB reads a.
struct Relay {
    std::vector<std::string> log;
    Fiber* a = nullptr;
    Fiber* b = nullptr;
};

void RunA(void* param) {
    auto* relay = static_cast<Relay*>(param);
    relay->log.push_back("a1");
    Fiber_Switch(relay->b);
    // B resumed this fiber, yet returning from here leads to main, not back to B, which stays
    // suspended in its own switch.
    relay->log.push_back("a2");
}

void RunB(void* param) {
    auto* relay = static_cast<Relay*>(param);
    relay->log.push_back("b1");
    Fiber_Switch(relay->a);
    relay->log.push_back("b2");
}

TEST_F(FiberTest, FibersSwitchBetweenEachOtherAndEndOnMain) {
    Relay relay;
    relay.a = Fiber_Create(0, RunA, &relay);
    relay.b = Fiber_Create(0, RunB, &relay);
    EXPECT_TRUE(Fiber_Switch(relay.a));  // a1, b1, a2: a ends, back on main
    EXPECT_TRUE(Fiber_IsFinished(relay.a));
    EXPECT_FALSE(Fiber_IsFinished(relay.b));
    EXPECT_TRUE(Fiber_Switch(relay.b));  // b2
    EXPECT_TRUE(Fiber_IsFinished(relay.b));
    EXPECT_EQ(relay.log, (std::vector<std::string>{"a1", "b1", "a2", "b2"}));
    Fiber_Delete(relay.a);
    Fiber_Delete(relay.b);
}

void Throw(void* param) {
    std::string text = static_cast<const char*>(param);
    throw std::runtime_error(text);
}

TEST_F(FiberTest, ExceptionEndsTheFiberAndIsRethrownOnMain) {
    Fiber* fiber = Fiber_Create(0, Throw, const_cast<char*>("no such level"));
    try {
        Fiber_Switch(fiber);
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no such level");
    }
    // The exception comes out of Fiber_Switch only after control is back, so main is already the
    // current fiber.
    EXPECT_EQ(Fiber_Current(), main_);
    EXPECT_TRUE(Fiber_IsFinished(fiber));
    EXPECT_FALSE(Fiber_Switch(fiber));  // finished: never entered again
    Fiber_Delete(fiber);
}

TEST_F(FiberTest, SwitchesThatCannotHappenAreRefused) {
    EXPECT_FALSE(Fiber_Switch(nullptr));
    EXPECT_FALSE(Fiber_Switch(main_));
    EXPECT_EQ(Fiber_Create(0, nullptr, nullptr), nullptr);
    Fiber_Delete(main_);  // ignored
    Fiber_Delete(nullptr);
    EXPECT_EQ(Fiber_Main(), main_);
}

// The mapping holding a fiber's stack must have an inaccessible guard of at least
// kFiberGuardBytes right below it.
struct StackProbe {
    std::uintptr_t local = 0;
};

void TakeStackAddress(void* param) {
    // Volatile keeps the variable in memory, so its address lies on the fiber's stack. Only the
    // number is used later, never the dead variable.
    volatile char here = 0;
    static_cast<StackProbe*>(param)->local = reinterpret_cast<std::uintptr_t>(&here);
}

struct Mapping {
    std::uintptr_t start = 0, end = 0;
    std::string perms;
};

// The mapping holding `address` and the one right below it, from /proc/self/maps.
bool FindWithBelow(std::uintptr_t address, Mapping& holding, Mapping& below) {
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return false;
    char line[512];
    Mapping prev;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, maps)) {
        unsigned long start = 0, end = 0;
        char perms[8] = {};
        // Seven characters and the terminator just fill perms. A line that doesn't parse, such as
        // the tail of one longer than the buffer, is skipped.
        if (std::sscanf(line, "%lx-%lx %7s", &start, &end, perms) != 3) continue;
        // The end is exclusive: an address equal to it belongs to a later mapping.
        if (address >= start && address < end) {
            holding = {start, end, perms};
            below = prev;
            found = true;
        }
        prev = {start, end, perms};
    }
    std::fclose(maps);
    return found;
}

TEST_F(FiberTest, GuardOfAtLeast64KiBLiesBelowTheStack) {
    StackProbe probe;
    Fiber* fiber = Fiber_Create(0, TakeStackAddress, &probe);
    Fiber_Switch(fiber);
    ASSERT_NE(probe.local, 0u);
    Mapping stack, guard;
    ASSERT_TRUE(FindWithBelow(probe.local, stack, guard));
    EXPECT_EQ(stack.perms.substr(0, 2), "rw");
    // The nearest mapping below could still lie some way off, so the two must touch for the guard
    // to count.
    EXPECT_EQ(guard.end, stack.start);
    EXPECT_EQ(guard.perms.substr(0, 3), "---");
    EXPECT_GE(guard.end - guard.start, kFiberGuardBytes);
    Fiber_Delete(fiber);
}

using FiberDeathTest = FiberTest;

// Touches the byte `depth` below the lowest byte of a fiber's stack.
void TouchBelowStack(std::size_t depth) {
    StackProbe probe;
    Fiber* fiber = Fiber_Create(0, TakeStackAddress, &probe);
    Fiber_Switch(fiber);
    Mapping stack, guard;
    // Returning without the write lets the process live, so a failed lookup fails the death test
    // instead of passing it.
    if (!FindWithBelow(probe.local, stack, guard)) return;
    *reinterpret_cast<volatile char*>(stack.start - depth) = 1;
}

TEST_F(FiberDeathTest, TouchingAnywhereInTheGuardFaults) {
    // This style starts the test program anew for the child instead of only forking it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Just past the stack, and as deep as a frame that skipped a single guard page would reach.
    for (std::size_t depth : {std::size_t(1), std::size_t(8 * 1024), kFiberGuardBytes}) {
        SCOPED_TRACE(depth);
        EXPECT_DEATH(TouchBelowStack(depth), "");
    }
}

// A fiber suspended inside a catch block keeps its own exception; main's, handled meanwhile,
// does not leak into it, nor the fiber's into main.
struct Handlers {
    std::string fiberSaw;
    std::string mainSaw;
};

// Switches away inside the catch block, then uses a bare throw to learn which exception the
// runtime holds as current. The runtime keeps that per thread, so it must be exchanged with each
// switch for "fiber's" to come back.
void HoldWhileHandling(void* param) {
    auto* handlers = static_cast<Handlers*>(param);
    try {
        throw std::runtime_error("fiber's");
    } catch (...) {
        Fiber_Switch(Fiber_Main());
        try {
            throw;
        } catch (const std::exception& e) {
            handlers->fiberSaw = e.what();
        }
    }
}

TEST_F(FiberTest, EachFiberHandlesItsOwnExceptions) {
    Handlers handlers;
    Fiber* fiber = Fiber_Create(0, HoldWhileHandling, &handlers);
    Fiber_Switch(fiber);
    try {
        throw std::logic_error("main's");
    } catch (...) {
        // Both catch blocks are open now. The fiber rethrows its own exception and ends, and
        // main's bare throw must then still find "main's".
        Fiber_Switch(fiber);
        try {
            throw;
        } catch (const std::exception& e) {
            handlers.mainSaw = e.what();
        }
    }
    EXPECT_EQ(handlers.fiberSaw, "fiber's");
    EXPECT_EQ(handlers.mainSaw, "main's");
    Fiber_Delete(fiber);
}

void CountInFlight(void* param) {
    *static_cast<int*>(param) = std::uncaught_exceptions();
}

TEST_F(FiberTest, FiberEnteredDuringUnwindingSeesNoExceptionInFlight) {
    // Starts at -1, so a fiber that never ran can't pass for one that saw zero.
    int inFlight = -1;
    Fiber* fiber = Fiber_Create(0, CountInFlight, &inFlight);
    struct EnterOnDestruction {
        Fiber* fiber;
        // Runs while "leaving" unwinds the stack, when main has one uncaught exception; the fiber
        // must count none.
        ~EnterOnDestruction() { Fiber_Switch(fiber); }
    };
    try {
        EnterOnDestruction guard{fiber};
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(inFlight, 0);
    // Main's count must come back with the switch, or the finished catch would leave it off
    // balance.
    EXPECT_EQ(std::uncaught_exceptions(), 0);
    Fiber_Delete(fiber);
}

void Allocate(void* param) {
    // Strings of 100 characters don't fit inside the string object, so each fiber holds real heap
    // memory while suspended.
    std::vector<std::string> words(8, std::string(100, 'w'));
    *static_cast<std::size_t*>(param) += words.size();
    Fiber_Switch(Fiber_Main());
}

TEST_F(FiberTest, ManyCreateRunDeleteCycles) {
    std::size_t total = 0;
    for (int i = 0; i < 2000; ++i) {
        Fiber* fiber = Fiber_Create(0, Allocate, &total);
        ASSERT_NE(fiber, nullptr);
        Fiber_Switch(fiber);  // suspended holding its words
        Fiber_Switch(fiber);  // and ends, freeing them
        ASSERT_TRUE(Fiber_IsFinished(fiber));
        Fiber_Delete(fiber);
    }
    // Each fiber adds its 8 words once, before it switches away: 2000 times 8 is 16000.
    EXPECT_EQ(total, 2000u * 8);
}

#if defined(__SANITIZE_ADDRESS__)
// Unannotated switches leave the sanitizer measuring a throw on a fiber against the thread's own
// stack; it then warns that it ignores the throw and may report false errors.
TEST_F(FiberTest, SanitizerKnowsTheFiberStacks) {
    std::string log = testutil::MakeTempDir() + "/stderr.txt";
    std::FILE* capture = std::fopen(log.c_str(), "w");
    ASSERT_NE(capture, nullptr);
    std::fflush(stderr);
    // Keeps the real stderr so it can be put back. The redirection is on the descriptor because
    // the sanitizer writes there, past the stdio stream.
    int saved = ::dup(2);
    ::dup2(::fileno(capture), 2);
    Fiber* fiber = Fiber_Create(0, Throw, const_cast<char*>("checked"));
    EXPECT_THROW(Fiber_Switch(fiber), std::runtime_error);
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(capture);
    Fiber_Delete(fiber);
    EXPECT_EQ(testutil::ReadFile(log).find("ignoring requested"), std::string::npos)
        << testutil::ReadFile(log);
}
#endif

}  // namespace
