/*
 * Flies a bullet and decides what its hits do. The first frame casts one long ray from the muzzle
 * and, if nothing is hit and the body falls, walks the expected arc for a target to home on; after
 * that each physics tick steers the bullet and casts a ray back over the stretch just flown.
 * RayShoot passes newly struck colliders first through applyTagRule, which deals with health,
 * wrecks and score by tag, and then, nearest first, through applyHit, which pushes the body and
 * sends the messages. The flags destroyed, firsttime and randamValue, kept per bullet, stop
 * further rays, one-time destruction effects and repeated payment.
 */
#include "fighting/bullet.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "fighting/combat.h"
#include "fighting/fighting_manager.h"
#include "fighting/gun.h"
#include "fighting/health.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/line_renderer.h"
#include "platform/ui/graphics.h"

namespace contrail {

namespace {

constexpr const char* kModule = "AS_Bullet";

struct PraiseSlot {
    const char* word;
    int bonus;
};
// payCarBonus draws one slot at random; the outer braces are the std::array and its inner array,
// the inner ones the slots.
constexpr std::array<PraiseSlot, 3> kPraise = {{{"GOOD", 5}, {"NICE", 10}, {"EXCELLENT", 15}}};

// The wreck of a building stands on the ground where the building's model is centred high up.
constexpr float kBuildingWreckDrop = 87.0f;

bool listed(const std::vector<std::string>& tags, const std::string& tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// A message by name to every behaviour of `object` and its parents that registered an operation
// of that name: the scene decides who hears a hit, and nobody needs to.
void sendUpwards(engine::SceneObject& object, const std::string& name,
                 const engine::FieldValue& value) {
    for (engine::SceneObject* at = &object; at != nullptr; at = at->parentPointer()) {
        for (const auto& behaviour : at->behaviours()) {
            if (behaviour->isDestroyed() || behaviour->type() == nullptr) {
                continue;
            }
            if (const engine::MethodInfo* method = behaviour->type()->method(name)) {
                method->call(*behaviour, value);
            }
        }
    }
}

}  // namespace

// ActionFlag is not used by OnHit; RayPrediction reads it to decide whether the object may be
// locked as a homing target. hits is a running count kept by OnHit.
void BulletHitEffect::describe(engine::TypeBuilder<BulletHitEffect>& type) {
    type.field("sparks", &BulletHitEffect::sparks)
        .field("sparksLifetime", &BulletHitEffect::sparksLifetime)
        .field("sound", &BulletHitEffect::sound)
        .field("ActionFlag", &BulletHitEffect::ActionFlag)
        .field("hits", &BulletHitEffect::hits);
}

// Counts the hit even when there are neither sparks nor a sound to show for it. The sound plays on
// this object's own AudioSource if it has one, otherwise on the manager's, and is dropped when
// both are absent.
void BulletHitEffect::OnHit(const engine::Vec3& point, const engine::Vec3& normal, AS_Bullet&) {
    ++hits;
    if (engine::Ref<engine::SceneObject> made = combat::spawn(sparks, point, sparksLifetime)) {
        // A near-zero normal gives lookRotation no direction, so the sparks then keep the rotation
        // they were spawned with.
        if (glm::length(normal) > 1e-4f) {
            made->placement().setRotation(engine::lookRotation(normal));
        }
    }
    if (!sound.empty()) {
        if (auto source = object().component<engine::audio::AudioSource>()) {
            source->playOneShot(sound);
        } else if (auto manager = FightingManager::Instance(); manager && manager->audio) {
            manager->audio->playOneShot(sound);
        }
    }
}

// Registers running state next to the tuning values. Of that state onFirstFrame resets only
// destroyed, so a preset firsttime or randamValue holds: the first suppresses the one-time
// destruction branches, the second all bonuses.
void AS_Bullet::describe(engine::TypeBuilder<AS_Bullet>& type) {
    type.field("Homing", &AS_Bullet::Homing)
        .field("Damage", &AS_Bullet::Damage)
        .field("DamageMethodName", &AS_Bullet::DamageMethodName)
        .field("DoHitMethodName", &AS_Bullet::DoHitMethodName)
        .field("MuzzleVelocity", &AS_Bullet::MuzzleVelocity)
        .field("LifeTime", &AS_Bullet::LifeTime)
        .field("DestroyDuration", &AS_Bullet::DestroyDuration)
        .field("HitForce", &AS_Bullet::HitForce)
        .field("HitCountMax", &AS_Bullet::HitCountMax)
        .field("DestroyWhenHit", &AS_Bullet::DestroyWhenHit)
        .field("FirstRaylength", &AS_Bullet::FirstRaylength)
        .field("DetectorLength", &AS_Bullet::DetectorLength)
        .field("IgnoreTag", &AS_Bullet::IgnoreTag)
        .field("DestroyerTag", &AS_Bullet::DestroyerTag)
        .field("WindSpeed", &AS_Bullet::WindSpeed)
        .field("lineRenderer", &AS_Bullet::lineRenderer)
        .field("explos", &AS_Bullet::explos)
        .field("smoke", &AS_Bullet::smoke)
        .field("hitcount", &AS_Bullet::hitcount)
        .field("destroyed", &AS_Bullet::destroyed)
        .field("firsttime", &AS_Bullet::firsttime)
        .field("randamValue", &AS_Bullet::randamValue)
        .field("ran", &AS_Bullet::ran);
}

// Prepares the launch state before RayShoot(true), which reads initialPosition and
// initialDirection. The object must carry a Rigidbody, as body_ is used here without a check; its
// useGravity is left as set and decides whether the arc is predicted.
void AS_Bullet::onFirstFrame() {
    destroyed = false;
    targetLocked.reset();
    initialPosition = placement().position();
    initialDirection = placement().forward();
    initialVelocity = initialDirection * MuzzleVelocity;
    latestPosition = initialPosition;

    body_ = object().component<engine::physics::Rigidbody>();
    body_->mass = 1.0f;
    body_->drag = 0.0f;
    body_->angularDrag = 0.0f;
    // The first push is scaled by the frame's length as a frame-rate-bound original tuned it:
    // about 1.03 of the muzzle speed at 60 frames a second.
    body_->setVelocity(initialVelocity * engine::world().time().delta() * 62.0f);

    // The prediction is worth its casts only for a bullet that is still looking for a target and
    // will drop from its straight line.
    if (!RayShoot(true) && body_->useGravity) {
        PredictionTrajectory();
    }
    placement().setRotation(engine::lookRotation(initialVelocity));
    // Bounds the life of a bullet that never hits anything.
    engine::world().destroy(object(), LifeTime);
}

// The order matters: steer, add wind, measure the distance flown, cast, and only then move
// latestPosition, since the distance is measured from it.
void AS_Bullet::onPhysicsTick() {
    if (!body_) {
        return;
    }
    if (targetLocked && Homing) {
        const engine::Vec3 aim = targetLocked->placement().position() + targetLockedOffset;
        const engine::Vec3 toAim = aim - placement().position();
        if (glm::length(toAim) > 1e-6f) {
            // Homing replaces the velocity outright on each tick, so wind and gravity do not build
            // up while a target is locked. Without a lock they accumulate from tick to tick.
            body_->setVelocity(glm::normalize(toAim) * MuzzleVelocity);
        }
    }
    // WindSpeed is multiplied by the step and added to the velocity, so it acts as an
    // acceleration, not as a speed.
    const engine::Vec3 velocity =
        body_->velocity() + WindSpeed * engine::world().time().fixedStep();
    body_->setVelocity(velocity);
    if (glm::length(velocity) > 1e-6f) {
        placement().setRotation(engine::lookRotation(velocity));
    }
    // The stretch flown since the last ray: a frame without a physics step would otherwise
    // leave the frame's measure near zero and the next ray short of the step, a gap a target
    // could sit in.
    if (const float flown = glm::distance(latestPosition, placement().position()); flown > 0.0f) {
        runningmMagnitude = flown;
    }
    // A bullet waiting out DestroyDuration still moves but strikes nothing more.
    if (!destroyed) {
        RayShoot(false);
    }
    latestPosition = placement().position();
}

// Gives RayShoot a length for a tick that finds no movement of its own. The negated test also
// catches a distance that is not a number; the substitute 0.2 is then raised to RayShoot's minimum
// of 2.
void AS_Bullet::onFrameTick() {
    runningmMagnitude = glm::distance(latestPosition, placement().position());
    if (!(runningmMagnitude > 0.0f)) {
        runningmMagnitude = 0.2f;
    }
}

// An empty IgnoreTag lets every tag through; in the same way an empty DestroyerTag, below, singles
// out none.
bool AS_Bullet::tagCheck(const std::string& tag) const {
    return !listed(IgnoreTag, tag);
}

bool AS_Bullet::tagDestroyerCheck(const std::string& tag) const {
    return listed(DestroyerTag, tag);
}

// Not a pure test: a collider seen for the first time is recorded, and the answer is false from
// then on. This keeps overlapping rays of successive ticks from hitting the same collider twice.
bool AS_Bullet::hitedCheck(const engine::physics::Collider& collider) {
    for (const auto& seen : hittedList) {
        if (seen.get() == &collider) {
            return false;
        }
    }
    hittedList.emplace_back(const_cast<engine::physics::Collider*>(&collider));
    return true;
}

// Casts one ray and handles everything new on it; returns true only when applyHit ran at least
// once. The first ray looks ahead from the muzzle, later ones look back over the path already
// flown.
bool AS_Bullet::RayShoot(bool first) {
    float length = first ? FirstRaylength : runningmMagnitude;
    engine::Vec3 direction = initialDirection;
    if (!first) {
        const engine::Vec3 velocity = body_ ? body_->velocity() : engine::Vec3(0.0f);
        direction = glm::length(velocity) > 1e-6f ? glm::normalize(velocity) : initialDirection;
    }
    // Short stretches are widened to 2 units. A bullet that moved 0.5 in a step is checked from 2
    // units behind it up to its position, and hitedCheck absorbs the overlap.
    if (length <= 2.0f) {
        length = 2.0f;
    }
    const engine::Vec3 origin =
        first ? initialPosition : placement().position() - direction * length;

    if (lineRenderer) {
        engine::Ref<engine::SceneObject> line = engine::world().instantiate(*lineRenderer);
        line->setName(fmt::format("laser {} direction ({}, {}, {})", length, direction.x,
                                  direction.y, direction.z));
        if (auto ribbon = line->component<engine::render::LineRenderer>()) {
            ribbon->setPositionCount(2);
            ribbon->setPosition(0, origin);
            ribbon->setPosition(1, origin + direction * length);
        }
        engine::world().destroy(*line, 10.0f);
    }

    const std::vector<engine::physics::RaycastHit> results =
        engine::physics::raycastAll(origin, direction, length, kRayLayers);
    std::vector<casthit> records;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const engine::physics::RaycastHit& hit = results[i];
        engine::physics::Collider* collider = hit.collider.get();
        engine::SceneObject* struck = hit.object.get();
        if (collider == nullptr || struck == nullptr) {
            continue;
        }
        const engine::Vec3 fromStart = hit.point - initialPosition;
        // The cosine of the angle between the launch direction and the line from muzzle to hit.
        // The limit 0.5 below drops hits 60 degrees or more off that direction, and the 0 given to
        // a hit right at the muzzle drops those too.
        const float along = glm::length(fromStart) > 1e-6f
                                ? glm::dot(glm::normalize(fromStart), initialDirection)
                                : 0.0f;
        // hitedCheck has to stay last, because it records the collider: one rejected for its tag
        // or as part of the bullet must not be marked as hit.
        if (along <= 0.5f || !tagCheck(struck->tag()) || struck->isDescendantOf(object()) ||
            !hitedCheck(*collider)) {
            continue;
        }
        // The index refers to results, which stays in its original order while records is sorted.
        records.push_back({static_cast<int>(i), glm::length(fromStart), struck->name()});
        applyTagRule(hit);
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const casthit& a, const casthit& b) { return a.distance < b.distance; });

