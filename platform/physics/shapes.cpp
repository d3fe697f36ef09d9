/*
 * Turns the fields of a collider component into a Bullet shape with a volume and a local origin. A
 * key of the values that went in is stored beside the shape, so a collider can later be compared
 * with what was built from it. Triangle meshes and named height fields are fetched by name through
 * two replaceable functions shared by the whole process. Built mesh trees are cached per world and
 * shared between records. A build that finds no usable data logs a warning and leaves the record
 * without a shape.
 */
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/colliders.h"
#include "platform/physics/internal.h"

namespace engine::physics {

using internal::ColliderRecord;
using internal::toBt;

namespace {

// The function-local static is created on first use, so a provider can be set during static
// initialisation of another source file. Until then it holds an empty function, which buildShape
// tests before calling.
MeshProvider& meshProvider() {
    static MeshProvider provider;
    return provider;
}

HeightFieldProvider& heightFieldProvider() {
    static HeightFieldProvider provider;
    return provider;
}

// Keeps keys of different collider types apart even when their numbers agree.
enum Kind : int { kNone, kBox, kSphere, kCapsule, kMesh, kTerrain };

// Floor for scales and dimensions, so a size or scale of 0 gives a very thin shape instead of a
// degenerate one.
constexpr float kSmallest = 1e-4f;

}  // namespace

// Affects later lookups of names that are not cached yet. A mesh already built in a world is found
// there first, so a new provider does not replace it.
void setMeshProvider(MeshProvider provider) {
    meshProvider() = std::move(provider);
}

// Named fields are not cached: the provider is asked again at each build, and the heights are
// copied into the record.
void setHeightFieldProvider(HeightFieldProvider provider) {
    heightFieldProvider() = std::move(provider);
}

namespace internal {

// A triangle mesh built once per name and physics world; scaled copies share its tree.
struct MeshData {
    // The array points into these two vectors and the shape points at the array, so the vectors
    // must not be resized once the array is made. Members are destroyed in reverse order, which
    // releases the shape before the data it reads.
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    // Kept after the build because convex hulls are made from the original vertices, also when the
    // mesh comes from the cache.
    std::shared_ptr<const TriangleMesh> source;
};

// With withBulk false the names and heights are left out, so a frequent comparison copies no large
// data; bulkMatches covers that part. The scale is absolute, so a mirrored object gets the same
// key as a plain one.
ShapeKey shapeKeyOf(const Collider& collider, bool withBulk) {
    ShapeKey key;
    key.trigger = collider.isTrigger;
    key.scale = glm::abs(collider.placement().lossyScale());
    auto& n = key.numbers;
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        key.kind = kBox;
        n = {box->center.x, box->center.y, box->center.z, box->size.x, box->size.y, box->size.z};
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        key.kind = kSphere;
        n = {sphere->center.x, sphere->center.y, sphere->center.z, sphere->radius};
    } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        key.kind = kCapsule;
        n = {capsule->center.x, capsule->center.y, capsule->center.z,
             capsule->radius,   capsule->height,   static_cast<float>(capsule->direction)};
    } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) {
        key.kind = kMesh;
        key.convex = mesh->convex;
        if (withBulk) {
            key.name = mesh->mesh;
        }
    } else if (const auto* terrain = dynamic_cast<const TerrainCollider*>(&collider)) {
        key.kind = kTerrain;
        n = {static_cast<float>(terrain->rows), static_cast<float>(terrain->columns),
             terrain->cellSize.x, terrain->cellSize.y};
        if (withBulk) {
            key.name = terrain->heightField;
            key.heights = terrain->heights;
        }
    }
    return key;
}

// Compares in place with a key that was made with withBulk true. Types without a name or heights
// have nothing more to compare and match.
bool bulkMatches(const ShapeKey& key, const Collider& collider) {
    if (const auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) {
        return key.name == mesh->mesh;
    }
    if (const auto* terrain = dynamic_cast<const TerrainCollider*>(&collider)) {
        return key.name == terrain->heightField && key.heights == terrain->heights;
    }
    return true;
}

}  // namespace internal

