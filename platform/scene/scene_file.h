// Scene files: JSON scenes under assets/scenes/ built into detached root objects, with their
// components' fields filled through the component registry. Every fault in a file is an Error
// naming the file and the JSON path inside it; no input crashes the loader.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/scene/template_library.h"

namespace engine::scene {

using Roots = std::vector<std::shared_ptr<SceneObject>>;

/// Objects nested deeper than this in one built tree, the contents of templates included, are
/// refused: the game's deepest tree is about 12 levels.
inline constexpr int kMaxObjectDepth = 64;
/// A scene or template that would hold more objects than this once its templates are copied
/// in is refused (a quarter of a million; the busiest scene has a few thousand): a few small
/// files that each copy the next twice would otherwise fill the memory.
inline constexpr std::size_t kMaxSceneObjects = 250'000;

/// Scenes by name from assets/scenes/<name>.json, built a slice per step so a background load
/// spreads over frames: the first step reads and parses, then objects are made a chunk at a
/// time, and the last steps resolve references and fill fields.
class SceneFileSource : public SceneSource {
  public:
    /// With a template library of its own.
    explicit SceneFileSource(std::filesystem::path assetsDirectory);
    /// With a shared template library, which must outlive this source and its scenes.
    SceneFileSource(std::filesystem::path assetsDirectory, TemplateLibrary& templates);

    /// Fails at once when the name is not a plain name or its file does not exist.
    Result<std::unique_ptr<SceneBuildJob>> open(std::string_view sceneName) override;

    /// Where the named scene's file is looked for.
    std::filesystem::path fileFor(std::string_view sceneName) const;
    TemplateLibrary& templates() { return *templates_; }
    /// Objects made (and components filled) per step; 300 unless changed.
    void setObjectsPerStep(std::size_t count) { objectsPerStep_ = count > 0 ? count : 1; }

  private:
    std::filesystem::path assetsDirectory_;
    std::unique_ptr<TemplateLibrary> ownTemplates_;
    TemplateLibrary* templates_;
    std::size_t objectsPerStep_ = 300;
};

/// Builds a whole scene file at once (the executable's --scene-file, tools, tests).
Result<Roots> loadSceneFile(const std::filesystem::path& file, TemplateLibrary& templates);

/// Builds a scene from its text; `fileLabel` names it in error messages.
Result<Roots> parseScene(std::string_view jsonText, std::string_view fileLabel,
                         TemplateLibrary& templates);

/// The asset root (assets::assetRoot()): where the game's scenes/ and templates/ are.
std::filesystem::path defaultAssetsDirectory();

}  // namespace engine::scene
