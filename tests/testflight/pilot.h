// A scripted pilot for the test-flight scene. It flies with a player's two thumbs only: the
// right one on the throttle slider, the left one on the four control buttons, each put down and
// lifted through the input layer as a phone reports fingers. What it watches is what a player
// sees on the screen (height, speed, attitude, where the runway is).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/runner.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace contrail {
class AeroplaneController;
class LandingGear;
}  // namespace contrail

namespace testflight {

using engine::Vec3;

/// How one aircraft is flown: heights, speeds and how firmly the pilot handles it.
struct FlightPlan {
    float cruiseHeight = 160.0f;
    /// Speeds along the nose, units per second.
    float cruiseSpeed = 70.0f;
    float approachSpeed = 58.0f;
    /// Bank the pilot holds in turns, degrees.
    float turnBank = 30.0f;
    /// Glide path, degrees below the horizon.
    float glideSlope = 3.5f;
    /// Where the wheels should meet the runway, along its length from its middle.
    float touchdownOffset = 1150.0f;
    /// Distance from the runway middle after which the pilot turns back.
    float turnDistance = 4200.0f;
    /// How far to the side a 180° turn at `turnBank` carries the aircraft: the way out is
    /// flown that far to the right of the runway.
    float turnWidth = 2500.0f;
    /// Length of the straight final, from the approach fix to the touchdown point.
    float finalLength = 4500.0f;
};

/// What happened during a flight, for the test's checks and its failure messages.
struct FlightLog {
    float highest = -1e9f;
    bool tookOff = false;
    bool turnedBack = false;
    bool gearClosed = false;
    bool gearOpenedAgain = false;
    /// Height and runway distance when the gear closed and opened again.
    float closedHeight = 0.0f, closedDistance = 0.0f;
    float openedHeight = 0.0f, openedDistance = 0.0f;
    bool touchedDown = false;
    /// Everything the pilot thought worth noting, one line per event, for failure messages.
    std::vector<std::string> events;
    std::string summary() const;
};

class Pilot {
  public:
    /// Flies `aircraft` in the running scene of `runner`. The runway is the object named
    /// "LandingRunways" (it lies along the world z axis) and the gear's marker is `marker`. The
    /// throttle and the control buttons are found under `hud` ("Canvas/Throttle", ...).
    Pilot(engine::app::Runner& runner, engine::Ref<engine::SceneObject> aircraft, FlightPlan plan,
          const std::string& hud = "Canvas");

    /// Take-off, climb, out beyond the turn distance, a 180° turn, approach, landing and
    /// roll-out; returns when the aircraft has stopped or `gameSeconds` have passed. Taking off
    /// southwards (from another strip north of the runway) it climbs straight ahead and then
    /// heads for the approach fix without the circuit's way out. `done` (may be empty), checked
    /// after every frame, ends the flight early.
    void flyCircuit(double gameSeconds, const std::function<bool()>& done = {});
    /// From the air on the runway's extended line north of it: the approach, landing and
    /// roll-out of the circuit.
    void flyApproach(double gameSeconds, const std::function<bool()>& done = {});
    /// Land on a lane on the water instead of the runway: `lane` stands at the touchdown point
    /// on the water, heading the way the landing goes. The plan's distances then count from
    /// the lane as they count from the runway (the touchdown `touchdownOffset` short of its
    /// middle), and heights from the water.
    void landOn(const engine::SceneObject& lane);
    /// The same for any strip: the wheels meet it at `touchdown` (on its surface), landing
    /// along `headingDegrees` (0 along +z, 90 along +x).
    void landOn(const Vec3& touchdown, float headingDegrees);

    /// From the air through `rings` in turn, each at its own height, at the plan's cruise speed,
    /// along the straight lines from one ring to the next; after the last, the approach, landing
    /// and roll-out of the circuit. Returns when the aircraft has stopped, `done` (may be empty)
    /// holds or `gameSeconds` have passed.
    void flyRings(const std::vector<engine::Ref<engine::SceneObject>>& rings, double gameSeconds,
                  const std::function<bool()>& done = {});

    /// From the water: full throttle, lift off and climb to `height` (world y); `eachFrame`
    /// (may be empty) runs after every frame, for watching the aircraft on the way.
    bool takeOffAndClimb(float height, double gameSeconds,
                         const std::function<void()>& eachFrame = {});

