/*
 * Answers ray casts through Bullet's broadphase and turns Bullet's contact points into entry
 * messages for game objects. For a ray, castRay sends a RayWalk over the objects near it; the walk
 * solves boxes, spheres and capsules with its own formulas, leaves other shapes to Bullet, and
 * reports both kinds of hit to one RayQuery. Hits travel as fractions of the segment between
 * `from` and `to`, so makeHit needs those same end points to produce world positions and
 * distances. Contacts take a separate path: deliverContacts groups points by pair of ids, compares
 * the pairs with those remembered in `touching`, and dispatches once all messages are built.
 */
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/scene_object.h"
#include "platform/physics/colliders.h"
#include "platform/physics/internal.h"
#include "platform/physics/rigidbody.h"

namespace engine::physics {

using internal::BodyRecord;
using internal::ColliderRecord;
using internal::RayHitRecord;
using internal::toBt;
using internal::toVec;
using internal::WheelRecord;

namespace {

// Far enough for any level, near enough for single precision.
constexpr float kLongestRay = 100000.0f;

// Collects hits collider by collider: the nearest only, or the nearest of each collider.
struct RayQuery : btCollisionWorld::RayResultCallback {
    RayQuery(unsigned layerMask, bool withTriggers, bool all, const btCollisionObject* ignore)
        : layerMask(layerMask), withTriggers(withTriggers), all(all), ignore(ignore) {}

    // Takes the place of Bullet's group and mask test. The layer mask cannot be applied yet: one
    // body may carry several colliders on different layers, so addSingleResult checks it once the
    // collider is known.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (proxy->m_clientObject == ignore ||
            (proxy->m_collisionFilterGroup & internal::kGroupWheel) != 0) {
            return false;
        }
        return withTriggers || (proxy->m_collisionFilterGroup & internal::kGroupTrigger) == 0;
    }

    // Files one hit. m_closestHitFraction is the limit that later casts compare against: nearest
    // mode lowers it to prune what lies farther, `all` mode leaves it so that farther colliders
    // stay in reach. A rejected hit must leave it too, or a collider on a masked layer would hide
    // those behind it.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        const int child =
            result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        const btCollisionObject* object = result.m_collisionObject;
        // The index names a compound part only when the object is a Body. For other objects Bullet
        // may have put a mesh triangle number there, so -1 is passed instead.
        ColliderRecord* collider =
            object->getUserIndex() == static_cast<int>(internal::ObjectKind::Body)
                ? internal::colliderAt(object, child)
                : internal::colliderAt(object, -1);
        if (collider == nullptr) {
            return m_closestHitFraction;
        }
        const int layer = collider->collider->object().layer();
        // The shift needs a layer from 0 to 31. With the default mask 0xfffffffb, layer 2 shifts
        // down to an even number, so its hit is dropped, while layer 3 leaves a 1 and passes.
        if (((layerMask >> layer) & 1u) == 0) {
            return m_closestHitFraction;
        }
        const btVector3 normal =
            normalInWorldSpace ? result.m_hitNormalLocal
                               : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        RayHitRecord hit{collider, result.m_hitFraction, normal};
        if (!all) {
            // Replaces the kept hit without comparing, which relies on callers reporting only hits
            // nearer than m_closestHitFraction.
            hits.assign(1, hit);
            m_closestHitFraction = result.m_hitFraction;
            m_collisionObject = object;
            return result.m_hitFraction;
        }
        // A mesh can report many triangles in no useful order, since the limit does not shrink in
        // this mode; the search keeps one record per collider, the nearest.
        auto same = std::find_if(hits.begin(), hits.end(), [&](const RayHitRecord& kept) {
            return kept.collider == collider;
        });
        if (same == hits.end()) {
            hits.push_back(hit);
        } else if (hit.fraction < same->fraction) {
            *same = hit;
        }
        m_collisionObject = object;
        return m_closestHitFraction;
    }

    unsigned layerMask;
    bool withTriggers;
    bool all;
    // An object the ray passes through, matched by address; the public casts give null.
    const btCollisionObject* ignore;
    // Unsorted; at most one record in nearest mode, at most one per collider otherwise.
    std::vector<RayHitRecord> hits;
};

