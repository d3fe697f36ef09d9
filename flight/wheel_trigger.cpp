#include "flight/wheel_trigger.h"

#include <cmath>

#include "flight/aeroplane_controller.h"
#include "flight/mission_manager.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/rigidbody.h"

namespace contrail {

bool WheelTrigger::GroundTouch = false;

namespace {

constexpr std::string_view kModule = "WheelTrigger";

// Searched from the wheel's parent upwards: the wheel's own object never carries them.
template <typename T>
engine::Ref<T> aboveWheel(const engine::SceneObject& wheelObject) {
    const engine::SceneObject* parent = wheelObject.parentPointer();
    return parent != nullptr ? parent->componentInParent<T>() : engine::Ref<T>();
}

}  // namespace

void WheelTrigger::describe(engine::TypeBuilder<WheelTrigger>& type) {
    type.field("wheel", &WheelTrigger::wheel)
        .field("runway", &WheelTrigger::runway)
        .field("height", &WheelTrigger::height)
        .field("speed", &WheelTrigger::speed)
        .field("maxheight", &WheelTrigger::maxheight)
        .field("maxspeed", &WheelTrigger::maxspeed)
        .field("planeController", &WheelTrigger::planeController)
        .field("PitchEffect_min", &WheelTrigger::PitchEffect_min)
        .field("PitchEffect_max", &WheelTrigger::PitchEffect_max)
        .method("LateCall", &WheelTrigger::LateCall);
}

void WheelTrigger::onEnabled() {
    wheel = object().component<engine::physics::WheelCollider>();
    // On the ground the aircraft would pitch too eagerly at full effect.
    aboveWheel<AeroplaneController>(object())->m_PitchEffect = PitchEffect_min;
    m_Rigidbody = aboveWheel<engine::physics::Rigidbody>(object());
    planeController = aboveWheel<AeroplaneController>(object());
}

void WheelTrigger::onFirstFrame() {
    GroundTouch = false;
}

void WheelTrigger::onFrameTick() {
    if (runway) {
        height = std::fabs(runway->placement().position().y - placement().position().y);
        speed = planeController->ForwardSpeed();
    }
    if (wheel->getGroundHit(hit)) {
        runway = hit.object;
        if (runway && runway->name().find(kRunwayName) != std::string::npos) {
            GroundTouch = true;
            m_Rigidbody->constraints = engine::physics::constraint::freezeRotation;
            levelAircraft();
            callLater("LateCall", kReleaseDelay, [this] { LateCall(); });
        }
        return;
    }
    // Climbing off a taxiway or the mission's start frees a body that was left frozen, but
    // never once a landing has begun: a bounce on the runway must not undo it.
    if (height > maxheight && !GroundTouch &&
        m_Rigidbody->constraints != engine::physics::constraint::none) {
        m_Rigidbody->constraints = engine::physics::constraint::none;
    }
}

void WheelTrigger::levelAircraft() {
    // A scene without a career manager (a fighting mission, a test flight) levels the
    // aircraft this wheel belongs to.
    engine::Ref<engine::SceneObject> aircraft;
    if (engine::Ref<MissionManager> career = missionManager(MissionRole::Career)) {
        aircraft = career->activeplane;
    }
    if (!aircraft) {
        aircraft = engine::Ref<engine::SceneObject>(&m_Rigidbody->object());
    }
    engine::Vec3 angles = aircraft->placement().localEulerAngles();
    aircraft->placement().setLocalEulerAngles({0.0f, angles.y, angles.z});
}

void WheelTrigger::LateCall() {
    // Each write replaces the whole set: the last one leaves only roll frozen.
    m_Rigidbody->constraints = engine::physics::constraint::none;
    m_Rigidbody->constraints = engine::physics::constraint::freezeRotationY;
    m_Rigidbody->constraints = engine::physics::constraint::freezeRotationZ;
}

void WheelTrigger::onCollisionEntered(const engine::Contact& other) {
    engine::log::info(kModule, "{} hit {}", object().path(),
                      other.otherObject ? other.otherObject->name() : std::string("?"));
}

}  // namespace contrail
