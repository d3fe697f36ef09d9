// The records behind the components: what each live Rigidbody, collider and wheel is in Bullet.
// Only the physics layer's own sources include this header; nothing outside sees Bullet.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace engine::physics::internal {

inline btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 toVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat toQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

// Collision groups: static ground never pairs with itself, triggers never with triggers, and
// kinematic bodies only with what can move or report.
enum Group : int {
    kGroupStatic = 1 << 0,
    kGroupDynamic = 1 << 1,
    kGroupKinematic = 1 << 2,
    kGroupTrigger = 1 << 3,
    kGroupWheel = 1 << 4,  // a wheel's volume, which only triggers notice
};

// What a Bullet collision object's user pointer holds, told apart by its user index.
enum class ObjectKind : int { Body = 1, Collider = 2, Wheel = 3 };

struct BodyRecord;
struct WheelRecord;

// The collider's fields that decide its shape; a change rebuilds the shape.
struct ShapeKey {
    int kind = 0;
    bool trigger = false;
    bool convex = false;
    std::array<float, 8> numbers{};
    Vec3 scale{1.0f};
    std::string name;
    std::vector<float> heights;
    bool operator==(const ShapeKey&) const = default;
};

struct MeshData;

struct ColliderRecord {
    static ColliderRecord*& slot(Collider& collider) { return collider.record_; }
    PhysicsWorld::Impl* impl = nullptr;

    Collider* collider = nullptr;
    std::uint64_t id = 0;
    ShapeKey key;
    // The shape's origin in the collider object's local space (scaled with the object).
    Vec3 localOrigin{0.0f};
    // Shape and whatever it points into.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionShape> innerShape;
    std::shared_ptr<MeshData> mesh;
    std::vector<float> heights;
    float volume = 0.0f;

    // Placement in the simulation.
    BodyRecord* owner = nullptr;  // the body it moves with (triggers follow it)
    bool placed = false;
    bool dirty = true;
    bool builtOnBody = false;
    // Static colliders and triggers have an object of their own.
    std::unique_ptr<btCollisionObject> object;
    btTransform lastTransform = btTransform::getIdentity();
    // The parent when placed: moving under another parent may change the owner.
    const SceneObject* parent = nullptr;
    // Body parts: pose relative to the body's object, as last built.
    btTransform partTransform = btTransform::getIdentity();
};

struct BodyRecord {
    static BodyRecord*& slot(Rigidbody& body) { return body.record_; }
    PhysicsWorld::Impl* impl = nullptr;

    Rigidbody* rigidbody = nullptr;
    std::uint64_t id = 0;
    int depth = 0;
    const SceneObject* parent = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRecord*> parts;
    std::vector<WheelRecord*> wheels;
    bool inWorld = false;
    bool dirty = true;
    // The centre-of-mass frame in the object's frame, and inertia for a mass of 1.
    btTransform principal = btTransform::getIdentity();
    btVector3 unitInertia{1.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f};
    // Settings as applied to Bullet.
    float appliedMass = -1.0f;
    int appliedConstraints = -1;
    bool builtKinematic = false;
    bool builtAutomaticCenter = true;
    Vec3 builtCenter{0.0f};
    bool appliedGravity = false;
    Vec3 appliedGravityVector{0.0f};
    // The object's pose as the layer last saw or wrote it.
    Vec3 lastPosition{0.0f};
    Quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
    btVector3 preStepVelocity{0.0f, 0.0f, 0.0f};
    btVector3 preStepOrigin{0.0f, 0.0f, 0.0f};
    btMatrix3x3 preStepBasis = btMatrix3x3::getIdentity();
    // Radius of the sphere swept along long moves; 0 for a body without colliders.
    float sweepRadius = 0.0f;

    btTransform objectTransform() const { return body->getWorldTransform() * principal.inverse(); }
};

struct WheelRecord {
    static WheelRecord*& slot(WheelCollider& wheel) { return wheel.record_; }
    PhysicsWorld::Impl* impl = nullptr;

    WheelCollider* wheel = nullptr;
    std::uint64_t id = 0;
    BodyRecord* owner = nullptr;
    // The last step.
    bool grounded = false;
    WheelHit hit;
    float extension = 0.0f;  // suspension top to wheel centre, along -up
    float spin = 0.0f;       // radians per second, positive rolling forward
    float spinAngle = 0.0f;  // radians
    // A sphere of the wheel's radius at its centre, so trigger volumes notice the wheel.
    std::unique_ptr<btSphereShape> sphere;
    std::unique_ptr<btCollisionObject> probe;
};

