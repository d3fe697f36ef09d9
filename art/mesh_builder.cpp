/*
 * Turns simple shapes into vertices and triangle indices appended to one growing mesh. The closed
 * shapes work out rings or corner lists and hand them to sweep() and cap(), which decide the
 * winding from an inside point or an outward direction; flat faces go through the quad and polygon
 * calls. All of them end in vertex(), where the current transform, normal matrix and colour filter
 * are applied, so those must be set before the shape they should affect. take() hands the mesh
 * over and leaves the builder empty, but the transform, filter and plain UV stay in force.
 */
#include "art/mesh_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace contrail::art {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Two unit vectors across `axis`, so rings can be laid around any direction.
void basisAcross(const Vec3& axis, Vec3& u, Vec3& v) {
    // The helper must not be parallel to `axis`, or the cross product shrinks to zero and
    // normalize() divides by it. For the axis (0, 1, 0) the helper is x, which gives u = (0, 0, 1)
    // and v = (1, 0, 0).
    const Vec3 helper = std::abs(axis.y) < 0.9f ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(1.0f, 0.0f, 0.0f);
    u = glm::normalize(glm::cross(helper, axis));
    // Needs no normalising as long as the caller passes a unit axis: u is then a unit vector at
    // right angles to it.
    v = glm::cross(axis, u);
}

// Collapsed faces have a zero cross product, and dividing by its length would put NaN into the
// mesh; they get `fallback` instead.
Vec3 safeNormalize(const Vec3& v, const Vec3& fallback) {
    const float length = glm::length(v);
    return length > 1e-12f ? v / length : fallback;
}

}  // namespace

Mat4 translation(const Vec3& offset) {
    return glm::translate(Mat4(1.0f), offset);
}

// Matrices apply from right to left: a point is scaled, then rotated, then moved, so `offset` is
// neither scaled nor turned.
Mat4 placement(const Vec3& offset, const Vec3& eulerDegrees, const Vec3& scale) {
    const Mat4 rotation = glm::mat4_cast(engine::quatFromEuler(eulerDegrees));
    return glm::scale(glm::translate(Mat4(1.0f), offset) * rotation, scale);
}

// Each channel is masked to 8 bits and divided by 255: 0xFF8000 gives (1.0, 0.502, 0.0). No gamma
// conversion takes place, and bits above the lowest 24 are ignored.
Color rgb(unsigned hex, float alpha) {
    return Color(static_cast<float>((hex >> 16) & 0xff) / 255.0f,
                 static_cast<float>((hex >> 8) & 0xff) / 255.0f,
                 static_cast<float>(hex & 0xff) / 255.0f, alpha);
}

// Alpha passes through unchanged. A factor of 0.5 halves the colour, 1.12 mixes in 12 % white, and
// 2 or more gives pure white.
Color shade(const Color& color, float factor) {
    if (factor <= 1.0f) {
        return Color(Vec3(color) * factor, color.w);
    }
    const float t = std::min(factor - 1.0f, 1.0f);
    return Color(glm::mix(Vec3(color), Vec3(1.0f), t), color.w);
}

void MeshBuilder::setTransform(const Mat4& transform) {
    transform_ = transform;
    // The inverse transpose keeps normals at right angles to surfaces under uneven scaling. With a
    // scale of (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0), still square to the stretched
    // tangent (2, -1, 0). The transform must be invertible, so no axis may be scaled to zero, and
    // it should not mirror, since index order is kept as it is.
    normalMatrix_ = glm::inverseTranspose(glm::mat3(transform));
}

// The single way into the four vertex arrays, which must stay the same length because one index
// addresses all of them. Vertices are not merged: each call appends one and returns its index.
std::uint32_t MeshBuilder::vertex(const Vec3& p, const Vec3& n, const Color& c, const Vec2& uv) {
    mesh_.positions.push_back(Vec3(transform_ * engine::Vec4(p, 1.0f)));
    mesh_.normals.push_back(safeNormalize(normalMatrix_ * n, Vec3(0.0f, 1.0f, 0.0f)));
    // The filter gets `p` before the transform, so a pattern stays fixed to the part's own space
    // wherever the part is placed.
    mesh_.colors.push_back(filter_ ? filter_(c, p) : c);
    mesh_.uvs.push_back(uv);
    return static_cast<std::uint32_t>(mesh_.positions.size() - 1);
}

