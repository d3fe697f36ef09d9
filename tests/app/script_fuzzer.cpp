// Arbitrary bytes into the script parser: every input gives a script or one error line naming
// the file and line, without a crash, a leak or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto script = engine::app::parseScript(text, "fuzz.txt");
    if (!script && script.error().rfind("fuzz.txt:", 0) != 0) {
        std::abort();
    }
    return 0;
}
