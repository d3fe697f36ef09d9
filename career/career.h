// The career module's entry point: registers the career mission manager, its trigger classes
// and the tutorials in the component registry under their documented names.
#pragma once

namespace contrail {

/// Registers Gamemanager, CheckPoint, Triggers, CollisionCheck (shared with the fighting mode),
/// AmbulanceTrigger, PraisePopup, Tutorial, TutorialManager and Level1Tutorial. Calling again is
/// harmless.
void registerCareerComponents();

}  // namespace contrail
