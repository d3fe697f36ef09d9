// Writes assets/scenes/Gameplay.json from the generator's tables:
//   make_gameplay_scene [ASSETS_DIR]
#include <fstream>
#include <iostream>

#include "tools/gameplay/gameplay_scene.h"

// Generates the gameplay scene's text from the assets folder, the first argument or else the
// source tree's own, then writes it to the scene file there and reports the path.
int main(int argc, char** argv) {
    const std::filesystem::path assets =
        argc > 1 ? std::filesystem::path(argv[1])
                 : std::filesystem::path(CONTRAIL_SOURCE_DIR) / "assets";
    auto text = contrail::gameplay::sceneText(assets);
    if (!text) {
        std::cerr << "make_gameplay_scene: " << text.error() << '\n';
        return 1;
    }
    // Opening empties the old file, so a failed generation has to return before this point.
    const std::filesystem::path file = assets / contrail::gameplay::kScenePath;
    std::ofstream out(file, std::ios::binary);
    out << text.value();
    if (!out) {
        std::cerr << "make_gameplay_scene: " << file.string() << ": cannot be written\n";
        return 1;
    }
    std::cout << "wrote " << file.string() << '\n';
    return 0;
}
