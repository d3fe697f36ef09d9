// The generator of the career scene "Gameplay": the island, runway and scenery of the test
// flight, the five aircraft from their templates (each with its crash detector and two cut-scene
// cameras), the HUD and every panel wired to the career manager, and the 25 levels from a
// compact table of start spots, rings and destinations.
#pragma once

#include <filesystem>
#include <string>

#include "platform/core/result.h"

namespace contrail::gameplay {

/// The scene file's text, built from the aircraft templates and the test flight scene under
/// `assetsDir`. The same inputs always give the same text.
engine::Result<std::string> sceneText(const std::filesystem::path& assetsDir);

/// Where the generated scene lives under the assets folder.
inline constexpr const char* kScenePath = "scenes/Gameplay.json";

}  // namespace contrail::gameplay
