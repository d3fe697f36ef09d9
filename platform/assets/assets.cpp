/*
 * Locates the asset folder, turns relative names into paths under it and reads whole files into
 * memory with a size cap. The root is searched for once and kept in a shared static state, which
 * setAssetRoot can replace or clear. readAsset checks the relative path, joins it to the root and
 * hands it to readFile, which asks the file system first and then reads through SDL. Scene listing
 * uses the file system directly.
 */
#include "platform/assets/assets.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include <fmt/format.h>

namespace engine::assets {
namespace {

struct RootState {
    std::string root;
    // Tells "not searched yet" from "searched and found nothing", since root is empty in both
    // cases.
    bool known = false;
};

RootState& rootState() {
    static RootState state;
    return state;
}

// The error_code overload makes a missing or unreadable folder a plain false instead of an
// exception.
bool isAssetFolder(const std::filesystem::path& folder) {
    std::error_code ignored;
    return std::filesystem::is_directory(folder / "scenes", ignored);
}

// The environment variable wins without a check for scenes/; the other candidates must contain
// that folder.
std::string findRoot() {
    if (const char* overridden = std::getenv("CONTRAIL_ASSET_DIR");
        overridden != nullptr && *overridden != '\0') {
        return overridden;
    }
    // An installed or copied game keeps assets/ beside its executable; a build tree finds the
    // source tree's assets/ a few folders up.
    if (char* base = SDL_GetBasePath(); base != nullptr) {
        // SDL allocated the string, so it is copied into the path and then freed with SDL_free.
        std::filesystem::path folder(base);
        SDL_free(base);
        // SDL's base path ends in a separator, so the first step up only drops that: "/g/bin/"
        // gives "/g/bin", then "/g", then "/". The file system root is its own parent, which ends
        // the walk early.
        for (int up = 0; up < 8; ++up) {
            if (isAssetFolder(folder / "assets")) {
                return (folder / "assets").string();
            }
            if (folder == folder.parent_path()) {
                break;
            }
            folder = folder.parent_path();
        }
    }
    if (isAssetFolder(CONTRAIL_SOURCE_DIR "/assets")) {
        return CONTRAIL_SOURCE_DIR "/assets";
    }
    return {};
}

// Lets unique_ptr close the stream on each way out of the functions below.
struct CloseStream {
    void operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }
};

std::string limitText() {
    return fmt::format("{} MiB", kMaxFileBytes >> 20);
}

}  // namespace

void setAssetRoot(std::string root) {
    RootState& state = rootState();
    state.root = std::move(root);
    // An empty root clears the flag, so the next assetRoot() searches again.
    state.known = !state.root.empty();
}

const std::string& assetRoot() {
    RootState& state = rootState();
    if (!state.known) {
        state.root = findRoot();
        state.known = true;
    }
    return state.root;
}

// Does not check the path itself; readAsset and assetExists do so beforehand. The empty root is
// handled first because back() needs at least one character.
std::string assetPath(std::string_view relativePath) {
    const std::string& root = assetRoot();
    if (root.empty()) {
        return std::string(relativePath);
    }
    return root.back() == '/' ? root + std::string(relativePath)
                              : root + "/" + std::string(relativePath);
}

// Works on the text alone and compares whole segments: "a/../b" is refused although it would stay
// inside, while "..a" passes. The explicit length 2 keeps the NUL in the search set.
bool isSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' ||
        path.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) {
        return false;
    }
    while (true) {
        const std::size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        if (segment.empty() || segment == "." || segment == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        // A trailing slash leaves an empty rest, which the next round refuses as an empty segment.
        path.remove_prefix(slash + 1);
    }
}

