// The few members of the career and fighting mission managers that the controls use (the
// lesson hints), reached by their registered names through the flight module's mission seam,
// so the controls need no link to the managers' classes.
#pragma once

#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace contrail {

/// True in career level 1, the flying lesson: stored "Mode" 0 and level number 1.
bool inCareerLevelOne();

/// Calls the career manager's HandleInput(value) (the lesson-1 throttle hint). Throws
/// MissingReference when there is no career manager or it has no such operation.
void careerHandleInput(float value);
/// The career manager's `speedbtn`, the double-speed button; throws MissingReference when there
/// is no career manager or it has no such field (an unset field comes back empty).
engine::Ref<engine::SceneObject> careerSpeedbtn();
/// The fighting manager's `handAnim`, the throttle hint; throws like careerSpeedbtn.
engine::Ref<engine::SceneObject> fightingHandAnim();

}  // namespace contrail
