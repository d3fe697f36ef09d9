// Reading whole scene and template files through the asset reader. Internal to platform/scene.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/result.h"

namespace engine::scene::detail {

/// The file's bytes, read with the asset reader's limits; when there is no such file the error
/// says it is a missing `what` ("template \"bullet\"", "scene") and names the file.
Result<std::string> readTextFile(const std::filesystem::path& file, std::string_view what);

}  // namespace engine::scene::detail
