/*
 * Converts between keys and their lower-case names through one table, where a name's position
 * equals its key's enum value. Both directions depend on that order, so a new key needs its name
 * at the matching position.
 */
#include "platform/input/keys.h"

#include <array>
#include <cstddef>

namespace engine {
namespace {

constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

// Same order as the enum; a static_assert below keeps the two in step.
// clang-format off
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "escape", "space", "return", "tab", "backspace", "left", "right", "up", "down",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
};
// clang-format on
static_assert(kNames.back() == "f12");

char lower(char c) {
    // Folds ASCII letters only, whatever the locale; other bytes pass through unchanged.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string_view keyName(Key key) {
    const auto index = static_cast<std::size_t>(key);
    // Key::Count or a larger value gives an empty view instead of reading past the table.
    return index < kKeyCount ? kNames[index] : std::string_view{};
}

std::optional<Key> keyFromName(std::string_view name) {
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        // "SPACE" matches at i = 1 and becomes the key with value 1. An empty name matches no
        // entry and ends as nullopt.
        if (equalsIgnoringCase(kNames[i], name)) {
            return static_cast<Key>(i);
        }
    }
    return std::nullopt;
}

}  // namespace engine
