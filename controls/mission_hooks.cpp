/*
 * Finds the level rules and the manager for the controls. runningLevel tolerates a missing manager
 * by reading the level table, whereas requireMission throws, so its callers can use the result
 * without a null check.
 */
#include "controls/mission_hooks.h"

#include <string>

#include "state/run_values.h"

namespace contrail {

const levels::Level& runningLevel() {
    const MissionRole role = storedMissionRole();
    if (engine::Ref<MissionManager> manager = missionManager(role)) {
        return manager->level();
    }
    return levels::level(role, RunValues::levelno);
}

engine::Ref<MissionManager> requireMission(MissionRole role) {
    engine::Ref<MissionManager> manager = missionManager(role);
    if (!manager) {
        throw engine::MissingReference(role == MissionRole::Career ? "the career manager"
                                                                   : "the fighting manager");
    }
    return manager;
}

}  // namespace contrail
