#include "platform/device/device.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include <SDL.h>

#include "platform/core/log.h"
#include "platform/device/system_memory.h"

namespace engine {
namespace {

constexpr std::string_view kModule = "device";

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool schemeIs(std::string_view scheme, std::string_view expected) {
    return std::equal(scheme.begin(), scheme.end(), expected.begin(), expected.end(),
                      [](char a, char b) { return lower(a) == b; });
}

// Only web links reach the system's handler: any other scheme (javascript:, file:, intent:,
// a custom app scheme) could run or open something on the device, and the game never needs one.
// Spaces and control characters are refused too, as no well-formed link carries them raw.
bool isWebUrl(std::string_view url) {
    const std::size_t separator = url.find("://");
    if (separator == std::string_view::npos || separator + 3 == url.size()) {
        return false;
    }
    const std::string_view scheme = url.substr(0, separator);
    if (!schemeIs(scheme, "http") && !schemeIs(scheme, "https")) {
        return false;
    }
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
}

// SDL hands the link to the platform's launcher (xdg-open, an Android intent) without a shell.
bool openWithSystem(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        log::warning(kModule, "could not open \"{}\": {}", url, SDL_GetError());
        return false;
    }
    return true;
}

DateTime systemLocalNow() {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    // A leap second (tm_sec 60) would make an invalid date-time; hold it at 59.
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59)};
}

}  // namespace

const std::vector<QualityPreset>& defaultQualityPresets() {
    // Render scale and draw distance carry most of the cost on the software renderer the
    // performance budget is measured on, so the lowest presets cut both hardest. The two lowest
    // draw half the width and height, doubled onto the screen: three quarters, smoothed onto
    // it, saved that renderer less than the smoothing cost. There,
    // multisampling repeats the depth test, the blending and the clear for every sample and
    // costs more than the rest of the 3D picture together (a pass over the finished picture to
    // soften its edges cost a third as much and hardly showed), so only Ultra pays for it.
    static const std::vector<QualityPreset> presets = {
        {"Very Low", 0.5f, 300.0f, 0, false, 0.25f, false, false},
        {"Low", 0.5f, 500.0f, 0, false, 0.5f, false, false},
        {"Medium", 1.0f, 800.0f, 0, false, 0.75f, false, false},
        {"High", 1.0f, 1200.0f, 0, true, 1.0f},
        {"Very High", 1.0f, 2000.0f, 0, true, 1.0f},
        {"Ultra", 1.0f, 3000.0f, 8, true, 1.0f},
    };
    return presets;
}

Device::Device()
    : presets_(defaultQualityPresets()),
      systemMemoryMb_(readSystemMemoryMb()),
      urlOpener_(openWithSystem) {
    antiAliasing_ = presets_[qualityIndex_].antiAliasingSamples;
}

// ---------------------------------------------------------------------------------------------
// Display settings and quality

void Device::setTargetFrameRate(int framesPerSecond) {
    targetFrameRate_ = std::max(framesPerSecond, 0);
}

void Device::setAntiAliasing(int samples) {
    antiAliasing_ = std::max(samples, 0);
}

void Device::setQualityIndex(int index) {
    const int last = static_cast<int>(presets_.size()) - 1;
    if (index < 0 || index > last) {
        const int clamped = std::clamp(index, 0, last);
        log::warning(kModule, "quality preset {} does not exist (0 to {}); using {}", index, last,
                     clamped);
        index = clamped;
    }
    qualityIndex_ = index;
    antiAliasing_ = presets_[index].antiAliasingSamples;
    qualityListeners_.notify(index, presets_[index]);
}

ListenerId Device::addQualityListener(std::function<void(int, const QualityPreset&)> listener) {
    return qualityListeners_.add(std::move(listener));
}

// ---------------------------------------------------------------------------------------------
// Application

bool Device::openUrl(std::string_view url) {
    if (!isWebUrl(url)) {
        log::warning(kModule, "refused to open \"{}\": only http and https links are opened", url);
        return false;
    }
    log::info(kModule, "opening \"{}\"", url);
    return urlOpener_(std::string(url));
}

void Device::setUrlOpener(UrlOpener opener) {
    urlOpener_ = opener ? std::move(opener) : UrlOpener(openWithSystem);
}

ListenerId Device::addPauseListener(std::function<void(bool paused)> listener) {
    return pauseListeners_.add(std::move(listener));
}

void Device::notifyPause() {
    if (paused_) {
        return;
    }
    paused_ = true;
    pauseListeners_.notify(true);
}

void Device::notifyResume() {
    if (!paused_) {
        return;
    }
    paused_ = false;
    pauseListeners_.notify(false);
}

// ---------------------------------------------------------------------------------------------
// Clock

DateTime Device::now() const {
    const DateTime base = fixedTime_ ? *fixedTime_ : systemLocalNow();
    return clockAdvance_ == 0 ? base : addSeconds(base, clockAdvance_);
}

void Device::useSystemClock() {
    fixedTime_.reset();
    clockAdvance_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Process-wide instance

namespace {

Device& instance() {
    static Device current;
    return current;
}

}  // namespace

Device& device() {
    return instance();
}

Device& resetDevice() {
    instance() = Device{};
    return instance();
}

}  // namespace engine
