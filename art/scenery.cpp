/*
 * Computes the island's heights and builds the meshes for landscape, airfield, city, carrier,
 * vehicles, weapons and effects. A height formula is sampled once into a grid, and the drawn
 * terrain, the sea's depth colours, terrainHeight() and the physics height field all read that
 * grid, so what is seen and what is hit agree. Terrain and sea fill their mesh arrays directly,
 * while the objects are put together from MeshBuilder shapes. buildSceneryMeshes() calls the
 * builders and pairs each result with its library name. Variation comes from an integer hash
 * instead of a random generator, so equal inputs give equal results.
 */
#include "art/scenery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "art/mesh_builder.h"

namespace contrail::art {

namespace {

using engine::render::MeshData;

constexpr float kPi = std::numbers::pi_v<float>;

// Returns 0 up to `a`, 1 from `b` on, and an S-curve with level ends between them; a quarter of
// the way gives 0.156. `a` and `b` must differ.
float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Unsigned arithmetic wraps by definition, so the same inputs give the same value everywhere.
// Ground tints, city layout, clouds and streaks depend on it: changing a constant changes them
// all.
std::uint32_t hash(std::uint32_t a, std::uint32_t b, std::uint32_t seed = 0) {
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    return h ^ (h >> 15);
}

// Gives steps of 0.0001 from 0 to 0.9999, so 1 is not reached.
float unit(std::uint32_t h) {
    return static_cast<float>(h % 10000u) / 10000.0f;
}

// --------------------------------------------------------------------------------------------
// Terrain

float gridStep() {
    return kTerrainSize / static_cast<float>(kTerrainCells);
}

// The island's shape before it is sampled on the grid: a coast on the east, sea on every edge,
// rolling hills that grow inland, one mountain in the west, and flat airfields.
float rawHeight(float x, float z) {
    // The two waves move the shoreline by at most 370, so it stays between x = 1430 and x = 2170.
    const float coast =
        1800.0f + 250.0f * std::sin(z / 700.0f) + 120.0f * std::sin(z / 260.0f + 1.0f);
    // The smallest of the distances to the east coast, the west limit and the north and south
    // limits; negative means out at sea.
    const float inland = std::min({coast - x, x + 2900.0f, 2900.0f - std::abs(z)});
    // The ground climbs from -14 offshore to 2 ashore over a strip 500 wide, and is at -6 halfway,
    // where `inland` is 0.
    float h = -14.0f + 16.0f * smoothstep(-250.0f, 250.0f, inland);
    // The first two terms range over 0 to 90 and 0 to 45. The third is a single bell-shaped peak
    // of 260 at (-1700, 300).
    const float hills =
        90.0f * (0.5f + 0.5f * std::sin(x / 530.0f + 0.7f) * std::sin(z / 610.0f - 0.4f)) +
        45.0f * (0.5f + 0.5f * std::sin(x / 230.0f + z / 310.0f)) +
        260.0f * std::exp(-((x + 1700.0f) * (x + 1700.0f) + (z - 300.0f) * (z - 300.0f)) /
                          (700.0f * 700.0f));
    // Hills fade in from 200 to 1400 inland, which keeps the shore low. At the peak's centre
    // `inland` is 1200, so the weight is about 0.93 and the peak adds about 241.
    h += smoothstep(200.0f, 1400.0f, inland) * hills;
    float flat = 0.0f;
    for (const Airfield& field : airfields()) {
        // Distance outside the rectangle along one axis, 0 within it. The field's centre is a 2D
        // vector, so its y is the world's z.
        const float dx = std::max(std::abs(x - field.center.x) - field.halfSize.x, 0.0f);
        const float dz = std::max(std::abs(z - field.center.y) - field.halfSize.y, 0.0f);
        // Level a cell and a half beyond the rectangle, so every grid cell that touches it has
        // all four corners at 0 and the rectangle is flat as drawn, not only at the vertices.
        const float margin = 1.5f * gridStep();
        // Taking the largest value lets the nearest field win where the 500 wide slopes of two
        // fields overlap.
        flat = std::max(flat,
                        1.0f - smoothstep(margin, margin + 500.0f, std::sqrt(dx * dx + dz * dz)));
    }
    // With `flat` at 1 this is exactly 0, whatever the hills gave; between the field and the open
    // country it blends.
    return h + (0.0f - h) * flat;
}

const std::vector<float>& gridHeights() {
    // Filled on the first call and kept for the life of the process. Rows run along z and columns
    // along x, with one more vertex than cells each way.
    static const std::vector<float> heights = [] {
        const int n = kTerrainCells + 1;
        std::vector<float> out(static_cast<std::size_t>(n * n));
        const Vec3 origin = terrainOrigin();
        for (int row = 0; row < n; ++row) {
            for (int col = 0; col < n; ++col) {
                out[static_cast<std::size_t>(row * n + col)] =
                    rawHeight(origin.x + static_cast<float>(col) * gridStep(),
                              origin.z + static_cast<float>(row) * gridStep());
            }
        }
        return out;
    }();
    return heights;
}

// Does no range check: column and row must lie in 0 to kTerrainCells, which callers ensure by
// clamping or by staying within the grid.
float gridAt(int col, int row) {
    const int n = kTerrainCells + 1;
    return gridHeights()[static_cast<std::size_t>(row * n + col)];
}

// The order of the tests decides. Sand comes first, so even steep ground near the water is beach;
// bare rock comes before snow, so steep faces near the summit stay brown. `variation` changes the
// brightness a little from vertex to vertex.
Color terrainColor(float height, float upness, std::uint32_t variation) {
    const float v = unit(variation);
    if (height < kSeaLevel + 1.5f) {
        return shade(rgb(0xD9C48A), 0.95f + 0.08f * v);
    }
    if (upness < 0.82f && height > 25.0f) {
        return shade(rgb(0x9C8F7E), 0.9f + 0.15f * v);
    }
    if (height > 230.0f) {
        return rgb(0xF4F6F8);
    }
    if (height > 130.0f) {
        return shade(rgb(0x3A6E2C), 0.9f + 0.15f * v);
    }
    // Nearly level low ground that is not beach gets a brighter, more even green.
    if (height < 2.0f && upness > 0.999f) {
        return shade(rgb(0x5E9A3C), 0.97f + 0.05f * v);
    }
    // Darker than they show: the sun and the sky light add up to more than white.
    const Color low = rgb(0x58943A), high = rgb(0x3E7D2F);
    // Blends from low to high green up to 130; at a height of 65 the two are mixed half and half.
    return shade(glm::mix(low, high, std::clamp(height / 130.0f, 0.0f, 1.0f)), 0.9f + 0.16f * v);
}

// Smooth shading: each grid vertex takes the normal of the surface around it (central
// differences of the heights), so neighbouring triangles shade into each other.
Vec3 gridNormal(int col, int row) {
    const int last = kTerrainCells;
    const float dx = gridAt(std::min(col + 1, last), row) - gridAt(std::max(col - 1, 0), row);
    const float dz = gridAt(col, std::min(row + 1, last)) - gridAt(col, std::max(row - 1, 0));
    // At the grid's border one neighbour is missing, so the difference covers one cell instead of
    // two, and the slope has to be divided by the span really used.
    const float spanX = static_cast<float>(std::min(col + 1, last) - std::max(col - 1, 0));
    const float spanZ = static_cast<float>(std::min(row + 1, last) - std::max(row - 1, 0));
    // For a surface rising by s per unit along x the normal is (-s, 1, 0) before normalising.
    // Neighbours come from the whole grid, so a tile's edge vertices get the same normal as the
    // adjoining tile's.
    return glm::normalize(Vec3(-dx / (spanX * gridStep()), 1.0f, -dz / (spanZ * gridStep())));
}

// A square of the grid from (col0, row0), `cells` wide, using every `stride`-th vertex. Every
// level samples the same vertices with the same normal and colour, so levels meet unseen; a
// skirt hangs from the edges of a tile, facing out, to close the gaps where a coarser
// neighbour's edge runs straight past a finer one's vertices.
MeshData gridMesh(int col0, int row0, int cells, int stride, float skirt) {
    MeshData mesh;
    const float step = gridStep();
    const float uvScale = 1.0f / 25.0f;
    // `stride` must divide `cells`, or the last vertex stops short of the tile's far edge: 32
    // cells at stride 4 give 9 vertices ending at 32, but 30 cells would end at 28.
    const int n = cells / stride + 1;
    // `drop` lowers just the position. Normal and colour still come from the undropped ground, so
    // a skirt looks like a continuation of it.
    auto addVertex = [&](int col, int row, float drop) {
        const Vec3 normal = gridNormal(col, row);
        // Positions count from the grid's corner, not from the tile's or the world's centre, so a
        // mesh has to be placed at terrainOrigin() to match terrainHeight().
        const Vec3 p(static_cast<float>(col) * step, gridAt(col, row) - drop,
                     static_cast<float>(row) * step);
        mesh.positions.push_back(p);
        mesh.normals.push_back(normal);
        mesh.colors.push_back(
            terrainColor(gridAt(col, row), normal.y,
                         hash(static_cast<std::uint32_t>(col), static_cast<std::uint32_t>(row))));
        // The texture repeats every 25 units in grid coordinates, so it runs on across tile
        // borders.
        mesh.uvs.push_back(Vec2(p.x, p.z) * uvScale);
        return static_cast<std::uint32_t>(mesh.positions.size() - 1);
    };
    // The surface vertices must be added first and row by row: the index formula r * n + c, used
    // below for both the ground and the skirts, relies on it.
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            addVertex(col0 + c * stride, row0 + r * stride, 0.0f);
        }
    }
    for (int r = 0; r + 1 < n; ++r) {
        for (int c = 0; c + 1 < n; ++c) {
            // i01 is the next vertex along z and i10 the next along x; the order i00, i01, i11
            // makes the triangles face up.
            const auto i00 = static_cast<std::uint32_t>(r * n + c);
            const std::uint32_t i10 = i00 + 1, i01 = i00 + static_cast<std::uint32_t>(n),
                                i11 = i01 + 1;
            // Both halves split along p00-p11, as terrainHeight() interpolates.
            mesh.indices.insert(mesh.indices.end(), {i00, i01, i11, i00, i11, i10});
        }
    }
    if (skirt > 0.0f) {
        const int last = n - 1;
        // Each edge: its first vertex, the step along it, and the way out of the tile.
        struct Edge {
            // Counted in the tile's own reduced vertices, not in grid cells; the multiplication by
            // `stride` comes when a foot vertex is added.
            int col, row, stepCol, stepRow;
            Vec3 out;
        };
        const std::array<Edge, 4> edges{{{0, 0, 1, 0, Vec3(0, 0, -1)},
                                         {0, last, 1, 0, Vec3(0, 0, 1)},
                                         {0, 0, 0, 1, Vec3(-1, 0, 0)},
                                         {last, 0, 0, 1, Vec3(1, 0, 0)}}};
        for (const Edge& edge : edges) {
            for (int k = 0; k < last; ++k) {
                const int c0 = edge.col + edge.stepCol * k, r0 = edge.row + edge.stepRow * k;
                const int c1 = c0 + edge.stepCol, r1 = r0 + edge.stepRow;
                const auto a = static_cast<std::uint32_t>(r0 * n + c0);
                const auto b = static_cast<std::uint32_t>(r1 * n + c1);
                // Each stretch of skirt adds its own two foot vertices. They are kept as indices,
                // since growing the arrays would invalidate references.
                const std::uint32_t a2 = addVertex(col0 + c0 * stride, row0 + r0 * stride, skirt);
                const std::uint32_t b2 = addVertex(col0 + c1 * stride, row0 + r1 * stride, skirt);
                // The foot leans a little outwards, under the neighbour, so the skirt faces
                // out and up like the ground it hangs from.
                mesh.positions[a2] += edge.out * (skirt * 0.25f);
                // With a skirt of 12 the foot ends 12 lower and 3 further out.
                mesh.positions[b2] += edge.out * (skirt * 0.25f);
                // The four edges run in fixed directions, so a given corner order faces out on
                // some and in on others. The test picks the order that faces out.
                const Vec3 face = glm::cross(mesh.positions[b] - mesh.positions[a],
                                             mesh.positions[b2] - mesh.positions[a]);
                if (glm::dot(face, edge.out) > 0.0f) {
                    mesh.indices.insert(mesh.indices.end(), {a, b, b2, a, b2, a2});
                } else {
                    mesh.indices.insert(mesh.indices.end(), {a, b2, b, a, a2, b2});
                }
            }
        }
    }
    return mesh;
}

