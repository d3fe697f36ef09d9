// The generator of the fighting scene "Gameplay 1": the career scene's world, HUD and panels
// (scene_parts.h) wired to the fighting manager, the trainer and the jet armed with gun, missile
// launcher and health, and 25 levels of targets laid along a flight line over six kinds of
// ground, each with its record (targets, start, time, engine power, briefing, weapons).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace contrail::gameplay {

/// The scene file's text, built from the aircraft templates and the test flight scene under
/// `assetsDir`. The same inputs always give the same text.
engine::Result<std::string> fightingSceneText(const std::filesystem::path& assetsDir);

/// Where the generated scene lives under the assets folder.
inline constexpr const char* kFightingScenePath = "scenes/Gameplay 1.json";

/// The flight line of a fighting level, as its pilot flies it: from `origin` along `heading`
/// (degrees, 0 along +z, 90 along +x) at world height `height`.
struct FightingLine {
    float originX = 0.0f, originZ = 0.0f;
    float heading = 0.0f;
    float height = 0.0f;
    /// Distance along the line past the last target.
    float length = 0.0f;
};

/// The line of level 1..25.
FightingLine fightingLine(int level);

}  // namespace contrail::gameplay
