// NamedLibrary<T>: meshes or textures by name, made by code at start-up and looked up by the
// renderer and the colliders. Replacing an entry bumps its revision, so the renderer uploads it
// again. An entry that does not validate is refused and the old one kept.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "platform/core/result.h"

namespace engine::render {

/// Called on an entry before it is stored; a type may complete itself here (a mesh without
/// normals gets computed ones).
template <typename T>
void prepareForLibrary(T& /*entry*/) {}

template <typename T>
class NamedLibrary {
  public:
    /// `kind` names the entries in error texts ("mesh", "texture").
    explicit NamedLibrary(std::string_view kind) : kind_(kind) {}

    /// Adds or replaces. Fails (and keeps the old entry) when the entry does not validate.
    Result<void> add(std::string name, T entry) {
        if (auto valid = entry.validate(); !valid) {
            return Error{fmt::format("{} \"{}\": {}", kind_, name, valid.error())};
        }
        prepareForLibrary(entry);
        Entry& stored = entries_[std::move(name)];
        stored.value = std::make_shared<const T>(std::move(entry));
        stored.revision = nextRevision_++;
        return {};
    }
    /// Null when there is no entry of that name.
    std::shared_ptr<const T> find(std::string_view name) const {
        auto found = entries_.find(name);
        return found == entries_.end() ? nullptr : found->second.value;
    }
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    /// 0 when absent; a new, larger number each time the entry is added or replaced.
    std::uint64_t revision(std::string_view name) const {
        auto found = entries_.find(name);
        return found == entries_.end() ? 0 : found->second.revision;
    }
    bool remove(std::string_view name) {
        auto found = entries_.find(name);
        if (found == entries_.end()) {
            return false;
        }
        entries_.erase(found);
        return true;
    }
    void clear() { entries_.clear(); }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        result.reserve(entries_.size());
        for (const auto& [name, entry] : entries_) {
            result.push_back(name);
        }
        return result;
    }
    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        std::shared_ptr<const T> value;
        std::uint64_t revision = 0;
    };
    std::string kind_;
    std::map<std::string, Entry, std::less<>> entries_;
    std::uint64_t nextRevision_ = 1;
};

}  // namespace engine::render