MeshData terrainMesh() {
    // The whole island in one piece at full detail. It has no neighbours to leave gaps against, so
    // it needs no skirt.
    return gridMesh(0, 0, kTerrainCells, 1, 0.0f);
}

MeshData seaMesh() {
    MeshData mesh;
    // A fine grid over the island's waters for the shallows' colour, then wide rings of deep
    // water out to where the camera's far clip and the fog end, wherever the aircraft is. Off the
    // island the water is all deep, and its texture and fog interpolate exactly over any size of
    // cell, so the rings are few: a software rasteriser pays for every edge in view, even under
    // the land, and a fine grid out to 12 km cost it 2 to 3 % of a frame.
    const float cell = 1000.0f;
    // Rounded up so the fine lines reach at least the terrain's edge. A terrain 6000 wide would
    // give n = 3, or 7 fine lines and 13 in all.
    const int n = static_cast<int>(std::ceil(kTerrainSize * 0.5f / cell));
    // The lines must rise steadily, or cells would overlap; the fine ones therefore have to stay
    // within 12000 of the centre.
    std::vector<float> lines = {-60000.0f, -36000.0f, -12000.0f};
    for (int i = -n; i <= n; ++i) {
        lines.push_back(static_cast<float>(i) * cell);
    }
    lines.insert(lines.end(), {12000.0f, 36000.0f, 60000.0f});
    const auto count = static_cast<int>(lines.size());
    for (int row = 0; row < count; ++row) {
        for (int col = 0; col < count; ++col) {
            const float x = lines[static_cast<std::size_t>(col)];
            const float z = lines[static_cast<std::size_t>(row)];
            // Turquoise over the shallows around the island, deep blue beyond.
            const float depth = kSeaLevel - terrainHeight(x, z);
            // 1 where the water is at most 2 deep, which includes points under land, and 0 from a
            // depth of 12.
            const float shallow = 1.0f - smoothstep(2.0f, 12.0f, depth);
            // terrainHeight() repeats the border's height for points outside the grid, so its
            // depth means nothing there. Those points, and the ones right on the border, are
            // painted deep.
            const bool onGrid =
                std::abs(x) < kTerrainSize * 0.5f && std::abs(z) < kTerrainSize * 0.5f;
            // The sheet lies at y = 0 and is centred on the origin, unlike the terrain meshes,
            // which start at their corner.
            mesh.positions.push_back(Vec3(x, 0.0f, z));
            mesh.normals.push_back(Vec3(0.0f, 1.0f, 0.0f));
            mesh.colors.push_back(glm::mix(rgb(0x1E63B8), rgb(0x3AA6C9), onGrid ? shallow : 0.0f));
            mesh.uvs.push_back(Vec2(x, z) / 40.0f);
        }
    }
    for (int row = 0; row + 1 < count; ++row) {
        for (int col = 0; col + 1 < count; ++col) {
            const auto i00 = static_cast<std::uint32_t>(row * count + col);
            const std::uint32_t i10 = i00 + 1, i01 = i00 + static_cast<std::uint32_t>(count),
                                i11 = i01 + 1;
            mesh.indices.insert(mesh.indices.end(), {i00, i01, i11, i00, i11, i10});
        }
    }
    return mesh;
}

// --------------------------------------------------------------------------------------------
// Airfield

