/*
 * Keeps a Bullet dynamics world matched to the scene's components and steps it. Attaching a
 * component makes a record that links it to its Bullet side through a per-component slot;
 * ensureTopology later decides which body owns which collider and wheel and builds the Bullet
 * objects. A step runs in a fixed order: pull structure, poses and settings from the scene, apply
 * forces and wheels, let Bullet simulate, write poses back, then deliver contacts. Dirty flags and
 * remembered "built" and "applied" values keep unchanged parts from being rebuilt. Bullet objects
 * and records hold raw pointers to each other, so removal from the Bullet world comes before a
 * record is freed.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/colliders.h"
#include "platform/physics/internal.h"
#include "platform/physics/rigidbody.h"

namespace engine::physics {

using internal::BodyRecord;
using internal::ColliderRecord;
using internal::toBt;
using internal::toQuat;
using internal::toVec;
using internal::WheelRecord;

namespace {

// Ties an engine world to the physics world serving it. The pointers own nothing, so ~PhysicsWorld
// removes its entry before the Impl can go.
struct Registered {
    const World* world;
    PhysicsWorld* owner;
    PhysicsWorld::Impl* impl;
};

// Built on first use, so it exists whenever a physics world is constructed. Entries are in
// creation order and lookups walk it backwards, which lets the newest physics world win when one
// engine world has had several.
std::vector<Registered>& registry() {
    static std::vector<Registered> entries;
    return entries;
}

// Pairs that can never report anything are dropped in the broadphase: the group masks, and two
// colliders that move as one (a trigger and the body it rides on, parts of one static object).
struct OverlapFilter : btOverlapFilterCallback {
    // Gives objects that move as one the same address. A trigger riding on a body returns that
    // body's record, and the body returns the same record through its user pointer, so the two
    // keys are equal and the pair is dropped.
    static const void* ownerKey(const btCollisionObject* object) {
        if (object->getUserIndex() == static_cast<int>(internal::ObjectKind::Body)) {
            return object->getUserPointer();
        }
        if (const WheelRecord* wheel = internal::wheelAt(object)) {
            return wheel->owner != nullptr ? static_cast<const void*>(wheel->owner)
                                           : &wheel->wheel->object();
        }
        // Bodies and wheels were handled above, so a user pointer still found here is taken to be
        // a ColliderRecord. Any new kind of object needs its own branch before this cast.
        const auto* record = static_cast<const ColliderRecord*>(object->getUserPointer());
        if (record == nullptr) {
            return object;
        }
        if (record->owner != nullptr) {
            return record->owner;
        }
        // Without a body the scene object is the key, so a static collider and a trigger on the
        // same object do not report each other.
        return &record->collider->object();
    }
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        // Both sides must accept the other. A body without parts is added with mask 0, so it fails
        // here against everything.
        if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
            (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) {
            return false;
        }
        const auto* objectA = static_cast<const btCollisionObject*>(a->m_clientObject);
        const auto* objectB = static_cast<const btCollisionObject*>(b->m_clientObject);
        return ownerKey(objectA) != ownerKey(objectB);
    }
};

// Each contact takes its friction and bounciness from the two colliders that touch, parts of a
// body included (Bullet alone would use one value per body).
bool combineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* wrapA, int,
                      int indexA, const btCollisionObjectWrapper* wrapB, int, int indexB) {
    // The child index picks the part of a compound body, which works because a body's parts list
    // is kept in the same order as its compound's children. Bullet calls this just for objects
    // flagged CF_CUSTOM_MATERIAL_CALLBACK, which place and rebuildBody set on solid objects.
    const ColliderRecord* a = internal::colliderAt(wrapA->getCollisionObject(), indexA);
    const ColliderRecord* b = internal::colliderAt(wrapB->getCollisionObject(), indexB);
    if (a == nullptr || b == nullptr) {
        return false;
    }
    // Friction is averaged and bounciness takes the larger value: frictions 0.2 and 0.6 give 0.4,
    // bouncinesses 0 and 0.8 give 0.8. Both rules are symmetric, so the order of the two objects
    // does not matter.
    point.m_combinedFriction = 0.5f * (a->collider->friction + b->collider->friction);
    point.m_combinedRestitution = std::max(a->collider->bounciness, b->collider->bounciness);
    return true;
}

// The tolerance serves twice, as a distance between the origins and as the length of the
// difference between matching basis rows. Squared lengths are compared, which spares the square
// roots.
bool sameTransform(const btTransform& a, const btTransform& b, float tolerance) {
    if ((a.getOrigin() - b.getOrigin()).length2() > tolerance * tolerance) {
        return false;
    }
    for (int row = 0; row < 3; ++row) {
        if ((a.getBasis()[row] - b.getBasis()[row]).length2() > tolerance * tolerance) {
            return false;
        }
    }
    return true;
}

// Position and rotation alone. Scale is part of the shape key instead, so rescaling an object
// rebuilds its shape and leaves the pose rigid, as Bullet expects.
btTransform poseOf(const Placement& placement) {
    return btTransform(toBt(placement.rotation()), toBt(placement.position()));
}

// A root has depth 0 and its child 1. ensureTopology sorts bodies by this so that writeBack
// reaches parents before their children.
int depthOf(const SceneObject& object) {
    int depth = 0;
    for (const SceneObject* at = object.parentPointer(); at != nullptr; at = at->parentPointer()) {
        ++depth;
    }
    return depth;
}

// Destroys the record along with the Bullet objects and shapes it owns. Callers first take it out
// of the Bullet world and out of every list that holds its raw pointer.
template <typename Record>
void eraseRecord(std::vector<std::unique_ptr<Record>>& records, const Record* record) {
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [&](const auto& entry) { return entry.get() == record; }),
                  records.end());
}

// The wheel group is left out on purpose: wheel probes are added with a mask of triggers alone,
// and triggers add the wheel group to their own mask explicitly.
constexpr int kAllGroups = internal::kGroupStatic | internal::kGroupDynamic |
                           internal::kGroupKinematic | internal::kGroupTrigger;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Finding records

PhysicsWorld::Impl* internal::implOf(const World* world) {
    // Null in gives null out, and so does a world that has no physics world registered.
    if (world == nullptr) {
        return nullptr;
    }
    for (auto it = registry().rbegin(); it != registry().rend(); ++it) {
        if (it->world == world) {
            return it->impl;
        }
    }
    return nullptr;
}

Ref<Rigidbody> internal::bodyOf(const BodyRecord* record) {
    return record != nullptr ? Ref<Rigidbody>(record->rigidbody) : Ref<Rigidbody>();
}

// Finds the collider behind a Bullet object. For a body, a valid child index selects the part;
// with an index outside the list, such as -1, a body with one part still gives that part, while
// one with several gives null because the answer would be ambiguous. Wheels give null as well.
ColliderRecord* internal::colliderAt(const btCollisionObject* object, int childIndex) {
    if (object == nullptr || object->getUserPointer() == nullptr) {
        return nullptr;
    }
    if (object->getUserIndex() == static_cast<int>(ObjectKind::Body)) {
        const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
        if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < body->parts.size()) {
            return body->parts[static_cast<std::size_t>(childIndex)];
        }
        return body->parts.size() == 1 ? body->parts.front() : nullptr;
    }
    if (object->getUserIndex() != static_cast<int>(ObjectKind::Collider)) {
        return nullptr;
    }
    return static_cast<ColliderRecord*>(object->getUserPointer());
}

WheelRecord* internal::wheelAt(const btCollisionObject* object) {
    if (object == nullptr || object->getUserIndex() != static_cast<int>(ObjectKind::Wheel)) {
        return nullptr;
    }
    return static_cast<WheelRecord*>(object->getUserPointer());
}

// Climbs from the object itself towards the root and returns the nearest rigid body attached to
// this physics world. One that is not attached here is passed over, so after a body detaches its
// colliders fall to a body further up, or become static when there is none.
BodyRecord* PhysicsWorld::Impl::ownerOf(const SceneObject& object) const {
    for (const SceneObject* at = &object; at != nullptr; at = at->parentPointer()) {
        for (const auto& behaviour : at->behaviours()) {
            if (auto* body = dynamic_cast<Rigidbody*>(behaviour.get())) {
                if (BodyRecord* record = BodyRecord::slot(*body); record && record->impl == this) {
                    return record;
                }
            }
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The physics world

PhysicsWorld::Impl::Impl(World& engineWorld, const PhysicsWorldDef& def)
    : world(&engineWorld), gravity(def.gravity) {
    dynamics.setGravity(toBt(gravity));
    // A count of zero or less would leave contacts unsolved, so at least one iteration is run.
    dynamics.getSolverInfo().m_numIterations = std::max(1, def.solverIterations);
    // Only moving things need their bounds refreshed; static colliders refresh when moved.
    dynamics.setForceUpdateAllAabbs(false);
    // Bullet stores a bare pointer to the filter, so the Impl owns it.
    filter = std::make_unique<OverlapFilter>();
    dynamics.getPairCache()->setOverlapFilterCallback(filter.get());
    // This is a global in Bullet, shared by all physics worlds. Setting it again is harmless
    // because the callback keeps no state and finds its colliders through the objects it is given.
    gContactAddedCallback = &combineMaterials;
}

// ~PhysicsWorld has normally released everything already; a second call finds the lists empty and
// does nothing.
PhysicsWorld::Impl::~Impl() {
    releaseAll();
}

PhysicsWorld::PhysicsWorld(World& world, PhysicsWorldDef def)
    : impl_(std::make_shared<Impl>(world, def)) {
    // One physics world per world: a new one takes every component over from the old.
    if (Impl* previous = internal::implOf(&world)) {
        // Has to happen before the adoption below: attach returns at once for a component whose
        // slot is still set, so the old world must clear the slots first. It also saves the
        // velocities, which the new bodies start from.
        previous->releaseAll();
    }
    registry().push_back({&world, this, impl_.get()});
    // The system stays registered with the engine world after this object dies. The weak pointer
    // turns it into a no-op then, and the lock keeps the Impl alive while a step is running.
    std::weak_ptr<Impl> weak = impl_;
    world.addSystem({std::string(kPhysicsSystem), FrameStage::kPhysics, [weak](float seconds) {
                         if (std::shared_ptr<Impl> impl = weak.lock()) {
                             impl->step(seconds);
                         }
                     }});
    // Components that went live before this physics world existed join now.
    struct Adopt {
        // Visits the tree parents first and attaches live components of the three kinds. The order
        // does not affect ownership, since attach just makes records and ensureTopology resolves
        // the owners once all of them exist.
        static void walk(Impl& impl, SceneObject& object) {
            for (const auto& behaviour : object.behaviours()) {
                if (!behaviour->isLive()) {
                    continue;
                }
                if (auto* body = dynamic_cast<Rigidbody*>(behaviour.get())) {
                    impl.attach(*body);
                } else if (auto* collider = dynamic_cast<Collider*>(behaviour.get())) {
                    impl.attach(*collider);
                } else if (auto* wheel = dynamic_cast<WheelCollider*>(behaviour.get())) {
                    impl.attach(*wheel);
                }
            }
            for (const auto& child : object.children()) {
                walk(impl, *child);
            }
        }
    };
    for (const auto& root : world.roots()) {
        Adopt::walk(*impl_, *root);
    }
}

// Unregisters first, so that lookups no longer find this world, then releases explicitly. The
// release cannot be left to ~Impl, because a running step may still hold a shared pointer to the
// Impl.
PhysicsWorld::~PhysicsWorld() {
    auto& entries = registry();
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const Registered& entry) { return entry.owner == this; }),
                  entries.end());
    impl_->releaseAll();
}

PhysicsWorld* PhysicsWorld::of(const World& world) {
    for (auto it = registry().rbegin(); it != registry().rend(); ++it) {
        if (it->world == &world) {
            return it->owner;
        }
    }
    return nullptr;
}

PhysicsWorld* world() {
    return PhysicsWorld::of(World::current());
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

// Bodies ignore Bullet's world gravity and get their own, so the stored copy is what reaches them:
// applyBodySettings compares it with the last applied vector and updates each dynamic body that
// uses gravity on the next step.
void PhysicsWorld::setGravity(const Vec3& gravity) {
    impl_->gravity = gravity;
    impl_->dynamics.setGravity(toBt(gravity));
}

void PhysicsWorld::step(float seconds) {
    impl_->step(seconds);
}

std::size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}

// A newly attached collider is not counted until ensureTopology has placed it, nor is one for
// which no shape could be built. bodyCount and wheelCount, by contrast, count records as soon as
// they are attached.
std::size_t PhysicsWorld::colliderCount() const {
    return static_cast<std::size_t>(
        std::count_if(impl_->colliders.begin(), impl_->colliders.end(),
                      [](const auto& record) { return record->placed && record->shape; }));
}

std::size_t PhysicsWorld::wheelCount() const {
    return impl_->wheels.size();
}

// ---------------------------------------------------------------------------------------------
// Components come and go

void PhysicsWorld::Impl::attach(Rigidbody& rigidbody) {
    // A filled slot means the component is already attached, so a repeated call does nothing. Just
    // the record is made here; the Bullet body follows in rebuildBody, once the parts are known.
    if (BodyRecord::slot(rigidbody) != nullptr) {
        return;
    }
    auto record = std::make_unique<BodyRecord>();
    record->rigidbody = &rigidbody;
    record->impl = this;
    // Bodies, colliders and wheels draw from one counter, so an id is unique across all three
    // kinds within this Impl.
    record->id = nextId++;
    // The record lives on the heap behind a unique_ptr, so this address stays valid while the
    // vector grows or is reordered.
    BodyRecord::slot(rigidbody) = record.get();
    bodies.push_back(std::move(record));
    topologyDirty = true;
}

// Leaves the shape and the placement to ensureTopology, because whether the collider becomes part
// of a body, a static object or a trigger depends on what sits above it in the tree.
void PhysicsWorld::Impl::attach(Collider& collider) {
    if (ColliderRecord::slot(collider) != nullptr) {
        return;
    }
    auto record = std::make_unique<ColliderRecord>();
    record->collider = &collider;
    record->impl = this;
    record->id = nextId++;
    ColliderRecord::slot(collider) = record.get();
    colliders.push_back(std::move(record));
    topologyDirty = true;
}

// Unlike bodies and colliders, a wheel gets its Bullet object right away: a probe sphere that
// pushes nothing and meets triggers alone, so that wheels can set triggers off. Its owning body is
// still resolved later.
void PhysicsWorld::Impl::attach(WheelCollider& wheel) {
    if (WheelRecord::slot(wheel) != nullptr) {
        return;
    }
    auto record = std::make_unique<WheelRecord>();
    record->wheel = &wheel;
    record->impl = this;
    record->id = nextId++;
    record->extension = wheel.suspensionDistance;
    // The lower bound keeps the sphere valid for a zero or negative radius. placeWheelProbe
    // applies the same bound; if the two differed, it would see a changed radius and swap spheres
    // for nothing.
    record->sphere = std::make_unique<btSphereShape>(std::max(wheel.radius, 1e-3f));
    record->probe = std::make_unique<btCollisionObject>();
    record->probe->setCollisionShape(record->sphere.get());
    // The pointer and the kind index belong together, since wheelAt trusts the pointer on the
    // strength of the index. They are set before the probe joins the world because the overlap
    // filter reads them when pairs form.
    record->probe->setUserPointer(record.get());
    record->probe->setUserIndex(static_cast<int>(internal::ObjectKind::Wheel));
    record->probe->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                     btCollisionObject::CF_NO_CONTACT_RESPONSE);
    record->probe->setWorldTransform(poseOf(wheel.placement()));
    dynamics.addCollisionObject(record->probe.get(), internal::kGroupWheel,
                                internal::kGroupTrigger);
    // Automatic bounds updates are limited to active objects here, so the probe has to stay awake
    // for its bounds to follow it.
    record->probe->forceActivationState(DISABLE_DEACTIVATION);
    WheelRecord::slot(wheel) = record.get();
    wheels.push_back(std::move(record));
    topologyDirty = true;
}

// Takes the body out of the Bullet world but keeps the btRigidBody and its velocities, so
// rebuildBody can change it and add it again. The flag makes repeated calls harmless.
void PhysicsWorld::Impl::removeBody(BodyRecord& record) {
    if (record.inWorld) {
        dynamics.removeRigidBody(record.body.get());
        record.inWorld = false;
    }
}

void PhysicsWorld::Impl::detach(Rigidbody& rigidbody) {
    BodyRecord* record = BodyRecord::slot(rigidbody);
    if (record == nullptr) {
        return;
    }
    // Saves the motion in the component. If it is attached again later, rebuildBody starts the new
    // Bullet body with these velocities.
    if (record->body) {
        rigidbody.velocity_ = toVec(record->body->getLinearVelocity());
        rigidbody.angularVelocity_ = toVec(record->body->getAngularVelocity());
    }
    // Loops over all colliders instead of the body's parts for two reasons: unplace edits the
    // parts list, and triggers owned by the body are not in that list. unplace needs the owner
    // pointer, so the pointer is cleared after it.
    for (const auto& collider : colliders) {
        if (collider->owner == record) {
            unplace(*collider);
            collider->owner = nullptr;
        }
    }
    for (WheelRecord* wheel : record->wheels) {
        wheel->owner = nullptr;
        wheel->grounded = false;
    }
    removeBody(*record);
    // The write order holds raw pointers, so the record has to leave it before eraseRecord frees
    // it.
    writeOrder.erase(std::remove(writeOrder.begin(), writeOrder.end(), record), writeOrder.end());
    BodyRecord::slot(rigidbody) = nullptr;
    eraseRecord(bodies, record);
    topologyDirty = true;
}

void PhysicsWorld::Impl::detach(Collider& collider) {
    ColliderRecord* record = ColliderRecord::slot(collider);
    if (record == nullptr) {
        return;
    }
    // The Bullet object or the compound child refers to the shape this record owns, so it goes
    // before the record does.
    unplace(*record);
    ColliderRecord::slot(collider) = nullptr;
    eraseRecord(colliders, record);
    topologyDirty = true;
}

// Does not mark the topology dirty: no collider or body depends on a wheel, and its entry in the
// owner's list is removed right here.
void PhysicsWorld::Impl::detach(WheelCollider& wheel) {
    WheelRecord* record = WheelRecord::slot(wheel);
    if (record == nullptr) {
        return;
    }
    if (record->owner != nullptr) {
        auto& list = record->owner->wheels;
        list.erase(std::remove(list.begin(), list.end(), record), list.end());
    }
    dynamics.removeCollisionObject(record->probe.get());
    WheelRecord::slot(wheel) = nullptr;
    eraseRecord(wheels, record);
}

void PhysicsWorld::Impl::placeWheelProbe(WheelRecord& record, const Vec3& centre) {
    const float radius = std::max(record.wheel->radius, 1e-3f);
    // An exact comparison is enough, since the sphere was made from a value bounded in the same
    // way. The probe leaves the world before its old sphere is destroyed, so Bullet does not meet
    // a dangling shape.
    if (record.sphere->getRadius() != radius) {
        // A resized wheel gets a new sphere; its pairs go with the old one.
        dynamics.removeCollisionObject(record.probe.get());
        record.sphere = std::make_unique<btSphereShape>(radius);
        record.probe->setCollisionShape(record.sphere.get());
        dynamics.addCollisionObject(record.probe.get(), internal::kGroupWheel,
                                    internal::kGroupTrigger);
        record.probe->forceActivationState(DISABLE_DEACTIVATION);
    }
    // A sphere looks the same from all sides, so the wheel's rotation is not passed on.
    record.probe->setWorldTransform(btTransform(btMatrix3x3::getIdentity(), toBt(centre)));
}

// Lets go of every component without destroying any of them. Velocities are saved and slots
// cleared, which leaves the components ready to be attached to another physics world.
void PhysicsWorld::Impl::releaseAll() {
    for (const auto& record : bodies) {
        if (record->body) {
            record->rigidbody->velocity_ = toVec(record->body->getLinearVelocity());
            record->rigidbody->angularVelocity_ = toVec(record->body->getAngularVelocity());
        }
        removeBody(*record);
        BodyRecord::slot(*record->rigidbody) = nullptr;
    }
    for (const auto& record : colliders) {
        if (record->object) {
            dynamics.removeCollisionObject(record->object.get());
        }
        ColliderRecord::slot(*record->collider) = nullptr;
    }
    for (const auto& record : wheels) {
        dynamics.removeCollisionObject(record->probe.get());
        WheelRecord::slot(*record->wheel) = nullptr;
    }
    writeOrder.clear();
    // Bodies go before colliders because their compounds point at shapes that the collider records
    // own.
    bodies.clear();
    colliders.clear();
    wheels.clear();
    touching.clear();
}

// ---------------------------------------------------------------------------------------------
// Structure: which collider belongs to which body, and the Bullet objects

btTransform PhysicsWorld::Impl::shapeWorldTransform(const ColliderRecord& record) const {
    // The shape's origin is localOrigin taken through the object's placement, so an offset
    // collider follows its object. The rotation is the object's own.
    const Placement& placement = record.collider->placement();
    return btTransform(toBt(placement.rotation()),
                       toBt(placement.transformPoint(record.localOrigin)));
}

// Undoes place. A collider with its own Bullet object leaves the world; one that is part of a body
// leaves the parts list and the compound. It relies on record.owner still being the old owner, so
// callers change the owner afterwards.
void PhysicsWorld::Impl::unplace(ColliderRecord& record) {
    if (!record.placed) {
        return;
    }
    if (record.object) {
        dynamics.removeCollisionObject(record.object.get());
        record.object.reset();
    } else if (BodyRecord* owner = record.owner) {
        auto& parts = owner->parts;
        auto found = std::find(parts.begin(), parts.end(), &record);
        if (found != parts.end()) {
            // Parts placed since the last rebuild have no compound child yet, hence the bound
            // check. With parts A, B, C, removing A leaves C, B in both lists, so child indices
            // still find the right collider.
            const auto index = static_cast<int>(found - parts.begin());
            // The compound swaps its last child into the gap; the parts list mirrors it.
            if (owner->compound && index < owner->compound->getNumChildShapes()) {
                owner->compound->removeChildShapeByIndex(index);
            }
            std::swap(*found, parts.back());
            parts.pop_back();
        }
        // Mass distribution, centre and compound all come from the parts, so losing one calls for
        // a rebuild.
        owner->dirty = true;
    }
    record.placed = false;
}

void PhysicsWorld::Impl::place(ColliderRecord& record) {
    // Set even when there is no shape, so ensureTopology can tell that the collider was dealt with
    // and does not try again until something changes.
    record.placed = true;
    if (!record.shape) {
        return;
    }
    const Collider& collider = *record.collider;
    // A solid collider under a body gets no Bullet object of its own; rebuildBody puts its shape
    // into the compound. A trigger under a body still gets a separate object, which syncColliders
    // moves along with it.
    if (!collider.isTrigger && record.owner != nullptr) {
        record.owner->parts.push_back(&record);
        record.owner->dirty = true;
        return;
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(record.shape.get());
    object->setUserPointer(&record);
    object->setUserIndex(static_cast<int>(internal::ObjectKind::Collider));
    object->setFriction(collider.friction);
    object->setRestitution(collider.bounciness);
    const btTransform transform = shapeWorldTransform(record);
    object->setWorldTransform(transform);
    object->setInterpolationWorldTransform(transform);
    record.lastTransform = transform;
    if (collider.isTrigger) {
        // Triggers count as moving, so they meet static colliders too.
        object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // The mask leaves out other triggers, so two triggers do not report each other, and adds
        // wheels, which kAllGroups lacks.
        dynamics.addCollisionObject(
            object.get(), internal::kGroupTrigger,
            (kAllGroups & ~internal::kGroupTrigger) | internal::kGroupWheel);
        object->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // The material flag is what makes Bullet call combineMaterials for contacts with this
        // object.
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                  btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        dynamics.addCollisionObject(object.get(), internal::kGroupStatic,
                                    kAllGroups & ~internal::kGroupStatic);
        // Asleep, so Bullet skips it when refreshing bounds. syncColliders updates the bounds by
        // hand when a static collider moves.
        object->forceActivationState(ISLAND_SLEEPING);
    }
    record.object = std::move(object);
}

// Finds changes by polling: game code may set component fields freely, and each step compares them
// with the values the Bullet objects were built from. Differences just set flags, which
// ensureTopology then acts on.
void PhysicsWorld::Impl::syncStructure() {
    // Fields of colliders that decide their shapes.
    for (const auto& record : colliders) {
        if (record->dirty) {
            continue;
        }
        if (record->collider->object().parentPointer() != record->parent) {
            topologyDirty = true;
        }
        const internal::ShapeKey key = internal::shapeKeyOf(*record->collider, false);
        // Covers the shape's kind, its trigger and convex settings, its dimensions and the scale.
        // bulkMatches comes last, so it is skipped once a simpler field already differs.
        if (key.kind != record->key.kind || key.trigger != record->key.trigger ||
            key.convex != record->key.convex || key.numbers != record->key.numbers ||
            key.scale != record->key.scale ||
            !internal::bulkMatches(record->key, *record->collider)) {
            record->dirty = true;
            topologyDirty = true;
        }
    }
    // Bodies switched between kinematic and dynamic, and parts that moved on their body.
    for (const auto& body : bodies) {
        if (!body->inWorld) {
            continue;
        }
        if (body->rigidbody->object().parentPointer() != body->parent) {
            topologyDirty = true;
        }
        // A chosen centre of mass counts only while the automatic one is off. The mass is not
        // compared, since applyBodySettings can change it without a rebuild.
        if (body->rigidbody->isKinematic != body->builtKinematic ||
            body->rigidbody->automaticCenterOfMass != body->builtAutomaticCenter ||
            (!body->builtAutomaticCenter && body->rigidbody->centerOfMass != body->builtCenter)) {
            body->dirty = true;
            continue;
        }
        // The inverse takes world poses into the body object's frame. A part at x = 12 on a body
        // at x = 10 sits at 2, and still does after both move by 40, so plain motion triggers no
        // rebuild.
        const btTransform bodyPose = poseOf(body->rigidbody->placement()).inverse();
        for (const ColliderRecord* part : body->parts) {
            // The tolerance absorbs rounding in the two poses; an exact test would rebuild moving
            // bodies again and again.
            if (!sameTransform(bodyPose * shapeWorldTransform(*part), part->partTransform, 1e-5f)) {
                body->dirty = true;
                break;
            }
        }
    }
    ensureTopology();
}

// Brings the Bullet side up to date in dependency order: colliders find their owners and shapes,
// wheels find their bodies, bodies are rebuilt from their parts, and the write order is sorted.
// With nothing dirty it returns at once, so it can be called freely.
void PhysicsWorld::Impl::ensureTopology() {
    bool anyBodyDirty = false;
    for (const auto& body : bodies) {
        anyBodyDirty = anyBodyDirty || body->dirty;
    }
    if (!topologyDirty && !anyBodyDirty) {
        return;
    }
    if (topologyDirty) {
        for (const auto& record : colliders) {
            // A height field is ground: it stays static even under a body.
            const bool terrain = dynamic_cast<TerrainCollider*>(record->collider) != nullptr;
            BodyRecord* owner = terrain ? nullptr : ownerOf(record->collider->object());
            // A mesh collider's shape depends on whether it sits on a body, so gaining or losing
            // an owner needs a new shape. Other colliders keep theirs when the owner changes.
            const bool meshSwitches = dynamic_cast<MeshCollider*>(record->collider) != nullptr &&
                                      record->builtOnBody != (owner != nullptr);
            record->parent = record->collider->object().parentPointer();
            if (owner == record->owner && record->placed && !record->dirty && !meshSwitches) {
                continue;
            }
            // Runs while the owner is still the old one, and before buildShape can replace the
            // shape that Bullet points at.
            unplace(*record);
            record->owner = owner;
            if (record->dirty || meshSwitches || !record->shape) {
                buildShape(*record, owner != nullptr);
            }
            record->dirty = false;
            place(*record);
        }
        // The lists are emptied and filled afresh, so a wheel that changed bodies is listed once,
        // under its new owner.
        for (const auto& body : bodies) {
            body->wheels.clear();
        }
        for (const auto& wheel : wheels) {
            wheel->owner = ownerOf(wheel->wheel->object());
            if (wheel->owner != nullptr) {
                wheel->owner->wheels.push_back(wheel.get());
            } else {
                wheel->grounded = false;
            }
        }
    }
    for (const auto& body : bodies) {
        // place and unplace marked the bodies whose parts changed; a body that has just been
        // attached is caught because it is not in the world yet.
        if (body->dirty || !body->inWorld) {
            rebuildBody(*body);
        }
    }
    if (topologyDirty) {
        writeOrder.clear();
        for (const auto& body : bodies) {
            body->depth = depthOf(body->rigidbody->object());
            body->parent = body->rigidbody->object().parentPointer();
            writeOrder.push_back(body.get());
        }
        // Stable, so bodies of equal depth keep the order in which they were attached and results
        // do not vary between runs.
        std::stable_sort(
            writeOrder.begin(), writeOrder.end(),
            [](const BodyRecord* a, const BodyRecord* b) { return a->depth < b->depth; });
    }
    topologyDirty = false;
}

namespace {

// Inertia of the parts about their common centre of mass, in the body object's frame, for a
// total mass of 1 spread by volume (uniform density).
void massProperties(const std::vector<ColliderRecord*>& parts, const btVector3* fixedCenter,
                    btTransform& principal, btVector3& unitInertia) {
    // Each part gets its share of the unit mass by volume: volumes 3 and 1 give 0.75 and 0.25. If
    // no part has volume, all get equal shares, which avoids a division by zero.
    float totalVolume = 0.0f;
    for (const ColliderRecord* part : parts) {
        totalVolume += part->volume;
    }
    std::vector<float> masses;
    for (const ColliderRecord* part : parts) {
        masses.push_back(totalVolume > 0.0f ? part->volume / totalVolume
                                            : 1.0f / static_cast<float>(parts.size()));
    }
    // The mean of the part origins, weighted by mass: origins at x = 0 and x = 4 with shares 0.75
    // and 0.25 give x = 1. A centre passed by the caller replaces it, and the inertia below is
    // then taken about that point.
    btVector3 center(0.0f, 0.0f, 0.0f);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        center += parts[i]->partTransform.getOrigin() * masses[i];
    }
    if (fixedCenter != nullptr) {
        center = *fixedCenter;
    }
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        btVector3 local(0.0f, 0.0f, 0.0f);
        // Bullet gives the inertia as a diagonal in the part's own axes. R · diag · Rᵀ turns it
        // into the body object's axes, so the parts can be added up.
        parts[i]->shape->calculateLocalInertia(masses[i], local);
        const btMatrix3x3& rotation = parts[i]->partTransform.getBasis();
        btMatrix3x3 own = rotation.scaled(local) * rotation.transpose();
        // Parallel axes (Steiner): m (|d|² E − d dᵀ).
        const btVector3 d = parts[i]->partTransform.getOrigin() - center;
        const float m = masses[i];
        // For m = 0.25 and d = (2, 0, 0) this adds nothing about x and 1 about y and z: moving a
        // part along an axis leaves the inertia about that axis unchanged.
        btMatrix3x3 shift(m * (d.length2() - d.x() * d.x()), -m * d.x() * d.y(), -m * d.x() * d.z(),
                          -m * d.y() * d.x(), m * (d.length2() - d.y() * d.y()), -m * d.y() * d.z(),
                          -m * d.z() * d.x(), -m * d.z() * d.y(),
                          m * (d.length2() - d.z() * d.z()));
        for (int r = 0; r < 3; ++r) {
            tensor[r] += own[r] + shift[r];
        }
    }
    const float largest = std::max({tensor[0][0], tensor[1][1], tensor[2][2]});
    const float offDiagonal =
        std::max({std::fabs(tensor[0][1]), std::fabs(tensor[0][2]), std::fabs(tensor[1][2])});
    btMatrix3x3 axes = btMatrix3x3::getIdentity();
    // Axis-aligned parts keep the body's frame as they are, so poses round-trip exactly.
    if (offDiagonal > 1e-6f * largest) {
        // Leaves the principal moments on the tensor's diagonal and puts the rotation into axes.
        // Bullet stores inertia as a diagonal, so the body has to be simulated in this frame.
        tensor.diagonalize(axes, 1e-9f, 32);
    }
    // Keeps a very thin or volumeless body from getting a near-zero moment, whose inverse would
    // make it spin wildly. With a largest moment of 0.5 the floor is 0.00005.
    const float floor = std::max(largest * 1e-4f, 1e-6f);
    unitInertia = btVector3(std::max(tensor[0][0], floor), std::max(tensor[1][1], floor),
                            std::max(tensor[2][2], floor));
    principal = btTransform(axes, center);
}

}  // namespace

// Makes the Bullet body match the component and its parts. It takes the body out of the world,
// recomputes centre, inertia, compound and flags, and adds it again, because Bullet fixes groups
// and bounds at insertion. The btRigidBody is made once and reused, so velocities survive a
// rebuild.
void PhysicsWorld::Impl::rebuildBody(BodyRecord& record) {
    removeBody(record);
    Rigidbody& rigidbody = *record.rigidbody;
    const btTransform objectPose = poseOf(rigidbody.placement());
    if (!record.body) {
        record.empty = std::make_unique<btEmptyShape>();
        // There is no motion state, so poses are read and written directly on the body. The mass
        // of 1 is replaced further down.
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, record.empty.get(),
                                                      record.unitInertia);
        record.body = std::make_unique<btRigidBody>(info);
        record.body->setUserPointer(&record);
        record.body->setUserIndex(static_cast<int>(internal::ObjectKind::Body));
        // Our own drag rule replaces Bullet's damping; gravity is set per body.
        record.body->setDamping(0.0f, 0.0f);
        record.body->setFlags(BT_DISABLE_WORLD_GRAVITY);
        record.body->setLinearVelocity(toBt(rigidbody.velocity_));
        record.body->setAngularVelocity(toBt(rigidbody.angularVelocity_));
    }
    btRigidBody& body = *record.body;

    const btTransform inverseObject = objectPose.inverse();
    // Measured against the object's present pose and stored, both for massProperties and for
    // syncStructure to compare with later.
    for (ColliderRecord* part : record.parts) {
        part->partTransform = inverseObject * shapeWorldTransform(*part);
    }
    record.compound.reset();
    if (record.parts.empty()) {
        record.principal = btTransform::getIdentity();
        if (!rigidbody.automaticCenterOfMass) {
            record.principal.setOrigin(toBt(rigidbody.centerOfMass));
        }
        // With zero inertia Bullet would treat the body as unable to turn, so a body without
        // colliders still gets a finite one.
        record.unitInertia = btVector3(1.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f);
        body.setCollisionShape(record.empty.get());
    } else {
        const btVector3 chosen = toBt(rigidbody.centerOfMass);
        massProperties(record.parts, rigidbody.automaticCenterOfMass ? nullptr : &chosen,
                       record.principal, record.unitInertia);
        record.compound =
            std::make_unique<btCompoundShape>(true, static_cast<int>(record.parts.size()));
        // Bullet takes the body's origin as its centre of mass and its axes as principal. The
        // parts are moved into that frame: with the centre at x = 1, a part at x = 4 becomes a
        // child at x = 3.
        const btTransform toPrincipal = record.principal.inverse();
        for (ColliderRecord* part : record.parts) {
            record.compound->addChildShape(toPrincipal * part->partTransform, part->shape.get());
        }
        body.setCollisionShape(record.compound.get());
    }

    // Aircraft cover several units a step; a sphere inside the body is swept along each long
    // move so it cannot pass through thin scenery (Bullet sweeps only convex bodies itself).
    record.sweepRadius = 0.0f;
    if (!record.parts.empty()) {
        btVector3 low;
        btVector3 high;
        record.compound->getAabb(btTransform::getIdentity(), low, high);
        const btVector3 extent = high - low;
        // Uses the thinnest side of the bounding box. A 2 × 1 × 4 box gives 0.4, a little under
        // half its thickness, so the ball fits inside.
        record.sweepRadius = 0.4f * std::max(extent[extent.minAxis()], 1e-3f);
    }

    // A reused body may have been kinematic in its last build, so both motion flags are cleared
    // before one is chosen.
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (rigidbody.isKinematic) {
        body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    } else {
        const float mass = std::max(rigidbody.mass, 1e-6f);
        // The stored inertia is for a mass of 1, so it scales directly: a unit moment of 0.2 at
        // mass 50 gives 10.
        body.setMassProps(mass, record.unitInertia * mass);
    }
    // Written after setMassProps, which marks a body of zero mass as static. The flags were read
    // before that call, so a kinematic body ends up kinematic and not static.
    body.setCollisionFlags(flags | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    // The simulated frame is the object's pose followed by the principal frame. writeBack
    // multiplies by the inverse to return to the object's pose.
    const btTransform transform = objectPose * record.principal;
    body.setWorldTransform(transform);
    // Bullet works out a kinematic body's velocity from the gap between these two transforms, so
    // making them equal keeps a rebuild from looking like motion.
    body.setInterpolationWorldTransform(transform);
    body.updateInertiaTensor();

    int group = rigidbody.isKinematic ? internal::kGroupKinematic : internal::kGroupDynamic;
    // Kinematic bodies meet dynamic bodies and triggers, but not static colliders or each other.
    int mask =
        rigidbody.isKinematic ? (internal::kGroupDynamic | internal::kGroupTrigger) : kAllGroups;
    if (record.parts.empty()) {
        // A body without colliders still moves but has nothing to touch.
        mask = 0;
    }
    dynamics.addRigidBody(&body, group, mask);
    // The body stays awake, so forces and settings applied from outside take effect on every step.
    body.forceActivationState(DISABLE_DEACTIVATION);
    record.inWorld = true;
    record.dirty = false;
    record.builtKinematic = rigidbody.isKinematic;
    record.builtAutomaticCenter = rigidbody.automaticCenterOfMass;
    record.builtCenter = rigidbody.centerOfMass;
    record.appliedMass = rigidbody.isKinematic ? 0.0f : rigidbody.mass;
    // No set of constraint flags equals -1, so this and the cleared gravity flag make the
    // applyBodySettings call below set both afresh.
    record.appliedConstraints = -1;
    record.appliedGravity = false;
    // Recorded so that the next syncBodies does not take the current pose for a teleport.
    record.lastPosition = rigidbody.placement().position();
    record.lastRotation = rigidbody.placement().rotation();
    applyBodySettings(record);
}

// Passes changed mass, gravity and constraints on to Bullet by comparing them with the last
// applied values. It runs each step before velocities are handled, as syncBodies and writeBack
// rely on the linear factor set here.
void PhysicsWorld::Impl::applyBodySettings(BodyRecord& record) {
    Rigidbody& rigidbody = *record.rigidbody;
    btRigidBody& body = *record.body;
    if (rigidbody.isKinematic) {
        return;
    }
    bool gravityStale = !record.appliedGravity;
    // Compares the mass as given, not the bounded one, so a mass of 0 is applied once and not
    // again on each step.
    if (rigidbody.mass != record.appliedMass) {
        const float mass = std::max(rigidbody.mass, 1e-6f);
        body.setMassProps(mass, record.unitInertia * mass);
        body.updateInertiaTensor();
        record.appliedMass = rigidbody.mass;
        gravityStale = true;  // Bullet keeps gravity as a force, which scales with the mass
    }
    const Vec3 wantedGravity = rigidbody.useGravity ? gravity : Vec3(0.0f);
    if (gravityStale || wantedGravity != record.appliedGravityVector) {
        body.setGravity(toBt(wantedGravity));
        record.appliedGravityVector = wantedGravity;
        record.appliedGravity = true;
    }
    if (rigidbody.constraints != record.appliedConstraints) {
        const int flags = rigidbody.constraints;
        body.setLinearFactor(btVector3((flags & constraint::freezePositionX) ? 0.0f : 1.0f,
                                       (flags & constraint::freezePositionY) ? 0.0f : 1.0f,
                                       (flags & constraint::freezePositionZ) ? 0.0f : 1.0f));
        // Bullet's angular factor works in world axes, so it serves only when every rotation
        // is frozen; one or two frozen body axes are held through the inertia instead.
        const bool allRotation = (flags & constraint::freezeRotation) == constraint::freezeRotation;
        body.setAngularFactor(allRotation ? 0.0f : 1.0f);
        body.updateInertiaTensor();  // drops a held inverse inertia of the old flags
        record.appliedConstraints = flags;
    }
}

namespace {

// Bits 0, 1, 2: rotation about the object's right, up and forward axes is frozen.
int frozenAxesOf(int flags) {
    // Dividing by the lowest rotation flag shifts the three flags down to bits 0 to 2: x and z
    // frozen give 1 + 4 = 5.
    return (flags & constraint::freezeRotation) / constraint::freezeRotationX;
}
constexpr int kEveryAxis = 7;

// The inverse inertia in the object's own axes once the frozen axes push back just enough to
// stay still (a Schur complement), with their rows and columns exactly zero. An uneven body
// couples its axes, so merely dropping the frozen part of a turn would turn it at the wrong
// rate about the free ones.
btMatrix3x3 objectFrozenInverse(const BodyRecord& record, int frozen) {
    // The stored inverse is a diagonal in the principal frame, so it is turned into the object's
    // axes first, where the frozen axes are defined.
    const btMatrix3x3& axes = record.principal.getBasis();
    const btMatrix3x3 inverse =
        axes.scaled(record.body->getInvInertiaDiagLocal()) * axes.transpose();
    int held[3];
    int count = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (frozen & (1 << axis)) {
            held[count++] = axis;
        }
    }
    // Holds the inverse of the frozen axes' part of the matrix, with zeros elsewhere. If that part
    // cannot be inverted the block stays zero, and the rows and columns are still cleared at the
    // end.
    btMatrix3x3 block(0, 0, 0, 0, 0, 0, 0, 0, 0);
    if (count == 1) {
        const float a = inverse[held[0]][held[0]];
        if (a > 0.0f) {
            block[held[0]][held[0]] = 1.0f / a;
        }
    } else if (count == 2) {
        const float a = inverse[held[0]][held[0]];
        const float b = inverse[held[0]][held[1]];
        const float d = inverse[held[1]][held[1]];
        const float determinant = a * d - b * b;
        // Compared relative to a · d, so the test means the same for very light and very heavy
        // bodies.
        if (determinant > 1e-12f * a * d) {
            block[held[0]][held[0]] = d / determinant;
            block[held[1]][held[1]] = a / determinant;
            block[held[0]][held[1]] = -b / determinant;
            block[held[1]][held[0]] = -b / determinant;
        }
    }
    // With entries 2 and 3 on the diagonal, 1 between them and the first axis held, the free entry
    // becomes 3 − 1 · 1 / 2 = 2.5. The body turns less readily than the plain 3 suggests, because
    // the hold resists the coupled part.
    btMatrix3x3 result = inverse - inverse * block * inverse;
    // The subtraction already brings these to about zero. Setting them exactly keeps rounding from
    // leaking a slow turn into a frozen axis.
    for (int i = 0; i < count; ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            result[held[i]][axis] = 0.0f;
            result[axis][held[i]] = 0.0f;
        }
    }
    return result;
}

}  // namespace

// The simulated basis is the object's rotation times the principal axes, so multiplying by their
// transpose recovers the object's rotation.
btMatrix3x3 internal::objectAxes(const BodyRecord& record) {
    return record.body->getWorldTransform().getBasis() * record.principal.getBasis().transpose();
}

// Turns the spin into the object's axes, clears the frozen components and turns it back. With axes
// aligned to the world and x frozen, (3, 2, 0) becomes (0, 2, 0). With nothing frozen the spin
// comes back untouched, free of rounding.
btVector3 internal::freeSpin(const btMatrix3x3& axes, int flags, const btVector3& spin) {
    const int frozen = frozenAxesOf(flags);
    if (frozen == 0) {
        return spin;
    }
    if (frozen == kEveryAxis) {
        return btVector3(0.0f, 0.0f, 0.0f);
    }
    btVector3 local = axes.transpose() * spin;
    for (int axis = 0; axis < 3; ++axis) {
        if (frozen & (1 << axis)) {
            local[axis] = 0.0f;
        }
    }
    return axes * local;
}

// The world-space inverse inertia with the frozen axes held. With none frozen it reduces to the
// body's ordinary inverse inertia.
btMatrix3x3 internal::frozenInverseInertia(const BodyRecord& record, const btMatrix3x3& axes,
                                           int flags) {
    const int frozen = frozenAxesOf(flags);
    if (frozen == kEveryAxis) {
        return btMatrix3x3(0, 0, 0, 0, 0, 0, 0, 0, 0);
    }
    return axes * objectFrozenInverse(record, frozen) * axes.transpose();
}

// Bullet's solver and our wheels turn contact impulses through the body's world inverse
// inertia, so holding one or two body axes means handing Bullet the held inverse for this
// step. Bullet computes that matrix only from a diagonal in a frame, so the held inverse goes
// in as its own eigen-frame; Bullet recomputes the free one when it moves the body.
void PhysicsWorld::Impl::holdFrozenAxes(BodyRecord& record) {
    // Nothing to do with no axis frozen, or with all of them: in the latter case the zero angular
    // factor already blocks rotation.
    const int frozen = frozenAxesOf(record.appliedConstraints);
    if (frozen == 0 || frozen == kEveryAxis) {
        return;
    }
    const btMatrix3x3 held = objectFrozenInverse(record, frozen);
    int free[2];
    int count = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (!(frozen & (1 << axis))) {
            free[count++] = axis;
        }
    }
    btMatrix3x3 frame = btMatrix3x3::getIdentity();
    btVector3 diagonal(0.0f, 0.0f, 0.0f);
    // With one free axis the held matrix has a single entry, so it is already diagonal and the
    // frame stays the identity.
    if (count == 1) {
        diagonal[free[0]] = held[free[0]][free[0]];
    } else {
        // The 2 × 2 block's eigenvectors turn by theta within the free plane.
        const int a = free[0];
        const int b = free[1];
        const float p = held[a][a];
        const float q = held[a][b];
        const float r = held[b][b];
        // For p = 3, q = 1, r = 3 the angle is 45 degrees and the diagonal comes out as 4 and 2.
        // atan2 also copes with p equal to r, where a plain division would fail.
        const float theta = 0.5f * std::atan2(2.0f * q, p - r);
        const float c = std::cos(theta);
        const float s = std::sin(theta);
        frame[a][a] = c;
        frame[b][a] = s;
        frame[a][b] = -s;
        frame[b][b] = c;
        diagonal[a] = p * c * c + 2.0f * q * c * s + r * s * s;
        diagonal[b] = p * s * s - 2.0f * q * c * s + r * c * c;
    }
    btRigidBody& body = *record.body;
    const btTransform pose = body.getWorldTransform();
    const btVector3 inverse = body.getInvInertiaDiagLocal();
    // The pose and diagonal are borrowed for one updateInertiaTensor call and then put back. The
    // restoring setters do not recompute the world tensor, so the held one remains; calling
    // updateInertiaTensor after them would lose it.
    body.setWorldTransform(btTransform(internal::objectAxes(record) * frame, pose.getOrigin()));
    body.setInvInertiaDiagLocal(diagonal);
    body.updateInertiaTensor();
    body.setInvInertiaDiagLocal(inverse);
    body.setWorldTransform(pose);
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::Impl::step(float seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0.0f)) {
        return;
    }
    // The order matters. Structure comes first, so the bodies exist; syncBodies then sets the
    // poses, the held inertia and the pre-step snapshot that later stages read; forces and wheels
    // act before the simulation. Contacts go out last, when the scene already has its new poses.
    syncStructure();
    syncBodies(seconds);
    syncColliders();
    applyForces(seconds);
    solveWheels(seconds);
    // One fixed step of exactly `seconds`: Bullet's defaults would step 1/60 s and lose time.
    dynamics.stepSimulation(seconds, 1, seconds);
    writeBack();
    deliverContacts();
}

// Carries the scene's poses and settings into Bullet and records where each body starts the step.
// A placement that differs from the last one written back was moved by game code, and the body is
// teleported there.
void PhysicsWorld::Impl::syncBodies(float seconds) {
    for (const auto& record : bodies) {
        if (!record->inWorld) {
            continue;
        }
        Rigidbody& rigidbody = *record->rigidbody;
        btRigidBody& body = *record->body;
        applyBodySettings(*record);
        const Placement& placement = rigidbody.placement();
        const Vec3 position = placement.position();
        const Quat rotation = placement.rotation();
        if (rigidbody.isKinematic) {
            // Bullet derives the kinematic velocity from last step's pose to this one.
            body.setWorldTransform(btTransform(toBt(rotation), toBt(position)) * record->principal);
        } else if (position != record->lastPosition || rotation != record->lastRotation) {
            // Also resets the interpolation pose and the world inertia, so the jump itself gives
            // no velocity.
            body.setCenterOfMassTransform(btTransform(toBt(rotation), toBt(position)) *
                                          record->principal);
        }
        record->lastPosition = position;
        record->lastRotation = rotation;
        if (!rigidbody.isKinematic) {
            // Velocities that game code set directly obey the frozen axes too.
            const float linearKeep = std::max(0.0f, 1.0f - rigidbody.drag * seconds);
            const float angularKeep = std::max(0.0f, 1.0f - rigidbody.angularDrag * seconds);
            body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor() * linearKeep);
            body.setAngularVelocity(internal::freeSpin(internal::objectAxes(*record),
                                                       rigidbody.constraints,
                                                       body.getAngularVelocity()) *
                                    angularKeep);
            // Has to follow the teleport above, which recomputes the world inertia and would
            // discard the held one.
            holdFrozenAxes(*record);
        }
        record->preStepVelocity = body.getLinearVelocity();
        // sweep starts from this origin, and writeBack compares with this pose to tell whether the
        // body moved. It is taken after any teleport, so a teleport is not swept.
        record->preStepOrigin = body.getWorldTransform().getOrigin();
        record->preStepBasis = body.getWorldTransform().getBasis();
    }
}

// Moves the objects that are not part of a body: probes of wheels without an owner, static
// colliders and triggers. Solid parts of a body have no object here and move with the body.
void PhysicsWorld::Impl::syncColliders() {
    for (const auto& record : wheels) {
        if (record->owner == nullptr) {
            placeWheelProbe(*record, record->wheel->placement().position());
        }
    }
    for (const auto& record : colliders) {
        if (!record->object) {
            continue;
        }
        const btTransform transform = shapeWorldTransform(*record);
        if (transform == record->lastTransform) {
            continue;
        }
        record->object->setWorldTransform(transform);
        record->lastTransform = transform;
        // A static object sleeps, so Bullet would keep its old bounds and miss contacts at the new
        // place. Triggers stay awake and are refreshed by Bullet.
        if (!record->collider->isTrigger) {
            dynamics.updateSingleAabb(record->object.get());
        }
    }
}

// Uses up what game code has accumulated since the last step. It runs after syncBodies, so drag
// does not reduce this step's forces and the held inertia is in place.
void PhysicsWorld::Impl::applyForces(float seconds) {
    for (const auto& record : bodies) {
        Rigidbody& rigidbody = *record->rigidbody;
        if (!record->inWorld) {
            continue;  // kept until the body is simulated
        }
        if (!rigidbody.isKinematic) {
            btRigidBody& body = *record->body;
            const float mass = std::max(rigidbody.mass, 1e-6f);
            // An acceleration times the mass is a force, so Bullet's division by mass cancels it
            // out. Mass 4 with force 8 and acceleration 3 gives 20, that is 5 units per second
            // squared.
            body.applyCentralForce(toBt(rigidbody.force_ + rigidbody.acceleration_ * mass));
            // Torque goes straight into the angular velocity through the inverse inertia
            // that holds the frozen axes (set in syncBodies), so an uneven body turns at the
            // right rate about its free axes and not at all about the frozen ones.
            const btVector3 torque = toBt(rigidbody.torque_);
            btVector3 spinUp = body.getInvInertiaTensorWorld() * torque * seconds;
            spinUp += internal::freeSpin(internal::objectAxes(*record), rigidbody.constraints,
                                         toBt(rigidbody.angularAcceleration_)) *
                      seconds;
            // With all rotation frozen the angular factor is zero and blocks the change
            // completely.
            body.setAngularVelocity(body.getAngularVelocity() + spinUp * body.getAngularFactor());
        }
        // Cleared for kinematic bodies too, so that nothing piles up and bursts out when one turns
        // dynamic.
        rigidbody.force_ = Vec3(0.0f);
        rigidbody.acceleration_ = Vec3(0.0f);
        rigidbody.torque_ = Vec3(0.0f);
        rigidbody.angularAcceleration_ = Vec3(0.0f);
    }
}

namespace {

// The nearest solid thing a body's sphere meets on its way, leaving out the body itself,
// triggers, and what the body's groups never collide with.
struct SweepQuery : btCollisionWorld::ClosestConvexResultCallback {
    SweepQuery(const btRigidBody& body, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), body(body) {
        // Takes the body's own groups, so the sweep stops at the kinds of thing the body would
        // collide with. A body without parts would have mask 0, but sweep returns before building
        // a query for it.
        m_collisionFilterGroup = body.getBroadphaseHandle()->m_collisionFilterGroup;
        m_collisionFilterMask =
            body.getBroadphaseHandle()->m_collisionFilterMask & ~internal::kGroupTrigger;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != &body && ClosestConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override {
        // Only surfaces met head-on stop the sweep, not ones it is leaving.
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                           result.m_hitNormalLocal;
        // Returning 1 without recording anything leaves the nearest hit as it was. Moving down,
        // ground with an upward normal gives a negative product and counts; a ceiling just left
        // behind gives a positive one and is ignored.
        if (!result.m_hitCollisionObject->hasContactResponse() ||
            normal.dot(m_convexToWorld - m_convexFromWorld) >= 0.0f) {
            return 1.0f;
        }
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    const btRigidBody& body;
};

}  // namespace

// Pulls back a body that moved far in one step and would have passed through something. It changes
// the position alone; velocity and rotation stay as the solver left them.
void PhysicsWorld::Impl::sweep(BodyRecord& record) {
    btRigidBody& body = *record.body;
    const btVector3 from = record.preStepOrigin;
    const btVector3 to = body.getWorldTransform().getOrigin();
    const float travel = (to - from).length();
    // Short moves are left to ordinary contacts: with a sweep radius of 0.4, moves under 0.5 are
    // not swept, which spares slow bodies the query.
    if (record.sweepRadius <= 0.0f || travel < 1.25f * record.sweepRadius) {
        return;
    }
    btSphereShape ball(record.sweepRadius);
    SweepQuery query(body, from, to);
    dynamics.convexSweepTest(&ball, btTransform(btMatrix3x3::getIdentity(), from),
                             btTransform(btMatrix3x3::getIdentity(), to), query);
    if (query.hasHit() && query.m_closestHitFraction < 1.0f) {
        // Stop where the sphere met the surface; the next step's contact takes it from there.
        btTransform transform = body.getWorldTransform();
        transform.setOrigin(from.lerp(to, query.m_closestHitFraction));
        body.setWorldTransform(transform);
        body.setInterpolationWorldTransform(transform);
    }
}

// Copies the simulated poses of dynamic bodies to the scene, in order of depth. A parent's new
// pose carries its children along, so writing it after a child would shift a pose already written.
void PhysicsWorld::Impl::writeBack() {
    for (BodyRecord* record : writeOrder) {
        Rigidbody& rigidbody = *record->rigidbody;
        if (!record->inWorld || rigidbody.isKinematic) {
            continue;
        }
        btRigidBody& body = *record->body;
        // Comes before the transform is read, so a shortened move is what reaches the scene.
        sweep(*record);
        // Bullet renormalises the rotation every step; a body that did not turn keeps its own.
        const bool keepBasis =
            body.getAngularFactor().isZero() || body.getAngularVelocity().isZero();
        btTransform transform = body.getWorldTransform();
        // Frozen coordinates stay exactly where they were, whatever the solver's rounding.
        const btVector3& factor = body.getLinearFactor();
        if (factor.x() == 0.0f || factor.y() == 0.0f || factor.z() == 0.0f) {
            btVector3 origin = transform.getOrigin();
            for (int axis = 0; axis < 3; ++axis) {
                if (factor[axis] == 0.0f) {
                    origin[axis] = record->preStepOrigin[axis];
                }
            }
            transform.setOrigin(origin);
            body.setWorldTransform(transform);
        }
        body.setLinearVelocity(body.getLinearVelocity() * factor);
        // The step turned the body, and with it its frozen axes.
        body.setAngularVelocity(internal::freeSpin(
            internal::objectAxes(*record), rigidbody.constraints, body.getAngularVelocity()));
        // Puts back the exact starting basis, so the comparison below sees no turn and the
        // object's rotation is left alone.
        if (keepBasis && !(transform.getBasis() == record->preStepBasis)) {
            transform.setBasis(record->preStepBasis);
            body.setWorldTransform(transform);
        }
        // A limit of zero or less means none. Above it the spin is scaled and keeps its axis: 14
        // with a limit of 7 is halved.
        if (rigidbody.maxAngularVelocity > 0.0f) {
            const btVector3 spin = body.getAngularVelocity();
            const float speed = spin.length();
            if (speed > rigidbody.maxAngularVelocity) {
                body.setAngularVelocity(spin * (rigidbody.maxAngularVelocity / speed));
            }
        }
        // An unchanged pose is not written: a round trip through Bullet's matrices would
        // move a resting or frozen object by rounding.
        const bool moved = transform.getOrigin() != record->preStepOrigin;
        const bool turned = !(transform.getBasis() == record->preStepBasis);
        if (!moved && !turned) {
            continue;
        }
        // Undoes the principal frame applied in rebuildBody, turning the centre-of-mass pose back
        // into the object's.
        const btTransform objectPose = transform * record->principal.inverse();
        Placement& placement = rigidbody.placement();
        placement.setPosition(toVec(objectPose.getOrigin()));
        if (turned) {
            placement.setRotation(toQuat(objectPose.getRotation()));
        }
        // Reads the values back from the placement instead of keeping those just sent. If storing
        // them rounds, syncBodies still finds an exact match next step and does not take the
        // difference for a teleport.
        record->lastPosition = placement.position();
        record->lastRotation = placement.rotation();
    }
}

}  // namespace engine::physics
