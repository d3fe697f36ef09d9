/*
 * Finds the nearest target for the launcher, locks on to it and flies the missile that the button
 * releases. On each frame tick carFire tests the target found on the tick before, then searches
 * again; gT, closestDistance and fireTime decide the lock, and ShootOnButton fires only while
 * targetLocked holds. FireMissile hands gT to a MyMissile, which steps towards it on physics ticks
 * and, on arrival, deals with the target by its tag and pays the bonus through the
 * FightingManager.
 */
#include "fighting/missiles.h"

#include <cmath>

#include "fighting/combat.h"
#include "fighting/fighting_manager.h"
#include "fighting/health.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/animation.h"
#include "platform/ui/graphics.h"
#include "state/run_values.h"

namespace contrail {

namespace {

constexpr const char* kModule = "carFire";
constexpr float kDimAlpha = 0.4f;
constexpr float kExplosionSeconds = 3.0f;
// Shorter than the 0.2 s that CheckSurroundings waits, so the target is gone by the re-count; a
// longer delay would let the count still find it.
constexpr float kRemovalSeconds = 0.1f;
const engine::Vec3 kMarkerLift(0.0f, 1.0f, 0.0f);

void setButtonAlpha(engine::SceneObject& button, float alpha) {
    if (auto image = button.component<engine::ui::Image>()) {
        image->color.w = alpha;
    }
}

void setButtonAnimation(engine::SceneObject& button, bool on) {
    if (auto animation = button.component<engine::render::LegacyAnimation>()) {
        animation->setEnabled(on);
    }
}

void showMissileHint(bool shown) {
    if (RunValues::levelno != 1) {
        return;
    }
    if (auto manager = FightingManager::Instance(); manager && manager->handAnimMizzile) {
        manager->handAnimMizzile->setActive(shown);
    }
}

}  // namespace

void carFire::describe(engine::TypeBuilder<carFire>& type) {
    type.field("myMissile", &carFire::myMissile)
        .field("audio", &carFire::audio)
        .field("m", &carFire::m)
        .field("point", &carFire::point)
        .field("Radius", &carFire::Radius)
        .field("fireTime", &carFire::fireTime)
        .field("targetLocked", &carFire::targetLocked)
        .field("showimage", &carFire::showimage)
        .field("lockImage", &carFire::lockImage)
        .field("closestEnemy", &carFire::closestEnemy)
        .field("closestDistance", &carFire::closestDistance)
        .field("gT", &carFire::gT)
        .field("mizzile", &carFire::mizzile)
        .method("ShootOnButton", &carFire::ShootOnButton);
}

void carFire::onFirstFrame() {
    targetLocked = false;
    showimage = true;
}

void carFire::onFrameTick() {
    fireTime -= engine::world().time().delta();
    FindTargetInRadius();
    Dis();
}

engine::Ref<engine::SceneObject> carFire::Dis() {
    // When nothing is found, closestDistance keeps its old value; FindTargetInRadius returns on an
    // empty gT before reading it.
    closestEnemy.reset();
    const engine::Vec3 from = placement().position();
    bool first = true;
    for (std::string_view tag : {combat::kEnemyTag, combat::kTruckTag}) {
        for (const engine::Ref<engine::SceneObject>& candidate :
             engine::world().findAllByTag(tag)) {
            const float distance = glm::distance(from, candidate->placement().position());
            // `first` lets the first candidate replace the distance left from the last tick, which
            // may be smaller. On a tie the earlier candidate stays, so an enemy wins over a truck.
            if (first || distance < closestDistance) {
                closestEnemy = candidate;
                closestDistance = distance;
                first = false;
            }
        }
    }
    return closestEnemy;
}

void carFire::FindTargetInRadius() {
    gT = closestEnemy;
    engine::Ref<engine::SceneObject> button = engine::world().findByTag(combat::kMissileButtonTag);
    if (!button) {
        return;
    }
    // Dims the button first, so that the return without a target below leaves it dim and still.
    setButtonAlpha(*button, kDimAlpha);
    setButtonAnimation(*button, false);
    if (!gT) {
        return;
    }
    const engine::Vec3 toTarget = gT->placement().position() - placement().position();
    const engine::Vec3 forward = placement().forward();
    // Only a target exactly behind fails the angle test; a target at the launcher passes.
    const bool inFront = glm::length(toTarget) < 1e-6f ||
                         glm::dot(glm::normalize(toTarget), forward) > -1.0f + 1e-7f;
    // FireMissile sets fireTime to kReloadSeconds and each frame tick lowers it, past zero too. A
    // lock is possible again once less than one second is left, not only at zero.
    const bool locked =
        inFront && closestDistance < Radius && fireTime < 1.0f && object().activeInHierarchy();
    if (locked) {
        engine::log::info(kModule, "AI Target Locked");
        targetLocked = true;
        setButtonAnimation(*button, true);
        showMissileHint(true);
        setButtonAlpha(*button, 1.0f);
        // showimage allows one new marker after each shot; until the next shot the same marker is
        // moved from target to target below.
        if (showimage && lockImage) {
            mizzile =
                engine::world().instantiate(*lockImage, gT->placement().position() + kMarkerLift,
                                            engine::Quat(1.0f, 0.0f, 0.0f, 0.0f), gT.get());
            showimage = false;
        }
        if (mizzile) {
            mizzile->show();
            mizzile->setParent(gT.get());
            mizzile->placement().setPosition(gT->placement().position() + kMarkerLift);
        }
    } else {
        targetLocked = false;
        setButtonAnimation(*button, false);
        setButtonAlpha(*button, kDimAlpha);
        if (mizzile) {
            mizzile->hide();
        }
        showMissileHint(false);
    }
}

void carFire::ShootOnButton() {
    if (targetLocked && object().activeInHierarchy()) {
        FireMissile();
        showimage = true;
    }
}

void carFire::FireMissile() {
    if (myMissile) {
        const engine::Vec3 at = point ? point->placement().position() : placement().position();
        engine::Ref<engine::SceneObject> missile =
            engine::world().instantiate(*myMissile, at, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (auto homing = missile->component<MyMissile>()) {
            homing->target = gT;
        }
    }
    if (audio && !m.empty()) {
        audio->playOneShot(m);
    }
    // This and the next line hold back a second missile: targetLocked stops another press before
    // the next tick, and fireTime delays the next lock.
    fireTime = kReloadSeconds;
    targetLocked = false;
}

void MyMissile::describe(engine::TypeBuilder<MyMissile>& type) {
    type.field("target", &MyMissile::target)
        .field("explos", &MyMissile::explos)
        .field("speed", &MyMissile::speed)
        .field("audio", &MyMissile::audio)
        .field("m", &MyMissile::m)
        .field("randamValue", &MyMissile::randamValue)
        .field("onetime", &MyMissile::onetime);
}

void MyMissile::onPhysicsTick() {
    if (!target) {
        return;
    }
    const engine::Vec3 goal = target->placement().position();
    const engine::Vec3 at = placement().position();
    const engine::Vec3 toGoal = goal - at;
    const float distance = glm::length(toGoal);
    const float stepLength = speed * engine::world().time().fixedStep();
    // With a speed of 50 and a 0.02 s step the missile moves 1 unit; from 0.6 away it lands
    // exactly on the goal instead of passing it, which the arrival test below relies on.
    const engine::Vec3 next = distance <= stepLength ? goal : at + toGoal / distance * stepLength;
    placement().setPosition(next);
    // At the goal there is no direction left to look in.
    if (glm::length(goal - next) > 1e-6f) {
        placement().lookAt(goal);
    }
    if (glm::distance(next, goal) < 0.001f) {
        arrive();
    }
}

// A truck keeps its place during the 0.1 s before removal, so this can run again on the physics
// ticks in between; onetime and randamValue keep the wreck, the blast and the bonus from
// repeating.
void MyMissile::arrive() {
    engine::SceneObject& hit = *target;
    engine::Ref<FightingManager> manager = FightingManager::Instance();
    auto blast = [&] {
        if (manager) {
            manager->playBlast();
        }
    };
    if (hit.hasTag(combat::kEnemyTag)) {
        engine::log::info("MyMissile", "target mil gyea ha");
        // Mirrors the enemy through the world origin, so (100, 20, 50) becomes (-100, -20, -50):
        // it leaves the spot at once, although its removal comes later.
        hit.placement().setPosition(-hit.placement().position());
        if (manager) {
            manager->CheckSurroundings();
        }
        engine::world().destroy(object(), kRemovalSeconds);
        engine::world().destroy(hit, kRemovalSeconds);
        payBonus(kEnemyBonus);
        blast();
    } else if (hit.hasTag(combat::kTruckTag)) {
        // The health value is not read: one missile replaces the truck with its wreck, whatever
        // health is left.
        if (engine::Ref<HealthbarAi> health = hit.component<HealthbarAi>()) {
            if (manager) {
                manager->CheckSurroundings();
            }
            if (!onetime) {
                onetime = true;
                if (health->destroyedObject) {
                    engine::Ref<engine::SceneObject> wreck = engine::world().instantiate(
                        *health->destroyedObject, hit.placement().position(),
                        hit.placement().rotation());
                    combat::greyOut(*wreck);
                }
                blast();
            }
            payBonus(kTruckBonus);
            engine::world().destroy(object(), kRemovalSeconds);
            engine::world().destroy(hit, kRemovalSeconds);
        } else {
            // A truck without a HealthbarAi is not removed here; it stays, greyed and with its box
            // collider disabled, as its own wreck.
            if (!onetime) {
                onetime = true;
                combat::disableBoxCollider(hit);
                combat::greyOut(hit);
                blast();
            }
            payBonus(kTruckBonus);
            engine::world().destroy(object(), kRemovalSeconds);
        }
    }
    // Uses the missile's own position, because an enemy has already been moved away.
    combat::spawn(explos, placement().position(), kExplosionSeconds);
    if (audio && !m.empty()) {
        audio->playOneShot(m);
    }
}

void MyMissile::payBonus(int bonus) {
    if (randamValue) {
        return;
    }
    if (auto manager = FightingManager::Instance()) {
        manager->showBonus(bonus);
    } else {
        // checkPointValue is static, so the bonus counts even without a manager; with one,
        // showBonus does the adding, and doing both would pay twice.
        FightingManager::checkPointValue += bonus;
    }
    randamValue = true;
}

}  // namespace contrail
