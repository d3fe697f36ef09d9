// The component registry: every behaviour class registers its name, a factory, the fields a scene
// may set (members, getter-setter properties, and records: plain structs that describe their own
// fields) and the operations a scene may bind to buttons, once. The scene loader fills fields
// through it, template copies use it to copy and remap fields, and scripts read fields with it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace engine {

enum class FieldKind {
    Bool,
    Int,
    Float,
    Text,
    Vec2,
    Vec3,
    Color,      ///< four numbers, red green blue alpha
    Object,     ///< a reference to a scene object, or to a template root
    Component,  ///< a reference to a behaviour of a given registered class (or a subclass)
    List,
    Event,   ///< operations bound by the scene, called when a control is used
    Record,  ///< a plain struct of named fields, described by its own `describe`
};

std::string_view fieldKindName(FieldKind kind);

struct EventBinding;
struct RecordEntry;

/// A record's value: some or all of its fields by name. Setting a record from one changes only
/// the fields it names, so a scene that gives two fields keeps the defaults of the others.
struct FieldRecord {
    std::vector<RecordEntry> entries;
};

/// A field value in neutral form, as the loader, the copier and scripts exchange it.
struct FieldValue {
    using List = std::vector<FieldValue>;
    using Bindings = std::vector<EventBinding>;
    std::variant<std::monostate, bool, int, float, std::string, Vec2, Vec3, Vec4, Ref<SceneObject>,
                 Ref<Behaviour>, List, Bindings, FieldRecord>
        data;
};

struct RecordEntry {
    std::string name;
    FieldValue value;
};

/// One operation a scene binds to an event: a registered method of a behaviour, with a fixed
/// argument, or none to pass the event's own value (a slider's value, a toggle's state).
struct EventBinding {
    Ref<Behaviour> target;
    std::string method;
    FieldValue argument;
};

/// An event of a control: the scene's bindings plus listeners added by code.
class Event {
  public:
    std::vector<EventBinding> bindings;

    void addListener(std::function<void(const FieldValue&)> listener) {
        listeners_.push_back(std::move(listener));
    }
    void removeAllListeners() { listeners_.clear(); }
    /// Calls every binding, then every listener. A binding whose target is gone, or whose
    /// method is unknown, logs an error and the others still run.
    void invoke(const FieldValue& value = {}) const;

  private:
    std::vector<std::function<void(const FieldValue&)>> listeners_;
};

class RecordType;

/// What a field holds, the same for a behaviour's fields and a record's.
struct FieldShape {
    FieldKind kind = FieldKind::Int;
    FieldKind elementKind = FieldKind::Int;        ///< for lists
    std::type_index componentType = typeid(void);  ///< for component references
    const RecordType* record = nullptr;            ///< for records and lists of records
};

struct FieldInfo : FieldShape {
    std::string name;
    std::function<FieldValue(const Behaviour&)> get;
    /// False when the value has the wrong kind or a component of the wrong class.
    std::function<bool(Behaviour&, const FieldValue&)> set;
};

/// A field of a record; the accessors take the record's address.
struct RecordField : FieldShape {
    std::string name;
    std::function<FieldValue(const void*)> get;
    std::function<bool(void*, const FieldValue&)> set;
};

/// The fields of a plain struct that a behaviour holds as a field (or a list of them).
class RecordType {
  public:
    const std::vector<RecordField>& fields() const { return fields_; }
    const RecordField* field(std::string_view name) const;

  private:
    template <typename R>
    friend class RecordBuilder;

    std::vector<RecordField> fields_;
};

/// An operation a scene can bind to a button, slider or toggle, with at most one argument.
struct MethodInfo {
    std::string name;
    std::variant<std::monostate, bool, int, float, std::string> argumentType;
    bool takesArgument = false;
    std::function<void(Behaviour&, const FieldValue&)> call;
};

class ComponentType {
  public:
    const std::string& name() const { return name_; }
    std::type_index cppType() const { return cppType_; }
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const std::vector<MethodInfo>& methods() const { return methods_; }
    const FieldInfo* field(std::string_view name) const;
    const MethodInfo* method(std::string_view name) const;
    /// A new detached instance with its class defaults.
    std::shared_ptr<Behaviour> create() const;
    /// True when `behaviour` is of this class or a subclass.
    bool matches(const Behaviour& behaviour) const { return isInstance_(behaviour); }

  private:
    template <typename T>
    friend class TypeBuilder;
    friend class ComponentRegistry;

