// Types shared by the two ad SDKs and the consent module: errors, paid values, requests, sizes
// and positions. Plain values; nothing here reaches a network.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::adsdk {

struct AdError {
    int code = 0;
    std::string message;
    /// "code N: message", the text an SDK's error object prints.
    std::string text() const;
};

/// What an ad earned, as the network reports it.
struct AdValue {
    /// Micro-units of the currency (1 000 000 = one unit).
    std::int64_t valueMicros = 0;
    std::string currencyCode;
};

struct AdRequest {
    std::vector<std::string> keywords;
};

struct AdSize {
    int width = 320;
    int height = 50;
    /// The standard banner, 320 x 50.
    static AdSize banner() { return {320, 50}; }
    /// The medium rectangle, 300 x 250.
    static AdSize mediumRectangle() { return {300, 250}; }
};

enum class AdPosition { Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight, Center };

enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight };

/// What a rewarded ad says it paid; the game decides for itself what to give.
struct Reward {
    double amount = 0.0;
    std::string type;
};

}  // namespace engine::adsdk
