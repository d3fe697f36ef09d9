// The frame loop's one platform difference. On desktop a plain loop calls the step and the
// pace is kept by sleeping; in the browser its animation frames call the step, one frame per
// call, and keep the pace themselves (frame_loop.cpp, frame_loop_web.cpp).
#pragma once

#include <chrono>
#include <functional>

namespace engine::app {

/// One frame of the loop; false ends the loop.
using FrameStep = std::function<bool()>;

/// Calls `step` once per frame until it returns false. On desktop this returns when the loop
/// has ended; in the browser it returns at once, and the step (with everything it owns) lives
/// until it ends the loop. So the step must own all the loop needs, nothing on the caller's
/// stack.
void runFrameLoop(FrameStep step);

/// Keeps a frame's pace: waits until `deadline` on desktop; in the browser returns at once,
/// since blocking there would only hold up the page.
void waitUntil(std::chrono::steady_clock::time_point deadline);

}  // namespace engine::app