// Runway atlas rows (see textures.cpp): v 0.5..1 is a runway end, v 0..0.5 one centre dash.
MeshData runwayMesh() {
    MeshBuilder b;
    const float hw = kRunwayWidth * 0.5f, hl = kRunwayLength * 0.5f;
    const float top = kRunwayTop, bottom = -0.3f;
    // The slab's side faces carry no texture of their own and take this one texel.
    b.setPlainUv(Vec2(0.3f, 0.25f));
    const float endLength = 90.0f;
    // An end: its edge maps to the atlas's top row; the far end turns the block round.
    for (float side : {-1.0f, 1.0f}) {
        // `edge` is the runway's outer end and `inner` lies 90 units towards the middle, whichever
        // sign `side` has.
        const float edge = hl * side, inner = (hl - endLength) * side;
        const Vec3 a(-hw, top, edge), bb(hw, top, edge), c(hw, top, inner), d(-hw, top, inner);
        // Swapping u at the far end, together with v running from edge to inner, turns the picture
        // by half a turn, so the markings look the same from both approaches.
        const float u0 = side < 0.0f ? 0.0f : 1.0f, u1 = 1.0f - u0;
        b.setTransform(Mat4(1.0f));
        const Vec2 ua(u0, 1.0f), ub(u1, 1.0f), uc(u1, 0.5f), ud(u0, 0.5f);
        // The inner line lies at larger z at one end and smaller z at the other, so the corner
        // order has to change for both to face up. Each corner keeps its own UV.
        if (side < 0.0f) {
            b.quadUv(a, d, c, bb, ua, ud, uc, ub, Color(1.0f));
        } else {
            b.quadUv(a, bb, c, d, ua, ub, uc, ud, Color(1.0f));
        }
    }
    const int dashes = 14;
    // The blocks fill the space between the two ends exactly: a runway 1580 long would leave 1400,
    // or 100 for each of the 14. Another length stretches the dashes.
    const float dashLength = (kRunwayLength - 2.0f * endLength) / static_cast<float>(dashes);
    for (int i = 0; i < dashes; ++i) {
        const float z0 = -hl + endLength + dashLength * static_cast<float>(i);
        const float z1 = z0 + dashLength;
        b.quadUv(Vec3(-hw, top, z0), Vec3(-hw, top, z1), Vec3(hw, top, z1), Vec3(hw, top, z0),
                 Vec2(0.0f, 0.0f), Vec2(0.0f, 0.5f), Vec2(1.0f, 0.5f), Vec2(1.0f, 0.0f),
                 Color(1.0f));
    }
    // The four sides close the slab down to -0.3; there is no underside.
    const Color side = rgb(0x8A8F94);
    const Vec3 c0(-hw, bottom, -hl), c1(hw, bottom, -hl), c2(hw, bottom, hl), c3(-hw, bottom, hl);
    const Vec3 t0(-hw, top, -hl), t1(hw, top, -hl), t2(hw, top, hl), t3(-hw, top, hl);
    b.orientedQuad(c0, c1, t1, t0, Vec3(0, 0, -1), side);
    b.orientedQuad(c1, c2, t2, t1, Vec3(1, 0, 0), side);
    b.orientedQuad(c2, c3, t3, t2, Vec3(0, 0, 1), side);
    b.orientedQuad(c3, c0, t0, t3, Vec3(-1, 0, 0), side);
    return b.take();
}

MeshData runwayLightsMesh() {
    MeshBuilder b;
    // One unit beyond the paved edge, so the lamps stand beside the runway.
    const float hw = kRunwayWidth * 0.5f + 1.0f, hl = kRunwayLength * 0.5f;
    const Color edge(1.0f, 0.93f, 0.65f, 1.0f);
    const Color threshold(0.35f, 1.0f, 0.45f, 1.0f);
    // The 0.1 of slack keeps rounding in the repeated additions from losing the last pair of lamps
    // at the far end.
    for (float z = -hl; z <= hl + 0.1f; z += 50.0f) {
        for (float x : {-hw, hw}) {
            b.box(Vec3(x, 0.25f, z), Vec3(0.4f, 0.35f, 0.4f), edge);
        }
    }
    // A row of green lamps across each end, 2 units outside it. Rows 38 wide would get 9 lamps, at
    // a spacing of 4.75.
    for (float z : {-hl - 2.0f, hl + 2.0f}) {
        for (float x = -hw; x <= hw + 0.1f; x += 4.75f) {
            b.box(Vec3(x, 0.25f, z), Vec3(0.4f, 0.35f, 0.4f), threshold);
        }
    }
    return b.take();
}

MeshData taxiwayMesh() {
    MeshBuilder b;
    // 0.03 lower than the runway, so where the two overlap the runway covers it and the surfaces
    // do not flicker.
    const float hw = 10.0f, hl = 100.0f, top = kRunwayTop - 0.03f;
    b.setPlainUv(Vec2(0.2f, 0.5f));
    b.quadUv(Vec3(-hw, top, -hl), Vec3(-hw, top, hl), Vec3(hw, top, hl), Vec3(hw, top, -hl),
             Vec2(0, 0), Vec2(0, 10), Vec2(1, 10), Vec2(1, 0), Color(1.0f));
    const Color side = rgb(0x8A8F94);
    for (float x : {-hw, hw}) {
        // The x of the side doubles as the outward direction, since just its sign counts; the ends
        // below use z in the same way.
        b.orientedQuad(Vec3(x, -0.3f, -hl), Vec3(x, -0.3f, hl), Vec3(x, top, hl), Vec3(x, top, -hl),
                       Vec3(x, 0, 0), side);
    }
    for (float z : {-hl, hl}) {
        b.orientedQuad(Vec3(-hw, -0.3f, z), Vec3(hw, -0.3f, z), Vec3(hw, top, z), Vec3(-hw, top, z),
                       Vec3(0, 0, z), side);
    }
    return b.take();
}

MeshData apronMesh() {
    MeshBuilder b;
    // The box is centred at -0.1 and 0.36 high, so its top is at 0.08, the height the lines are
    // placed at.
    b.box(Vec3(0.0f, -0.1f, 0.0f), Vec3(160.0f, 0.36f, 300.0f), rgb(0x8E9398), rgb(0xA9AEB3));
    const Color line = rgb(0xFFD23F);
    for (int i = 0; i < 5; ++i) {
        // Five lines at z = -120, -60, 0, 60 and 120, each running 120 along x.
        const float z = -120.0f + 60.0f * static_cast<float>(i);
        b.decal(Vec3(0.0f, 0.08f, z), Vec3(0, 1, 0), Vec3(1, 0, 0), 120.0f, 0.5f, line);
    }
    return b.take();
}

// The hangar's display stand: a low dark drum with a lighter deck and a yellow rim line, 1 unit
// in radius with its top at y = 0, so a scene scales it to the aircraft it shows.
MeshData turntableMesh() {
    MeshBuilder b;
    b.cylinder(Vec3(0.0f, -0.3f, 0.0f), Vec3(0.0f, -0.02f, 0.0f), 1.04f, 1.0f, 64, rgb(0x2B3440));
    b.cylinder(Vec3(0.0f, -0.02f, 0.0f), Vec3(0.0f, 0.0f, 0.0f), 1.0f, 1.0f, 64, rgb(0xFFC629));
    // The deck's radius is 0.05 less than the band's, which leaves the yellow rim visible around
    // it. It rises 0.01 so that its face does not coincide with the yellow cap.
    b.cylinder(Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.01f, 0.0f), 0.95f, 0.95f, 64, rgb(0x5A6775));
    return b.take();
}

