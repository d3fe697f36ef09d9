/*
 * Holds the tuning of the flyable aircraft as one constant list and hands it out by reference. The
 * rows use designated initializers, which C++ requires in the declaration order of AircraftTable;
 * a field left out of a row keeps the struct's default. The generator walks the list from front to
 * back and makes one template per row, finding the model in art by the row's kind. Row order is
 * also the plane index, so inserting a row anywhere but the end renumbers the aircraft behind it.
 */
#include "tools/aircraft_templates/aircraft_tables.h"

namespace contrail::tools {

// The list is built on the first call and shared afterwards; C++ initialises a static local once
// even when threads race for it. Some names in a row depend on each other: the jet's
// drivenPropeller "Compressor" is the body marker of that name, placed at z 2.0, and the
// seaplane's marker "Floats" gets a gear driver only because the row also sets floats. A row with
// floats needs a model without a GearFront part, and a row without floats needs one. The airliner
// leaves drivenPropeller empty and so gets no propeller animator.
const std::vector<AircraftTable>& aircraftTables() {
    // clang-format off
    static const std::vector<AircraftTable> tables = {
        {.kind = "trainer", .object = "Trainer",
         .mass = 10, .drag = 0.15, .angularDrag = 0.05, .centerOfMassZ = 0.45,
         .maxEnginePower = 180, .lift = 0.045, .zeroLiftSpeed = 260,
         .rollEffect = 3, .pitchEffect = 6, .bankedTurnEffect = 0.5,
         .drivenPropeller = "Propeller",
         .fuselageWidth = 1.1, .fuselageHeight = 1.3, .fuselageCenterY = 0.2,
         .wingChord = 1.6, .wingCenterY = 0.0, .wingCenterZ = 0.3, .tailCenterY = 0.5,
         .wheelRadius = 0.35, .suspensionDistance = 0.6, .gearLift = 0.45,
         .chaseHeight = 4, .chaseDistance = 12.5},
        {.kind = "airliner", .object = "Airliner",
         .mass = 40, .drag = 0.08, .angularDrag = 0.06, .centerOfMassZ = 1.0,
         .maxEnginePower = 600, .lift = 0.129, .zeroLiftSpeed = 300,
         .rollEffect = 60, .pitchEffect = 300, .bankedTurnEffect = 20,
         .engineMinPitch = 0.3, .engineMaxPitch = 1.4,
         .fuselageWidth = 4.0, .fuselageHeight = 4.2, .fuselageCenterY = 0.3,
         .wingChord = 6.0, .wingCenterY = -1.2, .wingCenterZ = 0.0, .tailCenterY = 2.0,
         .wheelRadius = 0.7, .suspensionDistance = 1.0, .gearLift = 1.4,
         .chaseHeight = 19, .chaseDistance = 64},
        {.kind = "medic", .object = "Medic",
         .mass = 20, .drag = 0.12, .angularDrag = 0.05, .centerOfMassZ = 0.9,
         .maxEnginePower = 340, .lift = 0.074, .zeroLiftSpeed = 280,
         .rollEffect = 8, .pitchEffect = 20, .bankedTurnEffect = 2,
         .drivenPropeller = "PropellerLeft",
         .fuselageWidth = 1.8, .fuselageHeight = 2.0, .fuselageCenterY = 0.3,
         .wingChord = 2.2, .wingCenterY = 0.2, .wingCenterZ = 0.5, .tailCenterY = 1.0,
         .wheelRadius = 0.45, .suspensionDistance = 0.7, .gearLift = 0.6,
         .chaseHeight = 8.5, .chaseDistance = 30},
        // The animator spins the compressor face, which has no mesh of its own.
        {.kind = "jet", .object = "A8",
         .mass = 15, .drag = 0.1, .angularDrag = 0.05, .centerOfMassZ = 0.35,
         .maxEnginePower = 330, .lift = 0.042, .zeroLiftSpeed = 360,
         .rollEffect = 6, .pitchEffect = 14, .bankedTurnEffect = 1,
         .engineMinPitch = 0.6, .engineMaxPitch = 2.4,
         .drivenPropeller = "Compressor",
         .fuselageWidth = 1.6, .fuselageHeight = 1.6, .fuselageCenterY = 0.1,
         .wingChord = 4.0, .wingCenterY = -0.1, .wingCenterZ = -1.0, .tailCenterY = 1.0,
         .wheelRadius = 0.4, .suspensionDistance = 0.7, .gearLift = 0.6,
         .chaseHeight = 7.5, .chaseDistance = 22,
         .bodyMarkers = {{"Compressor", 0.0, 0.0, 2.0}}},
        {.kind = "seaplane", .object = "Seaplane",
         .mass = 12, .drag = 0.16, .angularDrag = 0.05, .centerOfMassZ = -0.45,
         .maxEnginePower = 210, .lift = 0.052, .zeroLiftSpeed = 260,
         .rollEffect = 4, .pitchEffect = 8, .bankedTurnEffect = 0.6,
         .drivenPropeller = "Propeller",
         .fuselageWidth = 1.4, .fuselageHeight = 1.6, .fuselageCenterY = 0.2,
         .wingChord = 2.0, .wingCenterY = 1.0, .wingCenterZ = 0.3, .tailCenterY = 0.8,
         .wheelRadius = 0.4, .suspensionDistance = 0.7,
         .floats = FloatContacts{.frontZ = 2.6, .mainX = 1.9, .mainZ = -1.0},
         .chaseHeight = 7, .chaseDistance = 25,
         .bodyMarkers = {{"Floats"}}},
    };
    // clang-format on
    return tables;
}

}  // namespace contrail::tools
