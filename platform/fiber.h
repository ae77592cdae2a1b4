// Fibers: scripts that run on their own stack and resume where they switched away, on the same
// thread (ucontext). The thread's own stack becomes the main fiber once (Fiber_ConvertThread).
// An exception never crosses a switch: one leaving a fiber's routine is caught at the fiber's
// entry and rethrown on the main stack by the Fiber_Switch that gets control back there.
#pragma once

#include <cstddef>

struct Fiber;
using FiberProc = void (*)(void* param);

// Smaller requests are raised to this: Lua and C++ unwinding need more than the 64 KiB that once
// sufficed.
constexpr std::size_t kFiberMinStackBytes = 256 * 1024;
// The inaccessible guard below each stack. One page would not do: a frame larger than a page (a
// Lua call's 8 KiB buffer) could step over it into whatever lies below, another script's frames.
constexpr std::size_t kFiberGuardBytes = 64 * 1024;

// The calling thread's main fiber, made on the first call; later calls return the same one.
Fiber* Fiber_ConvertThread();
// The main fiber, or null before Fiber_ConvertThread.
Fiber* Fiber_Main();
// The running fiber, or null before Fiber_ConvertThread.
Fiber* Fiber_Current();

// A fiber that will run `proc(param)` when first switched to; null when no stack could be had.
// When `proc` returns (or throws) the fiber is finished and control goes to the main fiber.
Fiber* Fiber_Create(std::size_t stackBytes, FiberProc proc, void* param);

// Suspends the running fiber and continues `to` where it left off. Returns when something
// switches back: true then, false (at once, without switching) when `to` is null, finished or
// already running, or the thread has no main fiber. On the main fiber, rethrows the exception
// that ended a fiber since.
bool Fiber_Switch(Fiber* to);

bool Fiber_IsFinished(const Fiber* fiber);

// Frees a fiber and its stack. A suspended fiber is dropped where it stands: nothing on its
// stack is destroyed (ScriptFiber unwinds instead). The main fiber and the running fiber are
// not deleted.
void Fiber_Delete(Fiber* fiber);
