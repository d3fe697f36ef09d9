/*
 * Turns compiler type names into readable ones for messages, falling back to the mangled text when
 * demangling fails.
 */
#include "platform/core/ref.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string demangledName(const char* mangled) {
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free.
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && readable ? readable.get() : mangled;
    // Engine types read better without their namespace in messages.
    constexpr std::string_view prefix = "engine::";
    if (name.starts_with(prefix)) {
        name.erase(0, prefix.size());
    }
    return name;
}

}  // namespace engine