    const float dt = first ? engine::world().time().delta() : engine::world().time().fixedStep();
    bool applied = false;
    for (const casthit& record : records) {
        // The limit covers only the push, effects and messages of applyHit. With HitCountMax 1 and
        // three accepted colliders, applyTagRule has already run for all three, and applyHit runs
        // for the nearest alone.
        if (hitcount >= HitCountMax) {
            break;
        }
        applyHit(results[static_cast<std::size_t>(record.index)], direction, dt);
        applied = true;
    }
    // Either stage may have set the flag, so it is tested after both.
    if (destroyed) {
        engine::world().destroy(object(), DestroyDuration);
    }
    return applied;
}

// Clears the homing lock first, so a bullet that goes on after a hit flies free. The struck object
// and its parents hear DamageMethodName with the damage; the bullet's own chain hears
// DoHitMethodName without a value.
void AS_Bullet::applyHit(const engine::physics::RaycastHit& hit, const engine::Vec3& direction,
                         float dt) {
    targetLocked.reset();
    if (hit.body) {
        hit.body->addForce(direction * static_cast<float>(HitForce) * dt);
    }
    if (engine::SceneObject* struck = hit.object.get()) {
        if (auto effect = struck->component<BulletHitEffect>()) {
            effect->OnHit(hit.point, hit.normal, *this);
        }
        sendUpwards(*struck, DamageMethodName, engine::FieldValue{static_cast<float>(Damage)});
    }
    sendUpwards(object(), DoHitMethodName, engine::FieldValue{});
    ++hitcount;
    const std::string tag = hit.object ? hit.object->tag() : std::string();
    // With HitCountMax 2, a first hit leaves the bullet flying unless DestroyWhenHit or a
    // destroyer tag ends it; the second hit always does.
    if (DestroyWhenHit || hitcount >= HitCountMax || tagDestroyerCheck(tag)) {
        destroyed = true;
    }
}

