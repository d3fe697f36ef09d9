/*
 * Turns a TrueType face into measured, line-broken text and glyph images in one square atlas.
 * Loading checks the tables, hands the bytes to stb_truetype and draws the built-in shapes into
 * the atlas's top rows. Glyphs are rasterised on first use, and since measuring and line breaking
 * ask for glyphs too, they can also change the atlas, its revision and its dirty rows. A full
 * atlas is wiped together with the glyph cache, after which glyph UVs taken earlier no longer
 * match the pixels.
 */
#include "platform/render/interface/font.h"

#include <SDL.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/assets/assets.h"
#include "platform/core/log.h"

namespace engine::render {

namespace {

constexpr int kAtlasSize = 1024;
// Room between atlas entries, so smooth sampling never picks up a neighbour.
constexpr int kPadding = 1;
// Two corners plus two texels of straight edge between them.
constexpr int kTile = 2 * Font::kRoundedTileCorner + 2;

// The size takes the low 16 bits, so it must stay below 65536; glyph clamps it to 512 first. Code
// 0x41 at size 16 gives 0x410010.
std::uint64_t glyphKey(char32_t code, int pixelSize) {
    return (static_cast<std::uint64_t>(code) << 16) | static_cast<std::uint64_t>(pixelSize);
}

// Signed distance from a texel centre to the edge of a rounded square filling a tile of side
// `side` with corner radius `radius` (negative inside).
float roundedSquareDistance(float x, float y, float side, float radius) {
    // With side 10 and radius 2, the point (5, 0.5) has qx 0 and qy 4.5 - 3 = 1.5, and inner is 0,
    // so the result is 1.5 - 2 = -0.5: half a texel inside.
    const float half = side * 0.5f;
    const float qx = std::max(std::abs(x - half) - (half - radius), 0.0f);
    const float qy = std::max(std::abs(y - half) - (half - radius), 0.0f);
    const float inner = std::min(
        std::max(std::abs(x - half) - (half - radius), std::abs(y - half) - (half - radius)), 0.0f);
    return std::sqrt(qx * qx + qy * qy) + inner - radius;
}

// Projects p onto the segment and clamps to its ends, which gives strokes round caps. The ends
// must differ, or the division is by zero.
float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

// ---------------------------------------------------------------------------------------------
// Checking a face before the rasteriser sees it: stb_truetype trusts every offset in the file,
// so a truncated or damaged font would make it read past the end of the bytes.

std::uint32_t bigEndian(const std::vector<unsigned char>& bytes, std::size_t at, int size) {
    // Does no range check, so callers make sure that all the bytes exist. The bytes 01 02 give
    // 0x0102, or 258; size may be 4 at most, as the value has 32 bits.
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    }
    return value;
}

// The flag tells a missing table from an empty one, because looking up an absent tag in the map
// creates a default entry.
struct TableEntry {
    std::size_t offset = 0;
    std::size_t length = 0;
    bool present = false;
};

// The table directory (12 bytes, then 16 per table: tag, checksum, offset, length) and the
// tables the rasteriser reads through offsets of their own. Returns the reason the face cannot
// be used; `warnings` get the damage it can live with (tables whose checksums do not match).
std::string checkFace(const std::vector<unsigned char>& bytes, const std::string& name,
                      std::vector<std::string>& warnings) {
    const std::size_t size = bytes.size();
    if (size < 12) {
        return fmt::format("{}: too short for a font ({} bytes)", name, size);
    }
    const std::uint32_t version = bigEndian(bytes, 0, 4);
    if (version != 0x00010000 && version != 0x74727565 /* "true" */) {
        return fmt::format("{}: not a TrueType font", name);
    }
    const std::size_t tables = bigEndian(bytes, 4, 2);
    // Has to pass before the loop reads any entry: 10 tables need 12 + 160 = 172 bytes.
    if (12 + 16 * tables > size) {
        return fmt::format(
            "{}: the table directory ({} tables) runs past the end of the file "
            "({} bytes); the file is cut short",
            name, tables, size);
    }
    std::unordered_map<std::string, TableEntry> found;
    std::vector<std::string> damaged;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t entry = 12 + 16 * i;
        const std::string tag(reinterpret_cast<const char*>(&bytes[entry]), 4);
        const std::uint32_t checksum = bigEndian(bytes, entry + 4, 4);
        const std::size_t offset = bigEndian(bytes, entry + 8, 4);
        const std::size_t length = bigEndian(bytes, entry + 12, 4);
        // Compares with what is left after the offset instead of adding the two, so large values
        // cannot overflow; the first test keeps the subtraction from wrapping.
        if (offset > size || length > size - offset) {
            return fmt::format(
                "{}: table '{}' ({} bytes at {}) runs past the end of the file "
                "({} bytes); the file is cut short or damaged",
                name, tag, length, offset, size);
        }
        found[tag] = {offset, length, true};
        // Summed as 32-bit words, the last one padded with zeros; the head table's sum leaves
        // out its checkSumAdjustment word (bytes 8..11).
        std::uint32_t sum = 0;
        // A table of 6 bytes sums two words, the second made of its last 2 bytes and two zeros.
        // The sum wraps at 32 bits, as the format's checksums do.
        for (std::size_t at = 0; at < length; at += 4) {
            std::uint32_t word = 0;
            for (std::size_t b = 0; b < 4; ++b) {
                word = (word << 8) | (at + b < length ? bytes[offset + at + b] : 0u);
            }
            if (!(tag == "head" && at == 8)) {
                sum += word;
            }
        }
        // A mismatch is only reported. The range checks further down still decide whether the face
        // is refused.
        if (sum != checksum) {
            damaged.push_back(tag);
        }
    }
    if (!damaged.empty()) {
        warnings.push_back(
            fmt::format("{}: the tables {} do not match their checksums; the file "
                        "is damaged and text may look wrong",
                        name, fmt::join(damaged, ", ")));
    }
    for (const char* needed : {"cmap", "head", "hhea", "hmtx", "maxp", "loca", "glyf"}) {
        if (!found[needed].present) {
            return fmt::format("{}: the font has no '{}' table", name, needed);
        }
    }
    const TableEntry& head = found["head"];
    const TableEntry& maxp = found["maxp"];
    const TableEntry& hhea = found["hhea"];
    // These minimums cover the furthest fields read below, such as the two bytes at 34 in hhea,
    // which need a length of 36.
    if (head.length < 54 || maxp.length < 6 || hhea.length < 36) {
        return fmt::format("{}: the font's head, maxp or hhea table is too short", name);
    }
    const std::size_t glyphs = bigEndian(bytes, maxp.offset + 4, 2);
    const std::size_t metrics = bigEndian(bytes, hhea.offset + 34, 2);
    const std::uint32_t locaFormat = bigEndian(bytes, head.offset + 50, 2);
    // More metrics than glyphs would make the subtraction in the hmtx check wrap. The last value
    // is the units per em, which the pixel scale divides by, so zero is refused.
    if (glyphs == 0 || metrics == 0 || metrics > glyphs || locaFormat > 1 ||
        bigEndian(bytes, head.offset + 18, 2) == 0) {
        return fmt::format("{}: the font's head, maxp or hhea table holds impossible values", name);
    }
    // Full metrics take 4 bytes each, and the remaining glyphs have only a 2-byte bearing: 100
    // glyphs with 10 metrics need 40 + 180 = 220 bytes.
    if (found["hmtx"].length < 4 * metrics + 2 * (glyphs - metrics)) {
        return fmt::format("{}: the font's hmtx table is too short for its {} glyphs", name,
                           glyphs);
    }
    // Every glyph's place in glyf comes from loca; one outside glyf is read from anywhere.
    const TableEntry& loca = found["loca"];
    const std::size_t step = locaFormat == 0 ? 2 : 4;
    // There is one offset more than there are glyphs, because a glyph ends where the next one
    // starts; 100 glyphs in the short format need 202 bytes.
    if (loca.length < (glyphs + 1) * step) {
        return fmt::format("{}: the font's loca table is too short for its {} glyphs", name,
                           glyphs);
    }
    const std::size_t glyf = found["glyf"].length;
    std::size_t previous = 0;
    for (std::size_t i = 0; i <= glyphs; ++i) {
        std::size_t at = bigEndian(bytes, loca.offset + i * step, static_cast<int>(step));
        // The short format stores half the offset, so a stored 30 means byte 60.
        at *= locaFormat == 0 ? 2 : 1;
        // Offsets may not go backwards, or a glyph would get a negative length. Equal neighbours
        // are allowed and mean a glyph without an outline.
        if (at > glyf || at < previous) {
            return fmt::format("{}: glyph {} lies outside the font's glyf table", name, i);
        }
        previous = at;
    }
    return {};
}

}  // namespace

