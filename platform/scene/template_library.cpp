/*
 * Hands out template roots by name, building each from its JSON file on the first request and
 * answering later requests from a map that owns the roots. A new name passes the plain-name, cycle
 * and depth checks before its file is read. The builder receives this library, so a template
 * inside a template comes back through get, and the stack of names in progress spans those nested
 * calls.
 */
#include "platform/scene/template_library.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/scene/file_builder.h"
#include "platform/scene/file_reader.h"

namespace engine::scene {

bool isPlainAssetName(std::string_view name) {
    constexpr std::size_t kLongest = 200;
    if (name.empty() || name.size() > kLongest) {
        return false;
    }
    // Each pass checks one segment: "props/tree" gives "props", then "tree". A trailing slash, as
    // in "props/", leaves an empty last segment and is refused.
    while (true) {
        const std::size_t slash = name.find('/');
        const std::string_view segment = name.substr(0, slash);
        // A leading dot would allow ".." and hidden files; a leading space is always a typo.
        if (segment.empty() || segment.front() == '.' || segment.front() == ' ') {
            return false;
        }
        for (char c : segment) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                               (c >= '0' && c <= '9') || c == ' ' || c == '_' || c == '-' ||
                               c == '.';
            if (!plain) {
                return false;
            }
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        name.remove_prefix(slash + 1);
    }
}

TemplateLibrary::TemplateLibrary(std::filesystem::path assetsDirectory)
    : assetsDirectory_(std::move(assetsDirectory)) {}

std::filesystem::path TemplateLibrary::fileFor(std::string_view templateName) const {
    return assetsDirectory_ / "templates" / (std::string(templateName) + ".json");
}

Result<Ref<SceneObject>> TemplateLibrary::get(std::string_view templateName) {
    if (auto found = roots_.find(templateName); found != roots_.end()) {
        return Ref<SceneObject>(found->second);
    }
    if (!isPlainAssetName(templateName)) {
        return Error{
            fmt::format("template name \"{}\" is not a plain name inside "
                        "assets/templates",
                        templateName)};
    }
    // If "a" includes "b" and "b" includes "a", the message ends in "a -> b -> a".
    if (std::find(loading_.begin(), loading_.end(), templateName) != loading_.end()) {
        std::string chain;
        for (const std::string& name : loading_) {
            chain += name + " -> ";
        }
        return Error{fmt::format("templates include each other: {}{}", chain, templateName)};
    }
    if (loading_.size() >= kMaxTemplateNesting) {
        return Error{
            fmt::format("templates nest more than {} deep (from \"{}\" on); a chain "
                        "this long is a mistake",
                        kMaxTemplateNesting, loading_.front())};
    }
    const std::filesystem::path file = fileFor(templateName);
    Result<std::string> text =
        detail::readTextFile(file, fmt::format("template \"{}\"", templateName));
    if (!text) {
        return Error{text.error()};
    }

    // The name must be on the stack while the builder runs, or a cycle would recurse unseen. It
    // comes off before the error check, so a failed build can be retried.
    loading_.emplace_back(templateName);
    detail::FileBuilder builder(file.string(), detail::FileKind::Template, *this);
    Result<std::vector<std::shared_ptr<SceneObject>>> built = builder.buildAll(text.value());
    loading_.pop_back();
    if (!built) {
        return Error{built.error()};
    }
    std::shared_ptr<SceneObject> root = std::move(built.value().front());
    // Taken before the move below empties root.
    Ref<SceneObject> result(root);
    roots_.emplace(std::string(templateName), std::move(root));
    return result;
}

}  // namespace engine::scene
