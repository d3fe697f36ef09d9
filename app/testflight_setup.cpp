/*
 * Builds the flown aircraft from a template and wires it to the scene through registered class and
 * field names. The template loader is shared by the whole process and has to be installed before
 * the first frame. That frame copies the template, places the copy, fills the aircraft's own links
 * while it is detached, adds it to the world, then points scene components at it. Each link goes
 * from text through parseLink and a holder search to valueFor, which picks the reference, and
 * setField, which stores it. Links that cannot be resolved throw; a template that fails to load is
 * logged and leaves aircraft_ empty.
 */
#include "app/testflight_setup.h"

#include <algorithm>
#include <stdexcept>
#include <typeindex>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/store.h"
#include "state/run_values.h"

namespace engine::app {

namespace {

constexpr std::string_view kModule = "TestFlightSetup";

// The function-local static is built on first call, so the loader can be installed at any point of
// start-up. An empty function means none is installed.
TemplateLoader& templateLoader() {
    static TemplateLoader loader;
    return loader;
}

// "Class.field" or "Class.field:OtherClass".
struct Link {
    std::string className;
    std::string fieldName;
    // Empty when the link names no second class; the field's declared class then decides what is
    // searched for.
    std::string otherClass;
};

// For "Plane.target:Marker" the dot is at 5 and the colon at 12, so the field name is the 12 - 5 -
// 1 = 6 characters after the dot. Rejecting a colon ahead of the dot also keeps that unsigned
// length from wrapping around.
Link parseLink(std::string_view text) {
    Link link;
    std::size_t dot = text.find('.');
    std::size_t colon = text.find(':');
    if (dot == std::string_view::npos || dot == 0 ||
        (colon != std::string_view::npos && colon < dot)) {
        throw std::invalid_argument(fmt::format("link '{}' is not Class.field[:Class]", text));
    }
    link.className = std::string(text.substr(0, dot));
    link.fieldName = std::string(text.substr(
        dot + 1, colon == std::string_view::npos ? std::string_view::npos : colon - dot - 1));
    if (colon != std::string_view::npos) {
        link.otherClass = std::string(text.substr(colon + 1));
    }
    return link;
}

const ComponentType& typeNamed(std::string_view name) {
    const ComponentType* type = componentRegistry().find(name);
    if (type == nullptr) {
        throw std::invalid_argument(fmt::format("no component class '{}'", name));
    }
    return *type;
}

// Detached copies are searched hidden parts included: a hidden wreck still has its fields.
Behaviour* findIn(const SceneObject& root, const ComponentType& type) {
    // Depth first: an object's own behaviours are tried before its children's, and an earlier
    // child's whole subtree before the next child. With several matches, the first in that order
    // is the one linked.
    for (const auto& behaviour : root.behaviours()) {
        if (!behaviour->isDestroyed() && type.matches(*behaviour)) {
            return behaviour.get();
        }
    }
    for (const auto& child : root.children()) {
        if (Behaviour* found = findIn(*child, type)) {
            return found;
        }
    }
    return nullptr;
}

// Looks at this one object and leaves its children out, unlike findIn.
Behaviour* findOn(const SceneObject& object, const ComponentType& type) {
    for (const auto& behaviour : object.behaviours()) {
        if (!behaviour->isDestroyed() && type.matches(*behaviour)) {
            return behaviour.get();
        }
    }
    return nullptr;
}

// The value a field takes to point at `target`: the object itself, or its component of the
// field's class (or of `otherClass`, for fields that take any behaviour).
FieldValue valueFor(const FieldInfo& field, const Link& link, SceneObject& target, bool deep) {
    // An object field takes the target itself; a class given after the colon plays no part here.
    if (field.kind == FieldKind::Object) {
        return FieldValue{Ref<SceneObject>(&target)};
    }
    if (field.kind != FieldKind::Component) {
        throw std::invalid_argument(
            fmt::format("{}.{} is not a reference", link.className, link.fieldName));
    }
    // A class named in the link wins, and typeNamed throws if it is not registered. Otherwise the
    // field's declared class is looked up, and finding none means the link has to name one.
    const ComponentType* wanted = link.otherClass.empty()
                                      ? componentRegistry().find(field.componentType)
                                      : &typeNamed(link.otherClass);
    if (wanted == nullptr) {
        throw std::invalid_argument(fmt::format(
            "{}.{} takes any behaviour: name its class after ':'", link.className, link.fieldName));
    }
    Behaviour* found = deep ? findIn(target, *wanted) : findOn(target, *wanted);
    if (found == nullptr) {
        throw std::invalid_argument(fmt::format("{} has no {}", target.path(), wanted->name()));
    }
    return FieldValue{Ref<Behaviour>(found)};
}

// A false return from set becomes an exception, so a refused value ends the setup instead of
// leaving the field quietly unchanged.
void setField(Behaviour& holder, const ComponentType& type, const Link& link,
              const FieldValue& value) {
    const FieldInfo* field = type.field(link.fieldName);
    if (field == nullptr || !field->set(holder, value)) {
        throw std::invalid_argument(
            fmt::format("{}.{} cannot take that value", link.className, link.fieldName));
    }
}

}  // namespace

void TestFlightSetup::describe(TypeBuilder<TestFlightSetup>& type) {
    using T = TestFlightSetup;
    type.field("planeTemplates", &T::planeTemplates)
        .field("plane", &T::plane)
        .field("runwayStart", &T::runwayStart)
        .field("waterStart", &T::waterStart)
        .field("startOnWater", &T::startOnWater)
        .field("aircraftLinks", &T::aircraftLinks)
        .field("aircraftLinkTargets", &T::aircraftLinkTargets)
        .field("sceneLinks", &T::sceneLinks)
        .field("sceneLinkHolders", &T::sceneLinkHolders)
        .field("firstRunControls", &T::firstRunControls);
}

int TestFlightSetup::chosenPlane() const {
    // Any negative plane defers to carno, not just -1. The clamp then covers both sources: 7
    // becomes 4, and a carno of -2 becomes 0.
    int index = plane >= 0 ? plane : contrail::RunValues::carno;
    return std::clamp(index, 0, kPlaneCount - 1);
}

void TestFlightSetup::onCreated() {
    // Before any first frame, so the control buttons read button mode when they start.
    if (firstRunControls != 0 && store().getInt("ButtonControls") == 0) {
        store().setInt("ButtonControls", firstRunControls);
    }
}

void TestFlightSetup::onFirstFrame() {
    const int index = chosenPlane();
    // The index is within 0..4, but the list may be shorter: with three names, index 3 stops here
    // instead of reading past the end.
    if (static_cast<std::size_t>(index) >= planeTemplates.size()) {
        throw MissingReference(fmt::format("aircraft template {} of TestFlightSetup", index));
    }
    if (!templateLoader()) {
        throw MissingReference("the template loader of TestFlightSetup");
    }
    Result<Ref<SceneObject>> loaded = templateLoader()(planeTemplates[index]);
    // Two failures meet here: the loader reported an error, or it succeeded with a reference whose
    // object is gone. The error text exists only in the first case, hence the choice in the
    // message.
    if (!loaded || !loaded.value()) {
        log::error(kModule, "cannot fly aircraft {} (\"{}\"): {}", index, planeTemplates[index],
                   loaded ? "its template was destroyed" : loaded.error());
        return;
    }
    const SceneObject& original = *loaded.value();
    std::shared_ptr<SceneObject> copy = World::copyTree(original);

    // The template's own position is the body's height over the ground it stands on, so a
    // marker on the runway surface puts the wheels on the runway, not inside it.
    const SceneObject& start = startOnWater ? *waterStart : *runwayStart;
    // The template's offset is turned into the marker's frame before it is added. With an
    // unrotated marker at (10, 2, 0) and a template at (0, 1.5, 0), the copy lands at (10, 3.5,
    // 0).
    const Quat rotation = start.placement().rotation();
    copy->placement().setPosition(start.placement().position() +
                                  rotation * original.placement().localPosition());
    copy->placement().setRotation(rotation * original.placement().localRotation());

    // The lists are paired by index, so both pairs are checked before either loop uses them and
    // before the copy enters the world.
    if (aircraftLinks.size() != aircraftLinkTargets.size() ||
        sceneLinks.size() != sceneLinkHolders.size()) {
        throw std::invalid_argument("every link needs its target, in the same order");
    }
    // Linked while detached: the aircraft's behaviours find their scene partners already set
    // when they are created (the pilot resets the control buttons at once).
    for (std::size_t i = 0; i < aircraftLinks.size(); ++i) {
        Link link = parseLink(aircraftLinks[i]);
        const ComponentType& type = typeNamed(link.className);
        Behaviour* holder = findIn(*copy, type);
        if (holder == nullptr) {
            throw std::invalid_argument(
                fmt::format("aircraft {} has no {}", original.name(), link.className));
        }
        SceneObject& target = *aircraftLinkTargets[i];
        const FieldInfo* field = type.field(link.fieldName);
        if (field == nullptr) {
            throw std::invalid_argument(
                fmt::format("{} has no field {}", link.className, link.fieldName));
        }
        // With false, the component must sit on the target object itself.
        setField(*holder, type, link, valueFor(*field, link, target, false));
    }
    // The flown aircraft is what throws a shadow on the ground, in presets that draw shadows.
    for (const Ref<render::MeshRenderer>& part :
         copy->componentsInChildren<render::MeshRenderer>(true)) {
        part->castShadows = true;
    }
    // The scene links below point at the object held in aircraft_, so they have to follow this
    // line.
    aircraft_ = world().add(copy);
    for (std::size_t i = 0; i < sceneLinks.size(); ++i) {
        Link link = parseLink(sceneLinks[i]);
        const ComponentType& type = typeNamed(link.className);
        SceneObject& holderObject = *sceneLinkHolders[i];
        Behaviour* holder = findOn(holderObject, type);
        if (holder == nullptr) {
            throw std::invalid_argument(
                fmt::format("{} has no {}", holderObject.path(), link.className));
        }
        const FieldInfo* field = type.field(link.fieldName);
        if (field == nullptr) {
            throw std::invalid_argument(
                fmt::format("{} has no field {}", link.className, link.fieldName));
        }
        // With true, the wanted component may sit anywhere in the aircraft's tree, not only on its
        // root.
        setField(*holder, type, link, valueFor(*field, link, *aircraft_, true));
    }
    log::info(kModule, "flying {} ({})", aircraft_->name(), index);
}

// Setups read the loader on their first frame and keep no copy, so a replacement reaches only
// those that have not got there yet.
void setTestFlightTemplates(TemplateLoader loader) {
    templateLoader() = std::move(loader);
}

void registerTestFlightComponents() {
    componentRegistry().add<TestFlightSetup>("TestFlightSetup");
}

}  // namespace engine::app