// Keeps the file's bytes next to the stb_truetype state that points into them, so the bytes must
// live as long as info and must not be resized. The vertical metrics are in font units, not
// pixels.
struct Font::Face {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    // The pixel size is that of the em, not of ascent plus descent. With 2048 units per em, size
    // 16 gives 1/128, so an advance of 1024 units becomes 8 pixels.
    float scale(int pixelSize) const {
        return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
    }
};

// Decodes one UTF-8 sequence at the given position, which must lie inside the text, and moves the
// position past it. Each path advances by at least one byte, so loops over broken text still end.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    // A stray continuation byte, an invalid lead or a sequence cut off by the end of the text uses
    // up one byte and yields U+FFFD.
    if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) {
        ++at;
        return lead < 0x80 ? lead : 0xFFFD;
    }
    // The mask strips the length bits from the lead. For C3 A9 the length is 2, the mask 0x1F
    // leaves 3, and the next byte makes (3 << 6) | 0x29 = 0xE9.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80) {
            // Only the lead is skipped, so the byte that broke the sequence is read again by
            // itself: C3 41 gives U+FFFD and then A.
            ++at;
            return 0xFFFD;
        }
        code = (code << 6) | (next & 0x3F);
    }
    at += static_cast<std::size_t>(length);
    return code;
}

