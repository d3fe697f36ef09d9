// Arbitrary bytes as a scene of the game: parsed with every component class the game registers
// and the real templates of the asset folder, and what builds runs a few headless frames, so
// the values the loader stored reach the game's own callbacks. Every input must build or give
// an error, and run, without a crash, a leak or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/runner.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/scene/scene_file.h"

namespace {

using namespace engine;

// Never destroyed: at exit the engine's own statics may already be gone, and a runner torn
// down after them is not something the game does.
app::Runner* runner = nullptr;
scene::TemplateLibrary* templates = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    log::setEcho(false);
    runner = new app::Runner();
    templates = new scene::TemplateLibrary(assets::assetRoot());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Result<scene::Roots> roots = scene::parseScene(text, "fuzz.json", *templates);
    if (roots.ok()) {
        runner->world().replaceScene("Fuzz", std::move(roots).value());
        runner->runFrames(3);
        // The log would otherwise grow with every input's complaints.
        log::clear();
    }
    return 0;
}
