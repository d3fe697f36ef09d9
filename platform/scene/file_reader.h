// Reading whole asset files, for the scene and template loaders. Internal to platform/scene.
// Kept in one place so an Android build can read from the package instead of a folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/result.h"

namespace engine::scene::detail {

/// The file's bytes; the error names the file and says it is a missing `what` ("template",
/// "scene") when there is no such file.
Result<std::string> readTextFile(const std::filesystem::path& file, std::string_view what);

}  // namespace engine::scene::detail
