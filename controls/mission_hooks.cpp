#include "controls/mission_hooks.h"

#include <string>

#include "controls/run_values.h"
#include "flight/mission_manager.h"
#include "platform/core/component_type.h"
#include "state/keys.h"

namespace contrail {

namespace {

const char* roleName(MissionRole role) {
    return role == MissionRole::Career ? "career manager" : "fighting manager";
}

engine::Ref<MissionManager> requireManager(MissionRole role) {
    engine::Ref<MissionManager> manager = missionManager(role);
    if (!manager) {
        throw engine::MissingReference(std::string("the ") + roleName(role));
    }
    return manager;
}

engine::Ref<engine::SceneObject> objectField(MissionRole role, const char* name) {
    engine::Ref<MissionManager> manager = requireManager(role);
    const engine::FieldInfo* field =
        manager->type() != nullptr ? manager->type()->field(name) : nullptr;
    if (field == nullptr || field->kind != engine::FieldKind::Object) {
        throw engine::MissingReference(std::string(name) + " of the " + roleName(role));
    }
    engine::FieldValue value = field->get(*manager);
    const auto* object = std::get_if<engine::Ref<engine::SceneObject>>(&value.data);
    return object != nullptr ? *object : engine::Ref<engine::SceneObject>();
}

}  // namespace

bool inCareerLevelOne() {
    return state::get(state::keys::Mode) == state::mode::Career && RunValues::levelno == 1;
}

void careerHandleInput(float value) {
    engine::Ref<MissionManager> manager = requireManager(MissionRole::Career);
    const engine::MethodInfo* method =
        manager->type() != nullptr ? manager->type()->method("HandleInput") : nullptr;
    if (method == nullptr) {
        throw engine::MissingReference("HandleInput of the career manager");
    }
    method->call(*manager, engine::FieldValue{value});
}

engine::Ref<engine::SceneObject> careerSpeedbtn() {
    return objectField(MissionRole::Career, "speedbtn");
}

engine::Ref<engine::SceneObject> fightingHandAnim() {
    return objectField(MissionRole::Fighting, "handAnim");
}

}  // namespace contrail
