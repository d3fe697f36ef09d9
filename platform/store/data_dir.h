// Where the player's data lives and how a write is made to last. On desktop Linux the folder is
// $XDG_DATA_HOME/contrail, by default ~/.local/share/contrail, and a synced commit is already on
// disk. In the browser it is /data, a mount of the browser's persistent storage (IDBFS) whose
// files live in memory until the page copies them out (storage.cpp, storage_web.cpp). The
// executable's --data-dir replaces the folder; nothing here reads flags.
#pragma once

#include <filesystem>

#include "platform/core/result.h"

namespace engine {

/// $XDG_DATA_HOME/contrail, or $HOME/.local/share/contrail when XDG_DATA_HOME is unset, empty or
/// relative (relative values are ignored, as the XDG rules ask). Fails when HOME is needed and
/// unset. Creates nothing. In the browser: /data/contrail.
Result<std::filesystem::path> defaultDataDir();

/// Called after every committed write to a file in the data directory. Desktop: nothing left
/// to do. Browser: asks the page to copy the data directory to the browser's storage soon
/// (the page runs one copy at a time and another after it when more writes came).
void persistWrites();

/// Creates the directory and its parents when missing; fails when it cannot, or when the path
/// names something that is not a directory.
Result<void> makeDataDir(const std::filesystem::path& dir);

}  // namespace engine
