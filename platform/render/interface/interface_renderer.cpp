#include "platform/render/interface/interface_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/device/device.h"
#include "platform/render/gl.h"
#include "platform/render/interface/font.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/immediate.h"

namespace engine::render {

namespace {

// ---------------------------------------------------------------------------------------------
// Shaders: one for everything. Atlas entries are white with coverage in alpha, so glyphs,
// shapes and library textures all come out as texture × vertex colour.

constexpr std::string_view kVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr std::string_view kFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// For the parts whose texels would all be opaque white: the same colour without the lookup.
constexpr std::string_view kPlainFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

struct Vertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
};

// Filling pixels is most of what a software rasteriser spends on the interface, and a texture
// lookup is most of a pixel's cost. So the parts whose texels are all opaque white (plain
// rectangles, the middle of every rounded shape and shadow) are drawn without one, and glyphs,
// which land texel for pixel, take the nearest texel instead of blending four: the same pixels
// either way, for less work.
enum class Fill : std::uint8_t {
    Plain,   ///< the vertex colour alone
    Smooth,  ///< texture × colour, filtered: shapes scaled to any size, library textures
    Exact,   ///< texture × colour, nearest texel: drawn one texel per pixel
};

ui::Rect intersection(const ui::Rect& a, const ui::Rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

/// The sides of a rectangle, bottom-left origin.
enum class Border { Left, Right, Bottom, Top };

/// `rect` cut in two: the band `depth` deep along its `side`, and the rest.
std::pair<ui::Rect, ui::Rect> cutAlong(const ui::Rect& rect, Border side, float depth) {
    const bool across = side == Border::Left || side == Border::Right;
    ui::Rect band = rect, rest = rect;
    float& bandStart = across ? band.x : band.y;
    float& bandSize = across ? band.width : band.height;
    float& restStart = across ? rest.x : rest.y;
    float& restSize = across ? rest.width : rest.height;
    restSize -= depth;
    if (side == Border::Left || side == Border::Bottom) {
        restStart += depth;
    } else {
        bandStart += restSize;
    }
    bandSize = depth;
    return {band, rest};
}

/// A rectangle in pixels, corners (x0, y0) and (x1, y1).
struct Area {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
};

// Pixels are drawn in the order the interface lists them only where shapes overlap: a shape may
// join an earlier batch of the same fill, texture and mask when nothing drawn since covers
// any of its pixels. Each batch keeps the rectangles of its shapes to tell, and a coarse map of
// the cells they touch to tell most of the time without looking at them.
struct Batch {
    Fill fill = Fill::Plain;
    GLuint texture = 0;                 ///< 0 for plain batches
    std::optional<glm::ivec4> scissor;  ///< x, y, width, height in pixels; none draws anywhere
    std::vector<Vertex> vertices;
    std::vector<Area> areas;
    std::vector<std::uint64_t> cells;  ///< one bit per grid cell touched, row after row
    GLint first = 0;
    GLsizei count = 0;
};

bool overlap(const Area& a, const Area& b) {
    // Shapes that only share an edge share no pixel centre.
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

/// How far back a shape looks for a batch to join; more batches than this are rare.
constexpr std::size_t kLookBack = 24;

class Sampler {
  public:
    Sampler() = default;
    explicit Sampler(GLuint id) : id_(id) {}
    ~Sampler() {
        if (id_ != 0) {
            glDeleteSamplers(1, &id_);
        }
    }
    Sampler(const Sampler&) = delete;
    Sampler& operator=(const Sampler&) = delete;
    GLuint id() const { return id_; }

  private:
    GLuint id_ = 0;
};

std::uint8_t channel(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

Color times(const Color& a, const Color& b) {
    return a * b;
}

float luminance(const Color& c) {
    return 0.299f * c.x + 0.587f * c.y + 0.114f * c.z;
}

// Light text gets a dark shadow so it reads over a bright sky; dark text on a light panel
// needs none.
TextEffect effectFor(const Color& color) {
    return luminance(color) > 0.45f ? TextEffect::Shadow : TextEffect::None;
}

// Colour states of a control's own image, as a player expects them: a held control darkens,
// a greyed-out one fades.
constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1.0f};
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

// Built-in sprites a scene may name: a rounded button with a bevel-like gradient and a
// shadow, a rounded panel with a shadow, a plain rounded box and a circle (or capsule).
enum class BuiltIn { None, Button, Panel, Rounded, Circle };

BuiltIn builtInSprite(std::string_view sprite) {
    if (!sprite.starts_with("ui/")) {
        return BuiltIn::None;
    }
    sprite.remove_prefix(3);
    if (sprite == "button")
        return BuiltIn::Button;
    if (sprite == "panel")
        return BuiltIn::Panel;
    if (sprite == "rounded")
        return BuiltIn::Rounded;
    if (sprite == "circle")
        return BuiltIn::Circle;
    return BuiltIn::None;
}

Color lighter(const Color& c, float amount) {
    return {c.x + (1.0f - c.x) * amount, c.y + (1.0f - c.y) * amount, c.z + (1.0f - c.z) * amount,
            c.w};
}
Color darker(const Color& c, float amount) {
    return {c.x * (1.0f - amount), c.y * (1.0f - amount), c.z * (1.0f - amount), c.w};
}

// Below this (radians) a picture counts as upright.
constexpr float kNoTurn = 1e-4f;

// How far the object is turned about the screen's normal, radians counter-clockwise: where its
// world rotation takes the right axis.
float turnOf(const SceneObject& object) {
    const Vec3 right = object.placement().rotation() * Vec3(1.0f, 0.0f, 0.0f);
    return std::atan2(right.y, right.x);
}

// The point of `rect` a turn keeps in place: the rectangle's pivot, its centre without one.
Vec2 pivotOf(const SceneObject& object, const ui::Rect& rect) {
    const auto box = object.component<ui::RectBox>();
    const Vec2 pivot = box ? box->pivot : Vec2(0.5f);
    return {rect.x + rect.width * pivot.x, rect.y + rect.height * pivot.y};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// State

struct InterfaceRenderer::State {
    std::unique_ptr<Font> font;
    gl::Program program;
    GLint screenUniform = -1;
    GLint textureUniform = -1;
    gl::Program plainProgram;
    GLint plainScreenUniform = -1;
    std::unique_ptr<Sampler> nearest;
    gl::VertexArray vertexArray;
    gl::Buffer vertexBuffer;
    std::size_t vertexCapacity = 0;
    gl::Texture atlasTexture;
    std::uint64_t uploadedRevision = 0;
    gl::TextureCache textures;

    /// The frame's vertices, batch after batch, as uploaded.
    std::vector<Vertex> vertices;
    /// Batches in drawing order; the first batchCount are this frame's, the rest keep their
    /// lists' capacity for later frames.
    std::vector<Batch> batches;
    std::size_t batchCount = 0;
    /// The batch the shape being emitted goes to.
    Batch* target = nullptr;
    // The grid of the batches' cell maps: square cells of cellSize pixels.
    float cellSize = 8.0f;
    int gridColumns = 1;
    int gridRows = 1;
    int wordsPerRow = 1;
    std::vector<TextLine> lines;
    /// The letters of the text being drawn: kerning before each one and its glyph.
    std::vector<std::pair<float, Glyph>> run;
    std::vector<const SceneObject*> canvases;
    std::vector<Vec2> polygon;
    /// The masks' rectangles in force, intersected; none while no mask is open.
    std::optional<glm::ivec4> mask;
    glm::ivec2 screen{1, 1};
    bool open = false;
    /// The quality preset's choice, taken when a frame begins.
    bool shadows = true;
    int lastDrawCalls = 0;
    int lastQuads = 0;

    // GL state put back at end(), so the 3D renderer finds what it left.
    GLboolean depthTest = GL_FALSE;
    GLboolean cullFace = GL_FALSE;
    GLboolean blend = GL_FALSE;
    GLboolean scissor = GL_FALSE;

    const PressedControls* pressed = nullptr;
    InterfaceTheme theme;

    // --- Emitting

    void startGrid() {
        // Cells of at least 8 pixels, and at most 256 columns however large the screen.
        cellSize = std::max(8.0f, std::ceil(static_cast<float>(screen.x) / 256.0f));
        gridColumns = static_cast<int>(std::ceil(static_cast<float>(screen.x) / cellSize));
        gridRows = static_cast<int>(std::ceil(static_cast<float>(screen.y) / cellSize));
        wordsPerRow = (gridColumns + 63) / 64;
    }

    /// The cells an area touches, inclusive; false when it lies off the screen.
    bool cellRange(const Area& area, int& column0, int& row0, int& column1, int& row1) const {
        column0 = std::max(0, static_cast<int>(std::floor(area.x0 / cellSize)));
        row0 = std::max(0, static_cast<int>(std::floor(area.y0 / cellSize)));
        column1 = std::min(gridColumns - 1, static_cast<int>(std::floor(area.x1 / cellSize)));
        row1 = std::min(gridRows - 1, static_cast<int>(std::floor(area.y1 / cellSize)));
        return column0 <= column1 && row0 <= row1;
    }

    /// Calls `visit(word index, bit mask)` for each word of the cell map an area touches.
    template <typename Visit>
    bool forCells(const Area& area, Visit&& visit) const {
        int column0 = 0, row0 = 0, column1 = 0, row1 = 0;
        if (!cellRange(area, column0, row0, column1, row1)) {
            return false;
        }
        for (int row = row0; row <= row1; ++row) {
            for (int word = column0 / 64; word <= column1 / 64; ++word) {
                const int low = std::max(column0, word * 64) - word * 64;
                const int high = std::min(column1, word * 64 + 63) - word * 64;
                const std::uint64_t bits =
                    (high == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (high + 1)) - 1) &
                    ~((std::uint64_t{1} << low) - 1);
                if (visit(static_cast<std::size_t>(row * wordsPerRow + word), bits)) {
                    return true;
                }
            }
        }
        return false;
    }

    bool touches(const Batch& batch, const Area& area) const {
        const bool near = forCells(area, [&](std::size_t word, std::uint64_t bits) {
            return (batch.cells[word] & bits) != 0;
        });
        // The latest shapes are the likeliest to lie under a new one.
        return near && std::any_of(batch.areas.rbegin(), batch.areas.rend(),
                                   [&](const Area& drawn) { return overlap(drawn, area); });
    }

    /// Chooses the batch for a shape covering `area`: the earliest one with the same fill,
    /// texture and mask that nothing drawn after it overlaps, else a new one at the end.
    void place(Fill fill, GLuint texture, const Area& area) {
        if (fill == Fill::Plain) {
            texture = 0;
        }
        std::size_t chosen = batchCount;
        const std::size_t stop = batchCount > kLookBack ? batchCount - kLookBack : 0;
        for (std::size_t i = batchCount; i-- > stop;) {
            const Batch& batch = batches[i];
            if (batch.fill == fill && batch.texture == texture && batch.scissor == mask) {
                chosen = i;
            }
            if (touches(batch, area)) {
                break;  // the shape must be drawn after this batch
            }
        }
        if (chosen == batchCount) {
            if (batches.size() == batchCount) {
                batches.emplace_back();
            }
            Batch& fresh = batches[batchCount++];
            fresh.fill = fill;
            fresh.texture = texture;
            fresh.scissor = mask;
            fresh.vertices.clear();
            fresh.areas.clear();
            fresh.cells.assign(static_cast<std::size_t>(gridRows * wordsPerRow), 0);
        }
        target = &batches[chosen];
        target->areas.push_back(area);
        forCells(area, [&](std::size_t word, std::uint64_t bits) {
            target->cells[word] |= bits;
            return false;
        });
    }

    void vertex(float x, float y, float u, float v, const Color& c) {
        target->vertices.push_back(
            {x, y, u, v, channel(c.x), channel(c.y), channel(c.z), channel(c.w)});
    }
    /// Corners (x0, y0) bottom-left and (x1, y1) top-right with their texture coordinates, a
    /// colour at the bottom and one at the top.
    void quad(Fill fill, GLuint texture, float x0, float y0, float x1, float y1, float u0, float v0,
              float u1, float v1, const Color& bottom, const Color& top) {
        quad(fill, texture, x0, y0, x1, y1, u0, v0, u1, v1, {bottom, bottom, top, top});
    }
    /// The same with a colour at each corner: bottom-left, bottom-right, top-right, top-left.
    void quad(Fill fill, GLuint texture, float x0, float y0, float x1, float y1, float u0, float v0,
              float u1, float v1, const std::array<Color, 4>& colours) {
        if (x1 <= x0 || y1 <= y0 || std::all_of(colours.begin(), colours.end(), [](const Color& c) {
                return c.w <= 0.0f;
            })) {
            return;
        }
        place(fill, texture, {x0, y0, x1, y1});
        const std::array<Vec4, 4> corners = {Vec4(x0, y0, u0, v0), Vec4(x1, y0, u1, v0),
                                             Vec4(x1, y1, u1, v1), Vec4(x0, y1, u0, v1)};
        for (const std::size_t k : {0, 1, 2, 0, 2, 3}) {
            vertex(corners[k].x, corners[k].y, corners[k].z, corners[k].w, colours[k]);
        }
    }
    GLuint atlas() const { return atlasTexture.id(); }

    /// An edge piece of the soft tile in one colour, as plain strips whose alpha follows the
    /// tile's smoothstep fade from its `outer` border inwards: four straight pieces stay within
    /// 4/255 of the curve at a shadow's strength, and plain fills cost a software rasteriser
    /// less than texture lookups.
    void softEdge(const ui::Rect& piece, Border outer, const Color& color) {
        constexpr int kSteps = 4;
        auto fade = [&](int step) {
            const float t = static_cast<float>(step) / kSteps;
            return Color(Vec3(color), color.w * t * t * (3.0f - 2.0f * t));
        };
        const bool across = outer == Border::Left || outer == Border::Right;
        const float depth = (across ? piece.width : piece.height) / kSteps;
        ui::Rect rest = piece;
        for (int step = 0; step < kSteps; ++step) {
            const auto [strip, inner] = cutAlong(rest, outer, depth);
            rest = inner;
            const Color out = fade(step);
            const Color in = fade(step + 1);
            // Corners bottom-left, bottom-right, top-right, top-left.
            const std::array<Color, 4> colours =
                outer == Border::Left     ? std::array{out, in, in, out}
                : outer == Border::Right  ? std::array{in, out, out, in}
                : outer == Border::Bottom ? std::array{out, out, in, in}
                                          : std::array{in, in, out, out};
            quad(Fill::Plain, 0, strip.x, strip.y, strip.x + strip.width, strip.y + strip.height,
                 0.0f, 0.0f, 0.0f, 0.0f, colours);
        }
    }

    /// A quad over `rect` turned by `turn` radians (counter-clockwise) about `pivot`, with the
    /// texture corners (u0, v0) at its bottom-left and (u1, v1) at its top-right.
    void turnedQuad(Fill fill, GLuint texture, const ui::Rect& rect, Vec2 pivot, float turn,
                    Vec4 uv, const Color& color) {
        if (rect.width <= 0.0f || rect.height <= 0.0f || color.w <= 0.0f) {
            return;
        }
        const float c = std::cos(turn);
        const float s = std::sin(turn);
        auto turned = [&](float x, float y) {
            const float dx = x - pivot.x;
            const float dy = y - pivot.y;
            return Vec2(pivot.x + c * dx - s * dy, pivot.y + s * dx + c * dy);
        };
        const float x1 = rect.x + rect.width;
        const float y1 = rect.y + rect.height;
        const std::array<Vec2, 4> corners = {turned(rect.x, rect.y), turned(x1, rect.y),
                                             turned(x1, y1), turned(rect.x, y1)};
        Area area{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
        for (const Vec2& p : corners) {
            area = {std::min(area.x0, p.x), std::min(area.y0, p.y), std::max(area.x1, p.x),
                    std::max(area.y1, p.y)};
        }
        place(fill, texture, area);
        const std::array<Vec2, 4> uvs = {Vec2(uv.x, uv.y), Vec2(uv.z, uv.y), Vec2(uv.z, uv.w),
                                         Vec2(uv.x, uv.w)};
        for (const int i : {0, 1, 2, 0, 2, 3}) {
            const auto k = static_cast<std::size_t>(i);
            vertex(corners[k].x, corners[k].y, uvs[k].x, uvs[k].y, color);
        }
    }

    /// A nine-sliced atlas tile over `rect`, corners of `corner` pixels, with the colour
    /// running from `bottom` to `top`; only the part inside `clip` is drawn. The middle of
    /// both tiles is solid (see the font's atlas), so the middle piece needs no texture. The
    /// rounded tile is solid across its straight edges too, up to the texel on its border,
    /// which blends with the clear padding around it: so only that thin band of each edge
    /// piece reads the texture, and the rest of the piece (most of a button's rim) is a plain
    /// fill, the same pixels for less work.
    void nineSlice(AtlasShape shape, const ui::Rect& rect, float corner, const Color& bottom,
                   const Color& top, const ui::Rect& clip) {
        corner = std::max(0.0f, std::min({corner, rect.width * 0.5f, rect.height * 0.5f}));
        const Vec4 uv = font->shapeUv(shape);
        // Atlas rows run top first, so the tile's top edge has the smaller v.
        const float cornerUv = static_cast<float>(Font::kRoundedTileCorner) / 1024.0f;
        const float xs[4] = {rect.x, rect.x + corner, rect.x + rect.width - corner,
                             rect.x + rect.width};
        const float ys[4] = {rect.y, rect.y + corner, rect.y + rect.height - corner,
                             rect.y + rect.height};
        const float us[4] = {uv.x, uv.x + cornerUv, uv.z - cornerUv, uv.z};
        const float vs[4] = {uv.w, uv.w - cornerUv, uv.y + cornerUv, uv.y};
        auto colourAt = [&](float y) {
            const float t = rect.height > 0.0f ? (y - rect.y) / rect.height : 0.0f;
            return glm::mix(bottom, top, std::clamp(t, 0.0f, 1.0f));
        };
        // One atlas texel of the corners, in pixels: the depth of the band along the border.
        const float texel = corner / static_cast<float>(Font::kRoundedTileCorner);
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                auto piece = [&](Fill fill, const ui::Rect& part) {
                    clippedQuad(fill, atlas(), xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j],
                                us[i + 1], vs[j + 1], intersection(clip, part), colourAt);
                };
                const ui::Rect whole{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
                const bool middle = i == 1 && j == 1;
                const bool edge = (i == 1) != (j == 1);
                const Border outer = i == 0   ? Border::Left
                                     : i == 2 ? Border::Right
                                     : j == 0 ? Border::Bottom
                                              : Border::Top;
                if (middle) {
                    piece(Fill::Plain, whole);
                } else if (!edge) {
                    piece(Fill::Smooth, whole);
                } else if (shape == AtlasShape::SoftTile && bottom == top &&
                           clip.contains(whole.min()) && clip.contains(whole.max())) {
                    softEdge(whole, outer, bottom);
                } else if (shape == AtlasShape::RoundedTile) {
                    const float depth = std::min(texel, i == 1 ? whole.height : whole.width);
                    const auto [band, rest] = cutAlong(whole, outer, depth);
                    piece(Fill::Smooth, band);
                    piece(Fill::Plain, rest);
                } else {
                    piece(Fill::Smooth, whole);
                }
            }
        }
    }

    template <typename ColourAt>
    void clippedQuad(Fill fill, GLuint texture, float x0, float y0, float x1, float y1, float u0,
                     float v0, float u1, float v1, const ui::Rect& clip, ColourAt&& colourAt) {
        const float cx0 = std::max(x0, clip.x);
        const float cy0 = std::max(y0, clip.y);
        const float cx1 = std::min(x1, clip.x + clip.width);
        const float cy1 = std::min(y1, clip.y + clip.height);
        if (cx1 <= cx0 || cy1 <= cy0) {
            return;
        }
        auto lerpU = [&](float x) { return x1 > x0 ? u0 + (u1 - u0) * (x - x0) / (x1 - x0) : u0; };
        auto lerpV = [&](float y) { return y1 > y0 ? v0 + (v1 - v0) * (y - y0) / (y1 - y0) : v0; };
        quad(fill, texture, cx0, cy0, cx1, cy1, lerpU(cx0), lerpV(cy0), lerpU(cx1), lerpV(cy1),
             colourAt(cy0), colourAt(cy1));
    }

    void roundedRect(const ui::Rect& rect, float radius, const Color& bottom, const Color& top,
                     const ui::Rect& clip) {
        if (radius <= 0.5f) {
            auto flat = [&](float y) {
                const float t = rect.height > 0.0f ? (y - rect.y) / rect.height : 0.0f;
                return glm::mix(bottom, top, std::clamp(t, 0.0f, 1.0f));
            };
            clippedQuad(Fill::Plain, 0, rect.x, rect.y, rect.x + rect.width, rect.y + rect.height,
                        0.0f, 0.0f, 0.0f, 0.0f, clip, flat);
            return;
        }
        nineSlice(AtlasShape::RoundedTile, rect, radius, bottom, top, clip);
    }

    void shadow(const ui::Rect& rect, float radius, float spread, float alpha) {
        if (!shadows) {
            return;
        }
        const ui::Rect grown{rect.x - spread, rect.y - spread * 1.6f, rect.width + 2.0f * spread,
                             rect.height + 2.0f * spread};
        const Color shade{0.0f, 0.0f, 0.0f, alpha};
        nineSlice(AtlasShape::SoftTile, grown, radius + spread, shade, shade, grown);
    }

    // --- Fills

    /// The part of `rect` an image with this fill shows, for the straight fills.
    static ui::Rect straightFill(const ui::Rect& rect, ui::FillMethod method, float amount,
                                 int origin) {
        ui::Rect clip = rect;
        if (method == ui::FillMethod::Horizontal) {
            clip.width = rect.width * amount;
            if (origin == 1) {
                clip.x = rect.x + rect.width - clip.width;
            }
        } else if (method == ui::FillMethod::Vertical) {
            clip.height = rect.height * amount;
            if (origin == 1) {
                clip.y = rect.y + rect.height - clip.height;
            }
        }
        return clip;
    }

    /// A radial fill: the wedge from the origin side sweeping clockwise by `amount` of a turn,
    /// cut to the rectangle, as a fan from its centre.
    void radialFill(Fill fill, GLuint texture, const ui::Rect& rect, float amount, int origin,
                    Vec4 uv, const Color& color) {
        if (amount <= 0.0f) {
            return;
        }
        const Vec2 centre = rect.center();
        const float hw = rect.width * 0.5f;
        const float hh = rect.height * 0.5f;
        constexpr float kPi = std::numbers::pi_v<float>;
        // Origins: 0 bottom, 1 right, 2 top, 3 left; clockwise means the angle falls.
        const float starts[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};
        const float start = starts[std::clamp(origin, 0, 3)];
        const float end = start - amount * 2.0f * kPi;
        auto boundary = [&](float angle) {
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            const float tx = std::abs(c) > 1e-6f ? hw / std::abs(c) : 1e30f;
            const float ty = std::abs(s) > 1e-6f ? hh / std::abs(s) : 1e30f;
            const float t = std::min(tx, ty);
            return centre + Vec2(c, s) * t;
        };
        polygon.clear();
        polygon.push_back(boundary(start));
        // Corners passed on the way, as angles below the start (clockwise order).
        const float cornerAngle = std::atan2(hh, hw);
        const float corners[4] = {cornerAngle, kPi - cornerAngle, kPi + cornerAngle,
                                  2.0f * kPi - cornerAngle};
        // Walk down from the start angle through every corner angle above the end.
        float at = start;
        while (true) {
            float next = -1e30f;
            for (float corner : corners) {
                for (int k = -2; k <= 1; ++k) {
                    const float a = corner + 2.0f * kPi * static_cast<float>(k);
                    if (a < at - 1e-5f && a > next) {
                        next = a;
                    }
                }
            }
            if (next <= end) {
                break;
            }
            polygon.push_back(boundary(next));
            at = next;
        }
        polygon.push_back(boundary(end));

        place(fill, texture, {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height});
        auto uvAt = [&](Vec2 p) {
            return Vec2(uv.x + (uv.z - uv.x) * (p.x - rect.x) / std::max(rect.width, 1e-6f),
                        uv.y + (uv.w - uv.y) * (p.y - rect.y) / std::max(rect.height, 1e-6f));
        };
        const Vec2 cu = uvAt(centre);
        for (std::size_t i = 0; i + 1 < polygon.size(); ++i) {
            const Vec2 a = polygon[i];
            const Vec2 b = polygon[i + 1];
            const Vec2 au = uvAt(a);
            const Vec2 bu = uvAt(b);
            vertex(centre.x, centre.y, cu.x, cu.y, color);
            vertex(a.x, a.y, au.x, au.y, color);
            vertex(b.x, b.y, bu.x, bu.y, color);
        }
    }

    // --- Text

    void text(const ui::Rect& rect, std::string_view content, const TextStyle& style) {
        if (content.empty() || style.color.w <= 0.0f) {
            return;
        }
        const int size = std::clamp(static_cast<int>(std::lround(style.pixelSize)), 1, 512);
        font->breakLines(content, size, style.wrap ? rect.width : 0.0f, lines);
        const LineMetrics m = font->metrics(size);
        const float lineHeight = std::round(m.lineHeight);
        const float total = lineHeight * static_cast<float>(lines.size());
        const int alignment = static_cast<int>(style.alignment);
        const int vertical = alignment / 3;    // 0 upper, 1 middle, 2 lower
        const int horizontal = alignment % 3;  // 0 left, 1 centre, 2 right
        float top = rect.y + rect.height;
        if (vertical == 1) {
            top = rect.y + (rect.height + total) * 0.5f;
        } else if (vertical == 2) {
            top = rect.y + total;
        }
        const float baselineDrop = (m.lineHeight - (m.ascent + m.descent)) * 0.5f + m.ascent;

        // Each letter's glyph and kerning once, for the shadow or outline passes and the text.
        run.clear();
        for (const TextLine& line : lines) {
            char32_t previous = 0;
            for (std::size_t at = line.begin; at < line.end;) {
                const char32_t code = nextCodePoint(content, at);
                const float kerning = previous != 0 ? font->kerning(previous, code, size) : 0.0f;
                run.push_back({kerning, font->glyph(code, size)});
                previous = code;
            }
        }

        auto pass = [&](Vec2 offset, const Color& color) {
            std::size_t letter = 0;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const TextLine& line = lines[i];
                float x = rect.x;
                if (horizontal == 1) {
                    x = rect.x + (rect.width - line.width) * 0.5f;
                } else if (horizontal == 2) {
                    x = rect.x + rect.width - line.width;
                }
                x = std::round(x) + offset.x;
                const float baseline =
                    std::round(top - baselineDrop - lineHeight * static_cast<float>(i)) + offset.y;
                for (std::size_t at = line.begin; at < line.end; ++letter) {
                    nextCodePoint(content, at);
                    const auto& [kerning, g] = run[letter];
                    x += kerning;  // 0 before a line's first letter
                    if (g.size.x > 0.0f) {
                        const float gx = std::round(x + g.offset.x);
                        const float gy = baseline + g.offset.y;
                        // Whole pixels and whole texels: the nearest texel is exact.
                        quad(Fill::Exact, atlas(), gx, gy, gx + g.size.x, gy + g.size.y, g.uvMin.x,
                             g.uvMax.y, g.uvMax.x, g.uvMin.y, color, color);
                    }
                    x += g.advance;
                }
            }
        };

        if (style.effect != TextEffect::None) {
            Color effect = style.effectColor;
            effect.w *= style.color.w;
            const float step = std::max(1.0f, std::round(style.pixelSize * 0.06f));
            if (style.effect == TextEffect::Shadow) {
                pass({step, -step}, effect);
            } else {
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (dx != 0 || dy != 0) {
                            pass({dx * step, dy * step}, effect);
                        }
                    }
                }
            }
        }
        pass({0.0f, 0.0f}, style.color);
    }

    // --- The scene's interface

    bool isPressed(const SceneObject& object) const {
        return pressed != nullptr &&
               std::find(pressed->begin(), pressed->end(), &object) != pressed->end();
    }

    void drawImage(const ui::Image& image, const ui::Rect& rect, float unit, const Color& stateTint,
                   float turn, Vec2 pivot) {
        const Color color = times(image.color, stateTint);
        if (color.w <= 0.0f) {
            return;
        }
        const float amount = image.fillMethod == ui::FillMethod::None
                                 ? 1.0f
                                 : std::clamp(image.fillAmount, 0.0f, 1.0f);
        if (amount <= 0.0f) {
            return;
        }
        const BuiltIn builtIn = builtInSprite(image.sprite);
        const bool library = builtIn == BuiltIn::None && !image.sprite.empty() &&
                             render::textures().contains(image.sprite);
        if (image.fillMethod == ui::FillMethod::Radial && amount < 1.0f) {
            if (library) {
                radialFill(Fill::Smooth, textures.get(image.sprite), rect, amount, image.fillOrigin,
                           {0.0f, 0.0f, 1.0f, 1.0f}, color);
            } else if (builtIn == BuiltIn::Circle || builtIn == BuiltIn::Rounded) {
                // The rounded tile stretched whole: a pie of a disc, or of a rounded box.
                const Vec4 uv = font->shapeUv(AtlasShape::RoundedTile);
                radialFill(Fill::Smooth, atlas(), rect, amount, image.fillOrigin,
                           {uv.x, uv.w, uv.z, uv.y}, color);
            } else {
                radialFill(Fill::Plain, 0, rect, amount, image.fillOrigin, {}, color);
            }
            return;
        }
        // A turned picture (a pointer, a dial's needle) is drawn whole: a sprite from the library
        // or a plain rectangle; built-in rounded shapes and partial fills stay upright.
        if (std::abs(turn) > kNoTurn && amount >= 1.0f && (library || builtIn == BuiltIn::None)) {
            if (library) {
                turnedQuad(Fill::Smooth, textures.get(image.sprite), rect, pivot, turn,
                           {0.0f, 0.0f, 1.0f, 1.0f}, color);
            } else {
                turnedQuad(Fill::Plain, 0, rect, pivot, turn, {}, color);
            }
            return;
        }
        const ui::Rect clip = straightFill(rect, image.fillMethod, amount, image.fillOrigin);
        if (library) {
            auto flat = [&](float) { return color; };
            clippedQuad(Fill::Smooth, textures.get(image.sprite), rect.x, rect.y,
                        rect.x + rect.width, rect.y + rect.height, 0.0f, 0.0f, 1.0f, 1.0f, clip,
                        flat);
            return;
        }
        const float radius = builtIn == BuiltIn::Circle ? std::min(rect.width, rect.height) * 0.5f
                                                        : std::round(12.0f * unit);
        switch (builtIn) {
            case BuiltIn::None:
                roundedRect(rect, 0.0f, color, color, clip);
                break;
            case BuiltIn::Button:
                if (amount >= 1.0f) {
                    shadow(rect, radius, std::max(2.0f, 4.0f * unit), 0.35f * color.w);
                }
                roundedRect(rect, radius, darker(color, 0.12f), lighter(color, 0.18f), clip);
                break;
            case BuiltIn::Panel:
                if (amount >= 1.0f) {
                    shadow(rect, radius, std::max(3.0f, 8.0f * unit), 0.4f * color.w);
                }
                roundedRect(rect, radius, darker(color, 0.06f), lighter(color, 0.06f), clip);
                break;
            case BuiltIn::Rounded:
            case BuiltIn::Circle:
                roundedRect(rect, radius, color, color, clip);
                break;
        }
    }

    void drawSlider(const ui::Slider& slider, const ui::Rect& rect, bool held) {
        const bool vertical = slider.direction == ui::SliderDirection::BottomToTop ||
                              slider.direction == ui::SliderDirection::TopToBottom;
        const bool reversed = slider.direction == ui::SliderDirection::RightToLeft ||
                              slider.direction == ui::SliderDirection::TopToBottom;
        const float fade = slider.interactable ? 1.0f : 0.5f;
        const float across = vertical ? rect.width : rect.height;
        const float along = vertical ? rect.height : rect.width;
        const float thickness = std::max(4.0f, across * 0.36f);
        const float grip = std::max(8.0f, across * 0.42f);  // the handle's length along the track
        const float t = std::clamp(slider.normalizedValue(), 0.0f, 1.0f);
        const float travel = std::max(0.0f, along - grip);
        const float handleAt = (reversed ? 1.0f - t : t) * travel + grip * 0.5f;

        auto span = [&](float from, float to, float thick) {
            // A rectangle running along the track from `from` to `to`, centred across it.
            if (vertical) {
                return ui::Rect{rect.x + (rect.width - thick) * 0.5f, rect.y + from, thick,
                                to - from};
            }
            return ui::Rect{rect.x + from, rect.y + (rect.height - thick) * 0.5f, to - from, thick};
        };
        const ui::Rect track = span(0.0f, along, thickness);
        const float trackRadius = thickness * 0.5f;
        roundedRect(track, trackRadius, Color{0.0f, 0.0f, 0.0f, 0.55f * fade},
                    Color{0.05f, 0.05f, 0.08f, 0.45f * fade}, track);
        // The fill covers the track from the minimum end up to the handle.
        const ui::Rect fillClip =
            reversed ? span(handleAt, along, across * 4.0f) : span(0.0f, handleAt, across * 4.0f);
        const ui::Rect inner = span(2.0f, along - 2.0f, std::max(2.0f, thickness - 4.0f));
        Color fillBottom = theme.accentBottom;
        Color fillTop = theme.accentTop;
        fillBottom.w *= fade;
        fillTop.w *= fade;
        roundedRect(inner, std::max(1.0f, trackRadius - 2.0f), fillBottom, fillTop, fillClip);

        const ui::Rect handle =
            span(handleAt - grip * 0.5f, handleAt + grip * 0.5f, across * 0.96f);
        const float handleRadius = std::min(handle.width, handle.height) * 0.3f;
        shadow(handle, handleRadius, std::max(2.0f, across * 0.06f), 0.45f * fade);
        Color top = held ? Color{0.86f, 0.86f, 0.88f, fade} : Color{1.0f, 1.0f, 1.0f, fade};
        Color bottom = held ? Color{0.66f, 0.67f, 0.7f, fade} : Color{0.8f, 0.82f, 0.86f, fade};
        roundedRect(handle, handleRadius, bottom, top, handle);
        // Grip lines across the handle.
        const Color groove{0.35f, 0.37f, 0.42f, 0.8f * fade};
        for (int i = -1; i <= 1; ++i) {
            const float at = handleAt + static_cast<float>(i) * grip * 0.18f;
            const ui::Rect line = vertical ? span(at - 1.0f, at + 1.0f, across * 0.56f)
                                           : span(at - 1.0f, at + 1.0f, across * 0.56f);
            roundedRect(line, 0.0f, groove, groove, line);
        }
    }

    void drawToggle(const ui::Toggle& toggle, const ui::Rect& rect, float unit, bool held) {
        const float fade = toggle.interactable ? 1.0f : 0.5f;
        const float side = std::max(8.0f, std::min(rect.height, rect.width) * 0.8f);
        const ui::Rect box{rect.x + (rect.height - side) * 0.5f,
                           rect.y + (rect.height - side) * 0.5f, side, side};
        const float radius = std::max(2.0f, side * 0.22f);
        shadow(box, radius, std::max(1.5f, 3.0f * unit), 0.35f * fade);
        roundedRect(box, radius, Color{0.82f, 0.84f, 0.88f, fade}, Color{1.0f, 1.0f, 1.0f, fade},
                    box);
        const float inset = std::max(2.0f, side * 0.12f);
        const ui::Rect inner{box.x + inset, box.y + inset, side - 2.0f * inset,
                             side - 2.0f * inset};
        if (toggle.isOn()) {
            Color b = theme.accentBottom;
            Color t = theme.accentTop;
            b.w *= fade;
            t.w *= fade;
            if (held) {
                b = times(b, kPressedTint);
                t = times(t, kPressedTint);
            }
            roundedRect(inner, std::max(1.0f, radius - inset * 0.5f), b, t, inner);
            const Vec4 uv = font->shapeUv(AtlasShape::Check);
            const Color white{1.0f, 1.0f, 1.0f, fade};
            quad(Fill::Smooth, atlas(), inner.x, inner.y, inner.x + inner.width,
                 inner.y + inner.height, uv.x, uv.w, uv.z, uv.y, white, white);
        } else {
            const Color well =
                held ? Color{0.55f, 0.57f, 0.62f, fade} : Color{0.68f, 0.7f, 0.75f, 0.9f * fade};
            roundedRect(inner, std::max(1.0f, radius - inset * 0.5f), lighter(well, 0.2f), well,
                        inner);
        }
    }

    /// Draws an active object and its active children; `layout` is the object's, and each
    /// child's follows from it.
    void drawObject(const SceneObject& object, const ui::ScreenLayout& layout) {
        const ui::Rect& rect = layout.rect;
        const float unit = layout.unit.y;

        const ui::Button* button = nullptr;
        const ui::Slider* slider = nullptr;
        const ui::Toggle* toggle = nullptr;
        const ui::Image* image = nullptr;
        const ui::Text* label = nullptr;
        const ui::RectMask* masking = nullptr;
        bool maskSeen = false;
        for (const auto& behaviour : object.behaviours()) {
            const Behaviour* b = behaviour.get();
            if (b->isDestroyed()) {
                continue;
            }
            // The first mask counts, enabled or not.
            if (!maskSeen) {
                masking = dynamic_cast<const ui::RectMask*>(b);
                maskSeen = masking != nullptr;
            }
            if (!b->enabled()) {
                continue;
            }
            if (!button)
                button = dynamic_cast<const ui::Button*>(b);
            if (!slider)
                slider = dynamic_cast<const ui::Slider*>(b);
            if (!toggle)
                toggle = dynamic_cast<const ui::Toggle*>(b);
            if (!image)
                image = dynamic_cast<const ui::Image*>(b);
            if (!label)
                label = dynamic_cast<const ui::Text*>(b);
        }
        const bool held = isPressed(object);

        if (image) {
            Color stateTint{1.0f};
            if (button) {
                stateTint = !button->interactable ? kDisabledTint : held ? kPressedTint : stateTint;
            } else if ((toggle && !toggle->interactable) || (slider && !slider->interactable)) {
                stateTint = kDisabledTint;
            }
            drawImage(*image, rect, unit, stateTint, turnOf(object), pivotOf(object, rect));
        }
        if (slider) {
            drawSlider(*slider, rect, held);
        }
        if (toggle) {
            drawToggle(*toggle, rect, unit, held);
        }
        if (label) {
            TextStyle style;
            style.pixelSize = static_cast<float>(label->fontSize) * unit;
            style.color = label->color;
            style.alignment = label->alignment;
            style.wrap = label->wrap;
            style.effect = effectFor(label->color);
            text(rect, label->text, style);
        }
        const std::optional<glm::ivec4> outerMask = mask;
        if (masking != nullptr && masking->enabled()) {
            mask = narrowed(mask, rect);
        }
        for (const auto& child : object.children()) {
            if (child->activeInHierarchy()) {
                drawObject(*child, ui::layoutInParent(*child, layout));
            }
        }
        mask = outerMask;
    }

    /// `outer` narrowed to `rect`, in whole pixels: a pixel is kept when its centre is inside.
    std::optional<glm::ivec4> narrowed(const std::optional<glm::ivec4>& outer,
                                       const ui::Rect& rect) const {
        glm::ivec2 low(static_cast<int>(std::lround(rect.x)),
                       static_cast<int>(std::lround(rect.y)));
        glm::ivec2 high(static_cast<int>(std::lround(rect.x + rect.width)),
                        static_cast<int>(std::lround(rect.y + rect.height)));
        if (outer) {
            low = glm::max(low, glm::ivec2(outer->x, outer->y));
            high = glm::min(high, glm::ivec2(outer->x + outer->z, outer->y + outer->w));
        }
        high = glm::max(high, low);
        return glm::ivec4(low, high - low);
    }

    void collectCanvases(const SceneObject& object) {
        if (!object.activeInHierarchy()) {
            return;
        }
        if (auto canvas = object.component<ui::Canvas>(); canvas && canvas->enabled()) {
            canvases.push_back(&object);
            return;  // a canvas inside is an ordinary part of this one
        }
        for (const auto& child : object.children()) {
            collectCanvases(*child);
        }
    }
};

