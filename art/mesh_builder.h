// MeshBuilder: the few shapes every generated model is made of (quads, boxes, tubes, cones,
// spheres, lofted bodies, wing panels, tori) appended into one engine mesh, with a colour per
// face and flat or smooth normals. Every closed shape winds its front faces outwards.
#pragma once

#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace contrail::art {

using engine::Color;
using engine::Mat4;
using engine::Vec2;
using engine::Vec3;

/// One cross-section of a lofted body: an ellipse across the z axis.
struct Section {
    float z = 0.0f;
    /// Half width (x) and half height (y); both zero closes the body to a point.
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    /// Height of the ellipse's centre.
    float y = 0.0f;
};

/// A wing, fin or tailplane panel: a thin tapered slab from root to tip.
struct Panel {
    /// Leading edge at the root, and the vector from it to the tip's leading edge.
    Vec3 root{0.0f};
    Vec3 span{1.0f, 0.0f, 0.0f};
    float rootChord = 1.0f;
    float tipChord = 1.0f;
    /// Fraction of the chord (root and tip).
    float thickness = 0.12f;
    /// The panel's "up", across its thickness; for a fin this is sideways.
    Vec3 normal{0.0f, 1.0f, 0.0f};
    /// From leading to trailing edge: backwards for wings, along the turn for blades.
    Vec3 back{0.0f, 0.0f, -1.0f};
};

class MeshBuilder {
  public:
    /// Later shapes are placed through this transform (normals turned with it).
    void setTransform(const Mat4& transform);
    void resetTransform() { setTransform(Mat4(1.0f)); }
    const Mat4& transform() const { return transform_; }

    /// Every later colour passes through this, with the unplaced vertex position (the wreck's
    /// soot). Empty: colours as given.
    void setColorFilter(std::function<Color(const Color&, const Vec3&)> filter) {
        filter_ = std::move(filter);
    }

    /// Where textured meshes send untextured faces: a texel that is plain white.
    void setPlainUv(const Vec2& uv) { plainUv_ = uv; }

    /// @name Raw faces; front side where cross(b - a, c - a) points
    void triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Color& color);
    void quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& color);
    void quadUv(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec2& uvA,
                const Vec2& uvB, const Vec2& uvC, const Vec2& uvD, const Color& color);
    /// A flat convex polygon, fanned from its first corner.
    void polygon(std::span<const Vec3> corners, const Color& color);
    /// A quad wound to face `outward`, whatever order its corners come in.
    void orientedQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
                      const Vec3& outward, const Color& color);
    /// A flat rectangle centred on `center`, facing `outward`; `along` gives its width axis.
    /// Sits a hair off the surface it marks (windows, crosses, stripes).
    void decal(const Vec3& center, const Vec3& outward, const Vec3& along, float width,
               float height, const Color& color);
    /// A face seen from both sides (discs, decals on thin parts).
    void doubleQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& color);

    /// @name Closed shapes
    void box(const Vec3& center, const Vec3& size, const Color& color);
    /// Box with its own colour for the top face (roofs, decks).
    void box(const Vec3& center, const Vec3& size, const Color& sides, const Color& top);
    /// Any eight-corner solid: bottom four then top four, each counter-clockwise seen from above.
    void hexahedron(std::span<const Vec3, 8> corners, const Color& color);
    /// A tube from `from` to `to` with end radii; zero radius makes a cone. Caps close it.
    void cylinder(const Vec3& from, const Vec3& to, float radiusFrom, float radiusTo, int segments,
                  const Color& color, bool smooth = true);
    void cone(const Vec3& base, const Vec3& tip, float radius, int segments, const Color& color) {
        cylinder(base, tip, radius, 0.0f, segments, color, false);
    }
    /// An ellipsoid; `rings` from pole to pole.
    void sphere(const Vec3& center, const Vec3& radii, int segments, int rings, const Color& color,
                bool smooth = false);
    /// A body through ellipse sections along +z; first and last sections are capped.
    /// `color(band, segment)` paints the quad between section band and band + 1; segment 0
    /// starts at the top and runs towards +x.
    void loft(std::span<const Section> sections, int segments,
              const std::function<Color(int band, int segment)>& color, bool smooth = true);
    void panel(const Panel& panel, const Color& color);
    /// Quads between consecutive closed rings of equal size; `centers` (one per ring) lie
    /// inside, so every face turns away from them. `uvs`, when given, has one per ring point.
    void sweep(const std::vector<std::vector<Vec3>>& rings, const std::vector<Vec3>& centers,
               const std::function<Color(int band, int segment)>& color, bool smooth,
               const std::vector<std::vector<Vec2>>* uvs = nullptr);
    /// A flat convex face through `ring`, turned to face along `outward`.
    void cap(const std::vector<Vec3>& ring, const Vec3& outward, const Color& color);
    /// A ring about the local y axis: `radius` to the tube's centre line.
    void torus(float radius, float tube, int segments, int sides, const Color& color);

    std::size_t triangleCount() const { return mesh_.indices.size() / 3; }
    engine::render::MeshData take();

  private:
    std::uint32_t vertex(const Vec3& p, const Vec3& n, const Color& c, const Vec2& uv);
    void faceVertices(const Vec3& a, const Vec3& b, const Vec3& c, const Color& color,
                      const Vec2& uvA, const Vec2& uvB, const Vec2& uvC);

    engine::render::MeshData mesh_;
    Mat4 transform_{1.0f};
    glm::mat3 normalMatrix_{1.0f};
    Vec2 plainUv_{0.0f};
    std::function<Color(const Color&, const Vec3&)> filter_;
};

/// Transform helpers for setTransform.
Mat4 translation(const Vec3& offset);
/// Euler degrees in the game's convention (bank z, then pitch x, then heading y).
Mat4 placement(const Vec3& offset, const Vec3& eulerDegrees = Vec3(0.0f),
               const Vec3& scale = Vec3(1.0f));

/// Colour from 0xRRGGBB.
Color rgb(unsigned hex, float alpha = 1.0f);
/// Colour scaled towards black (factor < 1) or white (factor > 1).
Color shade(const Color& color, float factor);

}  // namespace contrail::art
