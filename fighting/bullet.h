// AS_Bullet: a fast bullet of the player's gun or of an enemy gunner. It flies as a physics body
// without colliders and, every physics tick, casts a ray back over the stretch it has just
// travelled, so it cannot pass through thin targets between ticks. What the ray meets decides by
// tag: damage, kills, wrecks, grey-outs, one hit bonus per bullet, and the player shot down.
// BulletHitEffect is the effect a struck object may carry: sparks and a sound at the hit point.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component_type.h"
#include "platform/core/math.h"

namespace engine::physics {
class Collider;
class Rigidbody;
struct RaycastHit;
}  // namespace engine::physics

namespace contrail {

class AS_Bullet;
class Gun;

/// Sparks and a sound where a bullet strikes the object that carries it.
class BulletHitEffect : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<BulletHitEffect>& type);

    /// Plays the effect at the hit point, facing along the surface normal.
    void OnHit(const engine::Vec3& point, const engine::Vec3& normal, AS_Bullet& bullet);

    /// Template of the sparks; removed after `sparksLifetime`.
    engine::Ref<engine::SceneObject> sparks;
    float sparksLifetime = 1.0f;
    /// Clip played at the hit point; empty for none.
    std::string sound;
    /// A falling bullet's trajectory prediction homes onto objects with this set.
    bool ActionFlag = false;
    /// Hits so far, for tests and scripts.
    int hits = 0;
};

/// One ray result kept by a ray step.
struct casthit {
    /// Position of the hit in the ray's result list.
    int index = 0;
    /// From the bullet's start point to the hit point.
    float distance = 0.0f;
    std::string name;
};

class AS_Bullet : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<AS_Bullet>& type);

    /// Layers the rays skip: 2 (ignores rays), 4 (water), 26, 27 and 29.
    static constexpr unsigned kRayLayers =
        ~((1u << 2) | (1u << 4) | (1u << 26) | (1u << 27) | (1u << 29));

    /// One ray step: true when at least one hit was applied.
    bool RayShoot(bool first);
    /// False when `tag` is in IgnoreTag.
    bool tagCheck(const std::string& tag) const;
    /// True when `tag` is in DestroyerTag.
    bool tagDestroyerCheck(const std::string& tag) const;
    /// True, remembering the collider, when this bullet has not struck it yet.
    bool hitedCheck(const engine::physics::Collider& collider);
    /// The trajectory prediction of a falling bullet; true when it found a target.
    bool PredictionTrajectory();
    bool RayPrediction(const engine::Vec3& lastpos, const engine::Vec3& currentpos,
                       const engine::Vec3& initialPosition, float delta);

    /// @name Fields (scene values and their defaults)
    bool Homing = true;
    int Damage = 10;
    std::string DamageMethodName = "ApplyDamage";
    std::string DoHitMethodName = "DoHit";
    /// Units per second.
    float MuzzleVelocity = 790.0f;
    float LifeTime = 3.0f;
    float DestroyDuration = 2.0f;
    int HitForce = 3000;
    int HitCountMax = 10;
    bool DestroyWhenHit = true;
    float FirstRaylength = 20.0f;
    /// Steps of the trajectory prediction.
    float DetectorLength = 2000.0f;
    std::vector<std::string> IgnoreTag{"Player"};
    std::vector<std::string> DestroyerTag{"scene"};
    engine::Vec3 WindSpeed{0.0f};
    /// Template of a debug line along each ray; empty for none.
    engine::Ref<engine::SceneObject> lineRenderer;
    /// Templates made at the bullet on a kill.
    engine::Ref<engine::SceneObject> explos;
    engine::Ref<engine::SceneObject> smoke;

    /// @name State
    engine::Vec3 initialPosition{0.0f};
    engine::Vec3 initialDirection{0.0f, 0.0f, 1.0f};
    engine::Vec3 initialVelocity{0.0f};
    engine::Vec3 latestPosition{0.0f};
    float runningmMagnitude = 0.0f;
    std::vector<engine::Ref<engine::physics::Collider>> hittedList;
    engine::Ref<engine::SceneObject> targetLocked;
    engine::Vec3 targetLockedOffset{0.0f};
    int hitcount = 0;
    bool destroyed = false;
    bool firsttime = false;
    bool randamValue = false;
    int ran = 0;
    /// The gun that fired it, told of each hit on a target so its crosshair can show it; empty
    /// for enemy bullets.
    engine::Ref<Gun> shooter;

  protected:
    void onFirstFrame() override;
    void onPhysicsTick() override;
    void onFrameTick() override;

  private:
    void applyTagRule(const engine::physics::RaycastHit& hit);
    void applyHit(const engine::physics::RaycastHit& hit, const engine::Vec3& direction, float dt);
    /// Pays B once per bullet.
    void payBonus(int bonus);
    void payCarBonus();
    void removeNow();
    void explosion();
    void puffSmoke();

    engine::Ref<engine::physics::Rigidbody> body_;
};

}  // namespace contrail
