/*
 * Finds the running mission's manager by role. Each manager joins a shared list in its constructor
 * and leaves it in its destructor, and a lookup takes the first live match. The stored mode can
 * supply the role; a manager's role and the run's level number select its level row.
 */
#include "flight/mission_manager.h"

#include <vector>

#include "platform/core/log.h"
#include "state/keys.h"
#include "state/run_values.h"

namespace contrail {

namespace {

// Every manager alive, in the order they were made. A scene holds one or two, so finding the
// live one is a look at a short list, never a walk of the scene.
std::vector<MissionManager*>& managers() {
    static std::vector<MissionManager*> alive;
    return alive;
}

}  // namespace

MissionManager::MissionManager() {
    // role() is still pure while this base constructor runs, so the role is asked for only at
    // lookup.
    managers().push_back(this);
}

MissionManager::~MissionManager() {
    std::erase(managers(), this);
}

void MissionManager::describe(engine::TypeBuilder<MissionManager>& type) {
    type.field("SpeedText", &MissionManager::SpeedText)
        .field("AltitudeText", &MissionManager::AltitudeText)
        .field("altitude", &MissionManager::altitude)
        .field("activeplane", &MissionManager::activeplane)
        .method("BlastFun", &MissionManager::BlastFun)
        .method("failcall", &MissionManager::failcall);
}

const levels::Level& MissionManager::level() const {
    // A level number outside 1..25, such as 0, yields the role's no-level row, so the reference is
    // valid for any number.
    return levels::level(role(), RunValues::levelno);
}

void MissionManager::HandleInput(float) {}

engine::Ref<engine::SceneObject> MissionManager::lessonSpeedButton() const {
    return {};
}

engine::Ref<engine::SceneObject> MissionManager::throttleHint() const {
    return {};
}

engine::Ref<engine::ui::Text> MissionManager::failureText() const {
    return {};
}

void MissionManager::CoinsDoubled() {}

engine::Ref<MissionManager> missionManager(MissionRole role) {
    for (MissionManager* manager : managers()) {
        // A destroyed manager stays listed until its destructor runs, so it is passed over before
        // role() is asked.
        if (manager->isLive() && !manager->isDestroyed() && manager->role() == role) {
            return engine::Ref<MissionManager>(manager);
        }
    }
    return {};
}

MissionRole storedMissionRole() {
    return state::get(state::keys::Mode) == state::mode::Career ? MissionRole::Career
                                                                : MissionRole::Fighting;
}

engine::Ref<MissionManager> storedModeManager() {
    // The mode is read anew on each call; a scene holding only the other role's manager gives an
    // empty reference.
    return missionManager(storedMissionRole());
}

void FlightHud::describe(engine::TypeBuilder<FlightHud>& type) {
    type.inherit<MissionManager>()
        .field("playsRole", &FlightHud::playsRole)
        .field("blasts", &FlightHud::blasts)
        .field("failures", &FlightHud::failures);
}

void FlightHud::BlastFun() {
    ++blasts;
    engine::log::info("FlightHud", "BlastFun on {}", object().path());
}

void FlightHud::failcall() {
    ++failures;
    engine::log::info("FlightHud", "failcall on {}", object().path());
}

}  // namespace contrail
