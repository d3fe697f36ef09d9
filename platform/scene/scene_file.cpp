/*
 * Turns scene files into object trees, either in slices or in one call. A source checks the name
 * and the file, then hands out a job that owns a builder; repeated step() calls take that builder
 * through reading, object creation and field filling, and the roots are taken at the end. The
 * direct loaders run the same builder through all its phases at once. Both routes use a template
 * library that the builder holds by reference, so the library must outlive the work.
 */
#include "platform/scene/scene_file.h"

#include <cstdint>
#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/scene/file_builder.h"
#include "platform/scene/file_reader.h"

namespace engine::scene {

namespace {

class SceneFileJob : public SceneBuildJob {
  public:
    SceneFileJob(std::filesystem::path file, TemplateLibrary& templates, std::size_t perStep)
        : file_(std::move(file)),
          builder_(file_.string(), detail::FileKind::Scene, templates),
          perStep_(perStep) {}

    Result<float> step() override {
        // A failure is final: the stored text is returned on every later call, so a half-built
        // scene is never resumed. An empty string means nothing has failed yet.
        if (!error_.empty()) {
            return Error{error_};
        }
        Result<float> progress = advance();
        if (!progress) {
            error_ = progress.error();
        }
        return progress;
    }

    // Moves the roots out, so a second call yields an empty list. Take them after step() has
    // returned 1, because the builder's pending fills point at components by raw pointer.
    std::vector<std::shared_ptr<SceneObject>> takeRoots() override { return builder_.takeRoots(); }

  private:
    Result<float> advance() {
        switch (phase_) {
            case Phase::Read: {
                Result<std::string> text = detail::readTextFile(file_, "scene");
                if (!text) {
                    return Error{text.error()};
                }
                if (Result<void> parsed = builder_.parse(text.value()); !parsed) {
                    return Error{parsed.error()};
                }
                phase_ = Phase::Objects;
                return builder_.progress();
            }
            // One call makes at most one slice, and filling waits for the next call even if this
            // slice finishes early. With 700 objects and a budget of 300, at least three calls are
            // spent here.
            case Phase::Objects: {
                Result<bool> made = builder_.createObjects(perStep_);
                if (!made) {
                    return Error{made.error()};
                }
                if (made.value()) {
                    phase_ = Phase::Fields;
                }
                return builder_.progress();
            }
            case Phase::Fields: {
                Result<bool> filled = builder_.fillFields(perStep_);
                if (!filled) {
                    return Error{filled.error()};
                }
                if (!filled.value()) {
                    return builder_.progress();
                }
                phase_ = Phase::Done;
                log::info("scene", "built {} ({} objects)", file_.string(), builder_.objectCount());
                return 1.0f;
            }
            case Phase::Done:
                return 1.0f;
        }
        return 1.0f;
    }

    enum class Phase { Read, Objects, Fields, Done };

    std::filesystem::path file_;
    // Must stay declared after file_: members are initialised in declaration order, and the
    // builder's label is made from file_, the constructor's path argument having been moved from.
    detail::FileBuilder builder_;
    std::size_t perStep_;
    Phase phase_ = Phase::Read;
    std::string error_;
};

}  // namespace

SceneFileSource::SceneFileSource(std::filesystem::path assetsDirectory)
    : assetsDirectory_(std::move(assetsDirectory)),
      ownTemplates_(std::make_unique<TemplateLibrary>(assetsDirectory_)),
      templates_(ownTemplates_.get()) {}

// Leaves ownTemplates_ null; templates_ points at the caller's library.
SceneFileSource::SceneFileSource(std::filesystem::path assetsDirectory, TemplateLibrary& templates)
    : assetsDirectory_(std::move(assetsDirectory)), templates_(&templates) {}

std::filesystem::path SceneFileSource::fileFor(std::string_view sceneName) const {
    return assetsDirectory_ / "scenes" / (std::string(sceneName) + ".json");
}

Result<std::unique_ptr<SceneBuildJob>> SceneFileSource::open(std::string_view sceneName) {
    if (!isPlainAssetName(sceneName)) {
        return Error{
            fmt::format("scene name \"{}\" is not a plain name inside assets/scenes", sceneName)};
    }
    std::filesystem::path file = fileFor(sceneName);
    // Checked here so that a missing scene fails before a job exists, with the available names
    // listed. The contents are read only in the job's first step, which reports a file that has
    // vanished since.
    if (!assets::fileExists(file.string())) {
        const std::vector<std::string> names = assets::sceneNames(assetsDirectory_.string());
        return Error{
            fmt::format("scene \"{}\" not found: there is no file {}; {}", sceneName, file.string(),
                        names.empty() ? "there are no scenes in that folder"
                                      : fmt::format("the scenes are: {}", fmt::join(names, ", ")))};
    }
    // The slice size is copied, so a later setObjectsPerStep affects only jobs opened afterwards.
    return std::unique_ptr<SceneBuildJob>(
        std::make_unique<SceneFileJob>(std::move(file), *templates_, objectsPerStep_));
}

Result<Roots> loadSceneFile(const std::filesystem::path& file, TemplateLibrary& templates) {
    Result<std::string> text = detail::readTextFile(file, "scene");
    if (!text) {
        return Error{text.error()};
    }
    return parseScene(text.value(), file.string(), templates);
}

Result<Roots> parseScene(std::string_view jsonText, std::string_view fileLabel,
                         TemplateLibrary& templates) {
    detail::FileBuilder builder(std::string(fileLabel), detail::FileKind::Scene, templates);
    return builder.buildAll(jsonText);
}

std::filesystem::path defaultAssetsDirectory() {
    return assets::assetRoot();
}

}  // namespace engine::scene
