// The enemy side of a fighting level: FireAi, a gunner that finds the player's aircraft 5 s after
// it is made and, while the aircraft is in range and alive, turns towards it and fires one
// AS_Bullet at most once a second; SelfDestroy, which keeps an object facing the aircraft; and
// BallControl, which throws a set of balls when the space key goes down.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component_type.h"
#include "platform/core/math.h"

namespace engine::audio {
class AudioSource;
}
namespace engine::physics {
class Rigidbody;
}

namespace contrail {

class FireAi : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<FireAi>& type);

    /// Finds the player's aircraft (tagged "Player") and cancels the gunner's delayed calls.
    void FindTarget();
    /// @name Overridable operations
    /// One shot, when armed.
    virtual void Shoot();
    virtual void Reload();
    /// Re-arms, 1 s after a shot.
    void ShootValue();

    /// Seconds from creation until the gunner looks for the player.
    static constexpr float kSearchDelay = 5.0f;
    /// Seconds between shots.
    static constexpr float kRearmSeconds = 1.0f;

    /// @name Fields (scene values and their defaults)
    bool Active = true;
    /// Bullet template; its IgnoreTag must not hold "Player".
    engine::Ref<engine::SceneObject> Bullets;
    float LifeTimeBullet = 5.0f;
    engine::Ref<engine::SceneObject> MuzzlePoint;
    engine::Ref<engine::SceneObject> MuzzleFX;
    /// Its forward direction aims the bullets.
    engine::Ref<engine::SceneObject> NormalCamera;
    engine::Ref<engine::SceneObject> FireOut;
    engine::Vec2 Offset{0.0f};
    std::string SoundGunFire;
    /// Plays SoundGunFire; the gunner's own audio source when the scene leaves it empty.
    engine::Ref<engine::audio::AudioSource> audiosource;
    bool SemiAuto = false;
    int BulletNum = 1;
    int Spread = 0;
    int Clip = 30;
    int AmmoIn = 1;
    int gunState = 0;
    bool showVFX = true;
    engine::Ref<engine::SceneObject> target;
    /// World units.
    float distanceRange = 1000.0f;
    bool shoot = false;
    /// Shots fired, for tests and scripts.
    int shots = 0;

  protected:
    void onCreated() override;
    void onFirstFrame() override;
    void onFrameTick() override;
};

class SelfDestroy : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<SelfDestroy>& type);
    engine::Ref<engine::SceneObject> target;

  protected:
    void onFirstFrame() override;
    void onFrameTick() override;
};

class BallControl : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<BallControl>& type);
    std::vector<engine::Ref<engine::physics::Rigidbody>> balls;

  protected:
    void onFrameTick() override;
};

}  // namespace contrail