// Three fresh vertices share one face normal, so the triangle shades flat. The normal is worked
// out in unplaced space, and vertex() turns it.
void MeshBuilder::faceVertices(const Vec3& a, const Vec3& b, const Vec3& c, const Color& color,
                               const Vec2& uvA, const Vec2& uvB, const Vec2& uvC) {
    const Vec3 n = safeNormalize(glm::cross(b - a, c - a), Vec3(0.0f, 1.0f, 0.0f));
    mesh_.indices.push_back(vertex(a, n, color, uvA));
    mesh_.indices.push_back(vertex(b, n, color, uvB));
    mesh_.indices.push_back(vertex(c, n, color, uvC));
}

void MeshBuilder::triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Color& color) {
    faceVertices(a, b, c, color, plainUv_, plainUv_, plainUv_);
}

void MeshBuilder::quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
                       const Color& color) {
    quadUv(a, b, c, d, plainUv_, plainUv_, plainUv_, plainUv_, color);
}

// Corners run round the edge with front where cross(b - a, c - a) points. For a = (0, 0, 0), b =
// (1, 0, 0), c = (1, 1, 0), d = (0, 1, 0) the diagonals' cross is (0, 0, 2), the same side as the
// winding's.
void MeshBuilder::quadUv(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
                         const Vec2& uvA, const Vec2& uvB, const Vec2& uvC, const Vec2& uvD,
                         const Color& color) {
    // One normal for both halves: the diagonals' cross, which bent quads average fairly.
    const Vec3 n = safeNormalize(glm::cross(c - a, d - b), Vec3(0.0f, 1.0f, 0.0f));
    const std::uint32_t ia = vertex(a, n, color, uvA);
    const std::uint32_t ib = vertex(b, n, color, uvB);
    const std::uint32_t ic = vertex(c, n, color, uvC);
    const std::uint32_t id = vertex(d, n, color, uvD);
    // Both triangles share the a-c diagonal, so the order of the corners also decides along which
    // line a bent quad folds.
    mesh_.indices.insert(mesh_.indices.end(), {ia, ib, ic, ia, ic, id});
}

void MeshBuilder::polygon(std::span<const Vec3> corners, const Color& color) {
    if (corners.size() < 3) {
        return;
    }
    Vec3 n(0.0f);
    for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
        // Each cross product is twice its fan triangle's area long, so large triangles weigh more,
        // and slivers hardly disturb the sum.
        n += glm::cross(corners[i] - corners[0], corners[i + 1] - corners[0]);
    }
    n = safeNormalize(n, Vec3(0.0f, 1.0f, 0.0f));
    std::vector<std::uint32_t> ids;
    for (const Vec3& p : corners) {
        ids.push_back(vertex(p, n, color, plainUv_));
    }
    // N corners give N - 2 triangles. All of them start at the first corner, which covers the
    // outline correctly for convex shapes.
    for (std::size_t i = 1; i + 1 < ids.size(); ++i) {
        mesh_.indices.insert(mesh_.indices.end(), {ids[0], ids[i], ids[i + 1]});
    }
}

void MeshBuilder::orientedQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
                               const Vec3& outward, const Color& color) {
    // Just the sign matters, so `outward` may have any length. Swapping b and d reverses the
    // winding while keeping the a-c diagonal; a result of zero keeps the given order.
    if (glm::dot(glm::cross(c - a, d - b), outward) >= 0.0f) {
        quad(a, b, c, d, color);
    } else {
        quad(a, d, c, b, color);
    }
}

void MeshBuilder::decal(const Vec3& center, const Vec3& outward, const Vec3& along, float width,
                        float height, const Color& color) {
    const Vec3 n = glm::normalize(outward);
    // Takes out the part of `along` that points along the normal, so the width axis lies in the
    // surface. `along` must not be parallel to `outward`, as nothing would be left to normalise.
    const Vec3 u = glm::normalize(along - n * glm::dot(along, n)) * (width * 0.5f);
    const Vec3 v = glm::normalize(glm::cross(n, u)) * (height * 0.5f);
    // The lift keeps the rectangle from fighting with its surface for depth. It is in unplaced
    // units, so a scaling transform scales it too.
    const Vec3 c = center + n * 0.02f;
    orientedQuad(c - u - v, c + u - v, c + u + v, c - u + v, n, color);
}