// Requires hit.object to be set, which RayShoot checks. Tags not named here have no effect, and
// the bullet's fate is then left to applyHit.
void AS_Bullet::applyTagRule(const engine::physics::RaycastHit& hit) {
    engine::SceneObject& struck = *hit.object;
    const std::string& tag = struck.tag();
    engine::Ref<FightingManager> manager = FightingManager::Instance();
    engine::Ref<HealthbarAi> health = struck.component<HealthbarAi>();
    const bool needsHealth = tag == combat::kEnemyTag || tag == combat::kPlayerTag;
    // Past this return an enemy or player surely has health, so the else branches below mean it is
    // used up. Trucks and buildings may lack the component and have branches of their own.
    if (needsHealth && !health) {
        engine::log::error(kModule, "{} is tagged \"{}\" but has no HealthbarAi; the hit is lost",
                           struck.path(), tag);
        return;
    }
    if (shooter &&
        (tag == combat::kEnemyTag || tag == combat::kTruckTag || tag == combat::kBuildingTag)) {
        shooter->confirmHit();
    }
    // Read before HealthCount runs, so the destruction branches need a hit that finds
    // currentHealth already at 0 or below.
    const bool alive = health && health->currentHealth > 0.0f;
    auto recount = [&] {
        if (manager) {
            manager->CheckSurroundings();
        }
    };
    auto blast = [&] {
        if (manager) {
            manager->playBlast();
        }
    };
    // True on the first call and false after it. The flag is shared by buildings, trucks and cars,
    // so one bullet sets off at most one such one-time effect whatever it passes through.
    auto oncePerBullet = [this] {
        if (firsttime) {
            return false;
        }
        firsttime = true;
        return true;
    };

    if (tag == combat::kEnemyTag) {
        if (alive) {
            health->HealthCount(20);
            payBonus(20);
        } else {
            explosion();
            engine::world().destroy(struck);
            recount();
            blast();
        }
        destroyed = true;
    } else if (tag == combat::kBuildingTag) {
        if (!health) {
            if (oncePerBullet()) {
                // Only a box collider is switched off; the building itself stays in the scene,
                // greyed out.
                if (auto box = hit.collider.as<engine::physics::BoxCollider>()) {
                    box->setEnabled(false);
                }
                explosion();
                puffSmoke();
                blast();
                combat::greyOut(struck);
                removeNow();
            }
            payBonus(15);
        } else if (alive) {
            // Does not set destroyed: whether the bullet flies on through a damaged building or
            // truck is decided in applyHit.
            health->HealthCount(10);
            payBonus(15);
        } else {
            explosion();
            puffSmoke();
            engine::world().destroy(struck);
            // The once-only test comes first, so the flag is spent even when there is no wreck to
            // place. The wreck takes its position from struck after destroy() was called on it, so
            // the object must remain readable until this branch ends.
            if (oncePerBullet() && health->destroyedObject) {
                const engine::Vec3 at =
                    struck.placement().position() - engine::Vec3(0.0f, kBuildingWreckDrop, 0.0f);
                engine::Ref<engine::SceneObject> wreck = combat::spawn(health->destroyedObject, at);
                combat::greyOut(*wreck);
                blast();
            }
            recount();
            removeNow();
        }
    } else if (tag == combat::kTruckTag) {
        if (!health) {
            if (oncePerBullet()) {
                explosion();
                puffSmoke();
                engine::world().destroy(struck);
                combat::disableBoxCollider(struck);
                combat::greyOut(struck);
                blast();
                payBonus(15);
                removeNow();
            }
        } else if (alive) {
            health->HealthCount(10);
            payBonus(15);
        } else if (oncePerBullet()) {
            explosion();
            puffSmoke();
            engine::world().destroy(struck);
            if (engine::Ref<engine::SceneObject> wreck =
                    combat::spawn(health->destroyedObject, struck.placement().position())) {
                combat::greyOut(*wreck);
                combat::disableBoxCollider(*wreck);
            }
            recount();
            blast();
            removeNow();
        }
    } else if (tag == combat::kCarsTag) {
        if (oncePerBullet()) {
            explosion();
            puffSmoke();
            // The car is not removed: it stays as a grey hulk with its box collider disabled.
            combat::greyOut(struck, false);
            combat::disableBoxCollider(struck);
            if (manager) {
                manager->playImpact();
            }
            payCarBonus();
            removeNow();
        }
    } else if (tag == combat::kPlayerTag) {
        if (alive) {
            health->HealthCount(20);
        } else {
            explosion();
            if (manager) {
                manager->failcall();
                manager->CheckSurroundings();
                manager->playerDead = true;
            }
        }
        destroyed = true;
    }
}