Result<std::unique_ptr<Font>> Font::load(const std::filesystem::path& file) {
    Result<std::string> read = assets::readFile(file.string());
    if (!read) {
        return Error{fmt::format("cannot read the font: {}", read.error())};
    }
    if (read.value().empty()) {
        return Error{fmt::format("{}: the font file is empty", file.string())};
    }
    const std::string& text = read.value();
    return fromBytes(std::vector<unsigned char>(text.begin(), text.end()), file.string());
}

Result<std::unique_ptr<Font>> Font::fromBytes(std::vector<unsigned char> bytes, std::string name) {
    std::vector<std::string> warnings;
    // The check has to come before any stb_truetype call, since those follow the offsets in the
    // file.
    if (std::string fault = checkFace(bytes, name, warnings); !fault.empty()) {
        return Error{fault};
    }
    for (const std::string& warning : warnings) {
        log::warning("interface", "{}", warning);
    }
    auto face = std::make_unique<Face>();
    // The bytes move to their final place before stbtt_InitFont, because info keeps a pointer to
    // them.
    face->bytes = std::move(bytes);
    const int offset = stbtt_GetFontOffsetForIndex(face->bytes.data(), 0);
    if (offset < 0 || stbtt_InitFont(&face->info, face->bytes.data(), offset) == 0) {
        return Error{fmt::format("{}: not a TrueType font", name)};
    }
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);

    std::unique_ptr<Font> font(new Font());
    font->name_ = std::move(name);
    font->face_ = std::move(face);
    // Fills in the shape UVs and the first atlas image, so a loaded font is ready before any glyph
    // is asked for.
    font->resetAtlas();
    return font;
}

// Defined here, where Face is a complete type, so that its owner can delete it.
Font::~Font() = default;