// Each side gets its own four vertices, because the two faces need opposite normals.
void MeshBuilder::doubleQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
                             const Color& color) {
    quad(a, b, c, d, color);
    quad(a, d, c, b, color);
}

// Works on a copy, since the ring may have to be reversed and callers still use theirs. The summed
// normal is used just for its sign; polygon() computes the final one from the corrected order.
void MeshBuilder::cap(const std::vector<Vec3>& ring, const Vec3& outward, const Color& color) {
    std::vector<Vec3> corners = ring;
    Vec3 n(0.0f);
    for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
        n += glm::cross(corners[i] - corners[0], corners[i + 1] - corners[0]);
    }
    if (glm::dot(n, outward) < 0.0f) {
        std::reverse(corners.begin(), corners.end());
    }
    polygon(corners, color);
}

// Needs one centre per ring, and rings that all have as many points as the first, whose size sets
// the segment count. The ends stay open: closing them is the caller's job.
void MeshBuilder::sweep(const std::vector<std::vector<Vec3>>& rings,
                        const std::vector<Vec3>& centers,
                        const std::function<Color(int band, int segment)>& color, bool smooth,
                        const std::vector<std::vector<Vec2>>* uvs) {
    if (rings.size() < 2) {
        return;
    }
    const int bands = static_cast<int>(rings.size()) - 1;
    const int segments = static_cast<int>(rings[0].size());
    // Decide each quad's winding first (outwards from the centres), then its face normal, so
    // smooth normals can average neighbours that already agree on a side.
    std::vector<bool> flip(static_cast<std::size_t>(bands * segments));
    std::vector<Vec3> faceNormal(flip.size());
    for (int b = 0; b < bands; ++b) {
        for (int s = 0; s < segments; ++s) {
            // The last point joins the first, which closes the ring without a repeated point.
            const int s1 = (s + 1) % segments;
            const Vec3& p00 = rings[b][s];
            const Vec3& p01 = rings[b][s1];
            const Vec3& p10 = rings[b + 1][s];
            const Vec3& p11 = rings[b + 1][s1];
            Vec3 n = glm::cross(p11 - p00, p10 - p01);
            const Vec3 mid = (p00 + p01 + p10 + p11) * 0.25f;
            const Vec3 inside = (centers[b] + centers[b + 1]) * 0.5f;
            // A normal that points towards the midpoint of the two centres is facing inwards. The
            // centres therefore have to lie inside the body, not on its surface.
            const bool reverse = glm::dot(n, mid - inside) < 0.0f;
            if (reverse) {
                n = -n;
            }
            const std::size_t k = static_cast<std::size_t>(b * segments + s);
            flip[k] = reverse;
            // If a quad has no area, the direction away from the centre line stands in for its
            // normal.
            faceNormal[k] = safeNormalize(n, safeNormalize(mid - inside, Vec3(0, 1, 0)));
        }
    }
    // Averages the unit normals of the quads that meet at a ring point: two bands times two
    // segments, or just one band at the first and last ring. The index sum wraps around the ring
    // but not along the body.
    auto smoothNormal = [&](int ring, int s) {
        Vec3 sum(0.0f);
        for (int b : {ring - 1, ring}) {
            if (b < 0 || b >= bands) {
                continue;
            }
            for (int q : {(s - 1 + segments) % segments, s}) {
                sum += faceNormal[static_cast<std::size_t>(b * segments + q)];
            }
        }
        return safeNormalize(sum, Vec3(0.0f, 1.0f, 0.0f));
    };
    for (int b = 0; b < bands; ++b) {
        for (int s = 0; s < segments; ++s) {
            const int s1 = (s + 1) % segments;
            const std::size_t k = static_cast<std::size_t>(b * segments + s);
            // Asked once per quad, so a colour changes sharply at a quad's edge even when the
            // normals are smooth.
            const Color c = color(b, s);
            // Corners (ring, point, uv column) in the order whose cross(b - a, c - a) is the
            // outward side; the uv column runs past the seam instead of wrapping.
            std::array<std::array<int, 3>, 4> corners{
                {{b, s, s}, {b, s1, s + 1}, {b + 1, s1, s + 1}, {b + 1, s, s}}};
            if (flip[k]) {
                corners = {{{b, s, s}, {b + 1, s, s}, {b + 1, s1, s + 1}, {b, s1, s + 1}}};
            }
            // Neighbouring quads do not share vertices, which lets each have its own colour and
            // UVs. Smoothness comes from equal normals at equal positions.
            std::array<std::uint32_t, 4> ids{};
            for (int i = 0; i < 4; ++i) {
                const auto [ring, seg, column] = corners[static_cast<std::size_t>(i)];
                const Vec3 n = smooth ? smoothNormal(ring, seg) : faceNormal[k];
                // The column reaches `segments`, so each UV row needs one entry more than its ring
                // has points.
                const Vec2 uv = uvs != nullptr ? (*uvs)[ring][column] : plainUv_;
                ids[static_cast<std::size_t>(i)] = vertex(rings[ring][seg], n, c, uv);
            }
            // A corner that collapsed (a pole) leaves one triangle instead of a sliver.
            const Vec3& a = rings[corners[0][0]][corners[0][1]];
            const Vec3& bb = rings[corners[1][0]][corners[1][1]];
            const Vec3& cc = rings[corners[2][0]][corners[2][1]];
            const Vec3& d = rings[corners[3][0]][corners[3][1]];
            // Compares area with squared edge lengths, so the test does not depend on size: legs
            // of 1 give 1 against 2, legs of 0.01 give 0.0001 against 0.0002.
            auto solid = [](const Vec3& p, const Vec3& q, const Vec3& r) {
                const float scale = glm::dot(q - p, q - p) + glm::dot(r - p, r - p);
                return glm::length(glm::cross(q - p, r - p)) > 1e-5f * scale;
            };
            // When two corners coincide, one of the two triangles has no area and is skipped. Its
            // vertices are already in the mesh and simply stay unreferenced.
            const bool firstTriangle = solid(a, bb, cc);
            const bool secondTriangle = solid(a, cc, d);
            if (firstTriangle) {
                mesh_.indices.insert(mesh_.indices.end(), {ids[0], ids[1], ids[2]});
            }
            if (secondTriangle) {
                mesh_.indices.insert(mesh_.indices.end(), {ids[0], ids[2], ids[3]});
            }
        }
    }
}

