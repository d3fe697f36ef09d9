// The generated menu scenes: the checked-in files are the generator's output, and both load
// with every reference resolved.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "app/runner.h"
#include "tools/scenegen/menu_scenes.h"

namespace contrail::testing {
namespace {

TEST(MenuScenes, TheCheckedInFilesAreTheGeneratorsOutput) {
    const std::filesystem::path assets = engine::app::defaultAssetsDir();
    auto scenes = scenegen::menuScenes(assets);
    ASSERT_TRUE(scenes) << scenes.error();
    // The count is fixed first, since a short list would let the loop below pass without comparing
    // both scenes.
    ASSERT_EQ(scenes.value().size(), 2u);
    for (const auto& [name, text] : scenes.value()) {
        SCOPED_TRACE(name);
        // Binary mode keeps line endings as stored, so the comparison is byte for byte. A file
        // that cannot be opened reads as an empty string and shows up as a difference.
        std::ifstream in(assets / "scenes" / (name + ".json"), std::ios::binary);
        const std::string stored{std::istreambuf_iterator<char>(in), {}};
        // Comparing inside EXPECT_TRUE keeps a failure from printing both whole files.
        EXPECT_TRUE(stored == text)
            << "assets/scenes/" << name
            << ".json differs from the generator: run ./build/tools/scenegen/menu_scenes";
    }
}

TEST(MenuScenes, BothLoadWithEveryReferenceResolved) {
    for (const char* name : {"Loading", "Mainmenu"}) {
        SCOPED_TRACE(name);
        // Each scene gets its own runner, so neither can lean on objects the other left behind.
        engine::app::Runner runner;
        auto loaded = runner.loadScene(name);
        EXPECT_TRUE(loaded) << loaded.error();
        runner.runFrames(3);
    }
}

}  // namespace
}  // namespace contrail::testing
