// The menu scenes' generator: "Loading" (title art and progress bar) and "Mainmenu" (every
// panel, the level list, the hangar with the five aircraft and the daily reward), built from the
// compact tables in menu_scenes.cpp and the aircraft templates. The files under assets/scenes are
// its output, checked in; a test regenerates them and compares.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/core/result.h"

namespace contrail::scenegen {

/// Scene name -> the full text of its file. The aircraft models are read from
/// assetsDir/templates/aircraft; errors name the template file.
engine::Result<std::map<std::string, std::string>> menuScenes(
    const std::filesystem::path& assetsDir);

}  // namespace contrail::scenegen
