/*
 * Gives text names to field kinds, runs the operations bound to events, and stores and looks up
 * registered component types. The registry owns each ComponentType and indexes it by name and by
 * C++ type. A behaviour made by a type's factory points back to that type, and an event follows
 * this pointer to find a bound method by name at the time of the call. A lookup that finds nothing
 * gives null, so callers must check.
 */
#include "platform/core/component_type.h"

#include "platform/core/log.h"

namespace engine {

std::string_view fieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool:
            return "boolean";
        case FieldKind::Int:
            return "integer";
        case FieldKind::Float:
            return "number";
        case FieldKind::Text:
            return "text";
        case FieldKind::Vec2:
            return "vector of 2 numbers";
        case FieldKind::Vec3:
            return "vector of 3 numbers";
        case FieldKind::Color:
            return "colour of 4 numbers";
        case FieldKind::Object:
            return "object reference";
        case FieldKind::Component:
            return "component reference";
        case FieldKind::List:
            return "list";
        case FieldKind::Event:
            return "event bindings";
        case FieldKind::Record:
            return "record";
    }
    // Reached only by a value outside the enumerators, since the switch has a case for each.
    return "?";
}

void Event::invoke(const FieldValue& value) const {
    for (const EventBinding& binding : bindings) {
        Behaviour* target = binding.target.get();
        if (target == nullptr) {
            log::error("ui", "event bound to {} on a missing behaviour", binding.method);
            continue;
        }
        const MethodInfo* method =
            target->type() != nullptr ? target->type()->method(binding.method) : nullptr;
        if (method == nullptr) {
            log::error("ui", "event bound to unknown operation {}.{}", target->typeName(),
                       binding.method);
            continue;
        }
        // An empty argument means the event's own value is passed on: a slider at 0.5 sends 0.5,
        // but a binding holding 1.0 sends 1.0 wherever the slider stands.
        const bool fixed = !std::holds_alternative<std::monostate>(binding.argument.data);
        // The try sits inside the loop, so one failing operation is logged and the next binding
        // still runs.
        try {
            method->call(*target, fixed ? binding.argument : value);
        } catch (const std::exception& failure) {
            log::error(target->typeName(), "{} of '{}' failed: {}", binding.method,
                       target->object().path(), failure.what());
        }
    }
    for (const auto& listener : listeners_) {
        listener(value);
    }
}

// The first match wins. Inherited fields are appended where `inherit` is called, so a field
// registered before that call hides a base field of the same name.
const FieldInfo* ComponentType::field(std::string_view name) const {
    for (const FieldInfo& info : fields_) {
        if (info.name == name) {
            return &info;
        }
    }
    return nullptr;
}

const RecordField* RecordType::field(std::string_view name) const {
    for (const RecordField& info : fields_) {
        if (info.name == name) {
            return &info;
        }
    }
    return nullptr;
}

const MethodInfo* ComponentType::method(std::string_view name) const {
    for (const MethodInfo& info : methods_) {
        if (info.name == name) {
            return &info;
        }
    }
    return nullptr;
}

std::shared_ptr<Behaviour> ComponentType::create() const {
    // The factory is empty for a class that is abstract or has no default constructor.
    if (!factory_) {
        return nullptr;
    }
    std::shared_ptr<Behaviour> made = factory_();
    made->type_ = this;
    return made;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second;
}

const ComponentType* ComponentRegistry::find(std::type_index cppType) const {
    auto found = byCppType_.find(cppType);
    return found == byCppType_.end() ? nullptr : found->second;
}

std::vector<const ComponentType*> ComponentRegistry::all() const {
    std::vector<const ComponentType*> result;
    for (const auto& type : types_) {
        result.push_back(type.get());
    }
    return result;
}

// The raw pointer is taken before the move and stays good as `types_` grows, because the vector
// moves the owning pointers and not the types. A second class under a used name replaces the first
// in the name lookup, while both stay in `types_`.
const ComponentType& ComponentRegistry::store(std::unique_ptr<ComponentType> type) {
    const ComponentType* stored = type.get();
    byName_[stored->name()] = stored;
    byCppType_.emplace(stored->cppType(), stored);
    types_.push_back(std::move(type));
    return *stored;
}

ComponentRegistry& componentRegistry() {
    // Built on the first call, so static initialisers elsewhere can register classes whatever
    // their order.
    static ComponentRegistry registry;
    return registry;
}

}  // namespace engine
