/*
 * Enters the flight behaviours in the engine's shared component registry, each under a text name
 * that matches its class name.
 */
#include "flight/flight.h"

#include "flight/aeroplane_ai_control.h"
#include "flight/aeroplane_audio.h"
#include "flight/aeroplane_controller.h"
#include "flight/aeroplane_propeller_animator.h"
#include "flight/helping_function.h"
#include "flight/landing_gear.h"
#include "flight/mission_manager.h"
#include "flight/wheel_trigger.h"

namespace contrail {

void registerFlightComponents() {
    engine::ComponentRegistry& registry = engine::componentRegistry();
    // The base first: its subclasses inherit its fields when they register.
    registry.add<MissionManager>("MissionManager");
    // These strings are separate from the C++ names, so renaming a class does not rename its
    // entry, while changing a string breaks scenes and templates that use the old one.
    registry.add<FlightHud>("FlightHud");
    registry.add<AeroplaneController>("AeroplaneController");
    registry.add<AeroplaneAiControl>("AeroplaneAiControl");
    registry.add<LandingGear>("LandingGear");
    registry.add<WheelTrigger>("WheelTrigger");
    registry.add<helpingFunction>("helpingFunction");
    registry.add<AeroplaneAudio>("AeroplaneAudio");
    registry.add<AeroplanePropellerAnimator>("AeroplanePropellerAnimator");
}

}  // namespace contrail