    /// Straight out along +z over the runway's line at `height` (world y) and the plan's cruise
    /// speed, until `done` holds (checked after every frame) or `gameSeconds` have passed.
    bool cruise(float height, double gameSeconds, const std::function<bool()>& done);

    /// On the wheels straight ahead, the throttle holding `speed` (below any lift-off speed),
    /// no control button pressed, until `done` holds or `gameSeconds` have passed.
    bool taxi(float speed, double gameSeconds, const std::function<bool()>& done);

    /// Along the straight line through (originX, originZ) on `headingDegrees` (0 along +z, 90
    /// along +x) at world height `height` and the plan's cruise speed. Each frame `aim` may
    /// give how far a mark on the screen lies from where the nose should be (degrees up and to
    /// the right); the pilot then steers at it instead of the line. `eachFrame` (may be empty)
    /// runs after every frame; returns when `done` holds or `gameSeconds` have passed.
    bool patrol(float originX, float originZ, float headingDegrees, float height,
                double gameSeconds, const std::function<std::optional<engine::Vec2>()>& aim,
                const std::function<void()>& eachFrame, const std::function<bool()>& done);

    /// @name What the test checks afterwards
    const FlightLog& log() const { return log_; }
    /// Every wheel of the aircraft stands on an object whose name holds "LandingRunways".
    bool allWheelsOnRunway() const;
    bool anyWheelDown() const;
    /// Where each wheel stands, for failure messages.
    std::string wheelReport() const;
    float forwardSpeed() const;
    contrail::AeroplaneController& plane() const;
    contrail::LandingGear& gear() const;

  private:
    enum class Phase { TakeOff, Climb, Turn, Approach, Flare, RollOut, Done, Rings };
    enum class Button { None, Pull, Push, Left, Right };

    void step();
    void flyAttitude(float wantedPitch, float wantedBank);
    void setThrottle(float sliderValue);
    void thumbs();
    void watchGear();
    void flyToRing(double now);
    float heading() const;  // degrees 0..360, 0 along +z
    // Position, velocity and heading as seen from the runway: from a lane they are turned and
    // moved so that the lane lies where the runway does, landing southwards. A direction (a
    // velocity) is only turned.
    Vec3 frame(const Vec3& world, bool isDirection) const;
    float frameHeading() const;
    float noseUp() const;  // degrees, nose above the horizon
    float bank() const;    // degrees, right wing down positive
    void note(const std::string& what);

    engine::app::Runner& runner_;
    engine::Ref<engine::SceneObject> aircraft_;
    engine::Ref<engine::SceneObject> runway_;
    engine::Ref<engine::SceneObject> marker_;
    engine::Ref<engine::SceneObject> throttle_;
    engine::Ref<engine::SceneObject> buttons_[5];
    FlightPlan plan_;
    FlightLog log_;
    Phase phase_ = Phase::TakeOff;
    double phaseStart_ = 0.0;
    // The left thumb's button now and the one the pilot wants; the slider value asked for.
    Button held_ = Button::None;
    Button wanted_ = Button::None;
    float sliderWanted_ = 0.5f;
    int throttleFingerFrames_ = 0;
    float lastNoseUp_ = 0.0f;
    float lastBank_ = 0.0f;
    float pitchRate_ = 0.0f;
    float bankRate_ = 0.0f;
    float runwayHeading_ = 180.0f;
    bool everPressedPitch_ = false;
    float startHeight_ = 0.0f;
    /// Heading on the ground before the take-off: along +z from the home runway.
    float takeOffHeading_ = 0.0f;
    // Height of the body over the runway when standing on its wheels.
    float restHeight_ = 0.0f;
    // World height of what the aircraft lands on; the lane's touchdown point and the turn (in
    // degrees) from world headings to the runway's frame.
    float surface_ = 0.0f;
    bool onLane_ = false;
    Vec3 laneOrigin_{0.0f};
    float laneTurn_ = 0.0f;
    float lastSpeed_ = 0.0f;
    float acceleration_ = 0.0f;
    bool linedUp_ = false;
    // The rings being flown and the next one's index; the line through them, from where the
    // aircraft began them.
    std::vector<engine::Ref<engine::SceneObject>> rings_;
    std::size_t ring_ = 0;
    std::vector<Vec3> line_;
    float heightTrim_ = 0.0f;  // degrees of pitch
};

}  // namespace testflight
