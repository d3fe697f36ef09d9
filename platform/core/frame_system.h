// Frame systems: the engine services that run at fixed places in the world's frame (pointer
// input, physics, the renderer, later the ad layer and a mission clock). Each names the stage it
// belongs to; the stages run in the order below, and a stage's systems in the order they came.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// Where a system runs in World::runFrame, in frame order.
enum class FrameStage {
    /// First, once the clock advanced: turns this frame's input into control events.
    kInput,
    /// After input, before background loads and physics: delivers on the main thread what
    /// arrived from outside the frame (an ad SDK's callbacks), so this frame's ticks see it.
    kEvents,
    /// Once per physics tick, after the behaviours' physics ticks: the physics layer, which
    /// delivers trigger and collision callbacks.
    kPhysics,
    /// After the after-frame ticks, before drawing: reads the frame's settled state (a mission
    /// clock).
    kLate,
    /// Draws the cameras; the behaviours' interface pass follows it.
    kDraw,
    /// After the interface pass: draws the interface on top of the picture.
    kInterface,
};

/// Text for the log and docs: "input", "events", "physics", "late", "draw", "interface".
std::string_view frameStageName(FrameStage stage);

struct FrameSystem {
    /// Unique in a world; a system added under a taken name replaces the older one.
    std::string name;
    FrameStage stage = FrameStage::kLate;
    /// Seconds: the fixed step in kPhysics, the frame's game delta in every other stage.
    std::function<void(float seconds)> run;
};

}  // namespace engine
