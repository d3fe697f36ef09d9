/*
 * Keeps a tree of objects with their placement, activation and world membership in step. A
 * placement stores only local values: world reads combine them up the parent chain on each call,
 * and world writes convert back through the parent, so moving a parent moves its subtree with
 * nothing to refresh. Activation is stored instead, so a change of activeSelf_ or of the parent
 * must be followed by a walk of the subtree before the world is told. Children are held by shared
 * pointers, the parent by a plain back pointer.
 */
#include "platform/core/scene_object.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/component_type.h"
#include "platform/core/world.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Placement

const Placement* Placement::parentPlacement() const {
    SceneObject* parent = owner_->parentPointer();
    return parent != nullptr ? &parent->placement() : nullptr;
}

// Read right to left: a point is scaled, rotated and moved, then goes through the parent's matrix.
Mat4 Placement::localToWorld() const {
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    const Placement* parent = parentPlacement();
    return parent != nullptr ? parent->localToWorld() * local : local;
}

Vec3 Placement::position() const {
    const Placement* parent = parentPlacement();
    return parent != nullptr ? parent->transformPoint(localPosition_) : localPosition_;
}

// Stores the point in the parent's space, so the object's own rotation and scale play no part.
void Placement::setPosition(const Vec3& position) {
    const Placement* parent = parentPlacement();
    localPosition_ = parent != nullptr ? parent->inverseTransformPoint(position) : position;
}

// Normalized so that rounding errors don't build up along a deep chain.
Quat Placement::rotation() const {
    const Placement* parent = parentPlacement();
    return parent != nullptr ? glm::normalize(parent->rotation() * localRotation_) : localRotation_;
}

void Placement::setRotation(const Quat& rotation) {
    const Placement* parent = parentPlacement();
    localRotation_ =
        glm::normalize(parent != nullptr ? glm::inverse(parent->rotation()) * rotation : rotation);
}

// Multiplies scales per axis and ignores rotation, so it is only approximate when a rotated child
// sits under an unevenly scaled parent.
Vec3 Placement::lossyScale() const {
    const Placement* parent = parentPlacement();
    return parent != nullptr ? parent->lossyScale() * localScale_ : localScale_;
}

Vec3 Placement::transformPoint(const Vec3& localPoint) const {
    return Vec3(localToWorld() * Vec4(localPoint, 1.0f));
}

Vec3 Placement::inverseTransformPoint(const Vec3& worldPoint) const {
    return Vec3(worldToLocal() * Vec4(worldPoint, 1.0f));
}

void Placement::lookAt(const Vec3& worldPoint, const Vec3& worldUp) {
    const Vec3 direction = worldPoint - position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (glm::length(direction) > 1e-6f) {
        setRotation(lookRotation(direction, worldUp));
    }
}

void Placement::rotate(const Vec3& eulerDegrees, Space space) {
    const Quat turn = quatFromEuler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; on the left, as below, about
        // the world's.
        setLocalRotation(localRotation_ * turn);
    } else {
        setRotation(turn * rotation());
    }
}

void Placement::rotateAround(const Vec3& axisDirection, float degrees, Space space) {
    // The axis may have any length but zero, since it is normalized here.
    const Quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axisDirection));
    if (space == Space::Self) {
        setLocalRotation(localRotation_ * turn);
    } else {
        setRotation(turn * rotation());
    }
}

void Placement::translate(const Vec3& offset, Space space) {
    setPosition(position() + (space == Space::Self ? transformDirection(offset) : offset));
}

// ---------------------------------------------------------------------------------------------
// SceneObject

std::shared_ptr<SceneObject> SceneObject::create(std::string name) {
    return std::shared_ptr<SceneObject>(new SceneObject(std::move(name)));
}

SceneObject::~SceneObject() {
    // Children whose last owner this is are taken apart here rather than in their own
    // destructors, so a tree of any depth goes without a recursion as deep as the tree.
    std::vector<std::shared_ptr<SceneObject>> pending = std::move(children_);
    while (!pending.empty()) {
        std::shared_ptr<SceneObject> next = std::move(pending.back());
        pending.pop_back();
        // A count of 1 means nobody else holds this child, so it dies at the end of this pass. Its
        // children move to the list first, which leaves its own destructor nothing to walk. A
        // child held elsewhere keeps its subtree.
        if (next.use_count() == 1) {
            for (auto& grandchild : next->children_) {
                pending.push_back(std::move(grandchild));
            }
            next->children_.clear();
        }
    }
}

void SceneObject::setLayer(int layer) {
    // Out-of-range layers are pulled to the nearest end: 40 becomes 31.
    layer_ = std::clamp(layer, 0, 31);
}

void SceneObject::refreshActiveInHierarchy() {
    // A walk of our own rather than a recursion, so trees of any depth are refreshed.
    std::vector<SceneObject*> walk{this};
    while (!walk.empty()) {
        SceneObject* object = walk.back();
        walk.pop_back();
        // Relies on the parent's flag being up to date already, which holds because a parent is
        // popped before its children are pushed.
        object->activeInHierarchy_ = object->activeSelf_ && (object->parent_ == nullptr ||
                                                             object->parent_->activeInHierarchy_);
        // Pushed in reverse, so that the stack yields the children in their listed order.
        for (auto child = object->children_.rbegin(); child != object->children_.rend(); ++child) {
            walk.push_back(child->get());
        }
    }
}

