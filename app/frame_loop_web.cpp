#include <emscripten.h>

#include <memory>

#include "app/frame_loop.h"

namespace engine::app {

namespace {

// The browser calls back with a plain pointer; the loop owns its step from here on.
void stepInBrowser(void* data) {
    auto* step = static_cast<FrameStep*>(data);
    if (!(*step)()) {
        emscripten_cancel_main_loop();
        delete step;
    }
}

}  // namespace

void runFrameLoop(FrameStep step) {
    // A frame rate of 0 follows the display's animation frames. No simulated infinite loop:
    // this returns, and the step owns what lives on.
    emscripten_set_main_loop_arg(stepInBrowser, new FrameStep(std::move(step)), 0, 0);
}

void waitUntil(std::chrono::steady_clock::time_point) {}

}  // namespace engine::app
