// make_aircraft_templates [ASSETS_DIR]: writes every aircraft template under ASSETS_DIR
// (default: the source tree's assets/) from art's model facts and the aircraft tables.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/aircraft_templates/aircraft_template.h"

// Stops at the first failure with exit code 1; templates written before it stay on disk. The
// target folder must already exist.
int main(int argc, char** argv) {
    using contrail::tools::aircraftTables;
    const std::filesystem::path assets =
        argc > 1 ? std::filesystem::path(argv[1])
                 : std::filesystem::path(CONTRAIL_SOURCE_DIR) / "assets";
    for (const contrail::tools::AircraftTable& table : aircraftTables()) {
        auto text = contrail::tools::aircraftTemplateJson(table);
        if (!text) {
            std::cerr << "make_aircraft_templates: " << text.error() << '\n';
            return 1;
        }
        const std::filesystem::path file = assets / contrail::tools::aircraftTemplatePath(table);
        // Binary mode keeps plain newlines on Windows, so the output is the same on each platform.
        std::ofstream out(file, std::ios::binary);
        out << text.value();
        // Flushing here reports a failed open as well as a failed write; the destructor would drop
        // the error.
        if (!out.flush()) {
            std::cerr << "make_aircraft_templates: cannot write " << file.string() << '\n';
            return 1;
        }
        std::cout << file.string() << '\n';
    }
    return 0;
}