    std::string name_;
    std::type_index cppType_ = typeid(void);
    std::function<std::shared_ptr<Behaviour>()> factory_;
    std::function<bool(const Behaviour&)> isInstance_;
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
};

template <typename R>
class RecordBuilder;

namespace detail {
template <typename T>
struct FieldTraits;
template <>
struct FieldTraits<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
};
template <>
struct FieldTraits<int> {
    static constexpr FieldKind kind = FieldKind::Int;
};
template <>
struct FieldTraits<float> {
    static constexpr FieldKind kind = FieldKind::Float;
};
template <>
struct FieldTraits<std::string> {
    static constexpr FieldKind kind = FieldKind::Text;
};
template <>
struct FieldTraits<Vec2> {
    static constexpr FieldKind kind = FieldKind::Vec2;
};
template <>
struct FieldTraits<Vec3> {
    static constexpr FieldKind kind = FieldKind::Vec3;
};
template <>
struct FieldTraits<Vec4> {
    static constexpr FieldKind kind = FieldKind::Color;
};
template <>
struct FieldTraits<Ref<SceneObject>> {
    static constexpr FieldKind kind = FieldKind::Object;
};
template <typename C>
struct FieldTraits<Ref<C>> {
    static constexpr FieldKind kind = FieldKind::Component;
};
template <>
struct FieldTraits<Event> {
    static constexpr FieldKind kind = FieldKind::Event;
};

template <typename V>
struct IsVector : std::false_type {};
template <typename E>
struct IsVector<std::vector<E>> : std::true_type {};

/// A plain struct with `static void describe(RecordBuilder<V>&)`.
template <typename V>
concept IsRecord = requires(RecordBuilder<V>& builder) {
    V::describe(builder);
};

template <typename R>
const RecordType& recordTypeOf();

template <typename V>
constexpr FieldKind kindOf() {
    if constexpr (std::is_enum_v<V>) {
        return FieldKind::Int;
    } else if constexpr (IsRecord<V>) {
        return FieldKind::Record;
    } else {
        return FieldTraits<V>::kind;
    }
}

template <typename V>
std::type_index componentTypeOf() {
    if constexpr (!std::is_enum_v<V> && !IsVector<V>::value) {
        if constexpr (kindOf<V>() == FieldKind::Component) {
            return typeid(typename V::element_type);
        }
    }
    return typeid(void);
}

template <typename V>
const RecordType* recordOf() {
    if constexpr (IsRecord<V>) {
        return &recordTypeOf<V>();
    } else {
        return nullptr;
    }
}

template <typename V>
FieldShape shapeOf() {
    FieldShape shape;
    if constexpr (IsVector<V>::value) {
        using E = typename V::value_type;
        shape.kind = FieldKind::List;
        shape.elementKind = kindOf<E>();
        shape.componentType = componentTypeOf<E>();
        shape.record = recordOf<E>();
    } else {
        shape.kind = kindOf<V>();
        shape.componentType = componentTypeOf<V>();
        shape.record = recordOf<V>();
    }
    return shape;
}

template <typename V>
FieldValue toFieldValue(const V& value) {
    if constexpr (std::is_enum_v<V>) {
        return FieldValue{static_cast<int>(value)};
    } else if constexpr (IsVector<V>::value) {
        using E = typename V::value_type;
        FieldValue::List list;
        list.reserve(value.size());
        for (const E& element : value) {
            list.push_back(toFieldValue(element));
        }
        return FieldValue{std::move(list)};
    } else if constexpr (IsRecord<V>) {
        FieldRecord record;
        for (const RecordField& field : recordTypeOf<V>().fields()) {
            record.entries.push_back({field.name, field.get(&value)});
        }
        return FieldValue{std::move(record)};
    } else if constexpr (std::is_same_v<V, Event>) {
        return FieldValue{value.bindings};
    } else if constexpr (std::is_same_v<V, Ref<SceneObject>>) {
        return FieldValue{value};
    } else if constexpr (FieldTraits<V>::kind == FieldKind::Component) {
        return FieldValue{Ref<Behaviour>(value)};
    } else {
        return FieldValue{value};
    }
}

