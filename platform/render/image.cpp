/*
 * Creates, checks and edits RGBA8 images, turning float channels into bytes on writing and back on
 * reading, and owns the one shared texture library.
 */
#include "platform/render/image.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace engine::render {

namespace {
// Clamps before scaling, so values outside 0..1 cannot wrap around in the byte; 0.5 gives 127.5,
// which rounds to 128.
std::uint8_t toByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

ImageData ImageData::filled(int width, int height, const Color& color) {
    ImageData image;
    // Negative sizes become 0, which gives an image without pixels instead of a huge allocation.
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    const std::uint8_t rgba[4] = {toByte(color.x), toByte(color.y), toByte(color.z),
                                  toByte(color.w)};
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = rgba[i % 4];
    }
    return image;
}

Result<void> ImageData::validate() const {
    if (width <= 0 || height <= 0) {
        return Error{fmt::format("size {}x{} is empty", width, height)};
    }
    // The count must match exactly, so surplus bytes fail as well; 2x2 needs 16.
    const std::size_t expected = static_cast<std::size_t>(width) * height * 4;
    if (pixels.size() != expected) {
        return Error{fmt::format("{} bytes for {}x{} pixels, expected {}", pixels.size(), width,
                                 height, expected)};
    }
    return {};
}

Color ImageData::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return Color(0.0f);
    }
    const std::uint8_t* p = at(x, y);
    return Color(p[0], p[1], p[2], p[3]) / 255.0f;
}

void ImageData::setPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    // Rows are packed without gaps: in an image 4 wide, pixel (1, 2) starts at byte 36.
    std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    p[0] = toByte(color.x);
    p[1] = toByte(color.y);
    p[2] = toByte(color.z);
    p[3] = toByte(color.w);
}

TextureLibrary& textures() {
    // Built on the first call, so it is ready even for callers that run during static
    // initialisation.
    static TextureLibrary library("texture");
    return library;
}

}  // namespace engine::render