// The index table need not list faces in a consistent direction, because cap() turns each one away
// from the mean of the corners. Each face should be flat and convex, as it gets one normal.
void MeshBuilder::hexahedron(std::span<const Vec3, 8> p, const Color& color) {
    Vec3 center(0.0f);
    for (const Vec3& corner : p) {
        center += corner * 0.125f;
    }
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& f : faces) {
        std::vector<Vec3> ring{p[f[0]], p[f[1]], p[f[2]], p[f[3]]};
        const Vec3 mid = (ring[0] + ring[1] + ring[2] + ring[3]) * 0.25f;
        cap(ring, mid - center, color);
    }
}

void MeshBuilder::box(const Vec3& center, const Vec3& size, const Color& color) {
    box(center, size, color, color);
}

// `size` is the full extent along each axis. The top face must stay last in the table, since index
// 5 is what picks its colour; it is the +y side before the transform.
void MeshBuilder::box(const Vec3& center, const Vec3& size, const Color& sides, const Color& top) {
    const Vec3 h = size * 0.5f;
    const Vec3 c = center;
    const Vec3 p[8] = {c + Vec3(-h.x, -h.y, -h.z), c + Vec3(h.x, -h.y, -h.z),
                       c + Vec3(h.x, -h.y, h.z),   c + Vec3(-h.x, -h.y, h.z),
                       c + Vec3(-h.x, h.y, -h.z),  c + Vec3(h.x, h.y, -h.z),
                       c + Vec3(h.x, h.y, h.z),    c + Vec3(-h.x, h.y, h.z)};
    const int faces[6][4] = {{0, 1, 2, 3}, {0, 1, 5, 4}, {1, 2, 6, 5},
                             {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}};
    for (int i = 0; i < 6; ++i) {
        const auto& f = faces[i];
        std::vector<Vec3> ring{p[f[0]], p[f[1]], p[f[2]], p[f[3]]};
        const Vec3 mid = (ring[0] + ring[1] + ring[2] + ring[3]) * 0.25f;
        cap(ring, mid - c, i == 5 ? top : sides);
    }
}

