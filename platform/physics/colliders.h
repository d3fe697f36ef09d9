// Colliders: boxes, spheres, capsules, triangle meshes and height fields. Each collider belongs to
// the nearest Rigidbody on its object or above it, or is static when there is none. Trigger
// colliders report what enters them and never push. Meshes and height fields come by name from
// providers the game installs, since the game makes its meshes in code.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component_type.h"
#include "platform/core/math.h"

namespace engine::physics {

class Rigidbody;
namespace internal {
struct ColliderRecord;
}

/// The common part of every collider. Its layer is its object's layer (0..31).
class Collider : public Behaviour {
  public:
    static void describe(TypeBuilder<Collider>& type);
    ~Collider() override;

    /// @name Fields
    /// Reports entries instead of colliding; never hit by ray casts unless asked.
    bool isTrigger = false;
    /// Coulomb friction, usually 0..1; a contact uses the mean of both parties' values.
    float friction = 0.6f;
    /// Restitution 0..1; a contact uses the larger of both parties' values.
    float bounciness = 0.0f;

    /// The body this collider moves with; empty for a static collider.
    Ref<Rigidbody> attachedRigidbody() const;

  protected:
    Collider() = default;
    void onEnabled() override;
    void onDisabled() override;

  private:
    friend class PhysicsWorld;
    friend struct internal::ColliderRecord;
    internal::ColliderRecord* record_ = nullptr;
};

/// A box of `size` around `center`, both in the object's local space (scaled with it).
class BoxCollider : public Collider {
  public:
    static void describe(TypeBuilder<BoxCollider>& type);
    Vec3 center{0.0f};
    Vec3 size{1.0f};
};

/// A sphere; the largest scale axis scales the radius.
class SphereCollider : public Collider {
  public:
    static void describe(TypeBuilder<SphereCollider>& type);
    Vec3 center{0.0f};
    float radius = 0.5f;
};

/// A capsule along a local axis: `height` is the whole length, end caps included.
class CapsuleCollider : public Collider {
  public:
    static void describe(TypeBuilder<CapsuleCollider>& type);
    Vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    /// 0 x, 1 y, 2 z.
    int direction = 1;
};

/// Triangles in an object's local space; three indices per triangle.
struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;
};

/// Null when no mesh has that name.
using MeshProvider = std::function<std::shared_ptr<const TriangleMesh>(std::string_view name)>;
/// Process-wide; meshes are read when their collider is built and cached per physics world.
void setMeshProvider(MeshProvider provider);

/// A triangle mesh given by name. Static colliders use the triangles as they are; on a
/// Rigidbody (or with `convex`) the mesh collides as its convex hull.
class MeshCollider : public Collider {
  public:
    static void describe(TypeBuilder<MeshCollider>& type);
    std::string mesh;
    bool convex = false;
};

/// Heights on a grid of rows (along local z) by columns (along local x), row after row.
struct HeightField {
    int rows = 0;
    int columns = 0;
    /// Distance between columns (x) and between rows (y of this vector, along local z).
    Vec2 cellSize{1.0f};
    std::vector<float> heights;
};

/// Null when no height field has that name.
using HeightFieldProvider =
    std::function<std::shared_ptr<const HeightField>(std::string_view name)>;
void setHeightFieldProvider(HeightFieldProvider provider);

/// Ground as a height field. The grid's first corner (row 0, column 0) sits at the object's
/// origin and the grid spreads along +x and +z; heights are local y. Static only.
class TerrainCollider : public Collider {
  public:
    static void describe(TypeBuilder<TerrainCollider>& type);
    /// A height field from the provider; when empty, the fields below describe it.
    std::string heightField;
    int rows = 0;
    int columns = 0;
    Vec2 cellSize{1.0f};
    std::vector<float> heights;
};

}  // namespace engine::physics
