// Key codes: the small set of keys the game and its debug tools read, with their names.
// Escape doubles as the device's back key, so Android's back button and a desktop Escape
// reach the same code.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class Key {
    Escape,  ///< also the device's back key
    Space,
    Return,
    Tab,
    Backspace,
    Left,
    Right,
    Up,
    Down,
    // clang-format off
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    // clang-format on
    Count  ///< number of keys, not a key
};

/// Lower-case name: "escape", "space", "left", "a", "0", "f11".
std::string_view keyName(Key key);
/// Case-insensitive inverse of keyName; empty for an unknown name.
std::optional<Key> keyFromName(std::string_view name);

}  // namespace engine