void MeshBuilder::cylinder(const Vec3& from, const Vec3& to, float radiusFrom, float radiusTo,
                           int segments, const Color& color, bool smooth) {
    // When both ends coincide there is no direction, and the y axis takes its place.
    const Vec3 axis = safeNormalize(to - from, Vec3(0.0f, 1.0f, 0.0f));
    Vec3 u, v;
    basisAcross(axis, u, v);
    std::vector<std::vector<Vec3>> ringList(2);
    for (int s = 0; s < segments; ++s) {
        const float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
        const Vec3 dir = u * std::cos(a) + v * std::sin(a);
        ringList[0].push_back(from + dir * radiusFrom);
        ringList[1].push_back(to + dir * radiusTo);
    }
    const Vec3 mid = (from + to) * 0.5f;
    sweep(
        ringList, {mid, mid}, [&](int, int) { return color; }, smooth);
    // A zero radius has collapsed its ring to a point, so there is nothing to cap. Caps bring
    // their own vertices, which keeps the rim sharp on a smooth tube.
    if (radiusFrom > 0.0f) {
        cap(ringList[0], -axis, color);
    }
    if (radiusTo > 0.0f) {
        cap(ringList[1], axis, color);
    }
}

void MeshBuilder::sphere(const Vec3& center, const Vec3& radii, int segments, int ringCount,
                         const Color& color, bool smooth) {
    std::vector<std::vector<Vec3>> ringList;
    std::vector<Vec3> centers;
    for (int r = 0; r <= ringCount; ++r) {
        const float polar =
            std::numbers::pi_v<float> * static_cast<float>(r) / static_cast<float>(ringCount);
        // Poles exactly on the axis, so their slivers are recognised and dropped.
        const bool pole = r == 0 || r == ringCount;
        std::vector<Vec3> ring;
        for (int s = 0; s < segments; ++s) {
            const float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
            // sin(pi) in floats is slightly off zero, so the poles are forced to 0 instead of
            // computed. A sphere ends up with 2 * segments * (ringCount - 1) triangles: 5 segments
            // and 3 rings give 20.
            const float across = pole ? 0.0f : std::sin(polar);
            const float height = r == 0 ? 1.0f : r == ringCount ? -1.0f : std::cos(polar);
            ring.push_back(center + Vec3(across * std::cos(a) * radii.x, height * radii.y,
                                         across * std::sin(a) * radii.z));
        }
        ringList.push_back(std::move(ring));
        centers.push_back(center);
    }
    sweep(
        ringList, centers, [&](int, int) { return color; }, smooth);
}

