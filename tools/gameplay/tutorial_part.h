// The first lesson's teaching parts of the career scene: the step tutorial's panel (pictures of
// the HUD's controls where the real ones stand, an arrow turned towards each in turn, a text box
// and the gate that shows it to a new player of level 1 only), and the lesson's hints with the
// cues from the engine button and the throttle that start them.
#pragma once

#include "tools/gameplay/scene_parts.h"

namespace contrail::gameplay {

/// Where the lesson's hints live: inside the level-1 container, so they act in level 1 only.
inline constexpr const char* kLessonPath = "Levels/Level1/Lesson";

/// The panel "Tutorial" drawn over the briefing, built from `hud` (as hudPart makes it, with the
/// pitch and roll buttons under its "Controls") so each picture has its control's place and size.
engine::Result<Json> tutorialPanel(const Json& hud, const Json& manager);

/// The lesson object for the level-1 container: `Level1Tutorial` and its `LessonCues`.
Json lessonObject();

/// The lesson's parts of `hud`: the engine button's click and the throttle's value cue the
/// lesson's hints, and the throttle's hint swipes up along it.
engine::Result<void> lessonHud(Json& hud);

}  // namespace contrail::gameplay
