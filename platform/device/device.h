// Device: the application's view of the machine — screen and display settings, quality
// presets, memory size, quit, opening web links, pause and resume, and the local clock.
// One process-wide instance, engine::device(); tests replace its memory size, URL opener and
// clock. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/device/date_time.h"
#include "platform/device/listener_list.h"

namespace engine {

struct QualityPreset {
    std::string name;
    float renderScale = 1.0f;      ///< fraction of the screen resolution drawn, 0..1
    float drawDistance = 1000.0f;  ///< farthest distance drawn, engine units
    int antiAliasingSamples = 0;   ///< multisample count; 0 = off
    bool shadows = false;
    float particleDensity = 1.0f;  ///< fraction of particles emitted, 0..1
    /// Soft shadows under the interface's buttons and panels. Blending them costs a software
    /// renderer about as much as the rest of a HUD.
    bool interfaceShadows = true;
    /// Shrunk textures blend their two nearest mipmap levels (trilinear); otherwise the
    /// nearest level alone is read, which the software renderer does in about half the time
    /// for a difference hard to see on the grass.
    bool blendMipmaps = true;
};

/// The built-in presets, lowest first: "Very Low", "Low", "Medium", "High", "Very High",
/// "Ultra".
const std::vector<QualityPreset>& defaultQualityPresets();

/// How long the screen stays lit without input: the system's own setting, never dimmed, or a
/// number of seconds.
class SleepTimeout {
  public:
    static SleepTimeout systemSetting() { return SleepTimeout(kSystem); }
    static SleepTimeout never() { return SleepTimeout(kNever); }
    /// Seconds, at least 1.
    static SleepTimeout after(int seconds) { return SleepTimeout(seconds < 1 ? 1 : seconds); }

    bool isSystemSetting() const { return seconds_ == kSystem; }
    bool isNever() const { return seconds_ == kNever; }
    /// Empty for the system setting and for never.
    std::optional<int> seconds() const {
        return seconds_ > 0 ? std::optional<int>(seconds_) : std::nullopt;
    }

    bool operator==(const SleepTimeout&) const = default;

  private:
    static constexpr int kSystem = -2;
    static constexpr int kNever = -1;
    explicit SleepTimeout(int seconds) : seconds_(seconds) {}
    int seconds_;
};

/// Opens a web link in the system's browser; returns false when it could not.
using UrlOpener = std::function<bool(const std::string& url)>;

class Device {
  public:
    Device();

    // --- Screen and display settings

    /// Pixels; set by the window backend, 1280x720 until then.
    glm::ivec2 screenSize() const { return screenSize_; }
    int screenWidth() const { return screenSize_.x; }
    int screenHeight() const { return screenSize_.y; }
    void setScreenSize(glm::ivec2 pixels) { screenSize_ = pixels; }

    SleepTimeout sleepTimeout() const { return sleepTimeout_; }
    void setSleepTimeout(SleepTimeout timeout) { sleepTimeout_ = timeout; }

    /// Frames per second the frame loop aims for; 0 = no target, the platform's default pace.
    int targetFrameRate() const { return targetFrameRate_; }
    /// Negative values mean no target, as 0 does.
    void setTargetFrameRate(int framesPerSecond);

    bool verticalSync() const { return verticalSync_; }
    void setVerticalSync(bool on) { verticalSync_ = on; }

    /// Multisample count; 0 = off. Applying a quality preset sets it to the preset's count.
    int antiAliasing() const { return antiAliasing_; }
    /// Negative values mean off.
    void setAntiAliasing(int samples);

    // --- Quality presets

    const std::vector<QualityPreset>& qualityPresets() const { return presets_; }
    /// Index into qualityPresets(); "Medium" (2) until one is applied.
    int qualityIndex() const { return qualityIndex_; }
    const QualityPreset& quality() const { return presets_[qualityIndex_]; }
    /// Applies a preset (even the current one again): clamps the index into the list with a
    /// warning when it was outside, takes over the preset's anti-aliasing and tells listeners.
    void setQualityIndex(int index);
    /// Called with the new index and preset each time one is applied; the renderer uses it
    /// from its next frame.
    ListenerId addQualityListener(std::function<void(int, const QualityPreset&)> listener);
    bool removeQualityListener(ListenerId id) { return qualityListeners_.remove(id); }

    // --- Memory

    /// System memory in megabytes, read from the system at start-up; 0 when unknown.
    int systemMemoryMb() const { return systemMemoryMb_; }
    /// Replaces the size read from the system (tests, and a command-line option).
    void setSystemMemoryMb(int megabytes) { systemMemoryMb_ = megabytes; }

    // --- Application

    void requestQuit() { quitRequested_ = true; }
    /// Read by the frame loop, which ends the run after the current frame.
    bool quitRequested() const { return quitRequested_; }

    /// Opens an http or https link (scheme checked case-insensitively) with the system's
    /// handler. Any other text is refused with a warning line; returns false then, and when
    /// the opener fails.
    bool openUrl(std::string_view url);
    /// Replaces the system's opener (tests); an empty function restores it.
    void setUrlOpener(UrlOpener opener);

    // --- Pause and resume

    /// Called with true when the application is paused and false when it resumes.
    ListenerId addPauseListener(std::function<void(bool paused)> listener);
    bool removePauseListener(ListenerId id) { return pauseListeners_.remove(id); }
    /// From the backend when the application goes to the background. A pause while already
    /// paused notifies nobody; so does a resume while running.
    void notifyPause();
    void notifyResume();
    bool paused() const { return paused_; }

    // --- Local clock

    /// The local date and time: the system clock, or the fixed time, plus the advance.
    DateTime now() const;
    /// Stops the clock at this local time (tests).
    void setFixedTime(const DateTime& time) { fixedTime_ = time; }
    /// Moves the clock on by this many seconds (back when negative), on top of any earlier
    /// advance.
    void advanceClock(std::int64_t seconds) { clockAdvance_ += seconds; }
    /// Back to the system clock with no advance.
    void useSystemClock();

  private:
    glm::ivec2 screenSize_{1280, 720};
    SleepTimeout sleepTimeout_ = SleepTimeout::systemSetting();
    int targetFrameRate_ = 0;
    bool verticalSync_ = true;
    int antiAliasing_ = 0;

    std::vector<QualityPreset> presets_;
    int qualityIndex_ = 2;
    ListenerList<int, const QualityPreset&> qualityListeners_;

    int systemMemoryMb_ = 0;
    bool quitRequested_ = false;
    UrlOpener urlOpener_;

    ListenerList<bool> pauseListeners_;
    bool paused_ = false;

    std::optional<DateTime> fixedTime_;
    std::int64_t clockAdvance_ = 0;
};

/// The process-wide device.
Device& device();
/// Replaces the process-wide device with a fresh one (memory read again, system clock and
/// opener, no listeners) and returns it; references taken earlier stay valid.
Device& resetDevice();

}  // namespace engine
