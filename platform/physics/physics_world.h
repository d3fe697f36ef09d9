// PhysicsWorld: the simulation of one engine World. It installs itself as the world's physics
// step, turns the live Rigidbody, collider and wheel components into simulated bodies, steps them
// at the fixed step, writes poses back, delivers trigger and collision entries, and casts rays.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"

namespace engine::physics {

class Collider;
class Rigidbody;

/// Every layer.
inline constexpr unsigned kAllLayers = 0xffffffffu;
/// The layer that ray casts skip unless a mask names it.
inline constexpr int kIgnoreRaycastLayer = 2;
/// Every layer but kIgnoreRaycastLayer.
inline constexpr unsigned kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

/// Whether a ray cast may stop at trigger colliders.
enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
    Ref<Collider> collider;
    Ref<SceneObject> object;  ///< the object carrying `collider`
    Ref<Rigidbody> body;      ///< the body the collider moves with; empty when static
    Vec3 point{0.0f};
    Vec3 normal{0.0f};      ///< surface normal, facing the ray's origin
    float distance = 0.0f;  ///< from the ray's origin to `point`
};

struct PhysicsWorldDef {
    /// Units per second squared.
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    /// Contact solver passes per step; more is stiffer and slower.
    int solverIterations = 10;
};

/// The physics-stage system a PhysicsWorld adds; it steps once per physics tick.
inline constexpr std::string_view kPhysicsSystem = "physics";

class PhysicsWorld {
  public:
    /// Installs itself as `world`'s physics system and takes in the components already live
    /// there, from an older physics world of `world` too. Either may be destroyed first: the
    /// components let go of their bodies then.
    explicit PhysicsWorld(World& world, PhysicsWorldDef def = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The physics world of `world`, or null when it has none.
    static PhysicsWorld* of(const World& world);

    Vec3 gravity() const;
    void setGravity(const Vec3& gravity);

    /// One step of `seconds`; the world calls it once per physics tick. Applies the fields and
    /// placements game code changed, steps, writes poses back, then delivers trigger and
    /// collision entries.
    void step(float seconds);

    /// @name Ray casts; `direction` need not be normalised; a zero direction hits nothing
    /// The nearest hit within `maxDistance` on the layers in `layerMask`; false when none.
    bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& out,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 unsigned layerMask = kDefaultRaycastLayers,
                 QueryTriggers triggers = QueryTriggers::Ignore);
    /// Every collider the ray meets (its nearest point each), sorted by distance.
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction,
                                       float maxDistance = std::numeric_limits<float>::infinity(),
                                       unsigned layerMask = kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore);

    /// @name Counts, for tests and benchmarks
    std::size_t bodyCount() const;
    /// Colliders in the simulation (static, trigger and body parts).
    std::size_t colliderCount() const;
    std::size_t wheelCount() const;

    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

/// The physics world of the current engine World, or null.
PhysicsWorld* world();

/// @name Ray casts in the current physics world; false or empty when there is none
bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& out,
             float maxDistance = std::numeric_limits<float>::infinity(),
             unsigned layerMask = kDefaultRaycastLayers,
             QueryTriggers triggers = QueryTriggers::Ignore);
std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction,
                                   float maxDistance = std::numeric_limits<float>::infinity(),
                                   unsigned layerMask = kDefaultRaycastLayers,
                                   QueryTriggers triggers = QueryTriggers::Ignore);

}  // namespace engine::physics
