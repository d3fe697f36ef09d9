// Routines: C++20 coroutines run by the world once per frame, started on a behaviour.
// A routine runs at once up to its first co_await; afterwards it resumes on a frame boundary, in
// the frame step after the delayed calls, never twice in one frame. It ends when its body returns,
// when stopped by its handle, when its behaviour is destroyed, or when its object is hidden.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

/// What a suspended routine waits for.
struct RoutineWake {
    enum class Kind { NextFrame, GameTime, UnscaledTime, Condition };
    Kind kind = Kind::NextFrame;
    double at = 0.0;
    std::function<bool()> condition;
};

class [[nodiscard]] Routine {
  public:
    struct promise_type {
        RoutineWake wake;
        std::uint64_t suspendedFrame = 0;
        std::exception_ptr exception;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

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

    /// Hands the coroutine over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

  private:
    explicit Routine(Handle handle) : handle_(handle) {}
    void destroy() {
        if (handle_) {
            handle_.destroy();
        }
    }
    Handle handle_;
};

/// Identifies a started routine; stays valid (and harmless) after the routine ends.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

namespace detail {
struct WakeAwaiter {
    RoutineWake wake;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle);
    void await_resume() const noexcept {}
};
}  // namespace detail

/// A reusable wait of game seconds: `co_await Wait{0.1f};`.
struct Wait {
    float seconds = 0.0f;
    detail::WakeAwaiter operator co_await() const;
};

/// Waits game seconds (slowed by the time scale).
detail::WakeAwaiter waitSeconds(float seconds);
/// Waits real seconds, whatever the time scale.
detail::WakeAwaiter waitUnscaledSeconds(float seconds);
/// Waits until the next frame.
detail::WakeAwaiter nextFrame();
/// Waits until the condition holds, checked once per frame.
detail::WakeAwaiter waitUntil(std::function<bool()> condition);

}  // namespace engine
