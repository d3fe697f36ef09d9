// The aircraft tables: for each aircraft the player flies, what its template needs beyond the
// model facts that art/ states (sizes, ground height, part positions). Tuning of the flight
// model, body, wheels and cameras; the template generator combines the two.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace contrail::tools {

/// An empty marker object under the body, for behaviours that want a placement.
struct BodyMarker {
    std::string name{};
    double x = 0.0, y = 0.0, z = 0.0;
};

/// Where the wheel colliders stand on an aircraft without landing gear (on its floats).
struct FloatContacts {
    double frontZ = 0.0;
    double mainX = 0.0;
    double mainZ = 0.0;
};

struct AircraftTable {
    /// The art kind: "trainer", "airliner", "medic", "jet", "seaplane".
    std::string kind{};
    /// The template's root object, which the game and scenes find by name ("A8" for the jet).
    std::string object{};

    /// @name Body: mass units, drags per second, centre of mass ahead of the origin (metres)
    double mass = 10.0;
    double drag = 0.15;
    double angularDrag = 0.05;
    double centerOfMassZ = 0.0;

    /// @name Flight model
    double maxEnginePower = 180.0;
    double lift = 0.045;
    double zeroLiftSpeed = 260.0;
    double rollEffect = 3.0;
    double pitchEffect = 6.0;
    double bankedTurnEffect = 0.5;
    /// Engine sound pitch at idle and at full throttle; unset keeps the sound's defaults.
    std::optional<double> engineMinPitch{};
    std::optional<double> engineMaxPitch{};
    /// The part the propeller animator spins and swaps for its blur ("" for none); other
    /// propellers spin by a plain animation.
    std::string drivenPropeller{};

    /// @name Crash colliders (metres); their lengths and spans follow the model
    double fuselageWidth = 1.0;
    double fuselageHeight = 1.0;
    double fuselageCenterY = 0.0;
    double wingChord = 1.6;
    double wingCenterY = 0.0;
    double wingCenterZ = 0.0;
    double tailCenterY = 0.5;

    /// @name Wheels: radius and suspension travel (metres); the gear retracts by gearLift
    double wheelRadius = 0.35;
    double suspensionDistance = 0.6;
    double gearLift = 0.45;
    std::optional<FloatContacts> floats{};

    /// @name The chase camera's marker: metres above and behind the origin
    double chaseHeight = 3.5;
    double chaseDistance = 12.0;

    std::vector<BodyMarker> bodyMarkers{};
};

/// The five aircraft the player flies, in plane-index order (0 trainer ... 4 seaplane).
const std::vector<AircraftTable>& aircraftTables();

}  // namespace contrail::tools