/// A ray query's result before it becomes a RaycastHit.
struct RayHitRecord {
    ColliderRecord* collider = nullptr;
    float fraction = 1.0f;
    btVector3 normal{0.0f, 1.0f, 0.0f};
};

}  // namespace engine::physics::internal

namespace engine::physics {

struct PhysicsWorld::Impl {
    Impl(World& world, const PhysicsWorldDef& def);
    ~Impl();

    World* world;
    Vec3 gravity;

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    std::unique_ptr<btOverlapFilterCallback> filter;

    std::vector<std::unique_ptr<internal::BodyRecord>> bodies;
    std::vector<std::unique_ptr<internal::ColliderRecord>> colliders;
    std::vector<std::unique_ptr<internal::WheelRecord>> wheels;
    // Bodies parents first, so writing a parent's pose back never moves a child written before.
    std::vector<internal::BodyRecord*> writeOrder;
    std::map<std::string, std::shared_ptr<internal::MeshData>, std::less<>> meshes;
    bool topologyDirty = true;
    std::uint64_t nextId = 1;

    // Collider pairs in contact (or overlapping, for triggers) after the last step, by id.
    std::set<std::pair<std::uint64_t, std::uint64_t>> touching;

    // Components come and go.
    void attach(Rigidbody& body);
    void attach(Collider& collider);
    void attach(WheelCollider& wheel);
    void detach(Rigidbody& body);
    void detach(Collider& collider);
    void detach(WheelCollider& wheel);
    void releaseAll();

    // The step, in order.
    void step(float seconds);
    void syncStructure();
    void ensureTopology();
    void syncBodies(float seconds);
    void syncColliders();
    void applyForces(float seconds);
    void solveWheels(float seconds);
    void sweep(internal::BodyRecord& record);
    void placeWheelProbe(internal::WheelRecord& record, const Vec3& centre);
    void writeBack();
    void deliverContacts();

    // Structure.
    void unplace(internal::ColliderRecord& record);
    void place(internal::ColliderRecord& record);
    void buildShape(internal::ColliderRecord& record, bool onBody);
    void rebuildBody(internal::BodyRecord& record);
    void removeBody(internal::BodyRecord& record);
    void applyBodySettings(internal::BodyRecord& record);
    void holdFrozenAxes(internal::BodyRecord& record);
    internal::BodyRecord* ownerOf(const SceneObject& object) const;
    btTransform shapeWorldTransform(const internal::ColliderRecord& record) const;

    // Queries.
    void castRay(const Vec3& origin, const Vec3& direction, float maxDistance, unsigned layerMask,
                 QueryTriggers triggers, bool all, const btCollisionObject* ignore,
                 std::vector<internal::RayHitRecord>& out, btVector3& from, btVector3& to);
    RaycastHit makeHit(const internal::RayHitRecord& record, const btVector3& from,
                       const btVector3& to) const;
};

namespace internal {
/// The physics world of an engine world, as the components find it.
PhysicsWorld::Impl* implOf(const World* world);
Ref<Rigidbody> bodyOf(const BodyRecord* record);
/// The collider behind a Bullet object; `childIndex` picks the part of a body. Null for a
/// wheel's volume.
ColliderRecord* colliderAt(const btCollisionObject* object, int childIndex);
/// The wheel behind a wheel's volume, or null.
WheelRecord* wheelAt(const btCollisionObject* object);
/// Rotation freezes act about the body object's own right, up and forward axes: `axes` holds
/// them as columns, `flags` are Rigidbody constraints.
/// A world angular velocity with the turning about frozen axes removed.
btVector3 freeSpin(const btMatrix3x3& axes, int flags, const btVector3& spin);
/// The world inverse inertia of the body held by its frozen rotation axes: the turn an angular
/// impulse makes, all of it about the free axes.
btMatrix3x3 frozenInverseInertia(const BodyRecord& record, const btMatrix3x3& axes, int flags);
/// The object's axes where the simulation has the body.
btMatrix3x3 objectAxes(const BodyRecord& record);
/// The shape fields of a collider; without the bulky ones (mesh name, heights) when asked.
ShapeKey shapeKeyOf(const Collider& collider, bool withBulk);
bool bulkMatches(const ShapeKey& key, const Collider& collider);
}  // namespace internal

}  // namespace engine::physics
