// menu_scenes: writes the generated menu scenes into the assets folder, or with --check only
// says which files differ from what the generator makes (exit 1).
//
//   ./build/tools/scenegen/menu_scenes            # rewrite assets/scenes/Loading.json,
//   Mainmenu.json
//   ./build/tools/scenegen/menu_scenes --check
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/scene/scene_file.h"
#include "tools/scenegen/menu_scenes.h"

int main(int argc, char** argv) {
    const bool check = argc > 1 && std::string(argv[1]) == "--check";
    const std::filesystem::path assets = engine::scene::defaultAssetsDirectory();
    auto scenes = contrail::scenegen::menuScenes(assets);
    if (!scenes) {
        std::cerr << "menu_scenes: " << scenes.error() << '\n';
        return 1;
    }
    int differing = 0;
    for (const auto& [name, text] : scenes.value()) {
        const std::filesystem::path file = assets / "scenes" / (name + ".json");
        if (check) {
            std::ifstream in(file, std::ios::binary);
            const std::string current{std::istreambuf_iterator<char>(in), {}};
            if (current != text) {
                std::cerr << file.string() << " differs from the generator's output\n";
                ++differing;
            }
            continue;
        }
        std::ofstream out(file, std::ios::binary);
        out << text;
        if (!out) {
            std::cerr << "menu_scenes: cannot write " << file.string() << '\n';
            return 1;
        }
        std::cout << "wrote " << file.string() << '\n';
    }
    return differing == 0 ? 0 : 1;
}