// Boxes, spheres and capsules in closed form. Bullet's iterative convex casts lose their way
// on large shapes: a short ray onto an 80 × 1200 runway found the runway, the ground below it
// or nothing, from one step to the next. A ray that starts inside a shape does not hit it.
enum class Exact { Hit, Miss, NotPrimitive };

// The nearest root of |p + t d|² = r² in [0, 1] for a ray starting outside the sphere.
bool raySphere(const btVector3& p, const btVector3& d, float radius, float& t) {
    // Expanding the equation gives a·t² + 2b·t + c = 0; with b already halved, the twos cancel.
    // For p = (-5, 0, 0), d = (10, 0, 0) and radius 1: a = 100, b = -50, c = 24, disc = 100, so t
    // = (50 - 10) / 100 = 0.4, which is x = -1.
    const float a = d.length2();
    const float b = p.dot(d);
    const float c = p.length2() - radius * radius;
    const float disc = b * b - a * c;
    // Turns away, in order, a ray without length, a start inside, a line that passes beside, and a
    // ray heading away. Zero length does occur: rayCapsule passes a flattened direction, which
    // vanishes when the ray runs along the axis. The negated test also catches NaN.
    if (!(a > 0.0f) || c < 0.0f || disc < 0.0f || b > 0.0f) {
        return false;
    }
    t = (-b - std::sqrt(disc)) / a;
    return t >= 0.0f && t <= 1.0f;
}

// Slab method: each axis gives the span of t between its two faces, and the ray is in the box
// where all three spans overlap. The latest entry decides the face. With half extents 1, p = (-3,
// 0.5, 0) and d = (4, 0, 0), x spans 0.5 to 1 and the other axes set no limit, so the hit is at
// 0.5 on the -x face.
Exact rayBox(const btVector3& p, const btVector3& d, const btVector3& half, float& fraction,
             btVector3& normal) {
    // Both start outside the valid 0 to 1. An axis entered at -1 or earlier never becomes
    // entryAxis, and the final test counts that as a miss too.
    float enter = -1.0f;
    float exit = 2.0f;
    int entryAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to these faces is either outside them for its whole length or never
        // limited by them; handling it here avoids a division by zero.
        if (d[axis] == 0.0f) {
            if (std::fabs(p[axis]) > half[axis]) {
                return Exact::Miss;
            }
            continue;
        }
        float near = (-half[axis] - p[axis]) / d[axis];
        float far = (half[axis] - p[axis]) / d[axis];
        if (near > far) {
            std::swap(near, far);
        }
        if (near > enter) {
            enter = near;
            entryAxis = axis;
        }
        exit = std::min(exit, far);
    }
    if (entryAxis < 0 || enter < 0.0f || enter > exit || enter > 1.0f) {
        return Exact::Miss;  // inside, behind, beside or beyond
    }
    fraction = enter;
    normal = btVector3(0.0f, 0.0f, 0.0f);
    // The face entered looks against the ray's travel on that axis.
    normal[entryAxis] = d[entryAxis] > 0.0f ? -1.0f : 1.0f;
    return Exact::Hit;
}

// Takes the nearest of the side wall and the two end spheres. `up` is the index of the long axis,
// and halfHeight reaches to the centre of an end sphere, not to the tip.
Exact rayCapsule(const btVector3& p, const btVector3& d, int up, float radius, float halfHeight,
                 float& fraction, btVector3& normal) {
    // Inside when the origin is within the radius of the capsule's core segment.
    btVector3 core(0.0f, 0.0f, 0.0f);
    // The clamp gives the core point nearest the origin. Testing the parts alone would not do:
    // with radius 1 and halfHeight 2, a ray going up from the centre starts outside the upper
    // sphere and would hit it at height 1, inside the capsule.
    core[up] = std::clamp(p[up], -halfHeight, halfHeight);
    if ((p - core).length2() <= radius * radius) {
        return Exact::Miss;
    }
    float best = 2.0f;
    // The straight part: the infinite cylinder, where the point lies between the end caps.
    btVector3 pAcross = p;
    // Dropping the axis component reduces the cylinder to a circle, so raySphere can solve it. The
    // resulting t is still a fraction of the whole ray and can be used with d[up].
    btVector3 dAcross = d;
    pAcross[up] = 0.0f;
    dAcross[up] = 0.0f;
    float t = 0.0f;
    // A wall hit beyond the core's ends belongs to the infinite cylinder alone; there the end
    // spheres decide.
    if (raySphere(pAcross, dAcross, radius, t) && std::fabs(p[up] + t * d[up]) <= halfHeight) {
        best = t;
        normal = (pAcross + dAcross * t) / radius;
    }
    // The inner half of each sphere lies inside the capsule. A ray from outside enters through
    // another surface before reaching it, so keeping the smaller t discards such hits.
    for (float end : {-halfHeight, halfHeight}) {
        btVector3 centre(0.0f, 0.0f, 0.0f);
        centre[up] = end;
        if (raySphere(p - centre, d, radius, t) && t < best) {
            best = t;
            normal = (p + d * t - centre) / radius;
        }
    }
    if (best > 1.0f) {
        return Exact::Miss;
    }
    fraction = best;
    return Exact::Hit;
}