MeshData terminalMesh() {
    MeshBuilder b;
    const Color wall = rgb(0xE7EAED), glass = rgb(0x4C93DB), roof = rgb(0xF7F7F7),
                trim = rgb(0x2E63D8);
    b.box(Vec3(0.0f, 7.0f, 0.0f), Vec3(24.0f, 14.0f, 120.0f), wall, rgb(0xB8BEC4));
    // The pane is 0.4 thick and centred just outside the wall at x = -12, so 0.3 of it shows and
    // its face is clear of the wall's.
    b.box(Vec3(-12.1f, 7.5f, 0.0f), Vec3(0.4f, 8.0f, 112.0f), glass);
    b.box(Vec3(12.1f, 5.0f, 0.0f), Vec3(0.4f, 4.0f, 100.0f), glass);
    // Rests on the main block at y = 14 and overhangs it on all four sides; the upper storey then
    // starts from its top at 15.
    b.box(Vec3(-1.0f, 14.5f, 0.0f), Vec3(30.0f, 1.0f, 126.0f), roof);
    b.box(Vec3(-12.0f, 14.2f, 0.0f), Vec3(6.2f, 0.6f, 126.2f), trim);
    b.box(Vec3(4.0f, 18.0f, 30.0f), Vec3(12.0f, 6.0f, 30.0f), wall, roof);
    b.box(Vec3(-10.2f, 18.0f, 30.0f), Vec3(0.4f, 3.0f, 24.0f), glass);
    // Jet bridges reaching out towards the apron.
    for (float z : {-36.0f, 0.0f, 36.0f}) {
        // Each bridge spans x = -32 to -12 and so meets the wall. Its leg reaches y = 4, a little
        // into the bridge's underside at 3.4, so no gap shows.
        b.box(Vec3(-22.0f, 5.0f, z), Vec3(20.0f, 3.2f, 3.4f), rgb(0xC9CED3));
        b.box(Vec3(-31.0f, 2.0f, z), Vec3(1.0f, 4.0f, 1.0f), rgb(0x6C737A));
    }
    return b.take();
}

// A block of rock rising from the sea, one unit on every side from its foot at y = 0 up, its
// flanks leaning in a little so it reads as rock rather than a wall; scaled to size where used.
MeshData rockMesh() {
    MeshBuilder b;
    // Half widths: the foot is 1.12 across and the top 1.0, so a scale sets the size of the top
    // face and the foot comes out 12 % wider.
    constexpr float kFoot = 0.56f, kTop = 0.5f;
    const std::array<Vec3, 8> corners = {Vec3(-kFoot, 0.0f, -kFoot), Vec3(kFoot, 0.0f, -kFoot),
                                         Vec3(kFoot, 0.0f, kFoot),   Vec3(-kFoot, 0.0f, kFoot),
                                         Vec3(-kTop, 1.0f, -kTop),   Vec3(kTop, 1.0f, -kTop),
                                         Vec3(kTop, 1.0f, kTop),     Vec3(-kTop, 1.0f, kTop)};
    b.hexahedron(corners, rgb(0x8C8270));
    return b.take();
}

MeshData towerMesh() {
    MeshBuilder b;
    const Color white = rgb(0xF1F3F5), glass = rgb(0x2B6E8F);
    b.box(Vec3(0.0f, 3.0f, 0.0f), Vec3(12.0f, 6.0f, 10.0f), white, rgb(0xB8BEC4));
    // The parts stand on each other: 6, 34, 35, 39.5 and 40.5 are each the top of one and the foot
    // of the next, so changing one height means moving all that lies above. Eight flat sides in
    // each of the round parts keep their facets in line.
    b.cylinder(Vec3(0.0f, 6.0f, 0.0f), Vec3(0.0f, 34.0f, 0.0f), 2.6f, 2.2f, 8, white, false);
    b.cylinder(Vec3(0.0f, 34.0f, 0.0f), Vec3(0.0f, 35.0f, 0.0f), 4.2f, 4.6f, 8, rgb(0xD8DCE0),
               false);
    b.cylinder(Vec3(0.0f, 35.0f, 0.0f), Vec3(0.0f, 39.5f, 0.0f), 4.2f, 5.2f, 8, glass, false);
    b.cylinder(Vec3(0.0f, 39.5f, 0.0f), Vec3(0.0f, 40.5f, 0.0f), 5.6f, 4.4f, 8, white, false);
    b.cylinder(Vec3(0.0f, 40.5f, 0.0f), Vec3(0.0f, 46.0f, 0.0f), 0.15f, 0.1f, 4, rgb(0xE53935),
               false);
    return b.take();
}

MeshData hangarMesh() {
    MeshBuilder b;
    const float hw = 20.0f, wall = 6.0f, rise = 10.0f, hd = 25.0f;
    // The outline starts at the left foot, climbs the wall, follows the arch and comes down on the
    // right: 2 + 7 + 2 = 11 points.
    std::vector<Vec3> profile{Vec3(-hw, 0.0f, 0.0f), Vec3(-hw, wall, 0.0f)};
    const int arch = 8;
    // Steps 0 and 8 would repeat the wall tops, so they are left out. Step 4 has an angle of 90
    // degrees and gives the crown at y = 16.
    for (int i = 1; i < arch; ++i) {
        const float a = kPi * (1.0f - static_cast<float>(i) / static_cast<float>(arch));
        profile.push_back(Vec3(std::cos(a) * hw, wall + std::sin(a) * rise, 0.0f));
    }
    profile.push_back(Vec3(hw, wall, 0.0f));
    profile.push_back(Vec3(hw, 0.0f, 0.0f));
    std::vector<Vec3> front, back;
    for (const Vec3& p : profile) {
        front.push_back(p + Vec3(0.0f, 0.0f, hd));
        back.push_back(p + Vec3(0.0f, 0.0f, -hd));
    }
    const Color roof = rgb(0x7F9BB5), walls = rgb(0xDDE2E7);
    const int wallSegments = static_cast<int>(profile.size());
    b.sweep(
        {back, front}, {Vec3(0, 6, -hd), Vec3(0, 6, hd)},
        [&](int, int s) { return s == 0 || s == wallSegments - 2 ? walls : roof; }, false);
    b.cap(front, Vec3(0, 0, 1), walls);
    b.cap(back, Vec3(0, 0, -1), walls);
    const Vec3 door(0.0f, 5.5f, hd);
    b.decal(door, Vec3(0, 0, 1), Vec3(1, 0, 0), 30.0f, 11.0f, rgb(0x4D5560));
    for (int i = -2; i <= 2; ++i) {
        // The extra 0.01 puts these strips in front of the door panel, which already sits 0.02 off
        // the wall.
        b.decal(door + Vec3(6.0f * static_cast<float>(i), 0.0f, 0.01f), Vec3(0, 0, 1),
                Vec3(1, 0, 0), 0.3f, 11.0f, rgb(0x6E7782));
    }
    b.decal(Vec3(0.0f, 13.0f, hd), Vec3(0, 0, 1), Vec3(1, 0, 0), 14.0f, 2.0f, rgb(0xFFC23A));
    return b.take();
}

// --------------------------------------------------------------------------------------------
// City

struct BuildingStyle {
    // The main block in metres. The table's heights are multiples of 3.5 and its footprints
    // multiples of 4, so the walls show whole floors and bays.
    Vec3 size;
    unsigned color;
    /// A narrower top tier, as a fraction of the footprint; 0: none.
    float tier = 0.0f;
    // Must be 0 when there is no tier, because buildingSize() adds it without looking at `tier`.
    float tierHeight = 0.0f;
};

const BuildingStyle kBuildings[kBuildingKinds] = {{{12.0f, 28.0f, 12.0f}, 0xB8D4EE},
                                                  {{16.0f, 17.5f, 12.0f}, 0xF1D9A6},
                                                  {{16.0f, 49.0f, 16.0f}, 0xFFFFFF, 0.6f, 7.0f},
                                                  {{8.0f, 10.5f, 8.0f}, 0xE59866},
                                                  {{20.0f, 24.5f, 12.0f}, 0xB8E0B0},
                                                  {{20.0f, 70.0f, 20.0f}, 0x8FD3D6, 0.6f, 14.0f}};

