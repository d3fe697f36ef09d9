/*
 * Checks the picture, then streams the encoder's output straight into the file, and reports
 * failure at any of these steps as an error.
 */
#include "app/window/png.h"

#include <fstream>

#include <fmt/format.h>

// Static, so another library compiling stb_image_write for itself cannot clash with this one.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine::window {

Result<void> writePng(const std::filesystem::path& file, const render::ImageData& image) {
    // The encoder trusts the sizes it is given, so the buffer must hold exactly four bytes per
    // pixel: 16 for 2 by 2. Widening before multiplying keeps large pictures from overflowing int.
    if (image.empty() || image.pixels.size() != static_cast<std::size_t>(image.width) *
                                                    static_cast<std::size_t>(image.height) * 4) {
        return Error{fmt::format("{}: no picture to save", file.string())};
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        return Error{fmt::format("{}: cannot write the file", file.string())};
    }
    auto write = [](void* context, void* data, int size) {
        static_cast<std::ofstream*>(context)->write(static_cast<const char*>(data), size);
    };
    const int ok = stbi_write_png_to_func(write, &out, image.width, image.height, 4,
                                          image.pixels.data(), image.width * 4);
    // Closing flushes the last buffered bytes, so a full disk may show only now; the stream is
    // tested after it.
    out.close();
    if (ok == 0 || !out) {
        return Error{fmt::format("{}: writing the PNG failed", file.string())};
    }
    return {};
}

}  // namespace engine::window