// Solves the ray in the shape's own space. `fraction` and `normal` mean something only when the
// result is Hit, since a miss may have written to `fraction`.
Exact exactRay(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
               const btVector3& to, float& fraction, btVector3& normal) {
    const int type = shape.getShapeType();
    if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE &&
        type != CAPSULE_SHAPE_PROXYTYPE) {
        return Exact::NotPrimitive;
    }
    // The inverse transposes the basis, so `pose` may rotate and move but not scale. `d` is not
    // normalised, which keeps t the same fraction in local and world space.
    const btTransform toLocal = pose.inverse();
    const btVector3 p = toLocal(from);
    const btVector3 d = toLocal.getBasis() * (to - from);
    Exact result = Exact::Miss;
    if (type == BOX_SHAPE_PROXYTYPE) {
        const auto& box = static_cast<const btBoxShape&>(shape);
        // Bullet stores box extents with the collision margin taken off; adding it back gives the
        // outer surface.
        result = rayBox(p, d, box.getHalfExtentsWithMargin(), fraction, normal);
    } else if (type == SPHERE_SHAPE_PROXYTYPE) {
        const float radius = static_cast<const btSphereShape&>(shape).getRadius();
        if (raySphere(p, d, radius, fraction)) {
            normal = (p + d * fraction) / radius;
            result = Exact::Hit;
        }
    } else {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        result = rayCapsule(p, d, capsule.getUpAxis(), capsule.getRadius(), capsule.getHalfHeight(),
                            fraction, normal);
    }
    if (result == Exact::Hit) {
        normal = pose.getBasis() * normal;
    }
    return result;
}

// Hands Bullet's own casts on one part of a body to the query, saying which part it was.
struct PartRays : btCollisionWorld::RayResultCallback {
    // Bullet reads the limit and the flags from the callback it is given, so both are copied from
    // the query; otherwise the part would be cast without the GJK flag and past hits already
    // found.
    PartRays(btCollisionWorld::RayResultCallback& query, int part) : query(query), part(part) {
        m_closestHitFraction = query.m_closestHitFraction;
        m_flags = query.m_flags;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        // Overwrites any triangle number from Bullet, because addSingleResult needs the part to
        // find the collider of a Body.
        info.m_triangleIndex = part;
        result.m_localShapeInfo = &info;
        const btScalar kept = query.addSingleResult(result, normalInWorldSpace);
        // Takes the lowered limit back, so the rest of this part's cast is pruned as well.
        m_closestHitFraction = query.m_closestHitFraction;
        return kept;
    }
    btCollisionWorld::RayResultCallback& query;
    int part;
};

