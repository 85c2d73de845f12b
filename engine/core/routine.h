#pragma once
// Routines: steps of a component that wait and resume on the main loop, written as coroutines.
//
//   Routine PlayerController::SetSpeed(float value, float wait) {
//       co_await realSeconds(wait);
//       ForwardSpeed = value;
//   }
//   ...
//   startRoutine(SetSpeed(12.5f, 1.0f));
//
// A started routine runs at once up to its first wait; afterwards it resumes at step 6 of the
// frame in which its wait has ended, never in the frame in which the wait began. Routines belong
// to their component and end when it is destroyed.
//
// Warning: take arguments by value. A reference parameter or a lambda capture dangles after the
// first suspension.

#include "engine/core/coroutine_support.h"
#include <exception>
#include <utility>

namespace engine {

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double seconds = 0; // as asked for
    double until = 0;   // set by the scheduler when the routine suspends
    unsigned long long sinceFrame = 0;
};

class Routine {
  public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

  private:
    void destroy() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

struct RoutineAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept { handle.promise().wait = wait; }
    void await_resume() const noexcept {}
};

// Waits for game seconds: stands still while the time scale is 0.
inline RoutineAwaiter gameSeconds(double seconds) {
    return {{WaitKind::GameSeconds, seconds, 0, 0}};
}
// Waits for real seconds, whatever the time scale.
inline RoutineAwaiter realSeconds(double seconds) {
    return {{WaitKind::RealSeconds, seconds, 0, 0}};
}
// Waits until the next frame.
inline RoutineAwaiter nextFrame() {
    return {{WaitKind::NextFrame, 0, 0, 0}};
}

} // namespace engine
