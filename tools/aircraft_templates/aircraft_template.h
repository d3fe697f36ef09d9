// The aircraft template generator: an aircraft's template (assets/templates/aircraft/<kind>.json)
// made from its model facts in art/ (sizes, ground height, parts and their positions) and its
// table of tuning. The checked-in templates are its output; a test keeps them in step.
#pragma once

#include <string>

#include "platform/core/result.h"
#include "tools/aircraft_templates/aircraft_tables.h"

namespace contrail::tools {

/// The template's text, as checked in. Fails for an aircraft art does not know, or a part of
/// the model the generator has no place for.
engine::Result<std::string> aircraftTemplateJson(const AircraftTable& table);

/// "templates/aircraft/<kind>.json" under the assets folder.
std::string aircraftTemplatePath(const AircraftTable& table);

}  // namespace contrail::tools
