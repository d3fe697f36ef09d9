// The crash detector every aircraft carries, in both mission modes: a collision with a building,
// or with the water for anything but a seaplane, wrecks the aircraft and tells the running mission
// why it failed. It also holds the aircraft's two intro sequences, which the missions' set-ups
// show during the briefing.
#pragma once

#include "flight/aeroplane_controller.h"
#include "platform/core/component_type.h"

namespace contrail {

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

}  // namespace contrail
