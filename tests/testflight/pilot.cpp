#include "pilot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "flight/aeroplane_controller.h"
#include "flight/landing_gear.h"
#include "flight/wheel_trigger.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/ui/controls.h"
#include "platform/ui/layout.h"

namespace testflight {

namespace {

// Finger ids as the phone numbers them: the left thumb on the buttons, the right one on the
// throttle.
constexpr int kLeftThumb = 1;
constexpr int kRightThumb = 2;
constexpr float kDegrees = 57.29578f;

float wrap180(float degrees) {
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    if (degrees < 0.0f) {
        degrees += 360.0f;
    }
    return degrees - 180.0f;
}

}  // namespace

std::string FlightLog::summary() const {
    std::string text = fmt::format(
        "highest {:.0f}, took off {}, turned back {}, gear closed {} (at {:.0f} high, {:.0f} "
        "away), opened again {} (at {:.0f} high, {:.0f} away), touched down {}",
        highest, tookOff, turnedBack, gearClosed, closedHeight, closedDistance, gearOpenedAgain,
        openedHeight, openedDistance, touchedDown);
    for (const std::string& line : events) {
        text += "\n  " + line;
    }
    return text;
}

Pilot::Pilot(engine::app::Runner& runner, engine::Ref<engine::SceneObject> aircraft,
             FlightPlan plan, const std::string& hud)
    : runner_(runner), aircraft_(std::move(aircraft)), plan_(plan) {
    engine::World& world = runner_.world();
    runway_ = world.findByName("LandingRunways");
    marker_ = plane().object().component<contrail::LandingGear>()->runwayLanding;
    throttle_ = world.findByPath(hud + "/Throttle");
    buttons_[static_cast<int>(Button::Pull)] = world.findByPath(hud + "/Controls/btn1");
    buttons_[static_cast<int>(Button::Push)] = world.findByPath(hud + "/Controls/btn2");
    buttons_[static_cast<int>(Button::Left)] = world.findByPath(hud + "/Controls/btn3");
    buttons_[static_cast<int>(Button::Right)] = world.findByPath(hud + "/Controls/btn4");
    lastNoseUp_ = noseUp();
    lastBank_ = bank();
    startHeight_ = aircraft_->placement().position().y;
    surface_ = runway_->placement().position().y;
    restHeight_ = startHeight_ - surface_;
    takeOffHeading_ = heading();
}

void Pilot::landOn(const engine::SceneObject& lane) {
    const Vec3 along = lane.placement().forward();
    landOn(lane.placement().position(), std::atan2(along.x, along.z) * kDegrees);
}

void Pilot::landOn(const Vec3& touchdown, float headingDegrees) {
    onLane_ = true;
    laneOrigin_ = touchdown;
    laneTurn_ = 180.0f - headingDegrees;
    surface_ = laneOrigin_.y;
    restHeight_ = startHeight_ - surface_;
    takeOffHeading_ = frameHeading();
}

Vec3 Pilot::frame(const Vec3& world, bool isDirection) const {
    if (!onLane_) {
        return world;
    }
    // Turning a heading h into h + laneTurn_ about the vertical.
    const Vec3 from = isDirection ? world : world - laneOrigin_;
    const float turn = laneTurn_ / kDegrees;
    const float c = std::cos(turn), s = std::sin(turn);
    Vec3 turned{from.x * c + from.z * s, world.y, -from.x * s + from.z * c};
    if (!isDirection) {
        turned.z += plan_.touchdownOffset;
    }
    return turned;
}

float Pilot::frameHeading() const {
    float degrees = std::fmod(heading() + laneTurn_, 360.0f);
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}

contrail::AeroplaneController& Pilot::plane() const {
    return *aircraft_->component<contrail::AeroplaneController>();
}

contrail::LandingGear& Pilot::gear() const {
    return *aircraft_->component<contrail::LandingGear>();
}

float Pilot::forwardSpeed() const {
    return plane().ForwardSpeed();
}

float Pilot::heading() const {
    Vec3 forward = aircraft_->placement().forward();
    float degrees = std::atan2(forward.x, forward.z) * kDegrees;
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}

float Pilot::noseUp() const {
    return -plane().PitchAngle() * kDegrees;
}

float Pilot::bank() const {
    return plane().RollAngle() * kDegrees;
}

void Pilot::note(const std::string& what) {
    Vec3 at = aircraft_->placement().position();
    log_.events.push_back(
        fmt::format("{:6.1f} s  {} at ({:.0f}, {:.0f}, {:.0f}), speed {:.1f}, "
                    "heading {:.0f}, nose {:.1f}, bank {:.1f}, throttle {:.2f}",
                    engine::time().now(), what, at.x, at.y, at.z, forwardSpeed(), heading(),
                    noseUp(), bank(), plane().Throttle()));
}

bool Pilot::allWheelsOnRunway() const {
    auto wheels = aircraft_->componentsInChildren<engine::physics::WheelCollider>();
    if (wheels.empty()) {
        return false;
    }
    for (const auto& wheel : wheels) {
        engine::physics::WheelHit hit;
        if (!wheel->getGroundHit(hit) || !hit.object ||
            hit.object->name().find(contrail::WheelTrigger::kRunwayName) == std::string::npos) {
            return false;
        }
    }
    return true;
}

std::string Pilot::wheelReport() const {
    std::string text;
    for (const auto& wheel : aircraft_->componentsInChildren<engine::physics::WheelCollider>()) {
        engine::physics::WheelHit hit;
        engine::Vec3 top = wheel->placement().position();
        text += fmt::format(
            "{} (top {:.2f} {:.2f} {:.2f}) on {}; ", wheel->object().name(), top.x, top.y, top.z,
            wheel->getGroundHit(hit) && hit.object ? hit.object->name() : std::string("nothing"));
    }
    return text;
}

bool Pilot::anyWheelDown() const {
    for (const auto& wheel : aircraft_->componentsInChildren<engine::physics::WheelCollider>()) {
        if (wheel->isGrounded()) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The thumbs
// ---------------------------------------------------------------------------------------------

void Pilot::setThrottle(float sliderValue) {
    sliderWanted_ = std::clamp(sliderValue, 0.0f, 1.0f);
}

void Pilot::thumbs() {
    // One change per frame and thumb, as fingers go: lift from one button, then press the next.
    if (held_ != wanted_) {
        if (held_ != Button::None) {
            engine::Vec2 at = engine::ui::screenCenter(*buttons_[static_cast<int>(held_)]);
            runner_.queueInput([at](engine::Input& input) { input.touchUp(kLeftThumb, at); });
            held_ = Button::None;
        } else {
            engine::Vec2 at = engine::ui::screenCenter(*buttons_[static_cast<int>(wanted_)]);
            runner_.queueInput([at](engine::Input& input) { input.touchDown(kLeftThumb, at); });
            held_ = wanted_;
            everPressedPitch_ |= held_ == Button::Pull || held_ == Button::Push;
        }
    }
    // The slider jumps to where the thumb goes down along it; the thumb lifts a frame later.
    engine::ui::Rect track = engine::ui::screenRect(*throttle_);
    engine::Vec2 at{track.x + track.width * 0.5f, track.y + sliderWanted_ * track.height};
    if (throttleFingerFrames_ > 0) {
        runner_.queueInput([at](engine::Input& input) { input.touchUp(kRightThumb, at); });
        throttleFingerFrames_ = 0;
    } else if (std::fabs(throttle_->component<engine::ui::Slider>()->value() - sliderWanted_) >
               0.02f) {
        runner_.queueInput([at](engine::Input& input) { input.touchDown(kRightThumb, at); });
        throttleFingerFrames_ = 1;
    }
}

// ---------------------------------------------------------------------------------------------
// Handling: attitude by holding buttons
// ---------------------------------------------------------------------------------------------

void Pilot::flyAttitude(float wantedPitch, float wantedBank) {
    // Released, the roll buttons level the wings; held, they ask for a steep bank and a climb.
    // So a bank is held by pressing again each time it has sagged, and the pitch buttons get
    // the thumb whenever the wings are where they should be.
    const float bankAhead = bank() + bankRate_ * 0.35f;
    if (wantedBank > 2.0f && bankAhead < wantedBank - 1.5f) {
        wanted_ = Button::Right;
        return;
    }
    if (wantedBank < -2.0f && bankAhead > wantedBank + 1.5f) {
        wanted_ = Button::Left;
        return;
    }
    // After the first pitch button the resting attitude is a gentle climb; before it, level.
    const float resting = everPressedPitch_ ? 24.0f : 0.0f;
    const float pitchAhead = noseUp() + pitchRate_ * 0.3f;
    if (pitchAhead > wantedPitch + 1.0f && resting > wantedPitch - 1.0f) {
        wanted_ = Button::Push;
    } else if (pitchAhead < wantedPitch - 1.0f && resting < wantedPitch + 1.0f) {
        wanted_ = Button::Pull;
    } else if (!everPressedPitch_ && wantedPitch > 2.0f) {
        wanted_ = Button::Pull;  // the first press and release sets up the resting climb
    } else {
        wanted_ = Button::None;
    }
}

void Pilot::watchGear() {
    const Vec3 at = aircraft_->placement().position();
    const float distance = glm::distance(at, marker_->placement().position());
    if (!log_.gearClosed && gear().m_State == contrail::GearState::Close) {
        log_.gearClosed = true;
        log_.closedHeight = at.y;
        log_.closedDistance = distance;
        note("gear closed");
    }
    if (log_.gearClosed && !log_.gearOpenedAgain && gear().m_State == contrail::GearState::Open) {
        log_.gearOpenedAgain = true;
        log_.openedHeight = at.y;
        log_.openedDistance = distance;
        note("gear opened");
    }
}

void Pilot::step() {
    const float dt = runner_.def().frameDelta;
    const float nose = noseUp();
    const float roll = bank();
    pitchRate_ = (nose - lastNoseUp_) / dt;
    bankRate_ = wrap180(roll - lastBank_) / dt;
    lastNoseUp_ = nose;
    lastBank_ = roll;

    const Vec3 at = frame(aircraft_->placement().position(), false);
    const float height = at.y - surface_;
    const float speed = forwardSpeed();
    acceleration_ += ((speed - lastSpeed_) / dt - acceleration_) * 0.1f;
    lastSpeed_ = speed;
    log_.highest = std::max(log_.highest, at.y);
    watchGear();

    // The runway lies along z through x = 0: out along +z, back along -z.
    auto steerTo = [&](float trackHeading, float trackX = 0.0f) {
        const float sign = trackHeading < 90.0f ? 1.0f : -1.0f;
        const float crossTrack = sign * (at.x - trackX);  // to the right of the track
        Vec3 velocity = frame(plane().body()->velocity(), true);
        const float crossSpeed = sign * velocity.x;
        const float correction = std::clamp(crossTrack * 0.25f + crossSpeed * 1.5f, -40.0f, 40.0f);
        const float error = wrap180(trackHeading - correction - frameHeading());
        return std::clamp(error * 1.5f, -plan_.turnBank, plan_.turnBank);
    };
    // The slider sets how fast the throttle moves, so the thumb aims the throttle at a setting
    // that grows with the speed missing, and rests at the middle once there.
    auto holdSpeed = [&](float wanted) {
        const float aim =
            std::clamp(0.55f + (wanted - speed) * 0.025f - acceleration_ * 0.08f, 0.05f, 1.0f);
        setThrottle(std::clamp(0.5f + (aim - plane().Throttle()) * 2.0f, 0.2f, 1.0f));
    };
    auto pitchFor = [&](float wantedHeight, float slope) {
        return std::clamp(slope + (wantedHeight - height) * 0.12f, -12.0f, 14.0f);
    };

    const double now = engine::time().now();
    auto enter = [&](Phase next, const char* what) {
        phase_ = next;
        phaseStart_ = now;
        note(what);
    };

    switch (phase_) {
        case Phase::TakeOff:
            setThrottle(1.0f);
            wanted_ = Button::None;
            if (at.y > startHeight_ + 12.0f) {
                log_.tookOff = true;
                enter(Phase::Climb, "lifted off");
            }
            break;
        case Phase::Climb: {
            holdSpeed(plan_.cruiseSpeed);
            float wantedPitch = pitchFor(plan_.cruiseHeight, 0.0f);
            if (speed < plan_.cruiseSpeed * 0.85f) {
                wantedPitch = std::min(wantedPitch, 2.0f);  // trade no more speed for height
            }
            if (std::fabs(wrap180(takeOffHeading_)) > 90.0f) {
                // Off another strip towards the runway: straight ahead up to a safe height,
                // then the turn phase heads for the approach fix.
                flyAttitude(wantedPitch,
                            std::clamp(wrap180(takeOffHeading_ - frameHeading()) * 1.5f,
                                       -plan_.turnBank, plan_.turnBank));
                if (height > 100.0f) {
                    enter(Phase::Turn, "heading for the final");
                }
                break;
            }
            // Out a turn's width to the right of the runway, so the turn back ends on its line.
            const float sideways =
                std::clamp((now - phaseStart_) * 0.02, 0.0, 1.0) * plan_.turnWidth;
            flyAttitude(wantedPitch, steerTo(0.0f, sideways));
            if (std::hypot(at.x, at.z) > plan_.turnDistance && height > 100.0f) {
                enter(Phase::Turn, "turning back");
            }
            break;
        }
        case Phase::Turn: {
            holdSpeed(plan_.cruiseSpeed);
            // Straight for the approach fix on the extended centre line, turning left (away
            // from the sea) until the fix is ahead: the way a player lines up a long final
            // instead of rolling out of the turn a turn's width beside the runway.
            const float fixZ = plan_.touchdownOffset + plan_.finalLength;
            float bearing = std::atan2(-at.x, fixZ - at.z) * kDegrees;
            const float error = wrap180(bearing - frameHeading());
            const float wantedBank =
                error > 90.0f ? -plan_.turnBank
                              : std::clamp(error * 1.5f, -plan_.turnBank, plan_.turnBank);
            flyAttitude(pitchFor(plan_.cruiseHeight, 0.0f), wantedBank);
            if (!log_.turnedBack && std::fabs(wrap180(runwayHeading_ - frameHeading())) < 10.0f) {
                log_.turnedBack = true;
                note("turned back");
            }
            const bool onTheLine = std::fabs(at.x) < 200.0f &&
                                   std::fabs(wrap180(runwayHeading_ - frameHeading())) < 30.0f;
            if (log_.turnedBack && (std::hypot(at.x, at.z - fixZ) < 800.0f || onTheLine)) {
                enter(Phase::Approach, "over the approach fix");
            }
            break;
        }
        case Phase::Approach: {
            const float toTouchdown = at.z - plan_.touchdownOffset;
            const float slope = std::tan(plan_.glideSlope / kDegrees);
            // Down the glide path only once lined up with the runway; until then at cruise height.
            const bool linedUp =
                std::fabs(at.x) < 60.0f && std::fabs(wrap180(180.0f - frameHeading())) < 10.0f;
            linedUp_ = linedUp_ || linedUp;
            const float glide = linedUp_ ? std::clamp(toTouchdown * slope, 0.0f, plan_.cruiseHeight)
                                         : plan_.cruiseHeight;
            const bool descending = glide < plan_.cruiseHeight;
            // Above the path the nose goes further down and the throttle back, so a late
            // line-up still meets the runway at the touchdown point.
            const float high = std::max(height - glide, 0.0f);
            const float dive = descending ? plan_.glideSlope + std::min(high * 0.15f, 8.0f) : 0.0f;
            if (!descending) {
                holdSpeed(plan_.cruiseSpeed);
            } else if (high > 15.0f || height < 25.0f) {
                holdSpeed(plan_.approachSpeed - 8.0f);
            } else {
                holdSpeed(plan_.approachSpeed);
            }
            flyAttitude(pitchFor(glide, -dive), steerTo(180.0f));
            if (height - restHeight_ < 5.0f && toTouchdown < 500.0f) {
                enter(Phase::Flare, "flare");
            }
            break;
        }
        case Phase::Flare: {
            // Throttle to nothing without dropping the slider to the bottom, where the air
            // brakes would take all drag away; the nose comes up as the wheels near the runway.
            setThrottle(plane().Throttle() > 0.0f ? 0.25f : 0.5f);
            const float wheelsUp = height - restHeight_;
            flyAttitude(std::clamp(1.0f + (1.5f - wheelsUp) * 0.8f, -2.0f, 4.0f),
                        std::clamp(steerTo(180.0f), -5.0f, 5.0f));
            if (anyWheelDown()) {
                log_.touchedDown = true;
                enter(Phase::RollOut, "touched down");
            }
            break;
        }
        case Phase::RollOut:
            // Throttle right down first; then the slider rests at the middle, which holds the
            // throttle at nothing with the full drag slowing the roll.
            setThrottle(plane().Throttle() > 0.0f ? 0.25f : 0.5f);
            wanted_ = Button::None;
            if (speed < 2.0f && now - phaseStart_ > 3.0) {
                enter(Phase::Done, "stopped");
            }
            break;
        case Phase::Done:
            wanted_ = Button::None;
            break;
        case Phase::Rings:
            flyToRing(now);
            break;
    }
    thumbs();
}

void Pilot::flyToRing(double now) {
    const Vec3 at = aircraft_->placement().position();
    // The line from ring to ring on the ground, and where the aircraft stands abeam on it.
    auto flat = [](const Vec3& v) { return engine::Vec2{v.x, v.z}; };
    const Vec3& from = line_[ring_];
    const Vec3& to = line_[ring_ + 1];
    const float length = std::max(glm::distance(flat(from), flat(to)), 1.0f);
    const engine::Vec2 u = (flat(to) - flat(from)) / length;
    const float along = glm::dot(flat(at) - flat(from), u);
    const bool passed = !rings_[ring_]->activeSelf();
    if (passed || along > length) {
        note(fmt::format("{} {}", passed ? "through" : "past", rings_[ring_]->name()));
        if (++ring_ == rings_.size()) {
            linedUp_ = false;
            phase_ = Phase::Approach;
            phaseStart_ = now;
            note("on the approach");
        }
        return;
    }
    // Steer for a point a few seconds ahead on the line, round its bends onto the next one:
    // the aircraft meets each ring near its middle and rolls out on the line beyond.
    float ahead = std::max(along, 0.0f) + std::max(forwardSpeed() * 5.0f, 200.0f);
    std::size_t k = ring_;
    float segment = length;
    while (ahead > segment && k + 2 < line_.size()) {
        ahead -= segment;
        ++k;
        segment = std::max(glm::distance(flat(line_[k]), flat(line_[k + 1])), 1.0f);
    }
    const engine::Vec2 carrot =
        flat(line_[k]) + (flat(line_[k + 1]) - flat(line_[k])) / segment * ahead;
    const float bearing = std::atan2(carrot.x - at.x, carrot.y - at.z) * kDegrees;
    const float wantedBank =
        std::clamp(wrap180(bearing - heading()) * 3.5f, -plan_.turnBank, plan_.turnBank);
    // Down or up the line's slope, towards its height abeam.
    const float progress = std::clamp(along / length, 0.0f, 1.0f);
    const float wantedHeight = from.y + (to.y - from.y) * progress;
    const float slope = std::atan2(to.y - from.y, length) * kDegrees;
    const float speed = forwardSpeed();
    const float aim = std::clamp(
        0.55f + (plan_.cruiseSpeed - speed) * 0.025f - acceleration_ * 0.08f, 0.05f, 1.0f);
    setThrottle(std::clamp(0.5f + (aim - plane().Throttle()) * 2.0f, 0.2f, 1.0f));
    // The thumb shares its time between the roll and pitch buttons, and the released pitch
    // buttons let the nose rise: a trim that grows with a lasting height error takes that out.
    heightTrim_ = std::clamp(heightTrim_ + (wantedHeight - at.y) * runner_.def().frameDelta * 0.05f,
                             -6.0f, 6.0f);
    flyAttitude(std::clamp(slope + (wantedHeight - at.y) * 0.25f + heightTrim_, -12.0f, 14.0f),
                wantedBank);
}

void Pilot::flyRings(const std::vector<engine::Ref<engine::SceneObject>>& rings, double gameSeconds,
                     const std::function<bool()>& done) {
    rings_ = rings;
    ring_ = 0;
    heightTrim_ = 0.0f;
    line_ = {aircraft_->placement().position()};
    for (const auto& ring : rings_) {
        line_.push_back(ring->placement().position());
    }
    log_.turnedBack = true;
    if (rings_.empty()) {
        flyApproach(gameSeconds, done);
        return;
    }
    phase_ = Phase::Rings;
    phaseStart_ = engine::time().now();
    flyCircuit(gameSeconds, done);
}

void Pilot::flyApproach(double gameSeconds, const std::function<bool()>& done) {
    phase_ = Phase::Approach;
    phaseStart_ = engine::time().now();
    log_.turnedBack = true;
    note("on the approach");
    flyCircuit(gameSeconds, done);
}

void Pilot::flyCircuit(double gameSeconds, const std::function<bool()>& done) {
    note("brakes off");
    const double end = engine::time().now() + gameSeconds;
    // TESTFLIGHT_TRACE=1 prints the flight once a second, for tuning an aircraft.
    const bool trace = std::getenv("TESTFLIGHT_TRACE") != nullptr;
    double nextTrace = 0.0;
    while (phase_ != Phase::Done && engine::time().now() < end) {
        if (trace && engine::time().now() >= nextTrace) {
            nextTrace += 1.0;
            engine::Vec3 w = plane().body()->angularVelocity();
            note(
                fmt::format("phase {} held {} c {} in p{:.2f} r{:.2f} w ({:.2f} {:.2f} {:.2f}) "
                            "aero {:.2f} pe {:.2f}",
                            static_cast<int>(phase_), static_cast<int>(held_),
                            plane().body()->constraints, plane().PitchInput(), plane().RollInput(),
                            w.x, w.y, w.z, plane().m_AeroFactor, plane().m_PitchEffect));
            fmt::print("{}\n", log_.events.back());
            log_.events.pop_back();
        }
        step();
        runner_.runFrame();
        if (done && done()) {
            note("done");
            return;
        }
    }
    if (phase_ != Phase::Done) {
        note("out of time");
    }
    if (trace) {
        fmt::print("{}\n{}\n", log_.summary(), wheelReport());
    }
}

bool Pilot::takeOffAndClimb(float height, double gameSeconds,
                            const std::function<void()>& eachFrame) {
    note("brakes off");
    const double end = engine::time().now() + gameSeconds;
    while (engine::time().now() < end) {
        const float at = aircraft_->placement().position().y;
        if (at > height) {
            note("climbed");
            return true;
        }
        if (phase_ == Phase::TakeOff) {
            step();
        } else {
            setThrottle(1.0f);
            flyAttitude(10.0f, 0.0f);
            thumbs();
        }
        runner_.runFrame();
        if (eachFrame) {
            eachFrame();
        }
    }
    note("out of time");
    return false;
}

bool Pilot::taxi(float speed, double gameSeconds, const std::function<bool()>& done) {
    note("taxiing");
    const double end = engine::time().now() + gameSeconds;
    while (engine::time().now() < end) {
        // Throttle up while slower than wanted, down again once there: the wheels stay down.
        setThrottle(forwardSpeed() < speed ? 0.65f : 0.3f);
        wanted_ = Button::None;
        thumbs();
        runner_.runFrame();
        log_.highest = std::max(log_.highest, aircraft_->placement().position().y);
        if (done()) {
            note("done");
            return true;
        }
    }
    note("out of time");
    return false;
}

bool Pilot::cruise(float height, double gameSeconds, const std::function<bool()>& done) {
    note("cruising");
    const double end = engine::time().now() + gameSeconds;
    while (engine::time().now() < end) {
        const Vec3 at = aircraft_->placement().position();
        const float speed = forwardSpeed();
        setThrottle(speed < plan_.cruiseSpeed ? 1.0f : 0.5f);
        const float pitch = std::clamp((height - at.y) * 0.12f, -8.0f, 10.0f);
        const Vec3 velocity = plane().body()->velocity();
        const float correction = std::clamp(at.x * 0.25f + velocity.x * 1.5f, -30.0f, 30.0f);
        const float bankWanted =
            std::clamp(wrap180(-correction - heading()) * 1.5f, -plan_.turnBank, plan_.turnBank);
        flyAttitude(pitch, bankWanted);
        thumbs();
        runner_.runFrame();
        if (done()) {
            note("done");
            return true;
        }
    }
    note("out of time");
    return false;
}

bool Pilot::patrol(float originX, float originZ, float headingDegrees, float height,
                   double gameSeconds, const std::function<std::optional<engine::Vec2>()>& aim,
                   const std::function<void()>& eachFrame, const std::function<bool()>& done) {
    note("on patrol");
    const float h = headingDegrees / kDegrees;
    const double end = engine::time().now() + gameSeconds;
    while (engine::time().now() < end) {
        const float dt = runner_.def().frameDelta;
        const float nose = noseUp();
        const float roll = bank();
        pitchRate_ = (nose - lastNoseUp_) / dt;
        bankRate_ = wrap180(roll - lastBank_) / dt;
        lastNoseUp_ = nose;
        lastBank_ = roll;

        const Vec3 at = aircraft_->placement().position();
        const float speed = forwardSpeed();
        setThrottle(speed < plan_.cruiseSpeed ? 1.0f : 0.5f);
        float pitch = std::clamp((height - at.y) * 0.12f, -8.0f, 10.0f);
        // Right of the line is positive, as the line's heading turns +z into +x.
        const float crossTrack = (at.x - originX) * std::cos(h) - (at.z - originZ) * std::sin(h);
        const Vec3 velocity = plane().body()->velocity();
        const float crossSpeed = velocity.x * std::cos(h) - velocity.z * std::sin(h);
        const float correction = std::clamp(crossTrack * 0.25f + crossSpeed * 1.5f, -30.0f, 30.0f);
        float bankWanted = std::clamp(wrap180(headingDegrees - correction - heading()) * 1.5f,
                                      -plan_.turnBank, plan_.turnBank);
        if (const std::optional<engine::Vec2> mark = aim ? aim() : std::nullopt) {
            // Never low over the ground for a mark: the line's height bounds the dive.
            pitch = std::clamp(nose + mark->y, at.y < height - 40.0f ? 0.0f : -12.0f, 12.0f);
            bankWanted = std::clamp(mark->x * 2.0f, -plan_.turnBank, plan_.turnBank);
        }
        flyAttitude(pitch, bankWanted);
        thumbs();
        runner_.runFrame();
        if (eachFrame) {
            eachFrame();
        }
        if (done()) {
            note("done");
            return true;
        }
    }
    note("out of time");
    return false;
}

}  // namespace testflight
