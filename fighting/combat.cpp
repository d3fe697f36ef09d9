#include "fighting/combat.h"

#include <random>

#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/graphics.h"

namespace contrail::combat {

namespace {

std::mt19937& generator() {
    static std::mt19937 engine(20241225u);
    return engine;
}

}  // namespace

void greyOut(engine::SceneObject& object, bool children) {
    engine::Ref<engine::render::MeshRenderer> renderer =
        children ? object.componentInChildren<engine::render::MeshRenderer>(true)
                 : object.component<engine::render::MeshRenderer>();
    if (renderer) {
        renderer->setColor("_Color", engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
    }
}

void disableBoxCollider(engine::SceneObject& object) {
    if (auto box = object.component<engine::physics::BoxCollider>()) {
        box->setEnabled(false);
    }
}

engine::Ref<engine::SceneObject> spawn(const engine::Ref<engine::SceneObject>& effect,
                                       const engine::Vec3& position, float lifetime) {
    if (!effect) {
        return {};
    }
    engine::Ref<engine::SceneObject> made =
        engine::world().instantiate(*effect, position, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (lifetime > 0.0f) {
        engine::world().destroy(*made, lifetime);
    }
    return made;
}

int randomRange(int low, int high) {
    if (high <= low) {
        return low;
    }
    return std::uniform_int_distribution<int>(low, high - 1)(generator());
}

engine::Vec3 randomOnUnitSphere() {
    std::normal_distribution<float> gauss(0.0f, 1.0f);
    for (;;) {
        engine::Vec3 v(gauss(generator()), gauss(generator()), gauss(generator()));
        const float length = glm::length(v);
        if (length > 1e-4f) {
            return v / length;
        }
    }
}

void seedRandom(unsigned seed) {
    generator().seed(seed);
}

void TimedRemoval::describe(engine::TypeBuilder<TimedRemoval>& type) {
    type.field("seconds", &TimedRemoval::seconds);
}

void TimedRemoval::onFirstFrame() {
    engine::world().destroy(object(), seconds);
}

void TimedHide::describe(engine::TypeBuilder<TimedHide>& type) {
    type.field("seconds", &TimedHide::seconds);
}

void TimedHide::onEnabled() {
    left_ = seconds;
    if (auto text = object().component<engine::ui::Text>()) {
        shown_ = text->text;
    }
}

void TimedHide::onFrameTick() {
    if (auto text = object().component<engine::ui::Text>(); text && text->text != shown_) {
        shown_ = text->text;
        left_ = seconds;
    }
    left_ -= engine::world().time().delta();
    if (left_ <= 0.0f) {
        object().hide();
    }
}

}  // namespace contrail::combat
