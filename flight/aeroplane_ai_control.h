// AeroplaneAiControl: the pilot of an aircraft no player flies (escorts, tankers). Each physics
// tick it steers towards the next point of its path by calling the flight model's Move, holding
// a speed, and at the end of the path loops, lands (engine idle, wings level) or stops still.
// It may sit on the aircraft or on any object that references it (a template's copy in a scene
// takes no extra components), and it marks the aircraft isAI, so the player's pilot component
// and the HUD leave it alone (the pilot component checks the controller's aiPilot): put it before
// the aircraft in the scene (or before the aircraft's pilot component) so that it does so before
// they are created.
#pragma once

#include <vector>

#include "platform/core/component_type.h"

namespace engine::physics {
class Rigidbody;
}

namespace contrail {

class AeroplaneController;

/// What the pilot does once it reaches the last point. Scenes give it as an integer.
enum class PathEnd {
    Loop = 0,  ///< on to the first point again
    Land = 1,  ///< engine to idle, air brakes, wings and nose level: rolls out on its wheels
    Stop = 2,  ///< the body freezes where it is (kinematic, no velocity)
};

class AeroplaneAiControl : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<AeroplaneAiControl>& type);

    /// Starts the path again from its first point, unfreezing a stopped aircraft.
    void Restart();

    /// @name Fields
    /// The aircraft flown; taken from this object when the scene leaves it empty.
    engine::Ref<AeroplaneController> m_Aeroplane;
    /// World positions, flown in order.
    std::vector<engine::Vec3> path;
    /// Forward speed to hold, units per second.
    float speed = 70.0f;
    /// A point counts as reached within this distance.
    float reachDistance = 60.0f;
    PathEnd atEnd = PathEnd::Loop;
    /// Steepest bank in turns, degrees; below the flight model's bank limiter.
    float maxBank = 30.0f;
    /// Steepest climb or descent, degrees.
    float maxClimb = 12.0f;
    /// Forward speed given to the body the first time it is free to move (0: none), so an
    /// aircraft placed in the air and released does not fall before its engine catches up.
    float launchSpeed = 0.0f;
    /// Called once when the last point is reached (for Loop, at the end of each round).
    engine::Event arrived;

    /// @name State
    /// Index of the point flown to.
    int current = 0;
    bool finished = false;

  protected:
    void onCreated() override;
    void onPhysicsTick() override;

  private:
    void steerTowards(const engine::Vec3& target, float throttleInput);
    void reachEnd();
    /// True in the tick the point slips behind the aircraft within reach of a turn.
    bool passed(const engine::Vec3& target);

    engine::Ref<engine::physics::Rigidbody> body_;
    bool launched_ = false;
    bool wasAhead_ = false;
};

}  // namespace contrail
