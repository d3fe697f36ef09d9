// The flight module's entry point: registers every flight behaviour in the component registry
// under its documented name, so scenes and templates can carry them.
#pragma once

namespace contrail {

/// Registers MissionManager, FlightHud, AeroplaneController, LandingGear, WheelTrigger,
/// helpingFunction, AeroplaneAudio and AeroplanePropellerAnimator. Calling again is harmless.
void registerFlightComponents();

}  // namespace contrail