// Walks the objects whose bounds the ray crosses, as Bullet's own ray test does, but meets
// primitives exactly.
struct RayWalk : btBroadphaseRayCallback {
    // Fills the fields Bullet's tree walk uses to reject bounds. The two points must differ, as a
    // zero vector has no direction; castRay returns early for a zero direction or reach.
    RayWalk(const btVector3& from, const btVector3& to, RayQuery& query)
        : from(from), to(to), query(query) {
        const btVector3 direction = (to - from).normalized();
        for (int axis = 0; axis < 3; ++axis) {
            m_rayDirectionInverse[axis] =
                direction[axis] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[axis];
            m_signs[axis] = m_rayDirectionInverse[axis] < 0.0f;
        }
        // The length of the segment: for an offset of (0, -10, 0) the direction is (0, -1, 0) and
        // the product is 10.
        m_lambda_max = direction.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be nearer than a hit at the origin itself.
        if (query.m_closestHitFraction == 0.0f) {
            return false;
        }
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!query.needsCollision(object->getBroadphaseHandle())) {
            return true;
        }
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            // Parts are cast one by one, each at its own world pose, because the child index is
            // what tells one body's colliders apart.
            for (int part = 0; part < compound->getNumChildShapes(); ++part) {
                cast(object, *compound->getChildShape(part),
                     pose * compound->getChildTransform(part), part);
            }
        } else {
            cast(object, *shape, pose, -1);
        }
        return true;
    }

    // Tests one shape, with `part` as -1 when it is not in a compound. The exact result is final,
    // a miss included; only NotPrimitive goes on to Bullet's cast.
    void cast(const btCollisionObject* object, const btCollisionShape& shape,
              const btTransform& pose, int part) {
        float fraction = 1.0f;
        btVector3 normal;
        switch (exactRay(shape, pose, from, to, fraction, normal)) {
            case Exact::Hit:
                // The exact formulas know nothing of earlier hits, so the limit is applied here.
                // The comparison is strict: of two equal hits in nearest mode the first stays, and
                // a surface at fraction 1 is not reported.
                if (fraction < query.m_closestHitFraction) {
                    btCollisionWorld::LocalShapeInfo info;
                    info.m_shapePart = -1;
                    info.m_triangleIndex = part;
                    btCollisionWorld::LocalRayResult result(object, part >= 0 ? &info : nullptr,
                                                            normal, fraction);
                    query.addSingleResult(result, true);
                }
                return;
            case Exact::Miss:
                return;
            case Exact::NotPrimitive:
                break;
        }
        const btTransform start(btMatrix3x3::getIdentity(), from);
        const btTransform end(btMatrix3x3::getIdentity(), to);
        if (part < 0) {
            btCollisionWorld::rayTestSingle(start, end, const_cast<btCollisionObject*>(object),
                                            &shape, pose, query);
            return;
        }
        PartRays rays(query, part);
        // Joins the part's shape and pose to the whole body, so the hit still names the collision
        // object that colliderAt looks up.
        const btCollisionObjectWrapper wrapper(nullptr, &shape, object, pose, -1, part);
        btCollisionWorld::rayTestSingleInternal(start, end, &wrapper, rays);
    }

    btVector3 from;
    btVector3 to;
    RayQuery& query;
};

}  // namespace

// Leaves `out` sorted from near to far. `from` and `to` are written only when a ray is really
// cast, so callers may use them only if `out` has entries.
void PhysicsWorld::Impl::castRay(const Vec3& origin, const Vec3& direction, float maxDistance,
                                 unsigned layerMask, QueryTriggers triggers, bool all,
                                 const btCollisionObject* ignore, std::vector<RayHitRecord>& out,
                                 btVector3& from, btVector3& to) {
    out.clear();
    ensureTopology();
    const float length = glm::length(direction);
    // The default distance is infinity, which would give an end point that is not finite; the cap
    // prevents that.
    const float reach = std::min(maxDistance, kLongestRay);
    // Written as negations so that NaN in the direction or the distance also ends here, with no
    // hits.
    if (!(length > 1e-12f) || !(reach > 0.0f)) {
        return;
    }
    from = toBt(origin);
    // Dividing by the length makes maxDistance count in world units. Direction (0, 0, 5) with a
    // distance of 20 ends 20 units along z, and a fraction of 0.25 then means 5 units.
    to = toBt(origin + direction / length * reach);
    RayQuery query(layerMask, triggers == QueryTriggers::Collide, all, ignore);
    // The default sub-simplex cast is off by millimetres; GJK lands on the surface.
    query.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    RayWalk walk(from, to, query);
    broadphase.rayTest(from, to, walk);
    out = std::move(query.hits);
    // Equal distances are ordered by collider id, so the result does not depend on the order in
    // which the broadphase visited the objects.
    std::sort(out.begin(), out.end(), [](const RayHitRecord& a, const RayHitRecord& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->id < b.collider->id;
    });
}

