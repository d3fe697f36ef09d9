/*
 * Loops on the calling thread without pausing; a deadline already past returns at once.
 */
#include "app/frame_loop.h"

#include <thread>

namespace engine::app {

void runFrameLoop(FrameStep step) {
    while (step()) {
    }
}

void waitUntil(std::chrono::steady_clock::time_point deadline) {
    std::this_thread::sleep_until(deadline);
}

}  // namespace engine::app
