// Writes "assets/scenes/Gameplay 1.json" from the generator's tables:
//   make_fighting_scene [ASSETS_DIR]
#include <fstream>
#include <iostream>

#include "tools/gameplay/fighting_scene.h"

// Builds the fighting scene's text from the assets folder, the first argument or else the source
// tree's own, then writes it to the scene file there and reports the path.
int main(int argc, char** argv) {
    const std::filesystem::path assets =
        argc > 1 ? std::filesystem::path(argv[1])
                 : std::filesystem::path(CONTRAIL_SOURCE_DIR) / "assets";
    auto text = contrail::gameplay::fightingSceneText(assets);
    if (!text) {
        std::cerr << "make_fighting_scene: " << text.error() << '\n';
        return 1;
    }
    // The file is opened after the text is known to be good, since opening empties it.
    const std::filesystem::path file = assets / contrail::gameplay::kFightingScenePath;
    std::ofstream out(file, std::ios::binary);
    out << text.value();
    if (!out) {
        std::cerr << "make_fighting_scene: " << file.string() << ": cannot be written\n";
        return 1;
    }
    std::cout << "wrote " << file.string() << '\n';
    return 0;
}