RaycastHit PhysicsWorld::Impl::makeHit(const RayHitRecord& record, const btVector3& from,
                                       const btVector3& to) const {
    RaycastHit hit;
    Collider* collider = record.collider->collider;
    hit.collider = Ref<Collider>(collider);
    hit.object = Ref<SceneObject>(&collider->object());
    hit.body = internal::bodyOf(record.collider->owner);
    hit.point = toVec(from.lerp(to, record.fraction));
    // A zero normal is passed on as it is, since normalising would divide by zero.
    hit.normal = toVec(record.normal.length2() > 0.0f ? record.normal.normalized() : record.normal);
    hit.distance = record.fraction * (to - from).length();
    return hit;
}

// `out` keeps its old contents when nothing is hit.
bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& out,
                           float maxDistance, unsigned layerMask, QueryTriggers triggers) {
    std::vector<RayHitRecord> hits;
    btVector3 from;
    btVector3 to;
    impl_->castRay(origin, direction, maxDistance, layerMask, triggers, false, nullptr, hits, from,
                   to);
    if (hits.empty()) {
        return false;
    }
    out = impl_->makeHit(hits.front(), from, to);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction,
                                                 float maxDistance, unsigned layerMask,
                                                 QueryTriggers triggers) {
    std::vector<RayHitRecord> hits;
    btVector3 from;
    btVector3 to;
    impl_->castRay(origin, direction, maxDistance, layerMask, triggers, true, nullptr, hits, from,
                   to);
    std::vector<RaycastHit> result;
    result.reserve(hits.size());
    for (const RayHitRecord& hit : hits) {
        result.push_back(impl_->makeHit(hit, from, to));
    }
    return result;
}