// Shares randamValue with payCarBonus, so a bullet pays once in all, for the first target that
// earns something. The payment counts as made even when there is no manager to show it.
void AS_Bullet::payBonus(int bonus) {
    if (randamValue) {
        return;
    }
    if (auto manager = FightingManager::Instance()) {
        manager->showBonus(bonus);
    }
    randamValue = true;
}

void AS_Bullet::payCarBonus() {
    if (randamValue) {
        return;
    }
    FightingManager::checkPointValue += 10;
    // The result is used directly as an index, so it has to be 0, 1 or 2.
    ran = combat::randomRange(0, static_cast<int>(kPraise.size()));
    const PraiseSlot& slot = kPraise[static_cast<std::size_t>(ran)];
    if (auto manager = FightingManager::Instance()) {
        manager->showPraise(slot.word);
        manager->showBonus(slot.bonus);
    } else {
        // Without a manager the bonus goes straight into the total: drawing NICE adds 10 on top of
        // the flat 10, 20 in all.
        FightingManager::checkPointValue += slot.bonus;
    }
    randamValue = true;
}

// Removes the bullet without the DestroyDuration wait. Enemy and player hits only set destroyed
// and leave the delayed removal to RayShoot.
void AS_Bullet::removeNow() {
    destroyed = true;
    engine::world().destroy(object());
}

