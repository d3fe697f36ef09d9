// The career mission's trigger classes: checkpoint rings that pay a bonus, the destination that
// ends the level (with its finishing camera), the crash detector every aircraft carries (career
// and fighting), the ambulance marker, and the marker that designates a level's destination.
#pragma once

#include <string>

#include "flight/aeroplane_controller.h"
#include "platform/core/component_type.h"

namespace contrail {

/// True when the body that entered belongs to an object tagged "Player": the collider's own
/// object or the object that carries its body.
bool isPlayerContact(const engine::Contact& other);

/// An aircraft's colliders (fuselage, wings, wheels) meet a trigger or a wall in the same physics
/// step; this lets one contact per body and step through, so an arrival or a crash counts once.
class ContactOncePerStep {
  public:
    /// True for the first contact of the other party's body in this step.
    bool first(const engine::Contact& other);

  private:
    const void* body_ = nullptr;
    double at_ = -1.0;
};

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

class CollisionCheck : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<CollisionCheck>& type);

    /// The aircraft's flight model, taken on creation (on this object or above it).
    engine::Ref<AeroplaneController> aeroplaneController;
    /// Water ("CrashCollider" scenery) does not wreck a seaplane.
    bool isSeaPLane = false;
    /// The first and second intro sequence of this aircraft.
    engine::Ref<engine::SceneObject> cutScene;
    engine::Ref<engine::SceneObject> cutScene_2;

  protected:
    void onCreated() override;
    void onCollisionEntered(const engine::Contact& other) override;

  private:
    /// Touches of crash scenery closer together than this are one crash: about the length of
    /// the blast it sounds.
    static constexpr double kOneCrashSeconds = 2.0;

    ContactOncePerStep crashes_;
    double lastCrashTouchAt_ = -kOneCrashSeconds;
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
