// Assets: every file the game reads (scenes, templates, fonts, scripts) goes through here and
// through SDL's file functions, so the same code reads a folder on the desktop, an Android
// package's assets and a browser's preloaded files. The asset root is found at run time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace engine::assets {

/// Files larger than this are refused (64 MiB): the largest real asset, the interface font, is
/// under 1 MiB, and the limit keeps an endless or huge source from eating the memory.
inline constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

/// @name The asset root
/// Replaces the root (the executable's --asset-dir). Empty: found again on next use.
void setAssetRoot(std::string root);
/// The root, found on first use: $CONTRAIL_ASSET_DIR, else the first assets/ folder holding
/// scenes/ in the executable's folder or one of its parents, else the source tree's assets/.
/// Empty when none exists: relative paths then go to SDL as they are (an Android package).
const std::string& assetRoot();
/// `relativePath` under the root, as handed to SDL.
std::string assetPath(std::string_view relativePath);

/// @name Reading
/// True for a path that stays under the root: not empty, not absolute, no "." or ".."
/// segment, no empty segment, no backslash or NUL.
bool isSafeRelativePath(std::string_view relativePath);
/// The bytes of an asset under the root. Refuses unsafe relative paths, missing files,
/// directories and other non-regular files, unreadable files and files above kMaxFileBytes;
/// every error names the path.
Result<std::string> readAsset(std::string_view relativePath);
/// The same for a file anywhere (a path given on the command line), with the same limits.
Result<std::string> readFile(const std::string& path);
/// True when the asset is there to read: a regular file, or, where the root is no folder (an
/// Android package), a file SDL can open.
bool assetExists(std::string_view relativePath);
/// The same for a file anywhere.
bool fileExists(const std::string& path);

/// @name Listing
/// Names of the scenes under `root`/scenes (files NAME.json), sorted; empty when the folder
/// cannot be listed (an Android package).
std::vector<std::string> sceneNames(const std::string& root);
/// The same under the asset root.
std::vector<std::string> sceneNames();

}  // namespace engine::assets
