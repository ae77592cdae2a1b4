/*
 * Runs a function on its own fiber: Resume switches in, Yield switches back to the main fiber, and
 * Entry sets done_ however the body ends. Destroying a suspended script resumes it once more with
 * unwinding_ set, so Yield throws and the body's locals are destroyed before the stack is deleted.
 */
#include "shell/script_fiber.h"

#include <new>
#include <stdexcept>
#include <utility>

namespace {

// Thrown by Yield into a script that is being destroyed; only the script's entry catches it.
struct ScriptUnwind {};

thread_local ScriptFiber* t_running = nullptr;

}  // namespace

ScriptFiber::ScriptFiber(std::function<void()> body, std::size_t stackBytes)
    : body_(std::move(body)) {
    fiber_ = Fiber_Create(stackBytes, &ScriptFiber::Entry, this);
    if (!fiber_) throw std::bad_alloc();
}

ScriptFiber::~ScriptFiber() {
    // A script that never started has no locals to destroy, and resuming it would run its body.
    if (started_ && !done_) {
        unwinding_ = true;
        try {
            Resume();
        } catch (...) {
            // Whatever the unwinding script threw has nowhere to go from a destructor.
        }
    }
    Fiber_Delete(fiber_);
}

void ScriptFiber::Resume() {
    if (done_) return;
    Fiber* main = Fiber_ConvertThread();
    if (Fiber_Current() != main) throw std::logic_error("ScriptFiber::Resume off the main fiber");
    started_ = true;
    t_running = this;
    struct Clear {
        ~Clear() { t_running = nullptr; }
    } clear;
    Fiber_Switch(fiber_);
}

void ScriptFiber::Yield() {
    if (!t_running || Fiber_Current() == Fiber_Main())
        throw std::logic_error("ScriptFiber::Yield outside a script");
    ScriptFiber* self = t_running;
    // A handler that yields during the unwinding must not switch out, or the stack would be
    // deleted half unwound.
    if (self->unwinding_) throw ScriptUnwind{};
    Fiber_Switch(Fiber_Main());
    if (self->unwinding_) throw ScriptUnwind{};
}

void ScriptFiber::Entry(void* self) {
    auto* script = static_cast<ScriptFiber*>(self);
    struct MarkDone {
        ScriptFiber* script;
        ~MarkDone() { script->done_ = true; }
    } mark{script};
    try {
        script->body_();
    } catch (const ScriptUnwind&) {
    }
}
