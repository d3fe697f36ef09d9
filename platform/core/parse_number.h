// A number written as the whole of a text, in the C locale: "12" and "-0.5", never "12 ", "",
// "0x1f" or "1e999" (out of range). For the command line, commands typed at the local ad network
// and names read from the system.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace engine {

/// The number `text` spells from its first character to its last, or none.
template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace engine
