/*
 * Builds the awaiters a routine can wait on. Each carries a RoutineWake, which await_suspend moves
 * into the coroutine's promise, where whoever holds the handle can read it.
 */
#include "platform/core/routine.h"

#include "platform/core/time.h"

namespace engine {

namespace detail {
void WakeAwaiter::await_suspend(Routine::Handle handle) {
    Routine::promise_type& promise = handle.promise();
    promise.wake = std::move(wake);
    // Durations become deadlines when the wait begins, so a reused Wait measures from now.
    if (promise.wake.kind == RoutineWake::Kind::GameTime) {
        // With the game clock at 10, a wait of 0.5 seconds becomes the deadline 10.5.
        promise.wake.at += time().now();
    } else if (promise.wake.kind == RoutineWake::Kind::UnscaledTime) {
        promise.wake.at += time().unscaledNow();
    }
    // Records the frame of the suspension, so a resume within the same frame can be told apart.
    promise.suspendedFrame = time().frame();
}
}  // namespace detail

detail::WakeAwaiter Wait::operator co_await() const {
    return waitSeconds(seconds);
}

detail::WakeAwaiter waitSeconds(float seconds) {
    return detail::WakeAwaiter{RoutineWake{RoutineWake::Kind::GameTime, seconds, {}}};
}

detail::WakeAwaiter waitUnscaledSeconds(float seconds) {
    return detail::WakeAwaiter{RoutineWake{RoutineWake::Kind::UnscaledTime, seconds, {}}};
}

detail::WakeAwaiter nextFrame() {
    // The time is unused for this kind and stays 0.
    return detail::WakeAwaiter{RoutineWake{RoutineWake::Kind::NextFrame, 0.0, {}}};
}

detail::WakeAwaiter waitUntil(std::function<bool()> condition) {
    return detail::WakeAwaiter{
        RoutineWake{RoutineWake::Kind::Condition, 0.0, std::move(condition)}};
}

}  // namespace engine