// Needs at least two sections: front() and back() are read without a check, and the last cap asks
// for the colour of band size - 2.
void MeshBuilder::loft(std::span<const Section> sections, int segments,
                       const std::function<Color(int band, int segment)>& color, bool smooth) {
    std::vector<std::vector<Vec3>> ringList;
    std::vector<Vec3> centers;
    for (const Section& section : sections) {
        std::vector<Vec3> ring;
        for (int s = 0; s < segments; ++s) {
            const float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
            // Sine goes to x and cosine to y, so angle 0 is the top and the points run towards +x.
            ring.push_back(Vec3(std::sin(a) * section.halfWidth,
                                section.y + std::cos(a) * section.halfHeight, section.z));
        }
        ringList.push_back(std::move(ring));
        centers.push_back(Vec3(0.0f, section.y, section.z));
    }
    // Centres of a pole ring sit on the surface; pull them inside so winding can be judged.
    for (std::size_t i = 0; i < centers.size(); ++i) {
        // The neighbour is the previous section, or the second one for the first. A nose point at
        // z = 10 next to a section at z = 8 gets its centre at z = 9.
        const std::size_t j = i == 0 ? 1 : i - 1;
        if (sections[i].halfWidth <= 0.0f && sections.size() > 1) {
            centers[i] = glm::mix(centers[i], centers[j], 0.5f);
        }
    }
    sweep(ringList, centers, color, smooth);
    const Section& first = sections.front();
    const Section& last = sections.back();
    // The caps face away from the body, whichever way the sections run.
    const float direction = last.z >= first.z ? 1.0f : -1.0f;
    // A section without width or height has no area to cap.
    if (first.halfWidth > 0.0f && first.halfHeight > 0.0f) {
        cap(ringList.front(), Vec3(0.0f, 0.0f, -direction), color(0, 0));
    }
    if (last.halfWidth > 0.0f && last.halfHeight > 0.0f) {
        cap(ringList.back(), Vec3(0.0f, 0.0f, direction),
            color(static_cast<int>(sections.size()) - 2, 0));
    }
}

void MeshBuilder::panel(const Panel& p, const Color& color) {
    // A diamond aerofoil: sharp edges, thickest at a third of the chord. Flat faces then catch
    // the sun differently in front of and behind the crest, which reads as a wing.
    const Vec3 back = glm::normalize(p.back);
    // Makes `up` square to the chord even if the given normal leans along it; the two must not be
    // parallel.
    const Vec3 up = glm::normalize(p.normal - back * glm::dot(p.normal, back));
    auto section = [&](const Vec3& lead, float chord) {
        return std::vector<Vec3>{
            lead, lead + back * (chord * 0.35f) + up * (chord * p.thickness * 0.5f),
            lead + back * chord, lead + back * (chord * 0.35f) - up * (chord * p.thickness * 0.5f)};
    };
    const Vec3 tipLead = p.root + p.span;
    std::vector<std::vector<Vec3>> ringList{section(p.root, p.rootChord),
                                            section(tipLead, p.tipChord)};
    std::vector<Vec3> centers{p.root + back * (p.rootChord * 0.35f),
                              tipLead + back * (p.tipChord * 0.35f)};
    sweep(
        ringList, centers, [&](int, int) { return color; }, false);
    const Vec3 along = glm::normalize(p.span);
    cap(ringList[0], -along, color);
    cap(ringList[1], along, color);
}

void MeshBuilder::torus(float radius, float tube, int segments, int sides, const Color& color) {
    std::vector<std::vector<Vec2>> uvGrid;
    std::vector<std::vector<Vec3>> ringList;
    std::vector<Vec3> centers;
    for (int i = 0; i <= segments; ++i) {
        // The extra last ring is computed with angle 0 again, so it lands exactly on the first,
        // while its UV goes on to 8 instead of jumping back to 0. The texture has to repeat for
        // this.
        const float phi = kTau * static_cast<float>(i % segments) / static_cast<float>(segments);
        const Vec3 radial(std::cos(phi), 0.0f, std::sin(phi));
        const Vec3 center = radial * radius;
        std::vector<Vec3> ring;
        for (int s = 0; s < sides; ++s) {
            const float theta = kTau * static_cast<float>(s) / static_cast<float>(sides);
            ring.push_back(center +
                           (radial * std::cos(theta) + Vec3(0, 1, 0) * std::sin(theta)) * tube);
        }
        std::vector<Vec2> uvRow;
        for (int s = 0; s <= sides; ++s) {
            uvRow.push_back(Vec2(static_cast<float>(i) / static_cast<float>(segments) * 8.0f,
                                 static_cast<float>(s) / static_cast<float>(sides)));
        }
        ringList.push_back(std::move(ring));
        uvGrid.push_back(std::move(uvRow));
        centers.push_back(center);
    }
    sweep(
        ringList, centers, [&](int, int) { return color; }, true, &uvGrid);
}

engine::render::MeshData MeshBuilder::take() {
    engine::render::MeshData out = std::move(mesh_);
    // A moved-from mesh is in an unspecified state, so it is reset before the builder is used
    // again.
    mesh_ = {};
    return out;
}

}  // namespace contrail::art
