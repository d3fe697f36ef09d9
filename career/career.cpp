/*
 * Enters the career's component classes in the engine's shared registry, each under a fixed name
 * string, after the flight module has entered its own.
 */
#include "career/career.h"

#include "career/gamemanager.h"
#include "career/triggers.h"
#include "career/tutorials.h"
#include "flight/flight.h"

namespace contrail {

void registerCareerComponents() {
    // The manager inherits the registered fields of its base.
    registerFlightComponents();
    engine::ComponentRegistry& registry = engine::componentRegistry();
    // The string is what a scene's "class" entry must match, so changing one breaks scenes that
    // use it.
    registry.add<Gamemanager>("Gamemanager");
    registry.add<CheckPoint>("CheckPoint");
    registry.add<Triggers>("Triggers");
    registry.add<CollisionCheck>("CollisionCheck");
    registry.add<AmbulanceTrigger>("AmbulanceTrigger");
    registry.add<PraisePopup>("PraisePopup");
    registry.add<Tutorial>("Tutorial");
    registry.add<TutorialManager>("TutorialManager");
    registry.add<Level1Tutorial>("Level1Tutorial");
    registry.add<TutorialGate>("TutorialGate");
    registry.add<LessonCues>("LessonCues");
    registry.add<SwipeHint>("SwipeHint");
}

}  // namespace contrail