// Walls carry the window atlas in metres (a tile is two bays of 4 m by two floors of 3.5 m);
// roofs take a plain wall texel.
void texturedBlock(MeshBuilder& b, const Vec3& center, const Vec3& size, const Color& wall,
                   const Color& roof, float baseHeight) {
    const Vec3 h = size * 0.5f;
    const float y0 = center.y - h.y, y1 = center.y + h.y;
    // v counts from `baseHeight`, so an upper tier starts with a whole floor. A block 28 high
    // standing on the ground runs from 0 to 4, and a wall 12 wide has u from 0 to 1.5.
    const float v0 = (y0 - baseHeight) / 7.0f, v1 = (y1 - baseHeight) / 7.0f;
    const Vec3 corners[4] = {center + Vec3(-h.x, 0, -h.z), center + Vec3(h.x, 0, -h.z),
                             center + Vec3(h.x, 0, h.z), center + Vec3(-h.x, 0, h.z)};
    for (int i = 0; i < 4; ++i) {
        const Vec3 a = corners[i], c = corners[(i + 1) % 4];
        const float width = glm::length(c - a) / 8.0f;
        const Vec3 mid = (a + c) * 0.5f - center;
        const Vec3 p0(a.x, y0, a.z), p1(c.x, y0, c.z), p2(c.x, y1, c.z), p3(a.x, y1, a.z);
        // Both orders give each corner the same UV, so the windows stay upright whichever one
        // faces out.
        if (glm::dot(glm::cross(p2 - p0, p3 - p1), mid) >= 0.0f) {
            b.quadUv(p0, p1, p2, p3, Vec2(0, v0), Vec2(width, v0), Vec2(width, v1), Vec2(0, v1),
                     wall);
        } else {
            b.quadUv(p0, p3, p2, p1, Vec2(0, v0), Vec2(0, v1), Vec2(width, v1), Vec2(width, v0),
                     wall);
        }
    }
    // Closes the top; the underside gets no face, as it stands on the ground or on the block
    // below.
    b.orientedQuad(Vec3(corners[0].x, y1, corners[0].z), Vec3(corners[1].x, y1, corners[1].z),
                   Vec3(corners[2].x, y1, corners[2].z), Vec3(corners[3].x, y1, corners[3].z),
                   Vec3(0, 1, 0), roof);
}

MeshData buildingMesh(int kind) {
    // `kind` counts from 1 and must be at most kBuildingKinds; it is not checked here.
    const BuildingStyle& st = kBuildings[kind - 1];
    MeshBuilder b;
    b.setPlainUv(Vec2(0.02f, 0.02f));
    const Color wall = rgb(st.color), roof = rgb(0x8C9096);
    texturedBlock(b, Vec3(0.0f, st.size.y * 0.5f, 0.0f), st.size, wall, roof, 0.0f);
    float top = st.size.y;
    if (st.tier > 0.0f) {
        // The tier's footprint is a fraction of the block's and its height is absolute: kind 3
        // gets 9.6 by 9.6, 7 high.
        const Vec3 tier(st.size.x * st.tier, st.tierHeight, st.size.z * st.tier);
        texturedBlock(b, Vec3(0.0f, top + tier.y * 0.5f, 0.0f), tier, wall, roof, top);
        top += tier.y;
    }
    // A small box on the highest roof. It is not part of buildingSize(), so the mesh stands 1.6
    // taller than the size given there.
    b.box(Vec3(st.size.x * 0.15f, top + 0.8f, -st.size.z * 0.1f), Vec3(2.5f, 1.6f, 2.0f),
          rgb(0xA9AEB4));
    return b.take();
}

// --------------------------------------------------------------------------------------------
// Carrier, rings, vehicles, guns, weapons, clouds, trees, effects

constexpr float kDeckHeight = 18.0f;

MeshData carrierMesh() {
    MeshBuilder b;
    struct Station {
        // Fractions of the half widths 30, 18 and 8 at deck, waterline and keel. The stern's 0.95,
        // 0.85 and 0.6 give 28.5, 15.3 and 4.8.
        float z, deck, water, keel;
    };
    const Station stations[] = {{-130.0f, 0.95f, 0.85f, 0.6f}, {-60.0f, 1.0f, 1.0f, 1.0f},
                                {60.0f, 1.0f, 1.0f, 1.0f},     {100.0f, 0.92f, 0.7f, 0.45f},
                                {122.0f, 0.78f, 0.35f, 0.15f}, {135.0f, 0.6f, 0.1f, 0.02f}};
    std::vector<std::vector<Vec3>> rings;
    std::vector<Vec3> centers;
    for (const Station& s : stations) {
        const float d = 30.0f * s.deck, w = 18.0f * s.water, k = 8.0f * s.keel;
        // Runs from the deck edge at +x down past the waterline at y = 0, under the keel at -9 and
        // up the other side. The ring then closes across the top, beneath the deck.
        rings.push_back({Vec3(d, kDeckHeight, s.z), Vec3(w, 0.0f, s.z), Vec3(k, -9.0f, s.z),
                         Vec3(-k, -9.0f, s.z), Vec3(-w, 0.0f, s.z), Vec3(-d, kDeckHeight, s.z)});
        centers.push_back(Vec3(0.0f, 4.0f, s.z));
    }
    const Color hull = rgb(0x7C8791), below = rgb(0xB0392E);
    b.sweep(
        rings, centers, [&](int, int s) { return s >= 1 && s <= 3 ? below : hull; }, false);
    b.cap(rings.front(), Vec3(0, 0, -1), hull);
    b.cap(rings.back(), Vec3(0, 0, 1), hull);
    // The island, on the starboard side.
    const Color grey = rgb(0x8E98A2);
    // The foot starts at the hull's top, 0.6 below the upper face of the separate deck mesh, so
    // the deck hides the joint.
    b.box(Vec3(25.0f, kDeckHeight + 8.0f, 20.0f), Vec3(8.0f, 16.0f, 30.0f), grey);
    b.box(Vec3(25.0f, kDeckHeight + 18.0f, 24.0f), Vec3(9.0f, 4.0f, 18.0f), grey);
    // A dark window strip, 0.15 proud of the bridge's wall at x = 20.5.
    b.box(Vec3(20.45f, kDeckHeight + 18.0f, 24.0f), Vec3(0.2f, 1.6f, 16.0f), rgb(0x1E2A36));
    b.cylinder(Vec3(25.0f, kDeckHeight + 20.0f, 22.0f), Vec3(25.0f, kDeckHeight + 34.0f, 22.0f),
               0.6f, 0.4f, 6, grey, false);
    b.box(Vec3(25.0f, kDeckHeight + 30.0f, 22.0f), Vec3(6.0f, 0.8f, 1.2f), rgb(0xD0D4D8));
    return b.take();
}

MeshData carrierDeckMesh() {
    MeshBuilder b;
    b.setPlainUv(Vec2(0.2f, 0.6f));
    const float y0 = kDeckHeight, y1 = kDeckHeight + 0.6f;
    const float sternZ = -135.0f, bowZ = 138.0f, taperZ = 100.0f, hw = 32.0f, bowHw = 18.0f;
    // Maps the deck's full rectangle to 0..1 from above. The narrower bow just uses less of the
    // picture, u from 0.22 to 0.78, so the markings are not squeezed with the outline.
    auto uv = [&](float x, float z) {
        return Vec2((x + hw) / (2.0f * hw), (z - sternZ) / (bowZ - sternZ));
    };
    const std::vector<Vec2> outline{{-hw, sternZ}, {hw, sternZ},   {hw, taperZ},
                                    {bowHw, bowZ}, {-bowHw, bowZ}, {-hw, taperZ}};
    auto top = [&](const Vec2& p) { return Vec3(p.x, y1, p.y); };
    // The corners are taken against the outline's order, because the outline as listed would face
    // down. The main rectangle comes first, then the tapering bow.
    b.quadUv(top(outline[0]), top(outline[5]), top(outline[2]), top(outline[1]), uv(-hw, sternZ),
             uv(-hw, taperZ), uv(hw, taperZ), uv(hw, sternZ), Color(1.0f));
    b.quadUv(top(outline[5]), top(outline[4]), top(outline[3]), top(outline[2]), uv(-hw, taperZ),
             uv(-bowHw, bowZ), uv(bowHw, bowZ), uv(hw, taperZ), Color(1.0f));
    const Color side = rgb(0x5C646C);
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vec2 a = outline[i], c = outline[(i + 1) % outline.size()];
        const Vec2 mid = (a + c) * 0.5f;
        // The middle of an edge, seen from the deck's centre, points outwards well enough to
        // choose the winding.
        b.orientedQuad(Vec3(a.x, y0, a.y), Vec3(c.x, y0, c.y), Vec3(c.x, y1, c.y),
                       Vec3(a.x, y1, a.y), Vec3(mid.x, 0.0f, mid.y - 0.0f), side);
    }
    return b.take();
}