// ---------------------------------------------------------------------------------------------
// The public face

Result<std::unique_ptr<InterfaceRenderer>> InterfaceRenderer::create(InterfaceRendererDef def) {
    auto state = std::make_unique<State>();
    state->theme = def.theme;

    std::vector<std::filesystem::path> candidates;
    if (!def.fontFile.empty()) {
        candidates.push_back(def.fontFile);
    } else {
        if (!def.assetsDir.empty()) {
            candidates.push_back(def.assetsDir / "fonts" / "DejaVuSans.ttf");
        }
        candidates.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    }
    std::string failures;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::filesystem::path& file = candidates[i];
        // The game's own font may simply not be shipped; any other failure is worth a word.
        const bool optional = candidates.size() > 1 && i + 1 < candidates.size();
        if (optional && !assets::fileExists(file.string())) {
            failures += fmt::format("{}{}: not found", failures.empty() ? "" : "; ", file.string());
            continue;
        }
        auto loaded = Font::load(file);
        if (loaded) {
            state->font = std::move(loaded).value();
            break;
        }
        if (i + 1 < candidates.size()) {
            log::warning("interface", "{}; trying the next font", loaded.error());
        }
        failures += (failures.empty() ? "" : "; ") + loaded.error();
    }
    if (!state->font) {
        return Error{"no interface font: " + failures};
    }

    auto program =
        gl::buildProgram("interface", kVertexShader, kFragmentShader, gl::detectDialect());
    if (!program) {
        return Error{program.error()};
    }
    state->program = std::move(program).value();
    state->screenUniform = state->program.uniform("uScreen");
    state->textureUniform = state->program.uniform("uTexture");
    auto plain = gl::buildProgram("interface plain", kVertexShader, kPlainFragmentShader,
                                  gl::detectDialect());
    if (!plain) {
        return Error{plain.error()};
    }
    state->plainProgram = std::move(plain).value();
    state->plainScreenUniform = state->plainProgram.uniform("uScreen");

    GLuint id = 0;
    glGenVertexArrays(1, &id);
    state->vertexArray = gl::VertexArray(id);
    glGenBuffers(1, &id);
    state->vertexBuffer = gl::Buffer(id);
    glBindVertexArray(state->vertexArray.id());
    glBindBuffer(GL_ARRAY_BUFFER, state->vertexBuffer.id());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);

    glGenTextures(1, &id);
    state->atlasTexture = gl::Texture(id);
    const ImageData& atlas = state->font->atlas();
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.width, atlas.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, atlas.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    state->font->takeDirtyRows();
    state->uploadedRevision = state->font->atlasRevision();

    glGenSamplers(1, &id);
    state->nearest = std::make_unique<Sampler>(id);
    glSamplerParameteri(id, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(id, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(id, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(id, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    state->vertices.reserve(6 * 2048);
    state->batches.reserve(16);
    if (gl::checkErrors("interface set-up")) {
        return Error{"the interface drawer could not set up its GL objects"};
    }
    return std::unique_ptr<InterfaceRenderer>(new InterfaceRenderer(std::move(state)));
}

InterfaceRenderer::InterfaceRenderer(std::unique_ptr<State> state) : state_(std::move(state)) {}
InterfaceRenderer::~InterfaceRenderer() = default;

Font& InterfaceRenderer::font() {
    return *state_->font;
}
int InterfaceRenderer::lastDrawCalls() const {
    return state_->lastDrawCalls;
}
int InterfaceRenderer::lastQuads() const {
    return state_->lastQuads;
}

void InterfaceRenderer::begin(glm::ivec2 framebufferSize) {
    State& s = *state_;
    s.screen = glm::max(framebufferSize, glm::ivec2(1));
    s.shadows = device().quality().interfaceShadows;
    s.batchCount = 0;
    s.target = nullptr;
    s.startGrid();
    s.open = true;
}

void InterfaceRenderer::end() {
    State& s = *state_;
    s.open = false;
    s.lastDrawCalls = 0;
    s.vertices.clear();
    for (std::size_t i = 0; i < s.batchCount; ++i) {
        Batch& batch = s.batches[i];
        batch.first = static_cast<GLint>(s.vertices.size());
        batch.count = static_cast<GLsizei>(batch.vertices.size());
        s.vertices.insert(s.vertices.end(), batch.vertices.begin(), batch.vertices.end());
    }
    s.lastQuads = static_cast<int>(s.vertices.size() / 6);
    if (s.vertices.empty()) {
        return;
    }

    if (s.font->atlasRevision() != s.uploadedRevision) {
        const auto [first, last] = s.font->takeDirtyRows();
        if (last > first) {
            const ImageData& atlas = s.font->atlas();
            glBindTexture(GL_TEXTURE_2D, s.atlasTexture.id());
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, atlas.width, last - first, GL_RGBA,
                            GL_UNSIGNED_BYTE, atlas.pixels.data() + first * atlas.width * 4);
        }
        s.uploadedRevision = s.font->atlasRevision();
    }

    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    s.cullFace = glIsEnabled(GL_CULL_FACE);
    s.blend = glIsEnabled(GL_BLEND);
    s.scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, s.screen.x, s.screen.y);

    const Vec2 screen(s.screen);
    s.plainProgram.use();
    glUniform2f(s.plainScreenUniform, screen.x, screen.y);
    s.program.use();
    glUniform2f(s.screenUniform, screen.x, screen.y);
    glUniform1i(s.textureUniform, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(s.vertexArray.id());
    gl::uploadDynamic(s.vertexBuffer, s.vertexCapacity, GL_ARRAY_BUFFER, s.vertices.data(),
                      s.vertices.size() * sizeof(Vertex));
    bool plain = false;
    GLuint sampler = 0;
    for (std::size_t i = 0; i < s.batchCount; ++i) {
        const Batch& batch = s.batches[i];
        if (batch.count == 0) {
            continue;
        }
        if (batch.scissor) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(batch.scissor->x, batch.scissor->y, batch.scissor->z, batch.scissor->w);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if ((batch.fill == Fill::Plain) != plain) {
            plain = batch.fill == Fill::Plain;
            (plain ? s.plainProgram : s.program).use();
        }
        if (!plain) {
            glBindTexture(GL_TEXTURE_2D, batch.texture);
            const GLuint wanted = batch.fill == Fill::Exact ? s.nearest->id() : 0;
            if (wanted != sampler) {
                glBindSampler(0, wanted);
                sampler = wanted;
            }
        }
        glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
        ++s.lastDrawCalls;
    }
    glBindSampler(0, 0);
    glBindVertexArray(0);

    auto restore = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
    restore(GL_DEPTH_TEST, s.depthTest);
    restore(GL_CULL_FACE, s.cullFace);
    restore(GL_BLEND, s.blend);
    restore(GL_SCISSOR_TEST, s.scissor);
}

void InterfaceRenderer::drawWorld(const World& world, glm::ivec2 framebufferSize,
                                  const PressedControls& pressed) {
    State& s = *state_;
    begin(framebufferSize);
    s.pressed = &pressed;
    s.canvases.clear();
    for (const auto& root : world.roots()) {
        s.collectCanvases(*root);
    }
    std::stable_sort(
        s.canvases.begin(), s.canvases.end(), [](const SceneObject* a, const SceneObject* b) {
            return a->component<ui::Canvas>()->sortOrder < b->component<ui::Canvas>()->sortOrder;
        });
    for (const SceneObject* canvas : s.canvases) {
        s.drawObject(*canvas, ui::screenLayout(*canvas));
    }
    s.pressed = nullptr;

    for (const ui::DrawCommand& command : ui::drawCommands()) {
        if (command.kind == ui::DrawCommand::Kind::Texture) {
            drawTexture(command.rect, command.texture, command.tint);
        } else {
            TextStyle style;
            style.pixelSize = static_cast<float>(command.style.fontSize);
            style.color = times(command.style.textColor, command.tint);
            style.alignment = command.style.alignment;
            style.effect = effectFor(style.color);
            drawText(command.rect, command.text, style);
        }
    }
    end();
}

void InterfaceRenderer::drawRect(const ui::Rect& rect, Color color, float radius) {
    state_->roundedRect(rect, radius, color, color, rect);
}

void InterfaceRenderer::drawPanel(const ui::Rect& rect, Color color, float radius) {
    State& s = *state_;
    s.shadow(rect, radius, std::max(4.0f, radius * 0.6f), 0.45f * color.w);
    s.roundedRect(rect, radius, darker(color, 0.08f), lighter(color, 0.06f), rect);
}

void InterfaceRenderer::drawTexture(const ui::Rect& rect, std::string_view texture, Color tint) {
    State& s = *state_;
    if (texture.empty() || !render::textures().contains(texture)) {
        return;
    }
    s.quad(Fill::Smooth, s.textures.get(texture), rect.x, rect.y, rect.x + rect.width,
           rect.y + rect.height, 0.0f, 0.0f, 1.0f, 1.0f, tint, tint);
}

void InterfaceRenderer::drawText(const ui::Rect& rect, std::string_view text,
                                 const TextStyle& style) {
    state_->text(rect, text, style);
}

Vec2 InterfaceRenderer::measureText(std::string_view text, float pixelSize, float maxWidth) {
    State& s = *state_;
    const int size = std::clamp(static_cast<int>(std::lround(pixelSize)), 1, 512);
    s.font->breakLines(text, size, maxWidth, s.lines);
    float width = 0.0f;
    for (const TextLine& line : s.lines) {
        width = std::max(width, line.width);
    }
    return {width,
            std::round(s.font->metrics(size).lineHeight) * static_cast<float>(s.lines.size())};
}

}  // namespace engine::render