// onBody decides whether a mesh becomes a hull or stays a triangle surface. It is not part of the
// key, so it is stored separately in builtOnBody. The key is taken before the early returns, so a
// failed build also records the values it was tried with.
void PhysicsWorld::Impl::buildShape(ColliderRecord& record, bool onBody) {
    // The shape goes first because it may point into the mesh data or the heights released below.
    record.shape.reset();
    record.innerShape.reset();
    record.mesh.reset();
    record.heights.clear();
    record.volume = 0.0f;
    record.localOrigin = Vec3(0.0f);
    record.builtOnBody = onBody;
    record.key = internal::shapeKeyOf(*record.collider, true);
    const Vec3 scale = glm::max(record.key.scale, Vec3(kSmallest));
    Collider& collider = *record.collider;
    const std::string where = collider.object().path();

    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        // Bullet takes half extents: a size of 2 at scale 3 gives 3. The centre stays in unscaled
        // local units, while the volume includes the scale.
        const Vec3 half = glm::max(glm::abs(box->size) * scale * 0.5f, Vec3(kSmallest));
        auto shape = std::make_unique<btBoxShape>(toBt(half));
        // Bullet's margin sits inside the box; thin boxes need a thinner one.
        shape->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
        record.shape = std::move(shape);
        record.localOrigin = box->center;
        record.volume = 8.0f * half.x * half.y * half.z;
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        // A Bullet sphere cannot be stretched, so the largest scale wins: radius 0.5 at scale (1,
        // 2, 3) becomes 1.5.
        const float radius =
            std::max(std::fabs(sphere->radius) * std::max({scale.x, scale.y, scale.z}), kSmallest);
        record.shape = std::make_unique<btSphereShape>(radius);
        record.localOrigin = sphere->center;
        record.volume = 4.0f / 3.0f * std::numbers::pi_v<float> * radius * radius * radius;
    } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        // The remainders pick the two axes across the capsule: for axis 1 they are 2 and 0. Height
        // includes the round caps, so radius 0.5 and height 2 at scale (1, 2, 1) give length 4 and
        // a straight part of 3. When the caps use up the whole length, the straight part is 0 and
        // a sphere remains.
        const int axis = std::clamp(capsule->direction, 0, 2);
        const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        const float radius = std::max(std::fabs(capsule->radius) * across, kSmallest);
        const float length = std::fabs(capsule->height) * scale[axis];
        const float straight = std::max(0.0f, length - 2.0f * radius);
        if (axis == 0) {
            record.shape = std::make_unique<btCapsuleShapeX>(radius, straight);
        } else if (axis == 1) {
            record.shape = std::make_unique<btCapsuleShape>(radius, straight);
        } else {
            record.shape = std::make_unique<btCapsuleShapeZ>(radius, straight);
        }
        record.localOrigin = capsule->center;
        const float pi = std::numbers::pi_v<float>;
        record.volume =
            pi * radius * radius * straight + 4.0f / 3.0f * pi * radius * radius * radius;
    } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) {
        std::shared_ptr<internal::MeshData> data;
        if (auto cached = meshes.find(mesh->mesh); cached != meshes.end()) {
            data = cached->second;
        } else {
            std::shared_ptr<const TriangleMesh> source =
                meshProvider() ? meshProvider()(mesh->mesh) : nullptr;
            // Nothing is cached on failure, so the next build asks the provider again.
            if (!source || source->indices.size() < 3 || source->vertices.empty()) {
                log::warning("physics", "MeshCollider of '{}': no mesh named '{}'", where,
                             mesh->mesh);
                return;
            }
            data = std::make_shared<internal::MeshData>();
            data->source = source;
            for (const Vec3& vertex : source->vertices) {
                data->vertices.insert(data->vertices.end(), {vertex.x, vertex.y, vertex.z});
            }
            // Integer division drops an incomplete last triangle: 7 indices give 2 triangles and
            // use 6.
            const std::size_t triangles = source->indices.size() / 3;
            for (std::size_t i = 0; i < triangles * 3; ++i) {
                const std::uint32_t index = source->indices[i];
                // One bad index rejects the whole mesh before it reaches the cache; Bullet would
                // otherwise read beyond the vertices.
                if (index >= source->vertices.size()) {
                    log::warning("physics",
                                 "MeshCollider of '{}': mesh '{}' has an index out of range", where,
                                 mesh->mesh);
                    return;
                }
                data->indices.push_back(static_cast<int>(index));
            }
            // Bullet keeps these pointers and copies nothing, so both vectors must be complete
            // here. PHY_FLOAT requires btScalar to be float.
            btIndexedMesh part;
            part.m_numTriangles = static_cast<int>(triangles);
            part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
            part.m_triangleIndexStride = 3 * sizeof(int);
            part.m_numVertices = static_cast<int>(source->vertices.size());
            part.m_vertexBase = reinterpret_cast<const unsigned char*>(data->vertices.data());
            part.m_vertexStride = 3 * sizeof(btScalar);
            part.m_indexType = PHY_INTEGER;
            part.m_vertexType = PHY_FLOAT;
            data->array = std::make_unique<btTriangleIndexVertexArray>();
            data->array->addIndexedMesh(part, PHY_INTEGER);
            data->shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
            meshes.emplace(mesh->mesh, data);
        }
        // The record shares ownership because the scaled shape below refers to the tree inside.
        record.mesh = data;
        // Bullet's triangle mesh shapes are meant for static geometry, so a collider on a body
        // gets a convex hull even when convex is false.
        if (mesh->convex || onBody) {
            auto hull = std::make_unique<btConvexHullShape>();
            Vec3 low(std::numeric_limits<float>::max());
            Vec3 high(-std::numeric_limits<float>::max());
            for (const Vec3& vertex : data->source->vertices) {
                const Vec3 scaled = vertex * scale;
                // The scale is baked into the points. Passing false postpones the bounds update,
                // which runs once after the loop.
                hull->addPoint(toBt(scaled), false);
                low = glm::min(low, scaled);
                high = glm::max(high, scaled);
            }
            hull->recalcLocalAabb();
            hull->optimizeConvexHull();
            const Vec3 extent = high - low;
            // This is the volume of the bounding box, an upper bound for the hull; the floor
            // covers flat meshes.
            record.volume = std::max(extent.x * extent.y * extent.z, kSmallest);
            record.shape = std::move(hull);
        } else {
            record.shape =
                std::make_unique<btScaledBvhTriangleMeshShape>(data->shape.get(), toBt(scale));
        }
    } else if (const auto* terrain = dynamic_cast<const TerrainCollider*>(&collider)) {
        std::shared_ptr<const HeightField> field;
        if (!terrain->heightField.empty()) {
            field = heightFieldProvider() ? heightFieldProvider()(terrain->heightField) : nullptr;
            if (!field) {
                log::warning("physics", "TerrainCollider of '{}': no height field named '{}'",
                             where, terrain->heightField);
                return;
            }
        } else {
            auto own = std::make_shared<HeightField>();
            own->rows = terrain->rows;
            own->columns = terrain->columns;
            own->cellSize = terrain->cellSize;
            own->heights = terrain->heights;
            field = own;
        }
        // Bullet reads rows times columns heights without checking, so 3 rows by 4 columns need
        // exactly 12. Testing the signs first keeps negative counts out of the casts.
        if (field->rows < 2 || field->columns < 2 ||
            field->heights.size() !=
                static_cast<std::size_t>(field->rows) * static_cast<std::size_t>(field->columns)) {
            log::warning("physics",
                         "TerrainCollider of '{}': {} heights do not fill {} rows by {} columns",
                         where, field->heights.size(), field->rows, field->columns);
            return;
        }
        // Bullet keeps a pointer to the heights, so this copy must stay unchanged for as long as
        // the shape exists.
        record.heights = field->heights;
        const auto [low, high] = std::minmax_element(record.heights.begin(), record.heights.end());
        const float lowest = *low;
        const float highest = std::max(*high, lowest + kSmallest);
        // Columns run along x and rows along z; the 1 selects y as the up axis.
        auto shape = std::make_unique<btHeightfieldTerrainShape>(
            field->columns, field->rows, record.heights.data(), lowest, highest, 1, false);
        // Bullet spaces samples one unit apart, so the cell size enters as scale. The origin set
        // below leaves out the object's scale: 5 columns of cell size 2 span 8 units and put its x
        // at 4.
        shape->setLocalScaling(
            btVector3(scale.x * field->cellSize.x, scale.y, scale.z * field->cellSize.y));
        record.shape = std::move(shape);
        // Bullet centres a height field on its bounds; the grid's corner goes to the origin.
        record.localOrigin = Vec3(static_cast<float>(field->columns - 1) * field->cellSize.x * 0.5f,
                                  0.5f * (lowest + highest),
                                  static_cast<float>(field->rows - 1) * field->cellSize.y * 0.5f);
    }
}

}  // namespace engine::physics
