// The missile launcher on the player's aircraft (carFire) and its homing missiles (MyMissile).
// Each frame tick the launcher finds the nearest "Enemy" or "Truck"; within range and reloaded it
// locks on, shows a marker over the target and lights the "carmissile" button. A launch sends a
// missile straight at the target; it destroys or wrecks it on arrival and pays the hit bonus.
#pragma once

#include <string>

#include "platform/core/component_type.h"
#include "platform/core/math.h"

namespace engine::audio {
class AudioSource;
}

namespace contrail {

class carFire : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<carFire>& type);

    /// The missile button: launches when a target is locked.
    void ShootOnButton();
    /// Makes a missile at `point` aimed at the candidate and starts the 10 s reload.
    void FireMissile();
    /// The lock test against the candidate of the previous search.
    void FindTargetInRadius();
    /// The nearest "Enemy", then "Truck", by distance; the earliest of equals wins.
    engine::Ref<engine::SceneObject> Dis();

    /// Seconds a launch sets the reload to; a lock needs it below 1, so launches are 9 s apart.
    static constexpr float kReloadSeconds = 10.0f;

    /// @name Fields
    engine::Ref<engine::SceneObject> myMissile;
    engine::Ref<engine::audio::AudioSource> audio;
    /// Launch clip.
    std::string m;
    engine::Ref<engine::SceneObject> point;
    /// Lock range in world units.
    float Radius = 500.0f;
    float fireTime = 0.0f;
    bool targetLocked = false;
    bool showimage = true;
    engine::Ref<engine::SceneObject> lockImage;
    engine::Ref<engine::SceneObject> closestEnemy;
    float closestDistance = 0.0f;
    engine::Ref<engine::SceneObject> gT;
    engine::Ref<engine::SceneObject> mizzile;

  protected:
    void onFirstFrame() override;
    void onFrameTick() override;
};

class MyMissile : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<MyMissile>& type);

    /// Bonus for an "Enemy" and for a "Truck".
    static constexpr int kEnemyBonus = 50;
    static constexpr int kTruckBonus = 30;

    engine::Ref<engine::SceneObject> target;
    engine::Ref<engine::SceneObject> explos;
    /// Units per second.
    float speed = 10.0f;
    engine::Ref<engine::audio::AudioSource> audio;
    /// Explosion clip.
    std::string m;
    bool randamValue = false;
    bool onetime = false;

  protected:
    void onPhysicsTick() override;

  private:
    void arrive();
    void payBonus(int bonus);
};

}  // namespace contrail