// Starts an empty atlas and draws the shapes again at the same places, so their UVs survive a
// reset while glyph UVs do not. The texels are white and only alpha varies, so smooth sampling at
// an edge does not pull in a dark colour.
void Font::resetAtlas() {
    atlas_ = ImageData::filled(kAtlasSize, kAtlasSize, Color(1.0f, 1.0f, 1.0f, 0.0f));
    glyphs_.clear();
    ++revision_;
    shelfX_ = 0;
    shelfY_ = 0;
    shelfHeight_ = 0;

    // Shapes first, along the top row, each in its padded cell.
    auto put = [&](int x0, int y0, int x, int y, float alpha) {
        // Four bytes per texel, with alpha at offset 3; the colour bytes stay white.
        atlas_.pixels[((y0 + y) * kAtlasSize + x0 + x) * 4 + 3] =
            static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    };
    auto uvOf = [&](int x, int y, int w, int h) {
        const float s = 1.0f / kAtlasSize;
        return Vec4(x * s, y * s, (x + w) * s, (y + h) * s);
    };
    int x = kPadding;
    // A solid block; only its middle is sampled, so its edges never blend with the padding.
    constexpr int kBlock = 8;
    for (int y = 0; y < kBlock; ++y) {
        for (int i = 0; i < kBlock; ++i) {
            put(x, kPadding, i, y, 1.0f);
        }
    }
    // The block starts at texel 1, so the UV covers texels 3 to 7, leaving a margin of 2 on each
    // side.
    shapeUvs_[static_cast<int>(AtlasShape::White)] =
        uvOf(x + 2, kPadding + 2, kBlock - 4, kBlock - 4);
    x += kBlock + 2 * kPadding;

    const float radius = static_cast<float>(kRoundedTileCorner);
    for (int y = 0; y < kTile; ++y) {
        for (int i = 0; i < kTile; ++i) {
            const float d = roundedSquareDistance(i + 0.5f, y + 0.5f, kTile, radius);
            // Turns distance into coverage across one texel: 0.5 on the edge itself, 1 from half a
            // texel inside, 0 from half a texel outside.
            put(x, kPadding, i, y, 0.5f - d);
            const float soft = std::clamp(-d / radius, 0.0f, 1.0f);
            // Draws the soft tile in the cell to the right, where x moves after the loop. Alpha
            // rises from 0 at the edge to 1 at one radius inside along a smooth curve; a quarter
            // of the way gives 0.0625 * 2.5, about 0.16.
            put(x + kTile + 2 * kPadding, kPadding, i, y, soft * soft * (3.0f - 2.0f * soft));
        }
    }
    shapeUvs_[static_cast<int>(AtlasShape::RoundedTile)] = uvOf(x, kPadding, kTile, kTile);
    x += kTile + 2 * kPadding;
    shapeUvs_[static_cast<int>(AtlasShape::SoftTile)] = uvOf(x, kPadding, kTile, kTile);
    x += kTile + 2 * kPadding;

    constexpr int kCheck = 64;
    const Vec2 a{13.0f, 33.0f}, b{27.0f, 47.0f}, c{51.0f, 17.0f};
    for (int y = 0; y < kCheck; ++y) {
        for (int i = 0; i < kCheck; ++i) {
            const Vec2 p{i + 0.5f, y + 0.5f};
            const float d = std::min(segmentDistance(p, a, b), segmentDistance(p, b, c));
            // A stroke 5 texels to each side of the line: alpha is 1 up to distance 4.5, 0.5 at 5,
            // and 0 from 5.5.
            put(x, kPadding, i, y, 5.5f - d);
        }
    }
    shapeUvs_[static_cast<int>(AtlasShape::Check)] = uvOf(x, kPadding, kCheck, kCheck);

    // Glyph shelves start below the tiles' cells. The height comes from kTile alone, so a taller
    // shape would be overwritten by glyphs.
    shapesBottom_ = kTile + 2 * kPadding;
    shelfY_ = shapesBottom_;
    // The whole atlas changed, so all its rows count as dirty.
    dirtyFirst_ = 0;
    dirtyLast_ = kAtlasSize;
}

Vec4 Font::shapeUv(AtlasShape shape) const {
    return shapeUvs_[static_cast<int>(shape)];
}

// Packs cells left to right on shelves as high as their tallest cell. A cell that cannot fit even
// an empty atlas is refused at once; x and y are set only on success.
bool Font::allocate(int width, int height, int& x, int& y) {
    if (width > kAtlasSize || height > kAtlasSize - shapesBottom_) {
        return false;
    }
    // At x 1000, a cell 30 wide would end at 1030, past 1024, so a new shelf opens below the
    // current one.
    if (shelfX_ + width > kAtlasSize) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height > kAtlasSize) {
        return false;
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += width;
    shelfHeight_ = std::max(shelfHeight_, height);
    return true;
}

