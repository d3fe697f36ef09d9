// Font: a TrueType face rasterised with stb_truetype at exactly each pixel size asked for, so
// text is crisp at every canvas scale. Glyphs and a few interface shapes (rounded tiles, a check
// mark) share one RGBA atlas image, white with coverage in alpha, that the drawer uploads when
// its revision moves. Also measures text and breaks it into lines. No GL here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/result.h"
#include "platform/render/image.h"

namespace engine::render {

/// One glyph at one pixel size. Pixels, y up, relative to the pen on the baseline.
struct Glyph {
    Vec2 offset{0.0f};  ///< bottom-left corner of the bitmap from the pen
    Vec2 size{0.0f};    ///< bitmap size; zero for blanks
    Vec2 uvMin{0.0f};   ///< atlas coordinates, v = 0 at the image's bottom row
    Vec2 uvMax{0.0f};
    float advance = 0.0f;
};

struct LineMetrics {
    float ascent = 0.0f;      ///< baseline to the top of tall letters, pixels
    float descent = 0.0f;     ///< baseline to the lowest descender, pixels (positive)
    float lineHeight = 0.0f;  ///< baseline to baseline
};

/// A line of laid-out text: bytes [begin, end) of the original and its width in pixels.
struct TextLine {
    std::size_t begin = 0;
    std::size_t end = 0;
    float width = 0.0f;
};

/// Shapes kept in the atlas beside the glyphs.
enum class AtlasShape {
    White,        ///< a solid block, for plain rectangles
    RoundedTile,  ///< a rounded square, corners kRoundedTileCorner texels, for nine-slicing
    SoftTile,     ///< the same with a soft edge, for drop shadows
    Check,        ///< a check mark
};

class Font {
  public:
    /// Texels of a rounded tile's corner: the part that nine-slicing keeps unstretched.
    static constexpr int kRoundedTileCorner = 32;

    /// Reads a .ttf through SDL's file functions (a folder on desktop, the package on phones).
    static Result<std::unique_ptr<Font>> load(const std::filesystem::path& file);
    static Result<std::unique_ptr<Font>> fromBytes(std::vector<unsigned char> bytes,
                                                   std::string name);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return name_; }

    /// The glyph at a pixel size (em size, 1..512), rasterised on first use. A character the
    /// face lacks draws as its missing-glyph box.
    const Glyph& glyph(char32_t code, int pixelSize);
    float kerning(char32_t left, char32_t right, int pixelSize) const;
    LineMetrics metrics(int pixelSize) const;

    /// Width of one line of UTF-8 text, pixels (newlines are not looked at).
    float measure(std::string_view text, int pixelSize);
    /// Splits at newlines and, when maxWidth > 0, before words that would pass it (a word
    /// longer than the width is cut between characters). Spaces at a break are dropped.
    void breakLines(std::string_view text, int pixelSize, float maxWidth,
                    std::vector<TextLine>& lines);

    /// Atlas coordinates of a shape: (min u, min v, max u, max v).
    Vec4 shapeUv(AtlasShape shape) const;
    /// The atlas: white pixels, coverage in alpha, top row first.
    const ImageData& atlas() const { return atlas_; }
    /// Grows whenever the atlas image changes.
    std::uint64_t atlasRevision() const { return revision_; }
    /// Rows [first, last) of the atlas (top row first) changed since the last call; then
    /// forgets them. Empty (first == last) when nothing changed.
    std::pair<int, int> takeDirtyRows();
    std::size_t glyphCount() const { return glyphs_.size(); }

  private:
    struct Face;
    Font() = default;
    void resetAtlas();
    /// Finds room for a w×h block; false when the atlas is full.
    bool allocate(int width, int height, int& x, int& y);
    void markDirty(int y, int height);

    std::string name_;
    std::unique_ptr<Face> face_;
    ImageData atlas_;
    std::uint64_t revision_ = 1;
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
    int dirtyFirst_ = 0;
    int dirtyLast_ = 0;
    int shapesBottom_ = 0;
    Vec4 shapeUvs_[4]{};
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    /// Kerning of a pair in font units, by (left << 32 | right): the face's own lookup walks its
    /// tables for every pair, and texts are laid out again every frame.
    mutable std::unordered_map<std::uint64_t, int> kerns_;
};

/// The next code point of UTF-8 text at `at`, which moves past it. Malformed bytes read as
/// U+FFFD, one byte each.
char32_t nextCodePoint(std::string_view text, std::size_t& at);

}  // namespace engine::render
