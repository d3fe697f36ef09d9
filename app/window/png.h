// PNG files of images (screenshots), written with stb_image_write, whose code is compiled here
// and kept private to this file.
#pragma once

#include <filesystem>

#include "platform/core/result.h"
#include "platform/render/image.h"

namespace engine::window {

/// Writes the image (top row first) as an 8-bit RGBA PNG; the error names the file.
Result<void> writePng(const std::filesystem::path& file, const render::ImageData& image);

}  // namespace engine::window
