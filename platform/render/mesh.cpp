/*
 * Checks, completes, joins and generates triangle meshes held as parallel lists, where entry i of
 * each attribute list describes vertex i and the indices name those vertices in threes. The shape
 * builders fill every list and wind their faces outward; the box and the plane do so through one
 * shared quad helper. Joining two meshes falls back on the normal computation when only one side
 * has normals, and shifts the incoming indices past the vertices already there. The shared library
 * validates a mesh before storing it and then computes normals if it has none.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>
#include <glm/gtc/matrix_inverse.hpp>

namespace engine::render {

// The first mismatch found is the one reported. An empty attribute list passes, since it means the
// attribute is absent, and so does a mesh with nothing in it.
Result<void> MeshData::validate() const {
    const std::size_t n = positions.size();
    if (!normals.empty() && normals.size() != n) {
        return Error{fmt::format("{} normals for {} positions", normals.size(), n)};
    }
    if (!colors.empty() && colors.size() != n) {
        return Error{fmt::format("{} colours for {} positions", colors.size(), n)};
    }
    if (!uvs.empty() && uvs.size() != n) {
        return Error{fmt::format("{} uvs for {} positions", uvs.size(), n)};
    }
    if (indices.size() % 3 != 0) {
        return Error{fmt::format("{} indices is not a whole number of triangles", indices.size())};
    }
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // Indices count from zero, so with 4 positions 3 is the last one accepted and 4 is
        // refused. Without positions, any index at all fails.
        if (indices[i] >= n) {
            return Error{
                fmt::format("index {} is {}, past the last of {} positions", i, indices[i], n)};
        }
    }
    return {};
}

// Replaces any normals already there. Vertices at the same place but with different indices are
// not merged, so an edge between them stays hard.
void MeshData::computeNormals() {
    normals.assign(positions.size(), Vec3(0.0f));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Skipping such a triangle keeps this callable on a mesh that has not been validated.
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) {
            continue;
        }
        // Unnormalised, so bigger triangles weigh more.
        const Vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vec3& normal : normals) {
        // A vertex used by no triangle, or whose face normals cancel out, has a sum near zero that
        // cannot be normalised; it gets the up axis instead of a division by zero.
        const float length = glm::length(normal);
        normal = length > 1e-12f ? normal / length : axis::up;
    }
}

void MeshData::append(const MeshData& other, const Mat4& transform) {
    // Taken before any vertex is added: incoming vertex 0 lands at this position, so every
    // incoming index is shifted by it.
    const auto base = static_cast<std::uint32_t>(positions.size());
    const std::size_t before = positions.size();
    // Keep every attribute list either empty or full, filling in what one side lacks.
    const bool wantNormals = !normals.empty() || !other.normals.empty();
    const bool wantColors = !colors.empty() || !other.colors.empty();
    const bool wantUvs = !uvs.empty() || !other.uvs.empty();
    // Must run while positions and indices still hold only the old mesh, because the computation
    // sizes its result to the positions. With no old vertices the empty list is already the right
    // length.
    if (wantNormals && normals.empty() && before > 0) {
        computeNormals();
    }
    if (wantColors) {
        colors.resize(before, Color(1.0f));
    }
    if (wantUvs) {
        uvs.resize(before, Vec2(0.0f));
    }
    // The inverse transpose keeps normals perpendicular under uneven scaling. Stretching x by 2
    // turns the slope direction (1, -1, 0) into (2, -1, 0) and its normal (1, 1, 0) into (0.5, 1,
    // 0), and their dot product is still 0.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(transform));
    // The other mesh is const, so missing normals are computed on a copy. It is declared out here
    // because the pointer below may refer to it throughout the vertex loop.
    MeshData normalsSource;
    const std::vector<Vec3>* otherNormals = &other.normals;
    if (wantNormals && other.normals.empty()) {
        normalsSource.positions = other.positions;
        normalsSource.indices = other.indices;
        normalsSource.computeNormals();
        otherNormals = &normalsSource.normals;
    }
    for (std::size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(Vec3(transform * Vec4(other.positions[i], 1.0f)));
        if (wantNormals) {
            normals.push_back(glm::normalize(normalMatrix * (*otherNormals)[i]));
        }
        if (wantColors) {
            colors.push_back(other.colors.empty() ? Color(1.0f) : other.colors[i]);
        }
        if (wantUvs) {
            uvs.push_back(other.uvs.empty() ? Vec2(0.0f) : other.uvs[i]);
        }
    }
    // A mirroring transform turns the winding inside out; swap two corners to keep faces out.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    // With 8 vertices already present, triangle 0, 1, 2 becomes 8, 9, 10, or 8, 10, 9 when
    // mirrored.
    for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        indices.push_back(base + other.indices[i]);
        indices.push_back(base + other.indices[mirrored ? i + 2 : i + 1]);
        indices.push_back(base + other.indices[mirrored ? i + 1 : i + 2]);
    }
}

Vec3 MeshData::boundsMin() const {
    if (positions.empty()) {
        return Vec3(0.0f);
    }
    // Starting from a real vertex rather than zero keeps the origin out of the bounds of a mesh
    // that lies away from it.
    Vec3 low = positions.front();
    for (const Vec3& p : positions) {
        low = glm::min(low, p);
    }
    return low;
}

Vec3 MeshData::boundsMax() const {
    if (positions.empty()) {
        return Vec3(0.0f);
    }
    Vec3 high = positions.front();
    for (const Vec3& p : positions) {
        high = glm::max(high, p);
    }
    return high;
}

namespace {

// One flat quad: corners a, b, c, d in order around the face, wound so cross(b - a, c - a)
// is the outward normal.
void addQuad(MeshData& mesh, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
             const Color& color, float uvRepeat = 1.0f) {
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    // Only a, b and c decide the normal, so d has to lie in their plane. The four vertices belong
    // to this quad alone, which keeps its shading flat.
    const Vec3 normal = glm::normalize(glm::cross(b - a, c - a));
    const Vec3 corners[4] = {a, b, c, d};
    const Vec2 uv[4] = {{0, 0}, {0, uvRepeat}, {uvRepeat, uvRepeat}, {uvRepeat, 0}};
    for (int i = 0; i < 4; ++i) {
        mesh.positions.push_back(corners[i]);
        mesh.normals.push_back(normal);
        mesh.colors.push_back(color);
        mesh.uvs.push_back(uv[i]);
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        mesh.indices.push_back(base + i);
    }
}

}  // namespace

// Six separate quads give 24 vertices and 36 indices; corners are not shared because each face
// needs its own normal and uvs.
MeshData boxMesh(const Vec3& size, const Color& color) {
    MeshData mesh;
    const Vec3 h = size * 0.5f;
    // Each face listed bottom-left, top-left, top-right, bottom-right as seen from outside.
    addQuad(mesh, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z},
            color);  // back (-z)
    addQuad(mesh, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z},
            color);  // front (+z)
    addQuad(mesh, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z},
            color);  // left (-x)
    addQuad(mesh, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z},
            color);  // right (+x)
    addQuad(mesh, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z},
            color);  // top (+y)
    addQuad(mesh, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z},
            color);  // bottom (-y)
    return mesh;
}

MeshData planeMesh(const Vec2& size, const Color& color, float uvRepeat) {
    MeshData mesh;
    const Vec2 h = size * 0.5f;
    // The second component of size runs along z. In the uvs, u grows with x and v with z.
    addQuad(mesh, {-h.x, 0, -h.y}, {-h.x, 0, h.y}, {h.x, 0, h.y}, {h.x, 0, -h.y}, color, uvRepeat);
    return mesh;
}

MeshData sphereMesh(float radius, int segments, const Color& color) {
    MeshData mesh;
    const int around = std::max(segments, 3);
    // Halving rounds down, so 7 segments give 3 rings; the minimums of 3 and 2 still enclose a
    // volume.
    const int rings = std::max(segments / 2, 2);
    for (int r = 0; r <= rings; ++r) {
        const float polar = std::numbers::pi_v<float> * static_cast<float>(r) / rings;
        // The inclusive bound repeats the first column at the end with u = 1. Sharing those
        // vertices instead would squeeze the whole texture backwards into the last strip.
        for (int s = 0; s <= around; ++s) {
            const float azimuth = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / around;
            const Vec3 n{std::sin(polar) * std::cos(azimuth), std::cos(polar),
                         std::sin(polar) * std::sin(azimuth)};
            mesh.positions.push_back(n * radius);
            mesh.normals.push_back(n);
            mesh.colors.push_back(color);
            mesh.uvs.push_back(
                {static_cast<float>(s) / around, 1.0f - static_cast<float>(r) / rings});
        }
    }
    const int row = around + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < around; ++s) {
            // With 16 segments a row holds 17 vertices, so ring 1, step 2 gives a = 19 and b = 36,
            // and triangles 19, 20, 37 and 19, 37, 36. At each pole one triangle of the pair
            // collapses to practically no area.
            const auto a = static_cast<std::uint32_t>(r * row + s);
            const auto b = a + row;
            // Going down a ring and along increasing azimuth keeps the outward winding.
            mesh.indices.insert(mesh.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    }
    return mesh;
}

MeshData cylinderMesh(float radius, float height, int segments, const Color& color) {
    MeshData mesh;
    const int around = std::max(segments, 3);
    const float h = height * 0.5f;
    // Each step adds its own wall quad and two cap triangles, 10 vertices and 12 indices, sharing
    // none with its neighbours.
    for (int s = 0; s < around; ++s) {
        const float a0 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / around;
        const float a1 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s + 1) / around;
        const Vec3 p0{std::cos(a0) * radius, 0, std::sin(a0) * radius};
        const Vec3 p1{std::cos(a1) * radius, 0, std::sin(a1) * radius};
        const auto base = static_cast<std::uint32_t>(mesh.positions.size());
        const Vec3 side[4] = {p0 + Vec3(0, -h, 0), p0 + Vec3(0, h, 0), p1 + Vec3(0, h, 0),
                              p1 + Vec3(0, -h, 0)};
        // Radial normals match those of the neighbouring step at the shared edge, so the wall
        // shades as round although its vertices are separate.
        const Vec3 n0 = glm::normalize(p0), n1 = glm::normalize(p1);
        const Vec3 normals[4] = {n0, n0, n1, n1};
        const float u0 = static_cast<float>(s) / around, u1 = static_cast<float>(s + 1) / around;
        const Vec2 uv[4] = {{u0, 0}, {u0, 1}, {u1, 1}, {u1, 0}};
        for (int i = 0; i < 4; ++i) {
            mesh.positions.push_back(side[i]);
            mesh.normals.push_back(normals[i]);
            mesh.colors.push_back(color);
            mesh.uvs.push_back(uv[i]);
        }
        mesh.indices.insert(mesh.indices.end(),
                            {base, base + 1, base + 2, base, base + 2, base + 3});
        // Caps as fans from the centre.
        for (float y : {h, -h}) {
            const auto centre = static_cast<std::uint32_t>(mesh.positions.size());
            const Vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
            for (const Vec3& p : {Vec3(0, y, 0), p0 + Vec3(0, y, 0), p1 + Vec3(0, y, 0)}) {
                mesh.positions.push_back(p);
                mesh.normals.push_back(n);
                mesh.colors.push_back(color);
                // Maps the disc into the 0..1 square: x = -radius gives 0, the centre 0.5 and x =
                // radius 1.
                mesh.uvs.push_back({p.x / (2 * radius) + 0.5f, p.z / (2 * radius) + 0.5f});
            }
            // Seen from outside, the two caps run round in opposite directions, so the top swaps
            // its rim corners to face up while the bottom keeps them to face down.
            if (y > 0) {
                mesh.indices.insert(mesh.indices.end(), {centre, centre + 2, centre + 1});
            } else {
                mesh.indices.insert(mesh.indices.end(), {centre, centre + 1, centre + 2});
            }
        }
    }
    return mesh;
}

MeshLibrary& meshes() {
    // Built on the first call, so code that runs during static initialisation can already use it;
    // every caller gets the same instance.
    static MeshLibrary library("mesh");
    return library;
}

}  // namespace engine::render
