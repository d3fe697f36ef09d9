// A throw-away assets directory (scenes/ and templates/) for one test, removed afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace engine::scene::testing {

class AssetDir {
  public:
    AssetDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "contrail-assets-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed for " << pattern;
        }
        path_ = pattern;
        std::filesystem::create_directories(path_ / "scenes");
        std::filesystem::create_directories(path_ / "templates");
    }
    ~AssetDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    AssetDir(const AssetDir&) = delete;
    AssetDir& operator=(const AssetDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    /// Writes `text` to a file relative to the directory, e.g. "templates/jet.json".
    void write(const std::string& relative, std::string_view text) const {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace engine::scene::testing
