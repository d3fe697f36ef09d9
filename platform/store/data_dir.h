// Where the player's data lives on desktop Linux: $XDG_DATA_HOME/contrail, by default
// ~/.local/share/contrail. The executable's --data-dir replaces it; nothing here reads flags.
#pragma once

#include <filesystem>

#include "platform/core/result.h"

namespace engine {

/// $XDG_DATA_HOME/contrail, or $HOME/.local/share/contrail when XDG_DATA_HOME is unset, empty or
/// relative (relative values are ignored, as the XDG rules ask). Fails when HOME is needed and
/// unset. Creates nothing.
Result<std::filesystem::path> defaultDataDir();

/// Creates the directory and its parents when missing; fails when it cannot, or when the path
/// names something that is not a directory.
Result<void> makeDataDir(const std::filesystem::path& dir);

}  // namespace engine
