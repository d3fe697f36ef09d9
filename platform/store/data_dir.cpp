/*
 * Creates the data folder with any missing parents, returning file system failures as an Error
 * rather than throwing.
 */
#include "platform/store/data_dir.h"

#include <system_error>

#include <fmt/format.h>

namespace engine {

Result<void> makeDataDir(const std::filesystem::path& dir) {
    std::error_code ec;
    // An existing directory is no error, so repeated calls succeed.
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
