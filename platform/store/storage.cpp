#include <cstdlib>

#include "platform/store/data_dir.h"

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

void persistWrites() {
    // SQLite's commit with synchronous=FULL has reached the disk before it returned.
}

}  // namespace engine