MeshData ringMesh(const Color& color) {
    MeshBuilder b;
    // The torus lies about local y; standing it up makes the hole face along z, the way a
    // pilot flies through it.
    b.setTransform(placement(Vec3(0.0f), Vec3(90.0f, 0.0f, 0.0f)));
    // The radius goes to the middle of the tube, so the clear opening has a radius of kRingRadius
    // - 0.9.
    b.torus(kRingRadius, 0.9f, 24, 8, color);
    return b.take();
}

void wheel(MeshBuilder& b, const Vec3& center, float radius, float width) {
    const Vec3 half(width * 0.5f, 0.0f, 0.0f);
    b.cylinder(center - half, center + half, radius, radius, 10, rgb(0x1E1E22), false);
    // The hub is 5 % longer than the tyre, so its ends stand out: at a width of 0.4 they lie at
    // 0.21 against 0.2. The axle runs along x.
    b.cylinder(center - half * 1.05f, center + half * 1.05f, radius * 0.5f, radius * 0.5f, 6,
               rgb(0xB8BEC4), false);
}

MeshData truckMesh() {
    MeshBuilder b;
    b.box(Vec3(0.0f, 0.85f, 0.0f), Vec3(2.2f, 0.4f, 7.6f), rgb(0x34383C));
    b.box(Vec3(0.0f, 1.95f, 2.85f), Vec3(2.5f, 2.1f, 1.9f), rgb(0x6B7F3A));
    b.decal(Vec3(0.0f, 2.35f, 3.8f), Vec3(0, 0, 1), Vec3(1, 0, 0), 2.1f, 0.8f, rgb(0x1E2A36));
    for (float side : {-1.0f, 1.0f}) {
        b.decal(Vec3(1.25f * side, 2.35f, 2.9f), Vec3(side, 0, 0), Vec3(0, 0, 1), 1.1f, 0.7f,
                rgb(0x1E2A36));
    }
    b.box(Vec3(0.0f, 2.25f, -1.05f), Vec3(2.55f, 2.5f, 5.5f), rgb(0xB8A46A));
    b.box(Vec3(0.0f, 0.7f, 3.85f), Vec3(2.5f, 0.35f, 0.2f), rgb(0x202326));
    for (float z : {2.8f, -0.7f, -2.4f}) {
        for (float x : {-1.05f, 1.05f}) {
            // The centre is as high as the radius, so the wheels just touch y = 0.
            wheel(b, Vec3(x, 0.5f, z), 0.5f, 0.4f);
        }
    }
    return b.take();
}

MeshData carMesh(const Color& body) {
    MeshBuilder b;
    const Color glass = rgb(0x23364A);
    b.box(Vec3(0.0f, 0.62f, 0.0f), Vec3(1.8f, 0.6f, 4.4f), body);
    const Vec3 cabin[8] = {Vec3(-0.86f, 0.92f, -1.5f),  Vec3(0.86f, 0.92f, -1.5f),
                           Vec3(0.86f, 0.92f, 1.0f),    Vec3(-0.86f, 0.92f, 1.0f),
                           Vec3(-0.72f, 1.42f, -1.05f), Vec3(0.72f, 1.42f, -1.05f),
                           Vec3(0.72f, 1.42f, 0.45f),   Vec3(-0.72f, 1.42f, 0.45f)};
    // The corners go bottom four, then top four, as hexahedron() expects. The top four are drawn
    // in, which slopes the windows on all sides.
    b.hexahedron(cabin, glass);
    // Spans y = 1.41 to 1.47, so it covers the glass top at 1.42.
    b.box(Vec3(0.0f, 1.44f, -0.3f), Vec3(1.42f, 0.06f, 1.4f), body);
    for (float x : {-0.6f, 0.6f}) {
        b.decal(Vec3(x, 0.72f, 2.2f), Vec3(0, 0, 1), Vec3(1, 0, 0), 0.35f, 0.18f, rgb(0xFFF4C8));
        b.decal(Vec3(x, 0.72f, -2.2f), Vec3(0, 0, -1), Vec3(1, 0, 0), 0.35f, 0.16f, rgb(0xD32F2F));
    }
    for (float z : {1.35f, -1.35f}) {
        for (float x : {-0.82f, 0.82f}) {
            wheel(b, Vec3(x, 0.33f, z), 0.33f, 0.25f);
        }
    }
    return b.take();
}

// The gun in three parts: the base (on the ground), the turret turning about y on top of it at
// (0, 0.8, 0), and the barrels pitching about x at (0, 1.25, 0.2) on the turret.
MeshData gunBaseMesh() {
    MeshBuilder b;
    // 0.8 is the height at which the turret is mounted, so the two must change together.
    b.cylinder(Vec3(0.0f), Vec3(0.0f, 0.8f, 0.0f), 3.2f, 2.9f, 8, rgb(0xC2B280), false);
    b.cylinder(Vec3(0.0f, 0.8f, 0.0f), Vec3(0.0f, 0.82f, 0.0f), 2.4f, 2.4f, 8, rgb(0x8E8E86),
               false);
    return b.take();
}

MeshData gunTurretMesh() {
    MeshBuilder b;
    const Color olive = rgb(0x5F6E34);
    b.cylinder(Vec3(0.0f), Vec3(0.0f, 0.9f, 0.0f), 1.2f, 1.0f, 8, olive, false);
    b.box(Vec3(0.0f, 1.3f, 0.95f), Vec3(2.3f, 1.3f, 0.25f), shade(olive, 1.12f));
    for (float side : {-1.0f, 1.0f}) {
        // The cheeks are centred on the barrels' pivot at y = 1.25, z = 0.2. Their inner faces are
        // at 0.8, which leaves room for the barrel block's half width of 0.5.
        b.box(Vec3(0.9f * side, 1.25f, 0.2f), Vec3(0.2f, 0.9f, 1.2f), olive);
    }
    return b.take();
}

MeshData gunBarrelMesh() {
    MeshBuilder b;
    const Color metal = rgb(0x3A3F44);
    b.box(Vec3(0.0f), Vec3(1.0f, 0.5f, 0.8f), rgb(0x4A5530));
    for (float x : {-0.25f, 0.25f}) {
        b.cylinder(Vec3(x, 0.0f, 0.3f), Vec3(x, 0.0f, 3.2f), 0.09f, 0.08f, 6, metal, false);
        // A thicker sleeve that overlaps the barrel's last 0.2 and reaches 0.15 past its end.
        b.cylinder(Vec3(x, 0.0f, 3.0f), Vec3(x, 0.0f, 3.35f), 0.13f, 0.13f, 6, metal, false);
    }
    return b.take();
}

MeshData missileMesh() {
    MeshBuilder b;
    b.cylinder(Vec3(0.0f, 0.0f, -1.4f), Vec3(0.0f, 0.0f, 1.1f), 0.12f, 0.12f, 8, rgb(0xF2F2F2));
    b.cone(Vec3(0.0f, 0.0f, 1.1f), Vec3(0.0f, 0.0f, 1.6f), 0.12f, 8, rgb(0xE53935));
    for (int i = 0; i < 4; ++i) {
        // 45, 135, 225 and 315 degrees about the long axis: an X of four fins made from one
        // description.
        const float a = static_cast<float>(i) * 90.0f + 45.0f;
        b.setTransform(placement(Vec3(0.0f), Vec3(0.0f, 0.0f, a)));
        // The root is at 0.1, inside the body's radius of 0.12, so no gap opens on the curved
        // skin. The chord runs towards -z, the panel's default, and the tip is swept back by 0.35.
        b.panel({.root = Vec3(0.0f, 0.1f, -0.9f),
                 .span = Vec3(0.0f, 0.28f, -0.35f),
                 .rootChord = 0.5f,
                 .tipChord = 0.25f,
                 .thickness = 0.08f,
                 .normal = Vec3(1, 0, 0)},
                rgb(0x8A9299));
    }
    return b.take();
}

