// The builder behind scene and template files, shared by SceneFileSource, loadSceneFile,
// parseScene and TemplateLibrary. Internal to platform/scene: other modules use scene_file.h.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/component_type.h"
#include "platform/core/result.h"
#include "platform/core/scene_object.h"
#include "platform/scene/template_library.h"

namespace engine::scene::detail {

using Json = nlohmann::json;

/// A scene file lists root objects under "objects"; a template file has one object, "root".
enum class FileKind { Scene, Template };

class FileBuilder {
  public:
    FileBuilder(std::string fileLabel, FileKind kind, TemplateLibrary& templates);

    /// @name The three phases, in order; each fails with the file and JSON path in the text
    Result<void> parse(std::string_view text);
    /// Makes up to `budget` objects with their components; true once every object exists.
    Result<bool> createObjects(std::size_t budget);
    /// Resolves references and fills the fields of up to `budget` components; true when done.
    Result<bool> fillFields(std::size_t budget);

    /// All three phases at once.
    Result<std::vector<std::shared_ptr<SceneObject>>> buildAll(std::string_view text);
    /// 0..1 over the phases; below 1 until the last field is filled.
    float progress() const;
    std::vector<std::shared_ptr<SceneObject>> takeRoots() { return std::move(roots_); }
    std::size_t objectCount() const { return created_; }

  private:
    struct PendingObject {
        const Json* node;
        std::string pointer;
        SceneObject* parent;
        int depth;
    };
    struct PendingFields {
        Behaviour* component;
        const ComponentType* type;
        const Json* fields;
        std::string pointer;
    };
    struct IdTarget {
        SceneObject* object = nullptr;
        Behaviour* component = nullptr;
        std::string pointer;
    };

    Error fail(std::string_view pointer, std::string_view message) const;

    Result<void> createObject(const PendingObject& pending);
    Result<std::shared_ptr<SceneObject>> createPlain(const PendingObject& pending);
    Result<std::shared_ptr<SceneObject>> createInstance(const PendingObject& pending);
    /// Adds objects to the file's total, refusing a total above kMaxSceneObjects.
    Result<void> count(const std::string& pointer, std::size_t objects);
    Result<void> applyCommon(const PendingObject& pending, SceneObject& object);
    Result<void> applyPlacement(const Json& node, const std::string& pointer, SceneObject& object);
    Result<void> createComponent(const Json& node, const std::string& pointer, SceneObject& object);
    Result<void> registerId(const Json& value, const std::string& pointer, SceneObject* object,
                            Behaviour* component);
    Result<void> fillOne(const PendingFields& pending);

    /// @name Values
    /// A field's whole value: a list element by element, else as convert does.
    Result<FieldValue> convertField(const FieldShape& shape, const Json& value,
                                    const std::string& pointer);
    Result<FieldValue> convert(FieldKind kind, std::type_index componentType,
                               const RecordType* recordType, const Json& value,
                               const std::string& pointer);
    Result<FieldValue> record(const RecordType& type, const Json& value,
                              const std::string& pointer);
    Result<int> integer(const Json& value, const std::string& pointer) const;
    Result<float> number(const Json& value, const std::string& pointer) const;
    Result<Vec3> vector3(const Json& value, const std::string& pointer) const;
    Result<Vec4> numbers(const Json& value, const std::string& pointer, std::size_t count,
                         std::string_view expected) const;
    Result<Vec4> colour(const Json& value, const std::string& pointer) const;
    Result<SceneObject*> objectByText(std::string_view text, const std::string& pointer) const;
    Result<FieldValue> objectReference(const Json& value, const std::string& pointer);
    Result<FieldValue> componentReference(std::type_index componentType, const Json& value,
                                          const std::string& pointer) const;
    Result<FieldValue> bindings(const Json& value, const std::string& pointer);
    SceneObject* findByPath(std::string_view path) const;

    std::string label_;
    FileKind kind_;
    TemplateLibrary& templates_;
    Json document_;
    bool parsed_ = false;
    std::vector<std::shared_ptr<SceneObject>> roots_;
    std::vector<PendingObject> stack_;
    std::vector<PendingFields> fills_;
    std::unordered_map<std::string, IdTarget> ids_;
    std::size_t expectedObjects_ = 0;
    std::size_t created_ = 0;
    std::size_t total_ = 0;
    std::size_t filled_ = 0;
};

}  // namespace engine::scene::detail
