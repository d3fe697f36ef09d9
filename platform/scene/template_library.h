// Template library: template files (assets/templates/<name>.json) loaded once each, on first
// use, into detached root objects that never tick. Scenes and game code copy them with
// World::instantiate; the roots live as long as the library.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/result.h"
#include "platform/core/scene_object.h"

namespace engine::scene {

/// Templates inside templates nest at most this deep; a deeper chain is refused.
inline constexpr std::size_t kMaxTemplateNesting = 16;

class TemplateLibrary {
  public:
    /// `assetsDirectory` holds the templates/ folder.
    explicit TemplateLibrary(std::filesystem::path assetsDirectory);
    TemplateLibrary(const TemplateLibrary&) = delete;
    TemplateLibrary& operator=(const TemplateLibrary&) = delete;

    /// The root of the named template, loading it on first use. Names are plain relative names
    /// inside assets/templates, without ".json" ("bullet", "props/tree"); others are refused.
    /// A template file that fails to load is not kept, so the next call tries again. Loading
    /// through more than kMaxTemplateNesting templates at once is refused.
    Result<Ref<SceneObject>> get(std::string_view templateName);

    const std::filesystem::path& assetsDirectory() const { return assetsDirectory_; }
    /// Where the named template's file is looked for.
    std::filesystem::path fileFor(std::string_view templateName) const;
    /// Number of templates loaded so far.
    std::size_t size() const { return roots_.size(); }

  private:
    std::filesystem::path assetsDirectory_;
    std::map<std::string, std::shared_ptr<SceneObject>, std::less<>> roots_;
    // Names whose files are being built right now, outermost first, to refuse include cycles.
    std::vector<std::string> loading_;
};

/// True for names that stay inside their folder: segments of letters, digits, spaces, '_', '-'
/// and '.', separated by '/', none empty, "." or "..", not starting with '.' or a space.
bool isPlainAssetName(std::string_view name);

}  // namespace engine::scene
