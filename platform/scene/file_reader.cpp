#include "platform/scene/file_reader.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace engine::scene::detail {

Result<std::string> readTextFile(const std::filesystem::path& file, std::string_view what) {
    std::error_code code;
    if (!std::filesystem::is_regular_file(file, code)) {
        return Error{fmt::format("{} not found: there is no file {}", what, file.string())};
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Error{
            fmt::format("{}: cannot open the file: {}", file.string(), std::strerror(errno))};
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return Error{fmt::format("{}: cannot read the file", file.string())};
    }
    return std::move(text).str();
}

}  // namespace engine::scene::detail
