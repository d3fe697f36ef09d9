/*
 * Reads a file through the asset reader and adds what was being sought to the error only when no
 * such file exists.
 */
#include "platform/scene/file_reader.h"

#include <fmt/format.h>

#include "platform/assets/assets.h"

namespace engine::scene::detail {

Result<std::string> readTextFile(const std::filesystem::path& file, std::string_view what) {
    const std::string name = file.string();
    Result<std::string> text = assets::readFile(name);
    if (!text && !assets::fileExists(name)) {
        return Error{fmt::format("{} not found: {}", what, text.error())};
    }
    return text;
}

}  // namespace engine::scene::detail
