/*
 * Opens and closes the landing gear from the aircraft's altitude and its distance to the runway
 * marker. The first frame collects the components; each frame tick then updates the state, passes
 * it to the animator and adds to the level clock. A change of state also shows the gear camera and
 * plays a sound, and the two hide methods later take the camera away.
 */
#include "flight/landing_gear.h"

#include "flight/aeroplane_controller.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"

namespace contrail {

void LandingGear::describe(engine::TypeBuilder<LandingGear>& type) {
    type.field("openAtAltitude", &LandingGear::openAtAltitude)
        .field("closeAtAltitude", &LandingGear::closeAtAltitude)
        .field("m_State", &LandingGear::m_State)
        .field("m_Animator", &LandingGear::m_Animator)
        .field("m_Plane", &LandingGear::m_Plane)
        .field("tyreOpenCamera", &LandingGear::tyreOpenCamera)
        .field("audioSource", &LandingGear::audioSource)
        .field("tyreOpenClip", &LandingGear::tyreOpenClip)
        .field("runwayLanding", &LandingGear::runwayLanding)
        .field("timeForLevelStart", &LandingGear::timeForLevelStart)
        .method("hide_tyreCamera_open", &LandingGear::hide_tyreCamera_open)
        .method("hide_tyreCamera_close", &LandingGear::hide_tyreCamera_close);
}

void LandingGear::onFirstFrame() {
    m_Animator = object().component<engine::render::Animator>();
    m_Rigidbody = object().component<engine::physics::Rigidbody>();
    m_Plane = object().component<AeroplaneController>();
}

// Straight-line distance in three dimensions, so height above the marker counts too.
float LandingGear::runwayDistance() const {
    return glm::distance(placement().position(), runwayLanding->placement().position());
}

// The state has already changed when this runs, so during the quiet start the gear still moves,
// just without camera or sound.
void LandingGear::announce() {
    if (timeForLevelStart > kQuietStart) {
        tyreOpenCamera->show();
        audioSource->playOneShot(tyreOpenClip);
    }
}

void LandingGear::onFrameTick() {
    // The distance is measured only once the height test passes, so a scene without a runway
    // marker still flies as long as the gear has no reason to move.
    if (m_State == GearState::Close && m_Plane->Altitude() < openAtAltitude &&
        runwayDistance() < kRunwayRange) {
        m_State = GearState::Open;
        announce();
    }
    // Both conditions must hold, so gear that is open stays open high above a near runway. At most
    // one change happens per frame, because the range tests exclude each other; at exactly
    // kRunwayRange neither passes.
    if (m_State == GearState::Open && m_Plane->Altitude() > closeAtAltitude &&
        runwayDistance() > kRunwayRange) {
        m_State = GearState::Close;
        announce();
    }
    m_Animator->setInteger("GearState", static_cast<int>(m_State));
    timeForLevelStart += engine::time().delta();
}

// Acts only while the gear is still open, so a late call cannot hide the camera shown for a newer
// closing. The method below mirrors this.
void LandingGear::hide_tyreCamera_open() {
    if (m_State == GearState::Open) {
        tyreOpenCamera->hide();
    }
}

void LandingGear::hide_tyreCamera_close() {
    if (m_State == GearState::Close) {
        tyreOpenCamera->hide();
    }
}

}  // namespace contrail
