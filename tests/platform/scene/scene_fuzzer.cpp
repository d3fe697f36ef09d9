// Arbitrary bytes into the scene parser: every input must give roots or an error, without a
// crash, a leak or undefined behaviour. Built roots are copied and their events fired, so the
// values the loader stored are exercised too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/scene_file.h"
#include "tests/platform/scene/test_components.h"

namespace {

using namespace engine;

std::filesystem::path assetsDirectory;
// Set once in LLVMFuzzerInitialize and then shared by all inputs, so a template loaded for one
// input is still loaded for the next.
std::unique_ptr<scene::TemplateLibrary> templates;

void write(const std::string& name, std::string_view text) {
    std::ofstream(assetsDirectory / "templates" / (name + ".json"), std::ios::binary) << text;
}

// Runs at exit, where an escaping exception would end in std::terminate, so errors go into a code
// that is dropped.
void removeAssets() {
    std::error_code ignored;
    std::filesystem::remove_all(assetsDirectory, ignored);
}

void visit(const SceneObject& object) {
    for (const auto& behaviour : object.behaviours()) {
        if (const auto* probe = dynamic_cast<const scene::testing::Probe*>(behaviour.get())) {
            // Bindings without an argument of their own receive this float whatever their method
            // takes, so ill-fitting values are tried too.
            probe->onPress.invoke(FieldValue{1.0f});
        }
    }
    for (const auto& child : object.children()) {
        visit(*child);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    scene::testing::registerTestComponents();
    log::setEcho(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "scene-fuzz-XXXXXX").string();
    // mkdtemp writes the unique name over the six X characters in place, so it needs a mutable
    // buffer.
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    assetsDirectory = pattern;
    std::filesystem::create_directories(assetsDirectory / "templates");
    // Registered after assetsDirectory was constructed, so the handler runs before that path is
    // destroyed.
    std::atexit(removeAssets);
    write("turret", R"({"root": {"name": "Turret", "components": [{"class": "Probe", "fields":
        {"target": "Turret/Barrel", "receiver": "Turret/Barrel"}}],
        "children": [{"name": "Barrel", "components": [{"class": "Receiver",
        "fields": {"home": "Turret"}}]}]}})");
    write("crate", R"({"root": {"name": "Crate"}})");
    // loop_a and loop_b place each other, so an input naming either checks that loading comes to
    // an end.
    write("loop_a", R"({"root": {"name": "A", "children": [{"template": "loop_b"}]}})");
    write("loop_b", R"({"root": {"name": "B", "children": [{"template": "loop_a"}]}})");
    templates = std::make_unique<scene::TemplateLibrary>(assetsDirectory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Result<scene::Roots> roots = scene::parseScene(text, "fuzz.json", *templates);
    if (roots.ok()) {
        for (const auto& root : roots.value()) {
            // The copy is a temporary that lives until visit() returns, so the walk covers the
            // copy's components and not those of root.
            visit(*World::copyTree(*root));
        }
    }
    return 0;
}
