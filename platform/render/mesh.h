// Mesh data and the process-wide mesh library, by name: what generated art hands the renderer.
// A mesh is plain CPU data (positions, normals, vertex colours, uvs, 32-bit triangle indices);
// the renderer uploads each mesh to the GPU once and again only when its entry is replaced.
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

/// Triangles in the object's local space. Front faces wind so that cross(b - a, c - a) points
/// out of the surface (clockwise as seen from outside, in the left-handed world); back faces
/// are culled unless the renderer is double-sided.
struct MeshData {
    std::vector<Vec3> positions;
    /// One per position; empty: computed from the triangles by computeNormals() on upload.
    std::vector<Vec3> normals;
    /// One per position, multiplied with the material colour; empty: white.
    std::vector<Color> colors;
    /// One per position; v = 0 is the bottom row of the texture. Empty: all (0, 0).
    std::vector<Vec2> uvs;
    /// Three per triangle, each below positions.size().
    std::vector<std::uint32_t> indices;

    std::size_t vertexCount() const { return positions.size(); }
    std::size_t triangleCount() const { return indices.size() / 3; }
    /// Checks that attribute counts match the positions and indices are in range.
    Result<void> validate() const;
    /// Smooth normals: per vertex, the area-weighted sum of its triangles' face normals.
    void computeNormals();
    /// Appends another mesh, its vertices moved by `transform` (normals turned with it).
    void append(const MeshData& other, const Mat4& transform = Mat4(1.0f));
    /// Smallest and largest corner of the positions; both zero when empty.
    Vec3 boundsMin() const;
    Vec3 boundsMax() const;
};

/// @name Simple shapes, handy for tests, placeholders and art built from boxes
/// A box centred on the origin, with flat faces and uvs 0..1 on each face.
MeshData boxMesh(const Vec3& size, const Color& color = Color(1.0f));
/// A flat rectangle in the x-z plane facing up (+y), centred on the origin; uvs run 0..uvRepeat.
MeshData planeMesh(const Vec2& size, const Color& color = Color(1.0f), float uvRepeat = 1.0f);
/// A sphere of the given radius, `segments` around and segments / 2 from pole to pole.
MeshData sphereMesh(float radius, int segments = 16, const Color& color = Color(1.0f));
/// A cylinder along the y axis, centred on the origin, with caps.
MeshData cylinderMesh(float radius, float height, int segments = 16,
                      const Color& color = Color(1.0f));

/// A mesh stored without normals gets computed ones.
template <>
inline void prepareForLibrary<MeshData>(MeshData& mesh) {
    if (mesh.normals.empty()) {
        mesh.computeNormals();
    }
}

using MeshLibrary = NamedLibrary<MeshData>;

/// The process-wide mesh library.
MeshLibrary& meshes();

}  // namespace engine::render
