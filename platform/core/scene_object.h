// SceneObject: a named node of the scene tree with a placement, a tag, a layer, an active flag
// and its behaviours. Objects are owned by their parent (roots by the world) and referred to by
// Ref<SceneObject>, which notices when the object is destroyed.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace engine {

class World;

enum class Space { Self, World };

/// Position, rotation and scale of an object relative to its parent, and their world values.
class Placement {
  public:
    /// @name Relative to the parent
    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& position) { localPosition_ = position; }
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& rotation) { localRotation_ = glm::normalize(rotation); }
    const Vec3& localScale() const { return localScale_; }
    void setLocalScale(const Vec3& scale) { localScale_ = scale; }
    /// Degrees in [0, 360), bank applied first, then pitch, then heading.
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { localRotation_ = quatFromEuler(degrees); }

    /// @name In the world
    Vec3 position() const;
    void setPosition(const Vec3& position);
    Quat rotation() const;
    void setRotation(const Quat& rotation);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
    /// Product of the scales up the tree (exact only without rotated, unevenly scaled parents).
    Vec3 lossyScale() const;
    /// Local space to world space, scale included.
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }

    /// @name Directions of the object's own axes in the world
    Vec3 right() const { return rotation() * axis::right; }
    Vec3 up() const { return rotation() * axis::up; }
    Vec3 forward() const { return rotation() * axis::forward; }

    /// @name Conversions between local and world space
    Vec3 transformDirection(const Vec3& localDirection) const {
        return rotation() * localDirection;
    }
    Vec3 inverseTransformDirection(const Vec3& worldDirection) const {
        return glm::inverse(rotation()) * worldDirection;
    }
    Vec3 transformPoint(const Vec3& localPoint) const;
    Vec3 inverseTransformPoint(const Vec3& worldPoint) const;

    /// @name Movement
    /// Turns the forward axis towards a world point, with the up axis leaning to `worldUp`.
    void lookAt(const Vec3& worldPoint, const Vec3& worldUp = axis::up);
    /// Rotates by Euler degrees about the object's own axes or the world's.
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void rotateAround(const Vec3& worldAxis, float degrees, Space space = Space::Self);
    void translate(const Vec3& offset, Space space = Space::Self);

  private:
    friend class SceneObject;
    explicit Placement(SceneObject& owner) : owner_(&owner) {}
    const Placement* parentPlacement() const;

    SceneObject* owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
};

class SceneObject : public Referenceable {
  public:
    /// A new object outside any world; it comes alive once attached (World::add, setParent).
    static std::shared_ptr<SceneObject> create(std::string name = "Object");
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool hasTag(std::string_view tag) const { return tag_ == tag; }
    /// 0..31; other values are clamped.
    int layer() const { return layer_; }
    void setLayer(int layer);

    /// @name Activity
    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    void show() { setActive(true); }
    void hide() { setActive(false); }

    Placement& placement() { return placement_; }
    const Placement& placement() const { return placement_; }

    /// @name Hierarchy
    Ref<SceneObject> parent() const;
    SceneObject* parentPointer() const { return parent_; }
    /// Moves under a new parent (null: to the world's roots); keeps the world placement if asked.
    void setParent(SceneObject* newParent, bool keepWorldPlacement = true);
    std::size_t childCount() const { return children_.size(); }
    /// Empty when out of range.
    Ref<SceneObject> child(std::size_t index) const;
    /// The first direct child of that name; empty when there is none.
    Ref<SceneObject> childByName(std::string_view name) const;
    /// A descendant by a path of names separated by '/', e.g. "Wheels/WheelFront".
    Ref<SceneObject> findChild(std::string_view path) const;
    const std::vector<std::shared_ptr<SceneObject>>& children() const { return children_; }
    /// Names from the root down, separated by '/'.
    std::string path() const;
    /// True when this object is `other` or one of its descendants.
    bool isDescendantOf(const SceneObject& other) const;

    /// @name Behaviours
    template <typename T>
    Ref<T> addComponent() {
        auto created = std::make_shared<T>();
        Ref<T> result(created);
        addBehaviour(std::move(created));
        return result;
    }
    /// Attaches a behaviour; in a running world its callbacks start at once.
    Behaviour& addBehaviour(std::shared_ptr<Behaviour> behaviour);
    template <typename T>
    Ref<T> component() const {
        for (const auto& behaviour : behaviours_) {
            if (auto* match = dynamic_cast<T*>(behaviour.get()); match && !match->isDestroyed()) {
                return Ref<T>(match);
            }
        }
        return {};
    }
    /// On this object or the first descendant that has one (active ones only, unless asked).
    template <typename T>
    Ref<T> componentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return {};
        }
        if (Ref<T> own = component<T>()) {
            return own;
        }
        for (const auto& child : children_) {
            if (Ref<T> found = child->componentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return {};
    }
    template <typename T>
    std::vector<Ref<T>> componentsInChildren(bool includeInactive = false) const {
        std::vector<Ref<T>> found;
        collectInChildren<T>(found, includeInactive);
        return found;
    }
    template <typename T>
    Ref<T> componentInParent() const {
        for (const SceneObject* at = this; at != nullptr; at = at->parent_) {
            if (Ref<T> found = at->component<T>()) {
                return found;
            }
        }
        return {};
    }
    const std::vector<std::shared_ptr<Behaviour>>& behaviours() const { return behaviours_; }

    /// @name Lifetime
    /// Root objects marked so stay when the world replaces its scene.
    void keepAcrossScenes() { keepAcrossScenes_ = true; }
    bool keptAcrossScenes() const { return keepAcrossScenes_; }
    /// The running world this object lives in, or null while detached (templates, loading).
    World* world() const { return world_; }

  private:
    friend class World;
    explicit SceneObject(std::string name) : name_(std::move(name)), placement_(*this) {}
    void refreshActiveInHierarchy();
    template <typename T>
    void collectInChildren(std::vector<Ref<T>>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) {
            return;
        }
        for (const auto& behaviour : behaviours_) {
            if (auto* match = dynamic_cast<T*>(behaviour.get()); match && !match->isDestroyed()) {
                found.emplace_back(match);
            }
        }
        for (const auto& child : children_) {
            child->collectInChildren<T>(found, includeInactive);
        }
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool keepAcrossScenes_ = false;
    Placement placement_;
    SceneObject* parent_ = nullptr;
    World* world_ = nullptr;
    std::vector<std::shared_ptr<SceneObject>> children_;
    std::vector<std::shared_ptr<Behaviour>> behaviours_;
};

}  // namespace engine
