// The game's aircraft as generated meshes: the trainer, airliner, medical twin, jet, seaplane and
// the refuelling tanker. Each body sits with its origin on the fuselage's centre line under the
// wing and its nose along +z; moving parts are separate meshes with their pivots documented.
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace contrail::art {

/// Where a separate part goes on its aircraft, in the body's local space.
struct AircraftPart {
    /// The object name scenes use: "Propeller", "PropellerBlur", "FanLeft", "GearFront" ...
    std::string object;
    /// Name in the mesh library.
    std::string mesh;
    engine::Vec3 position{0.0f};
    /// Local Euler degrees; propellers get (90, 0, 0) so their spin axis (local y) points ahead.
    engine::Vec3 rotation{0.0f};
};

struct AircraftInfo {
    /// "trainer", "airliner", "medic", "jet", "seaplane", "tanker".
    std::string kind;
    /// Metres, tip to tip and nose to tail, as built.
    float wingspan = 0.0f;
    float length = 0.0f;
    /// Height of the body origin over flat ground with the gear down (or on the floats).
    float groundHeight = 0.0f;
    /// Everything to place on the aircraft, the body and wreck first.
    std::vector<AircraftPart> parts;
};

/// The six aircraft in a fixed order: the five the player flies, then the tanker.
const std::vector<AircraftInfo>& aircraftInfo();
/// Null for an unknown kind.
const AircraftInfo* findAircraft(const std::string& kind);

/// Every aircraft mesh under its "aircraft/<kind>/<part>" name.
std::vector<std::pair<std::string, engine::render::MeshData>> buildAircraftMeshes();

}  // namespace contrail::art
