#include "platform/store/data_dir.h"

#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

namespace engine {

Result<std::filesystem::path> defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / "contrail";
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        return Error{"neither XDG_DATA_HOME nor HOME is set: no data directory"};
    }
    return std::filesystem::path(home) / ".local" / "share" / "contrail";
}

Result<void> makeDataDir(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        return Error{
            fmt::format("cannot create data directory {}: {}", dir.string(), ec.message())};
    }
    if (!std::filesystem::is_directory(dir, ec)) {
        return Error{fmt::format("data directory {} is not a directory", dir.string())};
    }
    return {};
}

}  // namespace engine