// Keeps one half-open range of rows, where equal ends mean nothing is dirty. Rows 150 to 170
// followed by 200 to 230 merge into 150 to 230, including the untouched rows between.
void Font::markDirty(int y, int height) {
    if (dirtyFirst_ == dirtyLast_) {
        dirtyFirst_ = y;
        dirtyLast_ = y + height;
    } else {
        dirtyFirst_ = std::min(dirtyFirst_, y);
        dirtyLast_ = std::max(dirtyLast_, y + height);
    }
}

// Reading the range also empties it, so the caller must upload these rows or they are lost.
std::pair<int, int> Font::takeDirtyRows() {
    const std::pair<int, int> rows{dirtyFirst_, dirtyLast_};
    dirtyFirst_ = dirtyLast_ = 0;
    return rows;
}

// Returns the cached glyph or rasterises it now. The reference points into the cache, which a
// later call may clear when the atlas is full, so copy what is needed before asking for another
// glyph.
const Glyph& Font::glyph(char32_t code, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    const std::uint64_t key = glyphKey(code, pixelSize);
    if (auto found = glyphs_.find(key); found != glyphs_.end()) {
        return found->second;
    }

    const float scale = face_->scale(pixelSize);
    int advance = 0;
    int bearing = 0;
    stbtt_GetCodepointHMetrics(&face_->info, static_cast<int>(code), &advance, &bearing);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&face_->info, static_cast<int>(code), scale, scale, &x0, &y0, &x1,
                                &y1);
    Glyph made;
    made.advance = static_cast<float>(advance) * scale;
    const int width = x1 - x0;
    const int height = y1 - y0;
    // A glyph without pixels, such as a space, takes no atlas room and is cached with its advance
    // alone.
    if (width > 0 && height > 0) {
        int ax = 0, ay = 0;
        if (!allocate(width + 2 * kPadding, height + 2 * kPadding, ax, ay)) {
            // Full: start over. Texts of this frame that were laid out already may show stale
            // letters for one frame; the next frame lays them out again.
            log::info("interface", "glyph atlas full ({} glyphs); starting afresh", glyphs_.size());
            resetAtlas();
            // A second refusal means the cell is too big even for a fresh atlas. The glyph is kept
            // with its advance only, so text around it still lines up.
            if (!allocate(width + 2 * kPadding, height + 2 * kPadding, ax, ay)) {
                return glyphs_.emplace(key, made).first->second;
            }
        }
        std::vector<unsigned char> coverage(static_cast<std::size_t>(width * height));
        stbtt_MakeCodepointBitmap(&face_->info, coverage.data(), width, height, width, scale, scale,
                                  static_cast<int>(code));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                atlas_.pixels[((ay + kPadding + y) * kAtlasSize + ax + kPadding + x) * 4 + 3] =
                    coverage[static_cast<std::size_t>(y * width + x)];
            }
        }
        // Covers the full cell with its padding rows. Together with the raised revision it tells
        // users of the atlas that pixels changed.
        markDirty(ay, height + 2 * kPadding);
        ++revision_;
        const float s = 1.0f / kAtlasSize;
        // The box from stb_truetype has y pointing down from the baseline, so -y1 is the bottom
        // edge with y pointing up: a letter reaching 3 pixels below the line gets -3.
        made.offset = {static_cast<float>(x0), static_cast<float>(-y1)};
        made.size = {static_cast<float>(width), static_cast<float>(height)};
        // The UVs leave out the padding and count from the atlas's top row.
        made.uvMin = {(ax + kPadding) * s, (ay + kPadding) * s};
        made.uvMax = {(ax + kPadding + width) * s, (ay + kPadding + height) * s};
    }
    return glyphs_.emplace(key, made).first->second;
}