// A barrage balloon, the air target of the fighting levels: an envelope about 9 long with
// three fins, a gondola under it.
MeshData balloonMesh() {
    MeshBuilder b;
    const Color skin = rgb(0x8A8F7A);
    b.sphere(Vec3(0.0f), Vec3(3.2f, 3.2f, 4.6f), 12, 8, skin, true);
    for (int i = 0; i < 3; ++i) {
        b.setTransform(placement(Vec3(0.0f), Vec3(0.0f, 0.0f, static_cast<float>(i) * 120.0f)));
        // The fins begin at 1.5 from the axis, inside the envelope, and are turned into place by
        // the transform.
        b.box(Vec3(0.0f, 2.6f, -4.0f), Vec3(0.2f, 2.2f, 2.0f), shade(skin, 0.8f));
    }
    // Clears the last fin's 240 degree turn; otherwise the gondola would not hang straight down.
    b.setTransform(placement(Vec3(0.0f)));
    b.box(Vec3(0.0f, -3.8f, 0.0f), Vec3(1.2f, 0.8f, 2.0f), rgb(0x4A4A40));
    return b.take();
}

// A fuel depot tank on its base: the ground target of bases and harbours.
MeshData fuelTankMesh() {
    MeshBuilder b;
    b.box(Vec3(0.0f, 0.2f, 0.0f), Vec3(9.0f, 0.4f, 9.0f), rgb(0x9A9A92));
    // The wall is smooth by default, while the sloping roof above is built flat and keeps its
    // facets.
    b.cylinder(Vec3(0.0f, 0.4f, 0.0f), Vec3(0.0f, 5.4f, 0.0f), 4.0f, 4.0f, 14, rgb(0xD8D4C8));
    b.cylinder(Vec3(0.0f, 5.4f, 0.0f), Vec3(0.0f, 6.2f, 0.0f), 4.0f, 1.0f, 14, rgb(0xB8B4A8),
               false);
    return b.take();
}

MeshData bulletMesh() {
    MeshBuilder b;
    // 0.9 long along z. Five segments and three rings keep it down to 20 triangles.
    b.sphere(Vec3(0.0f), Vec3(0.07f, 0.07f, 0.45f), 5, 3, Color(1.0f, 0.85f, 0.35f, 1.0f));
    return b.take();
}

MeshData cloudMesh(std::uint32_t seed) {
    MeshBuilder b;
    // Between 6 and 8 puffs: seeds 1, 2 and 3 give 7, 8 and 6.
    const int puffs = 6 + static_cast<int>(seed % 3u);
    for (int i = 0; i < puffs; ++i) {
        // The last argument of hash() separates the draws for radius, height and depth, so one
        // puff's values are not tied to each other. Radii lie from 14 to just under 28.
        const float r = 14.0f + 14.0f * unit(hash(seed, static_cast<std::uint32_t>(i), 1));
        // Centres the row on the origin: 7 puffs run from -48 to 48. The spacing of 16 is less
        // than the narrowest puff's width of 28.
        const float along = (static_cast<float>(i) - static_cast<float>(puffs - 1) * 0.5f) * 16.0f;
        // Heights run from -2 up to almost 8, so about a fifth of the range lies below 0 and gets
        // the greyer tint.
        const Vec3 c(along, (unit(hash(seed, static_cast<std::uint32_t>(i), 2)) - 0.2f) * 10.0f,
                     (unit(hash(seed, static_cast<std::uint32_t>(i), 3)) - 0.5f) * 24.0f);
        const Color tint = c.y < 0.0f ? rgb(0xE8EDF4) : rgb(0xFFFFFF);
        b.sphere(c, Vec3(r, r * 0.62f, r * 0.85f), 7, 4, tint, false);
    }
    return b.take();
}

MeshData pineMesh() {
    MeshBuilder b;
    b.cylinder(Vec3(0.0f), Vec3(0.0f, 2.0f, 0.0f), 0.32f, 0.28f, 5, rgb(0x7A5230), false);
    const Color greens[3] = {rgb(0x2E7D3F), rgb(0x36904A), rgb(0x3FA055)};
    for (int i = 0; i < 3; ++i) {
        // Three cones from y = 1.5, 3.5 and 5.5, with radii 2.6, 2.05 and 1.5. The lowest one's
        // tip at 5.3 is above the next one's foot, so the tiers overlap, and the topmost ends at
        // 8.7.
        const float y = 1.5f + 2.0f * static_cast<float>(i);
        const float r = 2.6f - 0.55f * static_cast<float>(i);
        b.cone(Vec3(0.0f, y, 0.0f), Vec3(0.0f, y + 3.8f - 0.3f * static_cast<float>(i), 0.0f), r, 7,
               greens[i]);
    }
    return b.take();
}

MeshData roundTreeMesh() {
    MeshBuilder b;
    b.cylinder(Vec3(0.0f), Vec3(0.0f, 3.0f, 0.0f), 0.35f, 0.3f, 5, rgb(0x7A5230), false);
    // The crown reaches down to 2.3, so the trunk's top at 3 is hidden inside it.
    b.sphere(Vec3(0.0f, 5.0f, 0.0f), Vec3(2.9f, 2.7f, 2.9f), 7, 5, rgb(0x5DBB46), false);
    b.sphere(Vec3(0.9f, 6.4f, 0.4f), Vec3(1.6f, 1.4f, 1.6f), 6, 4, rgb(0x6CCB52), false);
    return b.take();
}

// Thin quads around the z axis, facing it: attached to the camera or aircraft, they sweep past
// the view. Additive with "fx/speed_streak".
MeshData speedStreaksMesh() {
    MeshBuilder b;
    for (int i = 0; i < 28; ++i) {
        const auto k = static_cast<std::uint32_t>(i);
        // Each streak is placed at random within its own 28th of the circle, which spreads them
        // without a regular pattern.
        const float angle = 2.0f * kPi * (static_cast<float>(i) + unit(hash(k, 7))) / 28.0f;
        const float radius = 3.0f + 4.0f * unit(hash(k, 8));
        const float length = 8.0f + 8.0f * unit(hash(k, 9));
        const float z0 = -20.0f + 40.0f * unit(hash(k, 10));
        const Vec3 radial(std::cos(angle), std::sin(angle), 0.0f);
        // The radial direction turned by 90 degrees. With the quad's width along it and its length
        // along z, its face looks at the axis.
        const Vec3 tangent(-radial.y, radial.x, 0.0f);
        const Vec3 c = radial * radius;
        const float w = 0.04f;
        const Color white(1.0f, 1.0f, 1.0f, 0.5f);
        const Vec3 p0 = c - tangent * w + Vec3(0, 0, z0), p1 = c + tangent * w + Vec3(0, 0, z0);
        const Vec3 p2 = c + tangent * w + Vec3(0, 0, z0 + length),
                   p3 = c - tangent * w + Vec3(0, 0, z0 + length);
        // Drawn in both windings to be seen from either side. quadUv() is used directly because
        // doubleQuad() has no way to pass UVs; u runs along the streak.
        b.quadUv(p0, p3, p2, p1, Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1), white);
        b.quadUv(p0, p1, p2, p3, Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), white);
    }
    return b.take();
}

}  // namespace

std::string terrainTileName(int row, int col, int level) {
    std::string name = "scenery/terrain/" + std::to_string(row) + "_" + std::to_string(col);
    // Full detail has no suffix: row 2, column 3 is "scenery/terrain/2_3", and its level 1 is
    // "scenery/terrain/2_3/lod1".
    return level > 0 ? name + "/lod" + std::to_string(level) : name;
}

Vec3 terrainOrigin() {
    // The corner with the lowest x and z, chosen so that the terrain is centred on the world's
    // origin.
    return Vec3(-kTerrainSize * 0.5f, 0.0f, -kTerrainSize * 0.5f);
}