void SceneObject::setActive(bool active) {
    if (active == activeSelf_) {
        return;
    }
    activeSelf_ = active;
    const bool wasActive = activeInHierarchy_;
    refreshActiveInHierarchy();
    // Under an inactive parent only activeSelf_ changes; the effective state stays false and the
    // world isn't told.
    if (world_ != nullptr && wasActive != activeInHierarchy_) {
        world_->activationChanged(*this);
    }
}

Ref<SceneObject> SceneObject::parent() const {
    return Ref<SceneObject>(parent_);
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorldPlacement) {
    // Refuses itself or one of its own descendants as parent, which would close a loop and make
    // the parent walks endless.
    if (newParent == parent_ || newParent == this ||
        (newParent != nullptr && newParent->isDescendantOf(*this))) {
        return;
    }
    // World values must be read before the parent changes, as they are computed through it.
    const Vec3 worldPosition = placement_.position();
    const Quat worldRotation = placement_.rotation();
    const Vec3 worldScale = placement_.lossyScale();
    // Holds the object alive while it is taken out of the list that may be its last owner.
    std::shared_ptr<SceneObject> self = std::static_pointer_cast<SceneObject>(shared_from_this());

    World* oldWorld = world_;
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    } else if (oldWorld != nullptr) {
        // An object without a parent is listed by the world itself, so it leaves there instead of
        // a sibling list.
        oldWorld->detach(*this);
    }
    parent_ = newParent;
    if (newParent != nullptr) {
        newParent->children_.push_back(self);
    }
    // The setters convert through the new parent, so parent_ must be set by now. Without this, the
    // local values stay and the object moves with its new parent.
    if (keepWorldPlacement) {
        placement_.setPosition(worldPosition);
        placement_.setRotation(worldRotation);
        const Vec3 parentScale =
            newParent != nullptr ? newParent->placement_.lossyScale() : Vec3(1.0f);
        // World scale 2 under a parent scale of 4 gives local scale 0.5; the lower bound avoids
        // dividing by zero.
        placement_.localScale_ = worldScale / glm::max(parentScale, Vec3(1e-6f));
    }

    const bool wasActive = activeInHierarchy_;
    refreshActiveInHierarchy();
    World* newWorld = newParent != nullptr ? newParent->world_ : oldWorld;
    // Only an object that had a parent gets here with none now, so it isn't among the roots twice.
    if (newParent == nullptr && newWorld != nullptr) {
        newWorld->roots_.push_back(self);
    }
    // An object new to a world is attached with its whole subtree; one already in a world only
    // reports a changed active state.
    if (newWorld != nullptr && world_ == nullptr) {
        newWorld->attachTree(*this);
    } else if (newWorld != nullptr && wasActive != activeInHierarchy_) {
        newWorld->activationChanged(*this);
    }
}

Ref<SceneObject> SceneObject::child(std::size_t index) const {
    // An index past the end gives an empty Ref.
    return index < children_.size() ? Ref<SceneObject>(children_[index]) : Ref<SceneObject>();
}

Ref<SceneObject> SceneObject::childByName(std::string_view name) const {
    for (const auto& child : children_) {
        // The first living match in list order wins when names repeat.
        if (child->name_ == name && !child->isDestroyed()) {
            return Ref<SceneObject>(child);
        }
    }
    return {};
}

Ref<SceneObject> SceneObject::findChild(std::string_view path) const {
    const SceneObject* at = this;
    // Takes one name per pass: "arm/hand" looks up "arm", then "hand" below it. A missing step
    // ends the walk with null, and an empty path never leaves this object; both give an empty Ref.
    while (!path.empty() && at != nullptr) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        at = at->childByName(part).get();
    }
    return at != nullptr && at != this ? Ref<SceneObject>(const_cast<SceneObject*>(at))
                                       : Ref<SceneObject>();
}

std::string SceneObject::path() const {
    return parent_ != nullptr ? parent_->path() + "/" + name_ : name_;
}

bool SceneObject::isDescendantOf(const SceneObject& other) const {
    // Starts at the object itself, so an object counts as its own descendant; setParent's loop
    // check builds on this.
    for (const SceneObject* at = this; at != nullptr; at = at->parent_) {
        if (at == &other) {
            return true;
        }
    }
    return false;
}

Behaviour& SceneObject::addBehaviour(std::shared_ptr<Behaviour> behaviour) {
    Behaviour& added = *behaviour;
    // Owner and type are set before the world adopts the behaviour, so it is never handed over
    // half set up. Outside a world, adoption is skipped here.
    added.object_ = this;
    if (added.type_ == nullptr) {
        added.type_ = componentRegistry().find(std::type_index(typeid(added)));
    }
    behaviours_.push_back(std::move(behaviour));
    if (world_ != nullptr) {
        world_->adopt(added);
    }
    return added;
}

}  // namespace engine
