// Image data (RGBA8) and the process-wide texture library, by name: what generated art and the
// interface hand the renderer. Rows run top first, as image files and screenshots do; the GL
// upload flips them so that texture coordinate v = 0 is the bottom row.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/result.h"
#include "platform/render/named_library.h"

namespace engine::render {

enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Smooth, Pixelated };

struct ImageData {
    int width = 0;
    int height = 0;
    /// width * height * 4 bytes: red, green, blue, alpha; top row first.
    std::vector<std::uint8_t> pixels;
    TextureWrap wrap = TextureWrap::Repeat;
    TextureFilter filter = TextureFilter::Smooth;
    /// Smooth textures get mipmaps, so far ground does not shimmer.
    bool mipmaps = true;

    /// An image filled with one colour (channels 0..1).
    static ImageData filled(int width, int height, const Color& color);
    bool empty() const { return width <= 0 || height <= 0; }
    /// Checks the size and the pixel count.
    Result<void> validate() const;
    /// Pixel (0, 0) is the top-left corner; channels 0..1. Out of range reads transparent black.
    Color pixel(int x, int y) const;
    /// Out of range is ignored.
    void setPixel(int x, int y, const Color& color);
    /// Raw bytes of a pixel, for exact tests.
    const std::uint8_t* at(int x, int y) const { return pixels.data() + (y * width + x) * 4; }
};

using TextureLibrary = NamedLibrary<ImageData>;

/// The process-wide texture library.
TextureLibrary& textures();

}  // namespace engine::render
