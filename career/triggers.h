// The career mission's trigger classes: checkpoint rings that pay a bonus, the destination that
// ends the level (with its finishing camera), the ambulance marker, and the marker that
// designates a level's destination. The crash detector every aircraft carries is the missions'
// shared CollisionCheck.
#pragma once

#include <string>

#include "mission/collision_check.h"
#include "platform/core/component_type.h"

namespace contrail {

/// True when the body that entered belongs to an object tagged "Player": the collider's own
/// object or the object that carries its body.
bool isPlayerContact(const engine::Contact& other);

class CheckPoint : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<CheckPoint>& type);

    /// The passed look: the colour given to the ring's material.
    engine::Color newMaterial{0.2f, 1.0f, 0.3f, 1.0f};
    /// The bonus of this ring has been paid.
    bool randamValue = false;
    /// The drawn bonus slot, 0..2.
    int ran = 0;

  protected:
    void onTriggerEntered(const engine::Contact& other) override;
};

class Triggers : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<Triggers>& type);

    void CallComplete();

    /// The finishing camera made on arrival; empty before.
    engine::Ref<engine::SceneObject> AnimatedCamera;
    /// The aircraft the finishing camera watches: the flown one, or the arriving dummy when the
    /// flown one is hidden (the refuelling levels).
    engine::Ref<engine::SceneObject> Activeplane;

  protected:
    void onTriggerEntered(const engine::Contact& other) override;
    void onFrameTick() override;

  private:
    /// Watches the manager's flown aircraft, or the aircraft of `arrival` while that one is
    /// hidden.
    void startFinishingCamera(const engine::Contact& arrival);
    ContactOncePerStep arrivals_;
};

/// The praise popup's animation: each time its object is shown it stays for `seconds`, then
/// hides, so one ring's "GOOD +5" does not linger over the next stretch of flight.
class PraisePopup : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<PraisePopup>& type);

    float seconds = 1.5f;

  protected:
    void onEnabled() override;
};

class AmbulanceTrigger : public engine::Behaviour {
  protected:
    void onTriggerEntered(const engine::Contact& other) override;
};

}  // namespace contrail