const std::vector<Airfield>& airfields() {
    // Name, centre as x and z, and half size. rawHeight() levels the ground around each entry, so
    // an edit here reshapes the terrain as well.
    static const std::vector<Airfield> fields{
        {"main", Vec2(0.0f, 0.0f), Vec2(250.0f, 650.0f)},
        {"field", Vec2(-1400.0f, 2000.0f), Vec2(120.0f, 500.0f)},
        {"city", Vec2(800.0f, -1800.0f), Vec2(300.0f, 300.0f)}};
    return fields;
}

float terrainHeight(float x, float z) {
    const Vec3 origin = terrainOrigin();
    const float step = gridStep();
    // Points off the terrain are pulled to its border and get the height there.
    const float gx = std::clamp((x - origin.x) / step, 0.0f, static_cast<float>(kTerrainCells));
    const float gz = std::clamp((z - origin.z) / step, 0.0f, static_cast<float>(kTerrainCells));
    // On the far border the cell number would be one too high. Capping it makes the fraction 1,
    // which reads the last vertex and nothing beyond it.
    const int col = std::min(static_cast<int>(gx), kTerrainCells - 1);
    const int row = std::min(static_cast<int>(gz), kTerrainCells - 1);
    const float fx = gx - static_cast<float>(col), fz = gz - static_cast<float>(row);
    const float h00 = gridAt(col, row), h10 = gridAt(col + 1, row);
    const float h01 = gridAt(col, row + 1), h11 = gridAt(col + 1, row + 1);
    // The diagonal from h00 to h11 splits the cell, and each half is a plane. With h11 = 4 and the
    // others 0, the point fx = 0.25, fz = 0.5 gives 1. On the diagonal both formulas agree, so the
    // surface has no step.
    if (fz >= fx) {
        return h00 + (h11 - h01) * fx + (h01 - h00) * fz;
    }
    return h00 + (h10 - h00) * fx + (h11 - h10) * fz;
}

std::shared_ptr<const engine::physics::HeightField> terrainHeightField() {
    // Built once, with its own copy of the heights; later calls share the same object.
    static const auto field = [] {
        auto out = std::make_shared<engine::physics::HeightField>();
        out->rows = kTerrainCells + 1;
        out->columns = kTerrainCells + 1;
        out->cellSize = Vec2(gridStep());
        out->heights = gridHeights();
        return out;
    }();
    return field;
}

Vec3 buildingSize(int kind) {
    // Clamps, so a kind out of range gets the nearest valid building's size. Kind 3 gives 16 by 56
    // by 16, tier included.
    const BuildingStyle& st = kBuildings[std::clamp(kind, 1, kBuildingKinds) - 1];
    return Vec3(st.size.x, st.size.y + st.tierHeight, st.size.z);
}

std::vector<CityItem> cityBlock(const Vec3& center, int columns, int rows, std::uint32_t seed) {
    std::vector<CityItem> items;
    // The widest footprint is 20 and the shifts are at most 3 each way, so neighbours in a row or
    // column keep at least 14 between them.
    const float pitch = 40.0f;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Depends on the column, row and seed alone: the same seed gives the same block, and
            // adding rows or columns does not change the kinds already there.
            const std::uint32_t h =
                hash(static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(r), seed);
            const int kind = 1 + static_cast<int>(h % static_cast<std::uint32_t>(kBuildingKinds));
            // Hashing `h` again with 1, 2 and 3 yields separate values for the two shifts and the
            // turn, each shift from -3 to just under 3.
            const float jitterX = (unit(hash(h, 1)) - 0.5f) * 6.0f;
            const float jitterZ = (unit(hash(h, 2)) - 0.5f) * 6.0f;
            // Centres the block on `center`: three columns stand at -40, 0 and 40 before the
            // shift.
            const Vec3 at =
                center +
                Vec3((static_cast<float>(c) - static_cast<float>(columns - 1) * 0.5f) * pitch +
                         jitterX,
                     0.0f,
                     (static_cast<float>(r) - static_cast<float>(rows - 1) * 0.5f) * pitch +
                         jitterZ);
            // The turn is 0, 90, 180 or 270 degrees. The size is the unturned one, so after a
            // quarter turn its x and z swap in the world.
            items.push_back({"city/building_" + std::to_string(kind), at,
                             90.0f * static_cast<float>(hash(h, 3) % 4u), buildingSize(kind)});
        }
    }
    return items;
}

std::vector<std::pair<std::string, MeshData>> buildSceneryMeshes() {
    std::vector<std::pair<std::string, MeshData>> out;
    out.emplace_back("scenery/runway", runwayMesh());
    out.emplace_back("scenery/runway_lights", runwayLightsMesh());
    out.emplace_back("scenery/taxiway", taxiwayMesh());
    out.emplace_back("scenery/apron", apronMesh());
    out.emplace_back("scenery/turntable", turntableMesh());
    out.emplace_back("scenery/terminal", terminalMesh());
    out.emplace_back("scenery/tower", towerMesh());
    out.emplace_back("scenery/rock", rockMesh());
    out.emplace_back("scenery/hangar", hangarMesh());
    out.emplace_back("scenery/terrain", terrainMesh());
    // kTerrainTiles must divide kTerrainCells, or the remainder is left uncovered: 100 cells in 8
    // tiles would give 12 each and miss the last 4.
    const int tileCells = kTerrainCells / kTerrainTiles;
    for (int row = 0; row < kTerrainTiles; ++row) {
        for (int col = 0; col < kTerrainTiles; ++col) {
            for (int level = 0; level < kTerrainLevels; ++level) {
                // Levels use each 1st, 2nd, 4th vertex and so on, so the number of cells in a tile
                // must be a multiple of the coarsest stride.
                const int stride = 1 << level;
                // The skirt deepens with the stride, 12, 24, 48, because a coarser edge can stray
                // further from the true ground.
                out.emplace_back(terrainTileName(row, col, level),
                                 gridMesh(col * tileCells, row * tileCells, tileCells, stride,
                                          12.0f * static_cast<float>(stride)));
            }
        }
    }
    out.emplace_back("scenery/sea", seaMesh());
    // Numbered from 1 to match the names cityBlock() gives its items.
    for (int kind = 1; kind <= kBuildingKinds; ++kind) {
        out.emplace_back("city/building_" + std::to_string(kind), buildingMesh(kind));
    }
    out.emplace_back("scenery/carrier", carrierMesh());
    out.emplace_back("scenery/carrier_deck", carrierDeckMesh());
    out.emplace_back("scenery/ring", ringMesh(rgb(0xFFC629)));
    out.emplace_back("scenery/ring_passed", ringMesh(rgb(0x3DDC84)));
    out.emplace_back("vehicles/truck", truckMesh());
    out.emplace_back("vehicles/car_red", carMesh(rgb(0xE53935)));
    out.emplace_back("vehicles/car_blue", carMesh(rgb(0x1E88E5)));
    out.emplace_back("vehicles/car_yellow", carMesh(rgb(0xFDD835)));
    out.emplace_back("weapons/gun_base", gunBaseMesh());
    out.emplace_back("targets/balloon", balloonMesh());
    out.emplace_back("targets/fuel_tank", fuelTankMesh());
    out.emplace_back("weapons/gun_turret", gunTurretMesh());
    out.emplace_back("weapons/gun_barrel", gunBarrelMesh());
    out.emplace_back("weapons/missile", missileMesh());
    out.emplace_back("weapons/bullet", bulletMesh());
    // The number is also the seed, so each cloud has its own shape.
    for (std::uint32_t i = 1; i <= 3; ++i) {
        out.emplace_back("scenery/cloud_" + std::to_string(i), cloudMesh(i));
    }
    out.emplace_back("scenery/tree_pine", pineMesh());
    out.emplace_back("scenery/tree_round", roundTreeMesh());
    out.emplace_back("fx/speed_streaks", speedStreaksMesh());
    return out;
}

}  // namespace contrail::art