template <typename V>
bool fromFieldValue(const FieldValue& value, V& out) {
    if constexpr (std::is_enum_v<V>) {
        const int* number = std::get_if<int>(&value.data);
        if (number == nullptr) {
            return false;
        }
        out = static_cast<V>(*number);
        return true;
    } else if constexpr (IsVector<V>::value) {
        using E = typename V::value_type;
        const auto* list = std::get_if<FieldValue::List>(&value.data);
        if (list == nullptr) {
            return false;
        }
        V converted;
        converted.reserve(list->size());
        for (const FieldValue& element : *list) {
            // Each element starts from its class defaults, whatever the old list held there.
            E typed{};
            if (!fromFieldValue(element, typed)) {
                return false;
            }
            converted.push_back(std::move(typed));
        }
        out = std::move(converted);
        return true;
    } else if constexpr (IsRecord<V>) {
        const auto* record = std::get_if<FieldRecord>(&value.data);
        if (record == nullptr) {
            return false;
        }
        // Changed on a copy, so a value that fails half-way leaves the record as it was.
        V updated = out;
        const RecordType& type = recordTypeOf<V>();
        for (const RecordEntry& entry : record->entries) {
            const RecordField* field = type.field(entry.name);
            if (field == nullptr || !field->set(&updated, entry.value)) {
                return false;
            }
        }
        out = std::move(updated);
        return true;
    } else if constexpr (std::is_same_v<V, Event>) {
        const auto* bindings = std::get_if<FieldValue::Bindings>(&value.data);
        if (bindings == nullptr) {
            return false;
        }
        out.bindings = *bindings;
        return true;
    } else if constexpr (std::is_same_v<V, Ref<SceneObject>>) {
        if (std::holds_alternative<std::monostate>(value.data)) {
            out.reset();
            return true;
        }
        const auto* ref = std::get_if<Ref<SceneObject>>(&value.data);
        if (ref == nullptr) {
            return false;
        }
        out = *ref;
        return true;
    } else if constexpr (FieldTraits<V>::kind == FieldKind::Component) {
        if (std::holds_alternative<std::monostate>(value.data)) {
            out.reset();
            return true;
        }
        const auto* ref = std::get_if<Ref<Behaviour>>(&value.data);
        if (ref == nullptr) {
            return false;
        }
        if (!ref->wasSet()) {
            out.reset();
            return true;
        }
        // A destroyed target stays a (dead) reference, so a copy of it stays dead too.
        using Target = typename V::element_type;
        auto* target = dynamic_cast<Target*>(ref->rawUnchecked());
        if (target == nullptr) {
            return false;
        }
        out = Ref<Target>(target);
        return true;
    } else if constexpr (std::is_same_v<V, float>) {
        if (const int* number = std::get_if<int>(&value.data)) {
            out = static_cast<float>(*number);
            return true;
        }
        const float* number = std::get_if<float>(&value.data);
        if (number == nullptr) {
            return false;
        }
        out = *number;
        return true;
    } else {
        const V* typed = std::get_if<V>(&value.data);
        if (typed == nullptr) {
            return false;
        }
        out = *typed;
        return true;
    }
}
}  // namespace detail

/// Fills a RecordType; used inside a record's `static void describe(RecordBuilder<R>&)`.
/// A record field may be of any kind a behaviour's field may be, records included.
template <typename R>
class RecordBuilder {
  public:
    explicit RecordBuilder(RecordType& type) : type_(type) {}

    template <typename V>
    RecordBuilder& field(std::string name, V R::*member) {
        RecordField info;
        static_cast<FieldShape&>(info) = detail::shapeOf<V>();
        info.name = std::move(name);
        info.get = [member](const void* self) {
            return detail::toFieldValue(static_cast<const R*>(self)->*member);
        };
        info.set = [member](void* self, const FieldValue& value) {
            return detail::fromFieldValue(value, static_cast<R*>(self)->*member);
        };
        type_.fields_.push_back(std::move(info));
        return *this;
    }

  private:
    RecordType& type_;
};

template <typename R>
const RecordType& detail::recordTypeOf() {
    static const RecordType type = [] {
        RecordType made;
        RecordBuilder<R> builder(made);
        R::describe(builder);
        return made;
    }();
    return type;
}

/// Fills a ComponentType; used inside a class's `describe` function.
template <typename T>
class TypeBuilder {
  public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    /// Registers a member as a field the scene may set. Supported: bool, int, float, enums,
    /// std::string, Vec2, Vec3, Vec4, Ref<SceneObject>, Ref<Behaviour subclass>, Event,
    /// records (structs with a RecordBuilder `describe`), and std::vector of any of these.
    template <typename V>
    TypeBuilder& field(std::string name, V T::*member) {
        FieldInfo info;
        static_cast<FieldShape&>(info) = detail::shapeOf<V>();
        info.name = std::move(name);
        info.get = [member](const Behaviour& self) {
            return detail::toFieldValue(static_cast<const T&>(self).*member);
        };
        info.set = [member](Behaviour& self, const FieldValue& value) {
            return detail::fromFieldValue(value, static_cast<T&>(self).*member);
        };
        type_.fields_.push_back(std::move(info));
        return *this;
    }

