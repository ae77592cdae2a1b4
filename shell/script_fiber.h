// A game script on its own fiber: straight-line code that waits by yielding once per frame.
// Resume it from the main fiber; it runs until its next Yield. Destroying a script that is
// suspended unwinds it: its pending Yield throws, so everything it holds is destroyed. A script
// may catch std::exception across a Yield, but a catch (...) around one must rethrow.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/fiber.h"

class ScriptFiber {
public:
    // Throws std::bad_alloc when no stack could be had. `stackBytes` is raised to the fibers'
    // minimum.
    explicit ScriptFiber(std::function<void()> body, std::size_t stackBytes = 0);
    // From the main fiber only.
    ~ScriptFiber();
    ScriptFiber(const ScriptFiber&) = delete;
    ScriptFiber& operator=(const ScriptFiber&) = delete;

    // From the main fiber: runs the body until it yields or ends; does nothing once it has ended.
    // An exception that ends the body is rethrown here. Throws std::logic_error off the main fiber.
    void Resume();
    bool IsDone() const { return done_; }

    // From inside a body: back to the main fiber until the next Resume. Throws std::logic_error
    // outside a script.
    static void Yield();

private:
    static void Entry(void* self);

    std::function<void()> body_;
    Fiber* fiber_ = nullptr;
    bool started_ = false;
    bool done_ = false;
    bool unwinding_ = false;  // being destroyed: the pending Yield throws
};
