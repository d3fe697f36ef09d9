/*
 * Turns a hit on crash scenery into an explosion and a failure text on the running mission. A
 * contact passes a tag test, then a filter for repeats in one step, then a two-second window, and
 * what is left reaches the aircraft and the mission manager. onCreated has to find the flight
 * model first, because the collision handler uses it untested.
 */
#include "mission/collision_check.h"

#include <fmt/format.h>

#include "flight/mission_manager.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/graphics.h"

namespace contrail {

bool ContactOncePerStep::first(const engine::Contact& other) {
    // The address serves only as an identity. A Rigidbody on the object or above it stands for all
    // its colliders, so they compare equal.
    const void* body = other.otherObject.get();
    if (other.otherObject) {
        if (auto rigidbody = other.otherObject->componentInParent<engine::physics::Rigidbody>()) {
            body = rigidbody.get();
        }
    }
    const double now = engine::time().now();
    if (body == body_ && now == at_) {
        return false;
    }
    body_ = body;
    at_ = now;
    return true;
}

void CollisionCheck::describe(engine::TypeBuilder<CollisionCheck>& type) {
    type.field("aeroplaneController", &CollisionCheck::aeroplaneController)
        .field("isSeaPLane", &CollisionCheck::isSeaPLane)
        .field("cutScene", &CollisionCheck::cutScene)
        .field("cutScene_2", &CollisionCheck::cutScene_2);
}

void CollisionCheck::onCreated() {
    aeroplaneController = object().componentInParent<AeroplaneController>();
}

void CollisionCheck::onCollisionEntered(const engine::Contact& other) {
    const bool crash =
        other.otherTag == "Building" || (other.otherTag == "CrashCollider" && !isSeaPLane);
    if (!crash || !crashes_.first(other)) {
        return;
    }
    // A wreck skipping over the water or scraping along a wall touches it again many times a
    // second: the touches that follow each other closely are the one crash already sounding.
    const double now = engine::time().now();
    const bool sameCrash = now - lastCrashTouchAt_ < kOneCrashSeconds;
    // Suppressed touches move the stamp too, so the window slides: touches at 10, 11.5 and 13 s
    // are one crash, though the last comes 3 s after the first.
    lastCrashTouchAt_ = now;
    if (sameCrash) {
        return;
    }
    aeroplaneController->Explosion();
    const MissionRole role = storedMissionRole();
    engine::Ref<MissionManager> manager = missionManager(role);
    if (!manager) {
        throw engine::MissingReference(role == MissionRole::Career ? "the career manager"
                                                                   : "the fighting manager");
    }
    engine::Ref<engine::ui::Text> reason = manager->failureText();
    if (!reason) {
        throw engine::MissingReference(
            fmt::format("the failure text of {}", manager->object().path()));
    }
    reason->text = "Aeroplane Crashed";
}

}  // namespace contrail