// The pair's adjustment is cached in font units and scaled on return, so one entry serves all
// pixel sizes.
float Font::kerning(char32_t left, char32_t right, int pixelSize) const {
    const std::uint64_t key = (static_cast<std::uint64_t>(left) << 32) | right;
    auto found = kerns_.find(key);
    if (found == kerns_.end()) {
        found =
            kerns_
                .emplace(key, stbtt_GetCodepointKernAdvance(&face_->info, static_cast<int>(left),
                                                            static_cast<int>(right)))
                .first;
    }
    return static_cast<float>(found->second) * face_->scale(std::clamp(pixelSize, 1, 512));
}

// The font stores descent as a negative number and it is returned positive. At scale 1/128, ascent
// 1920, descent -512 and no gap give 15, 4 and a line height of 19.
LineMetrics Font::metrics(int pixelSize) const {
    const float scale = face_->scale(std::clamp(pixelSize, 1, 512));
    LineMetrics m;
    m.ascent = static_cast<float>(face_->ascent) * scale;
    m.descent = static_cast<float>(-face_->descent) * scale;
    m.lineHeight = static_cast<float>(face_->ascent - face_->descent + face_->lineGap) * scale;
    return m;
}

float Font::measure(std::string_view text, int pixelSize) {
    float width = 0.0f;
    char32_t previous = 0;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t code = nextCodePoint(text, at);
        // Zero marks the start of the text, where there is no left neighbour to kern with.
        if (previous != 0) {
            width += kerning(previous, code, pixelSize);
        }
        width += glyph(code, pixelSize).advance;
        previous = code;
    }
    return width;
}

// Splits text into lines given as byte ranges with their widths. Newlines always break; a width
// limit of zero or less turns wrapping off. With letters and spaces 10 wide, no kerning and a
// limit of 40, "aa bb" overflows at the last letter: the first line is bytes 0 to 2, width 20, and
// the second is bytes 3 to 5, width 20.
void Font::breakLines(std::string_view text, int pixelSize, float maxWidth,
                      std::vector<TextLine>& lines) {
    lines.clear();
    std::size_t lineStart = 0;
    float width = 0.0f;
    std::size_t spaceAt = std::string_view::npos;  // the first space of the last run of spaces
    float widthAtSpace = 0.0f;
    char32_t previous = 0;

    auto skipSpaces = [&](std::size_t from) {
        while (from < text.size() && text[from] == ' ') {
            ++from;
        }
        return from;
    };

    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const char32_t code = nextCodePoint(text, at);
        if (code == '\n') {
            // The newline itself belongs to neither line.
            lines.push_back({lineStart, start, width});
            lineStart = at;
            width = 0.0f;
            spaceAt = std::string_view::npos;
            previous = 0;
            continue;
        }
        float advance = glyph(code, pixelSize).advance;
        if (previous != 0) {
            advance += kerning(previous, code, pixelSize);
        }
        // Spaces do not trigger a break, so they may hang over the limit. Requiring a letter
        // already on the line gives one that is too wide a line of its own instead of an endless
        // row of empty ones.
        if (maxWidth > 0.0f && code != ' ' && width + advance > maxWidth && start > lineStart) {
            if (spaceAt != std::string_view::npos) {
                lines.push_back({lineStart, spaceAt, widthAtSpace});
                lineStart = skipSpaces(spaceAt);
                // The letters after the last space move to the new line, so their width is
                // measured again without what came before.
                width = measure(text.substr(lineStart, start - lineStart), pixelSize);
            } else {
                // With no space on the line, the word is cut in front of the current letter.
                lines.push_back({lineStart, start, width});
                lineStart = start;
                width = 0.0f;
            }
            spaceAt = std::string_view::npos;
            advance = glyph(code, pixelSize).advance;
            // The word may itself be wider than the line; it is cut on the next pass.
            if (width > 0.0f && width + advance > maxWidth) {
                lines.push_back({lineStart, start, width});
                lineStart = start;
                width = 0.0f;
            }
        }
        // Remembers only the first space of a run, so a break there leaves the whole run out of
        // the finished line's width.
        if (code == ' ' && previous != ' ') {
            spaceAt = start;
            widthAtSpace = width;
        }
        width += advance;
        previous = code;
    }
    // The last line is added even when empty, so empty text gives one line and a final newline
    // gives an empty line after it.
    lines.push_back({lineStart, text.size(), width});
}

}  // namespace engine::render
