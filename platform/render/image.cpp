#include "platform/render/image.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace engine::render {

namespace {
std::uint8_t toByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

ImageData ImageData::filled(int width, int height, const Color& color) {
    ImageData image;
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
    std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    p[0] = toByte(color.x);
    p[1] = toByte(color.y);
    p[2] = toByte(color.z);
    p[3] = toByte(color.w);
}

Result<void> TextureLibrary::add(std::string name, ImageData image) {
    if (auto valid = image.validate(); !valid) {
        return Error{fmt::format("texture \"{}\": {}", name, valid.error())};
    }
    Entry& entry = entries_[std::move(name)];
    entry.image = std::make_shared<const ImageData>(std::move(image));
    entry.revision = nextRevision_++;
    return {};
}

std::shared_ptr<const ImageData> TextureLibrary::find(std::string_view name) const {
    auto found = entries_.find(name);
    return found == entries_.end() ? nullptr : found->second.image;
}

std::uint64_t TextureLibrary::revision(std::string_view name) const {
    auto found = entries_.find(name);
    return found == entries_.end() ? 0 : found->second.revision;
}

bool TextureLibrary::remove(std::string_view name) {
    auto found = entries_.find(name);
    if (found == entries_.end()) {
        return false;
    }
    entries_.erase(found);
    return true;
}

void TextureLibrary::clear() {
    entries_.clear();
}

std::vector<std::string> TextureLibrary::names() const {
    std::vector<std::string> result;
    for (const auto& [name, entry] : entries_) {
        result.push_back(name);
    }
    return result;
}

TextureLibrary& textures() {
    static TextureLibrary library;
    return library;
}

}  // namespace engine::render
