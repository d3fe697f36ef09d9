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

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (proxy->m_clientObject == ignore ||
            (proxy->m_collisionFilterGroup & internal::kGroupWheel) != 0) {
            return false;
        }
        return withTriggers || (proxy->m_collisionFilterGroup & internal::kGroupTrigger) == 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        const int child =
            result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        const btCollisionObject* object = result.m_collisionObject;
        ColliderRecord* collider =
            object->getUserIndex() == static_cast<int>(internal::ObjectKind::Body)
                ? internal::colliderAt(object, child)
                : internal::colliderAt(object, -1);
        if (collider == nullptr) {
            return m_closestHitFraction;
        }
        const int layer = collider->collider->object().layer();
        if (((layerMask >> layer) & 1u) == 0) {
            return m_closestHitFraction;
        }
        const btVector3 normal =
            normalInWorldSpace ? result.m_hitNormalLocal
                               : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        RayHitRecord hit{collider, result.m_hitFraction, normal};
        if (!all) {
            hits.assign(1, hit);
            m_closestHitFraction = result.m_hitFraction;
            m_collisionObject = object;
            return result.m_hitFraction;
        }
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
    const btCollisionObject* ignore;
    std::vector<RayHitRecord> hits;
};

}  // namespace

void PhysicsWorld::Impl::castRay(const Vec3& origin, const Vec3& direction, float maxDistance,
                                 unsigned layerMask, QueryTriggers triggers, bool all,
                                 const btCollisionObject* ignore, std::vector<RayHitRecord>& out,
                                 btVector3& from, btVector3& to) {
    out.clear();
    ensureTopology();
    const float length = glm::length(direction);
    const float reach = std::min(maxDistance, kLongestRay);
    if (!(length > 1e-12f) || !(reach > 0.0f)) {
        return;
    }
    from = toBt(origin);
    to = toBt(origin + direction / length * reach);
    RayQuery query(layerMask, triggers == QueryTriggers::Collide, all, ignore);
    // The default sub-simplex cast is off by millimetres; GJK lands on the surface.
    query.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    dynamics.rayTest(from, to, query);
    out = std::move(query.hits);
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
    hit.normal = toVec(record.normal.length2() > 0.0f ? record.normal.normalized() : record.normal);
    hit.distance = record.fraction * (to - from).length();
    return hit;
}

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
    Behaviour* component = nullptr;
    BodyRecord* owner = nullptr;
    bool trigger = false;
};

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

struct PairState {
    Party first;  // the lower id
    Party second;
    bool trigger = false;
    bool close = false;
    std::vector<ContactPoint> points;  // normals point from `second` towards `first`
};

struct Delivery {
    Ref<SceneObject> to;
    Contact contact;
    bool trigger;
};

}  // namespace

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
            if (!partyAt(manifold->getBody0(), point.m_index0, a) ||
                !partyAt(manifold->getBody1(), point.m_index1, b) || a.id == b.id) {
                continue;
            }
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
            if (!pair.trigger) {
                // Bullet's normal points from body 1 towards body 0.
                const btVector3 normal = aFirst ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
                const btVector3 middle =
                    (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
                pair.points.push_back({toVec(middle), toVec(normal)});
            }
        }
    }

    auto velocityOf = [](const Party& party) {
        const BodyRecord* owner = party.owner;
        if (owner == nullptr || !owner->body) {
            return Vec3(0.0f);
        }
        return toVec(owner->rigidbody->isKinematic ? owner->body->getLinearVelocity()
                                                   : owner->preStepVelocity);
    };
    std::vector<Delivery> deliveries;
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
        contact.relativeVelocity = velocityOf(self) - velocityOf(other);
        SceneObject& own = self.component->object();
        deliveries.push_back({Ref<SceneObject>(&own), contact, pair.trigger});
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
        if (!was && !pair.close) {
            continue;
        }
        stillTouching.insert(key);
        if (!was) {
            tell(pair.first, pair.second, pair, 1.0f);
            tell(pair.second, pair.first, pair, -1.0f);
        }
    }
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