Result<std::string> readFile(const std::string& path) {
    if (path.empty()) {
        return Error{"an empty file name names no file"};
    }
    // Asked first of the file system, where there is one: SDL would open a directory or a
    // device as happily as a file, and a pipe or /dev/zero never ends.
    struct stat info {};
    const bool onDisk = ::stat(path.c_str(), &info) == 0;
    // Saved at once, because later calls may overwrite errno.
    const int statError = onDisk ? 0 : errno;
    if (onDisk) {
        if (S_ISDIR(info.st_mode)) {
            return Error{fmt::format("{}: is a directory, not a file", path)};
        }
        if (!S_ISREG(info.st_mode)) {
            return Error{fmt::format("{}: is not a regular file", path)};
        }
        if (static_cast<std::uint64_t>(info.st_size) > kMaxFileBytes) {
            return Error{fmt::format("{}: the file has {} bytes, more than the {} a file may have",
                                     path, info.st_size, limitText())};
        }
    } else if (statError != ENOENT && statError != ENOTDIR) {
        return Error{fmt::format("{}: cannot read the file: {}", path, std::strerror(statError))};
    }

    std::unique_ptr<SDL_RWops, CloseStream> stream(SDL_RWFromFile(path.c_str(), "rb"));
    if (!stream) {
        if (!onDisk) {
            return Error{fmt::format("there is no file {}", path)};
        }
        return Error{fmt::format("{}: cannot open the file: {}", path, SDL_GetError())};
    }
    // SDL reports a negative size when it does not know it; the checks on size then do not apply
    // and the loop alone enforces the cap.
    const Sint64 size = SDL_RWsize(stream.get());
    if (size > 0 && static_cast<std::uint64_t>(size) > kMaxFileBytes) {
        return Error{fmt::format("{}: the file has {} bytes, more than the {} a file may have",
                                 path, size, limitText())};
    }
    std::string bytes;
    if (size > 0) {
        bytes.reserve(static_cast<std::size_t>(size));
    }
    char buffer[64 * 1024];
    while (true) {
        const std::size_t read = SDL_RWread(stream.get(), buffer, 1, sizeof buffer);
        if (read == 0) {
            break;
        }
        // Counted while reading too: a file may grow, and a package entry may not know its size.
        if (bytes.size() + read > kMaxFileBytes) {
            return Error{fmt::format("{}: the file holds more than the {} a file may have", path,
                                     limitText())};
        }
        bytes.append(buffer, read);
    }
    // A read of 0 bytes can mean the end or an error, so a total below the announced size is
    // treated as a failure. More bytes than announced are accepted, up to the cap.
    if (size > 0 && bytes.size() < static_cast<std::size_t>(size)) {
        return Error{fmt::format("{}: cannot read the file: got {} of its {} bytes", path,
                                 bytes.size(), size)};
    }
    return bytes;
}

Result<std::string> readAsset(std::string_view relativePath) {
    if (!isSafeRelativePath(relativePath)) {
        return Error{
            fmt::format("asset path \"{}\" does not stay inside the asset folder", relativePath)};
    }
    return readFile(assetPath(relativePath));
}

// Whatever stat finds decides the answer, so a directory gives false without asking SDL. If stat
// fails, being able to open the file counts as existing.
bool fileExists(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        return S_ISREG(info.st_mode);
    }
    std::unique_ptr<SDL_RWops, CloseStream> stream(SDL_RWFromFile(path.c_str(), "rb"));
    return stream != nullptr;
}

bool assetExists(std::string_view relativePath) {
    return isSafeRelativePath(relativePath) && fileExists(assetPath(relativePath));
}

std::vector<std::string> sceneNames(const std::string& root) {
    std::vector<std::string> names;
    std::error_code code;
    std::filesystem::directory_iterator entries(std::filesystem::path(root) / "scenes", code);
    if (code) {
        return names;
    }
    for (const auto& entry : entries) {
        const std::filesystem::path& file = entry.path();
        std::error_code ignored;
        // The extension match is case-sensitive, and only the last extension is removed:
        // "a.b.json" is listed as "a.b".
        if (file.extension() == ".json" && entry.is_regular_file(ignored)) {
            names.push_back(file.stem().string());
        }
    }
    // Directory iteration has no specified order, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// With an empty root this lists "scenes" relative to the working directory.
std::vector<std::string> sceneNames() {
    return sceneNames(assetRoot());
}

}  // namespace engine::assets
