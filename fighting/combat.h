// What the weapons of a fighting mission share: the tags they test, the grey-out of wrecks,
// effects made from templates, random numbers that repeat from run to run, TimedRemoval, which
// lets an effect template remove itself, and TimedHide, which lets a bonus popup go away.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/component_type.h"
#include "platform/core/math.h"

namespace contrail::combat {

/// @name Tags the weapons test
inline constexpr std::string_view kPlayerTag = "Player";
inline constexpr std::string_view kEnemyTag = "Enemy";
inline constexpr std::string_view kTruckTag = "Truck";
inline constexpr std::string_view kBuildingTag = "Building";
inline constexpr std::string_view kCarsTag = "Cars";
inline constexpr std::string_view kMissileButtonTag = "carmissile";

/// Sets "_Color" of the first mesh renderer on `object` (or, with `children`, in its subtree)
/// to (0.5, 0.5, 0.5, 1), as a burnt-out look. Nothing when there is none.
void greyOut(engine::SceneObject& object, bool children = true);
/// Disables the object's own box collider, if it has one.
void disableBoxCollider(engine::SceneObject& object);

/// A copy of `effect` at `position`, unrotated; removed after `lifetime` seconds when above 0.
/// Empty (and nothing made) when `effect` is unset.
engine::Ref<engine::SceneObject> spawn(const engine::Ref<engine::SceneObject>& effect,
                                       const engine::Vec3& position, float lifetime = 0.0f);

/// A random integer with low <= r < high, low when the range is empty. The sequence is seeded
/// once, so a run repeats exactly; tests may reseed it.
int randomRange(int low, int high);
/// A random point on the unit sphere.
engine::Vec3 randomOnUnitSphere();
void seedRandom(unsigned seed);

/// Removes its object `seconds` after its first frame: explosions, smoke and sparks made from
/// templates end on their own.
class TimedRemoval : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<TimedRemoval>& type);
    float seconds = 3.0f;

  protected:
    void onFirstFrame() override;
};

/// Hides its object `seconds` after it was shown or after the text on it last changed: the
/// weapons show the bonus popups and never hide them.
class TimedHide : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<TimedHide>& type);
    float seconds = 1.5f;

  protected:
    void onEnabled() override;
    void onFrameTick() override;

  private:
    std::string shown_;
    float left_ = 0.0f;
};

}  // namespace contrail::combat