// Spawned where the bullet is at the moment, not at the hit point; puffSmoke does the same.
void AS_Bullet::explosion() {
    combat::spawn(explos, placement().position());
}

void AS_Bullet::puffSmoke() {
    combat::spawn(smoke, placement().position());
}

// Walks the arc in steps of 1 / speed seconds, each about one unit long, so DetectorLength is
// roughly a distance. At speed 200 a step lasts 0.005 s, and 100 steps look about 100 units ahead.
// A zero speed would divide by zero, hence the early return.
bool AS_Bullet::PredictionTrajectory() {
    engine::physics::PhysicsWorld* physics = engine::physics::world();
    if (physics == nullptr || glm::length(initialVelocity) <= 1e-6f) {
        return false;
    }
    const engine::Vec3 gravity = physics->gravity();
    const float delta = 1.0f / glm::length(initialVelocity);
    engine::Vec3 position = initialPosition;
    engine::Vec3 velocity = initialVelocity;
    bool found = false;
    const int steps = static_cast<int>(DetectorLength);
    for (int i = 0; i < steps; ++i) {
        const engine::Vec3 next = position + velocity * delta + gravity * (delta * delta * 0.5f);
        // RayPrediction stands left of the || so that it runs on every step even after a find. A
        // later match replaces an earlier one, and the lock ends on the last match along the arc.
        found = RayPrediction(position, next, initialPosition, delta) || found;
        velocity += gravity * delta + WindSpeed * delta;
        position = next;
    }
    return found;
}

// Locks any object on this piece of the arc whose BulletHitEffect has ActionFlag set. Unlike
// RayShoot it passes no layer mask and checks neither tags nor earlier hits, and it deals no
// damage.
bool AS_Bullet::RayPrediction(const engine::Vec3& lastpos, const engine::Vec3& currentpos,
                              const engine::Vec3&, float) {
    const engine::Vec3 direction = currentpos - lastpos;
    bool found = false;
    for (const engine::physics::RaycastHit& hit :
         engine::physics::raycastAll(lastpos, direction, 1.0f)) {
        if (!hit.object) {
            continue;
        }
        auto effect = hit.object->component<BulletHitEffect>();
        if (effect && effect->ActionFlag) {
            targetLocked = hit.object;
            // The offset lets homing follow the point that was struck rather than the object's
            // origin. It is kept in world axes, so it moves with the target but does not turn with
            // it.
            targetLockedOffset = hit.point - hit.object->placement().position();
            found = true;
        }
    }
    return found;
}

}  // namespace contrail