// Without a current physics world the call is a miss and `out` is not touched.
bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& out, float maxDistance,
             unsigned layerMask, QueryTriggers triggers) {
    PhysicsWorld* physics = world();
    return physics != nullptr &&
           physics->raycast(origin, direction, out, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                   unsigned layerMask, QueryTriggers triggers) {
    PhysicsWorld* physics = world();
    if (physics == nullptr) {
        return {};
    }
    return physics->raycastAll(origin, direction, maxDistance, layerMask, triggers);
}

// ---------------------------------------------------------------------------------------------
// Trigger and collision entries

namespace {

// A pair counts as touching once a point reaches this close, and stays so while Bullet keeps
// any point for it; the gap keeps resting contacts from re-entering every few steps.
constexpr float kTouchDistance = 0.001f;

// One side of a contact: a collider, or a wheel inside a trigger.
struct Party {
    std::uint64_t id = 0;
    // Null until the side is filled in; deliverContacts uses this to recognise a new pair.
    Behaviour* component = nullptr;
    // Null when no body carries the collider; its velocity then counts as zero.
    BodyRecord* owner = nullptr;
    bool trigger = false;
};

// Finds the component behind a contact point, trying colliders before wheels. `out` is not changed
// when neither is found.
bool partyAt(const btCollisionObject* object, int childIndex, Party& out) {
    if (ColliderRecord* collider = internal::colliderAt(object, childIndex)) {
        out = {collider->id, collider->collider, collider->owner, collider->collider->isTrigger};
        return true;
    }
    if (WheelRecord* wheel = internal::wheelAt(object)) {
        out = {wheel->id, wheel->wheel, wheel->owner, false};
        return true;
    }
    return false;
}

// Gathers the points of one pair of ids during one deliverContacts call, however many manifolds
// they come from.
struct PairState {
    Party first;  // the lower id
    Party second;
    bool trigger = false;
    // Whether some point came within kTouchDistance; it matters only for a pair that was not
    // touching before.
    bool close = false;
    std::vector<ContactPoint> points;  // normals point from `second` towards `first`
};

// One message waiting to be sent. The Ref lets the sending loop notice a target that an earlier
// callback destroyed.
struct Delivery {
    Ref<SceneObject> to;
    Contact contact;
    bool trigger;
};

}  // namespace

// Gathers the pairs, queues messages for the new ones, then sends. The map is ordered by id, so
// messages go out in an order that does not depend on how Bullet lists its manifolds.
void PhysicsWorld::Impl::deliverContacts() {
    std::map<std::pair<std::uint64_t, std::uint64_t>, PairState> now;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const int count = manifold->getNumContacts();
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            Party a;
            Party b;
            // Looked up for each point, since a manifold joins two whole objects and its points
            // may lie on different parts. Points without a known component on both sides are
            // dropped.
            if (!partyAt(manifold->getBody0(), point.m_index0, a) ||
                !partyAt(manifold->getBody1(), point.m_index1, b) || a.id == b.id) {
                continue;
            }
            // The lower id leads, so ids 7 and 3 make the key (3, 7) whichever of them Bullet
            // calls body 0, and the key matches the one kept from the last step.
            const bool aFirst = a.id < b.id;
            PairState& pair = now[aFirst ? std::pair(a.id, b.id) : std::pair(b.id, a.id)];
            if (pair.first.component == nullptr) {
                pair.first = aFirst ? a : b;
                pair.second = aFirst ? b : a;
                pair.trigger = a.trigger || b.trigger;
            }
            if (point.getDistance() <= kTouchDistance) {
                pair.close = true;
            }
            // Trigger contacts are delivered with an empty point list.
            if (!pair.trigger) {
                // Bullet's normal points from body 1 towards body 0.
                const btVector3 normal = aFirst ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
                const btVector3 middle =
                    (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
                pair.points.push_back({toVec(middle), toVec(normal)});
            }
        }
    }

    // The step has already changed a dynamic body's velocity through the impact, so the value
    // saved before it is used; a kinematic body is not pushed by contacts, and its current
    // velocity serves.
    auto velocityOf = [](const Party& party) {
        const BodyRecord* owner = party.owner;
        if (owner == nullptr || !owner->body) {
            return Vec3(0.0f);
        }
        return toVec(owner->rigidbody->isKinematic ? owner->body->getLinearVelocity()
                                                   : owner->preStepVelocity);
    };
    std::vector<Delivery> deliveries;
    // Queues what `self` is told about `other`. Stored normals point towards the first party, so
    // the sign is 1 for the first and -1 for the second, and each receiver sees normals pointing
    // at itself.
    auto tell = [&](const Party& self, const Party& other, const PairState& pair,
                    float normalSign) {
        Contact contact;
        SceneObject& otherObject = other.component->object();
        contact.otherCollider = Ref<Behaviour>(other.component);
        contact.otherObject = Ref<SceneObject>(&otherObject);
        contact.otherTag = otherObject.tag();
        for (const ContactPoint& point : pair.points) {
            contact.points.push_back({point.point, point.normal * normalSign});
        }
        // Velocity of the receiver as seen from the other side. A ball falling at (0, -5, 0) onto
        // static ground is told (0, -5, 0), and the ground is told (0, 5, 0).
        contact.relativeVelocity = velocityOf(self) - velocityOf(other);
        SceneObject& own = self.component->object();
        deliveries.push_back({Ref<SceneObject>(&own), contact, pair.trigger});
        // The object with the Rigidbody hears of contacts on colliders held by other objects too;
        // the comparison keeps it from being told twice when it holds the collider itself.
        if (self.owner != nullptr) {
            SceneObject& carrier = self.owner->rigidbody->object();
            if (&carrier != &own) {
                deliveries.push_back({Ref<SceneObject>(&carrier), contact, pair.trigger});
            }
        }
    };

    std::set<std::pair<std::uint64_t, std::uint64_t>> stillTouching;
    for (const auto& [key, pair] : now) {
        const bool was = touching.count(key) != 0;
        // With the touch distance at 0.001, a new pair 0.004 apart is passed over and not
        // remembered. Once it has entered at 0.0005 it stays in the set at 0.004, without a second
        // message, as long as Bullet keeps a point for it.
        if (!was && !pair.close) {
            continue;
        }
        stillTouching.insert(key);
        if (!was) {
            tell(pair.first, pair.second, pair, 1.0f);
            tell(pair.second, pair.first, pair, -1.0f);
        }
    }
    // Pairs without any contact point this time drop out here, so their next touch counts as a new
    // entry.
    touching = std::move(stillTouching);

    // Callbacks may destroy objects or colliders; everything they need is copied by now.
    for (const Delivery& delivery : deliveries) {
        if (SceneObject* target = delivery.to.get()) {
            // The world's dispatch goes on through the object's behaviours after one of them
            // destroyed it; holding the object keeps that walk on live memory.
            const std::shared_ptr<Referenceable> keep = target->shared_from_this();
            if (delivery.trigger) {
                world->dispatchTriggerEntered(*target, delivery.contact);
            } else {
                world->dispatchCollisionEntered(*target, delivery.contact);
            }
        }
    }
}

}  // namespace engine::physics