    /// Registers a field reached through a getter and a setter of the class (or a base), for
    /// values the class keeps in its own form or must react to. The setter receives the whole
    /// value: a record the scene gives in part is the getter's value with those parts changed.
    template <typename G, typename S, typename C1, typename C2>
    TypeBuilder& property(std::string name, G (C1::*getter)() const, void (C2::*setter)(S)) {
        using V = std::remove_cvref_t<G>;
        static_assert(std::is_same_v<V, std::remove_cvref_t<S>>,
                      "the getter and the setter must agree on the value's type");
        static_assert(std::is_base_of_v<C1, T> && std::is_base_of_v<C2, T>);
        FieldInfo info;
        static_cast<FieldShape&>(info) = detail::shapeOf<V>();
        info.name = std::move(name);
        info.get = [getter](const Behaviour& self) {
            return detail::toFieldValue<V>((static_cast<const T&>(self).*getter)());
        };
        info.set = [getter, setter](Behaviour& self, const FieldValue& value) {
            T& owner = static_cast<T&>(self);
            V current = (owner.*getter)();
            if (!detail::fromFieldValue(value, current)) {
                return false;
            }
            (owner.*setter)(std::move(current));
            return true;
        };
        type_.fields_.push_back(std::move(info));
        return *this;
    }

    /// Takes over the fields and operations of a registered base class.
    template <typename Base>
    TypeBuilder& inherit();

    /// Registers an operation without an argument, bindable from a scene.
    TypeBuilder& method(std::string name, void (T::*operation)()) {
        MethodInfo info;
        info.name = std::move(name);
        info.call = [operation](Behaviour& self, const FieldValue&) {
            (static_cast<T&>(self).*operation)();
        };
        type_.methods_.push_back(std::move(info));
        return *this;
    }
    /// Registers an operation with one argument (bool, int, float or text).
    template <typename A>
    TypeBuilder& method(std::string name, void (T::*operation)(A)) {
        using Plain = std::remove_cvref_t<A>;
        MethodInfo info;
        info.name = std::move(name);
        info.takesArgument = true;
        info.argumentType = Plain{};
        info.call = [operation](Behaviour& self, const FieldValue& argument) {
            Plain value{};
            detail::fromFieldValue(argument, value);
            (static_cast<T&>(self).*operation)(value);
        };
        type_.methods_.push_back(std::move(info));
        return *this;
    }

  private:
    ComponentType& type_;
};

class ComponentRegistry {
  public:
    /// Registers T under `name` once, with T::describe(TypeBuilder<T>&) if T has one.
    /// Registering again is harmless.
    template <typename T>
    const ComponentType& add(std::string name) {
        if (const ComponentType* existing = find(std::type_index(typeid(T)))) {
            return *existing;
        }
        auto type = std::make_unique<ComponentType>();
        type->name_ = std::move(name);
        type->cppType_ = typeid(T);
        type->isInstance_ = [](const Behaviour& b) {
            return dynamic_cast<const T*>(&b) != nullptr;
        };
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            type->factory_ = [] {
                return std::static_pointer_cast<Behaviour>(std::make_shared<T>());
            };
        }
        TypeBuilder<T> builder(*type);
        if constexpr (requires { T::describe(builder); }) {
            T::describe(builder);
        }
        return store(std::move(type));
    }

    /// Null when no class of that name is registered.
    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index cppType) const;
    std::vector<const ComponentType*> all() const;

  private:
    const ComponentType& store(std::unique_ptr<ComponentType> type);

    std::vector<std::unique_ptr<ComponentType>> types_;
    std::map<std::string, const ComponentType*, std::less<>> byName_;
    std::map<std::type_index, const ComponentType*> byCppType_;
};

/// The process-wide registry.
ComponentRegistry& componentRegistry();

template <typename T>
template <typename Base>
TypeBuilder<T>& TypeBuilder<T>::inherit() {
    static_assert(std::is_base_of_v<Base, T>);
    if (const ComponentType* base = componentRegistry().find(std::type_index(typeid(Base)))) {
        type_.fields_.insert(type_.fields_.end(), base->fields().begin(), base->fields().end());
        type_.methods_.insert(type_.methods_.end(), base->methods_.begin(), base->methods_.end());
    }
    return *this;
}

}  // namespace engine
