// How the controls reach the running mission: the rules of the level being played and the
// manager whose lesson hints they drive, all through MissionManager's typed hooks.
#pragma once

#include "flight/mission_manager.h"
#include "levels/level_table.h"

namespace contrail {

/// The level being played: the running mission's, or, in a scene without its manager, the row of
/// the stored mode and the run's level number.
const levels::Level& runningLevel();

/// The live manager of a role; throws MissingReference naming it when the scene has none.
engine::Ref<MissionManager> requireMission(MissionRole role);

}  // namespace contrail
