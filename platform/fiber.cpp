#include "platform/fiber.h"

#include <cxxabi.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <new>
#include <utility>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLIMMER_ASAN_FIBERS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(GLIMMER_ASAN_FIBERS)
#define GLIMMER_ASAN_FIBERS 1
#endif

#if GLIMMER_ASAN_FIBERS
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// The C++ runtime's per-thread exception state (Itanium C++ ABI): the chain of exceptions being
// handled and the count of those in flight. Each fiber keeps its own, so a fiber suspended inside
// a catch block, or one resumed while main unwinds, sees only its own exceptions.
struct ExceptionState {
    void* caughtExceptions;
    unsigned int uncaughtExceptions;
};

constexpr std::size_t kMaxStackBytes = std::size_t(1) << 30;

}  // namespace

struct Fiber {
    ucontext_t context{};
    void* mapping = nullptr;  // guard and stack; null for the main fiber
    std::size_t mappingBytes = 0;
    const void* stackBottom = nullptr;  // lowest usable address; main's is learnt at its first switch
    std::size_t stackBytes = 0;
    FiberProc proc = nullptr;
    void* param = nullptr;
    bool finished = false;
    void* fakeStack = nullptr;  // the sanitizer's, while suspended
    ExceptionState exceptions{};
};

namespace {

thread_local Fiber t_main;
thread_local bool t_converted = false;
thread_local Fiber* t_current = nullptr;
thread_local Fiber* t_previous = nullptr;    // the fiber that switched to the running one
thread_local std::exception_ptr t_pendingError;  // from a fiber that ended, for main to rethrow

ExceptionState& ThreadExceptionState() {
    return *reinterpret_cast<ExceptionState*>(abi::__cxa_get_globals());
}

// Runs first on a fiber that just got control.
void ArriveOn(Fiber* self) {
#if GLIMMER_ASAN_FIBERS
    const void* fromBottom = nullptr;
    std::size_t fromBytes = 0;
    __sanitizer_finish_switch_fiber(self->fakeStack, &fromBottom, &fromBytes);
    self->fakeStack = nullptr;
    if (t_previous == &t_main) {
        t_main.stackBottom = fromBottom;
        t_main.stackBytes = fromBytes;
    }
#else
    (void)self;
#endif
}

// `leaving`: the running fiber has finished and will never get control again.
void SwitchFromTo(Fiber* from, Fiber* to, bool leaving) {
#if GLIMMER_ASAN_FIBERS
    __sanitizer_start_switch_fiber(leaving ? nullptr : &from->fakeStack, to->stackBottom,
                                   to->stackBytes);
#else
    (void)leaving;
#endif
    ExceptionState& state = ThreadExceptionState();
    from->exceptions = state;
    state = to->exceptions;
    t_previous = from;
    t_current = to;
    ::swapcontext(&from->context, &to->context);
    ArriveOn(from);
}

void FiberEntry() {
    Fiber* self = t_current;
    ArriveOn(self);
    {
        std::exception_ptr error;
        try {
            self->proc(self->param);
        } catch (...) {
            error = std::current_exception();
        }
        // Outside the handler: a switch inside it would hand this fiber's caught exception over.
        t_pendingError = std::move(error);
    }
    self->finished = true;
    SwitchFromTo(self, &t_main, true);
    std::abort();  // a finished fiber is never switched to
}

}  // namespace

Fiber* Fiber_ConvertThread() {
    if (!t_converted) {
        t_converted = true;
        t_current = &t_main;
    }
    return &t_main;
}

Fiber* Fiber_Main() { return t_converted ? &t_main : nullptr; }

Fiber* Fiber_Current() { return t_current; }

Fiber* Fiber_Create(std::size_t stackBytes, FiberProc proc, void* param) {
    if (!proc || stackBytes > kMaxStackBytes) return nullptr;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::size_t usable = stackBytes < kFiberMinStackBytes ? kFiberMinStackBytes : stackBytes;
    usable = (usable + page - 1) / page * page;
    const std::size_t guard = (kFiberGuardBytes + page - 1) / page * page;

    auto* fiber = new (std::nothrow) Fiber;
    if (!fiber) return nullptr;
    fiber->mappingBytes = usable + guard;
    void* mapping = ::mmap(nullptr, fiber->mappingBytes, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) {
        delete fiber;
        return nullptr;
    }
    // Stacks grow down: an overflow faults on the guard instead of writing over a neighbour.
    if (::mprotect(mapping, guard, PROT_NONE) != 0 || ::getcontext(&fiber->context) != 0) {
        ::munmap(mapping, fiber->mappingBytes);
        delete fiber;
        return nullptr;
    }
    fiber->mapping = mapping;
    fiber->stackBottom = static_cast<char*>(mapping) + guard;
    fiber->stackBytes = usable;
    fiber->proc = proc;
    fiber->param = param;
    fiber->context.uc_stack.ss_sp = const_cast<void*>(fiber->stackBottom);
    fiber->context.uc_stack.ss_size = usable;
    fiber->context.uc_link = nullptr;
    ::makecontext(&fiber->context, FiberEntry, 0);
    return fiber;
}

bool Fiber_Switch(Fiber* to) {
    Fiber* from = t_current;
    if (!from || !to || to == from || to->finished) return false;
    SwitchFromTo(from, to, false);
    if (from == &t_main && t_pendingError) {
        std::exception_ptr error = std::move(t_pendingError);
        t_pendingError = nullptr;
        std::rethrow_exception(error);
    }
    return true;
}

bool Fiber_IsFinished(const Fiber* fiber) { return fiber && fiber->finished; }

void Fiber_Delete(Fiber* fiber) {
    if (!fiber || fiber == &t_main || fiber == t_current) return;
#if GLIMMER_ASAN_FIBERS
    // A suspended stack still carries its frames' poisoned redzones.
    __asan_unpoison_memory_region(fiber->stackBottom, fiber->stackBytes);
#endif
    ::munmap(fiber->mapping, fiber->mappingBytes);
    delete fiber;
}
