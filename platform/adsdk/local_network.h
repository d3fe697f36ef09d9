// The local ad network behind the two ad SDKs and the consent module. It behaves like a real
// one: loads take a random latency, some find no ad or fail, full-screen ads cover the game
// until they are closed (the game goes to the background meanwhile, as it does on a phone),
// videos are watched to their end or skipped, and a consent form is required or not. Its
// replies wait in a timed queue and are delivered on the main thread in the world's events
// stage. Deterministic under its seed; tests and automation scripts set fill, outcomes and
// consent. In the window it draws through the interface: banners at their positions, a card
// with a countdown and a close button for full-screen ads, a dialog for the consent form.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/result.h"

namespace engine {
class World;
}

namespace engine::adsdk {

enum class AdKind {
    Banner,
    RectBanner,
    Interstitial,
    AppOpen,
    Rewarded,
    VideoInterstitial,
    VideoRewarded,
};
inline constexpr int kAdKindCount = 7;
/// "banner", "rect-banner", "interstitial", "app-open", "rewarded", "video-interstitial",
/// "video-rewarded": the names scripts use.
std::string_view adKindName(AdKind kind);

/// What a load of a kind brings back.
enum class FillMode {
    /// An ad with the network's fill rate (test units always fill).
    Random,
    Fill,
    /// The network has no ad for this request.
    NoFill,
    /// The request fails (an internal error of the network).
    LoadError,
    /// Loads fill, but showing the ad fails.
    ShowError,
};

/// Who ends a full-screen ad when nobody taps its close button.
enum class Viewer {
    /// The player: the ad stays until its close button is tapped.
    Player,
    /// The ad closes by itself when its countdown ends (a rewarded video is then earned).
    WatchToEnd,
    /// The ad closes by itself one second after it opened, before any reward.
    Skip,
};

struct NetworkDef {
    std::uint32_t seed = 1;
    /// What every kind of load brings back until a test or script says otherwise.
    FillMode fill = FillMode::Random;
    /// Real seconds between a request and its reply.
    double minLatency = 0.2;
    double maxLatency = 0.8;
    /// Real seconds the mobile-ads SDK takes to initialise.
    double initSeconds = 0.4;
    /// Chance that a request for a real unit finds an ad.
    double fillRate = 0.9;
    /// Real seconds of a full-screen ad's countdown (a video's length).
    double countdownSeconds = 5.0;
    /// The player's region asks for consent.
    bool consentRequired = true;
    /// This device, as the consent debug settings name test devices.
    std::string deviceHashedId = "local-device-7f3a";
    Viewer viewer = Viewer::Player;
    /// Where the consent module keeps the player's answer between runs, as a phone's SDK does
    /// (kConsentFileName inside it); empty keeps it for this run only.
    std::filesystem::path dataDir;
};

/// The consent module's file in NetworkDef::dataDir.
inline constexpr std::string_view kConsentFileName = "ad-consent.txt";

/// The defaults for runs with nobody at the screen (tests, headless scripts): the network has
/// no ads to serve and asks no consent, so a run plays exactly as with no network at all; a
/// test or script that sets a fill gets full-screen ads that close by themselves at the end of
/// a short countdown.
NetworkDef unattendedNetworkDef();

class LocalAdNetwork {
  public:
    explicit LocalAdNetwork(NetworkDef def);
    ~LocalAdNetwork();
    LocalAdNetwork(const LocalAdNetwork&) = delete;
    LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

    const NetworkDef& def() const;

    /// @name What tests and scripts set
    void setFill(AdKind kind, FillMode mode);
    void setFillAll(FillMode mode);
    FillMode fill(AdKind kind) const;
    void setViewer(Viewer viewer);
    void setConsentRequired(bool required);
    /// The next `count` initialisations of the video SDK fail.
    void setVideoInitFailures(int count);
    void setCountdownSeconds(double seconds);

    /// @name What the player does
    /// Taps the close button of the full-screen ad; nothing when none shows.
    void closeFullScreen();
    /// Taps the ad itself (full-screen first, else the top banner).
    void clickAd();
    /// Answers the consent form; nothing when none shows.
    void chooseConsent(bool personalised);

    /// @name What the network is doing
    bool fullScreenShowing() const;
    /// Seconds left of the showing ad's countdown, 0 when none shows or it ran out.
    double countdownLeft() const;
    bool consentFormShowing() const;
    /// Replies waiting in the queue.
    std::size_t pendingReplies() const;
    /// Loads requested so far, per kind (the tests' way to see that nothing was asked for).
    int loadRequests(AdKind kind) const;
    /// Full-screen ads opened so far, per kind.
    int opened(AdKind kind) const;

    /// Advances the network's clock by real seconds and delivers every reply that is due,
    /// in the order they fell due. The events stage calls it each frame.
    void pump(double realSeconds);

    struct State;
    State& state() { return *state_; }

  private:
    std::unique_ptr<State> state_;
};

/// The process-wide network, made with the defaults on first use.
LocalAdNetwork& network();
/// Replaces the network with a fresh one (nothing loaded, initialised or pending).
LocalAdNetwork& resetNetwork(NetworkDef def = {});

/// Name of the world's system that delivers the network's replies (events stage).
inline constexpr std::string_view kAdEventsSystem = "adsdk.events";
/// Root object of the drawn ads and the consent dialog, kept across scenes.
inline constexpr std::string_view kOverlayName = "AdNetwork";

/// Adds the events system and the overlay to the world.
void installAdNetwork(World& world);

/// A setting of an automation script's `ad` line, checked when the script is read and applied
/// when the line runs: `fill KIND|all random|fill|no-fill|error|show-error`,
/// `viewer player|watch|skip`, `consent required|not-required`, `video-init-failures N`,
/// `countdown SECONDS`, `close`, `click`.
Result<std::function<void(LocalAdNetwork&)>> parseScriptSetting(std::span<const std::string> words);

}  // namespace engine::adsdk
