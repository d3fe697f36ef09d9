// The mobile-ads SDK as the game sees it: initialisation, banner views (standard and medium
// rectangle), and interstitial, app-open and rewarded ads that load through a callback and show
// full-screen content. Every callback arrives later, from the network, and is delivered in the
// world's events stage; see local_network.h for the network behind it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/adsdk/ad_types.h"

namespace engine::adsdk {

/// @name The SDK
/// Asks that every ad event be delivered on the engine's main thread. The game asks once,
/// before it initialises; the events stage then delivers them.
void setEventsOnMainThread(bool onMainThread);
bool eventsOnMainThread();
/// Starts the SDK; `onComplete` runs once it is ready. Loads made before then fail.
void initializeMobileAds(std::function<void()> onComplete);
bool mobileAdsInitialized();

/// The documented test units: they always serve a test ad unless a script says otherwise.
namespace testUnits {
inline constexpr const char* kBanner = "local-test/banner";
inline constexpr const char* kInterstitial = "local-test/interstitial";
inline constexpr const char* kRewarded = "local-test/rewarded";
inline constexpr const char* kAppOpen = "local-test/app-open";
}  // namespace testUnits

/// The events every ad object offers; unset handlers are skipped.
struct AdEvents {
    std::function<void(const AdValue&)> onAdPaid;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;
};

/// A banner drawn over the game at its position. Created once, then loaded, shown and hidden.
class BannerView : public AdEvents {
  public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void loadAd(const AdRequest& request);
    void show();
    void hide();
    void destroy();
    void setPosition(AdPosition position);

    std::function<void()> onBannerAdLoaded;
    std::function<void(const AdError&)> onBannerAdLoadFailed;

    /// The network's description of the ad on show; empty before the first fill.
    std::string responseInfo() const;
    /// @name State, for the overlay and tests
    const std::string& adUnitId() const { return unitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool loaded() const { return loaded_; }
    bool visible() const { return visible_; }
    bool destroyed() const { return destroyed_; }
    /// What the visible banner shows: loaded, shown and not destroyed.
    bool onScreen() const { return loaded_ && visible_ && !destroyed_; }

  private:
    /// Impression and paid value, once per fill, when the banner is on screen.
    void recordImpression();

    std::uint64_t serial_ = 0;
    std::string unitId_;
    AdSize size_;
    AdPosition position_;
    bool loaded_ = false;
    bool visible_ = true;
    bool destroyed_ = false;
    bool impressed_ = false;
    std::string response_;
};

enum class FullScreenKind { Interstitial, AppOpen, Rewarded };

/// An ad that covers the game until the player closes it. One show per ad: once shown it can
/// be shown no more, and the game loads another.
class FullScreenAd : public AdEvents, public std::enable_shared_from_this<FullScreenAd> {
  public:
    /// Made by the loads below, which hand the ad to their callback.
    FullScreenAd(FullScreenKind kind, std::string unitId, std::string response)
        : kind_(kind), unitId_(std::move(unitId)), response_(std::move(response)) {}
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    std::function<void(const AdError&)> onAdFullScreenContentFailed;

    /// Loaded, not shown yet, not destroyed.
    bool canShowAd() const { return !shown_ && !destroyed_; }
    void destroy() { destroyed_ = true; }
    std::string responseInfo() const { return response_; }
    FullScreenKind kind() const { return kind_; }
    const std::string& adUnitId() const { return unitId_; }

  protected:
    void showContent(std::function<void(const Reward&)> onReward);

  private:
    FullScreenKind kind_;
    std::string unitId_;
    std::string response_;
    bool shown_ = false;
    bool destroyed_ = false;
};

class InterstitialAd : public FullScreenAd {
  public:
    using LoadCallback =
        std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
    /// The callback gets the ad or the error, later, in the events stage.
    static void load(const std::string& adUnitId, const AdRequest& request, LoadCallback done);
    void show() { showContent({}); }

    using FullScreenAd::FullScreenAd;
};

class AppOpenAd : public FullScreenAd {
  public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<AdError>)>;
    static void load(const std::string& adUnitId, ScreenOrientation orientation,
                     const AdRequest& request, LoadCallback done);
    void show() { showContent({}); }

    using FullScreenAd::FullScreenAd;
};

class RewardedAd : public FullScreenAd {
  public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;
    static void load(const std::string& adUnitId, const AdRequest& request, LoadCallback done);
    /// `onReward` runs once the video was watched to its end, before the ad closes.
    void show(std::function<void(const Reward&)> onReward) { showContent(std::move(onReward)); }

    using FullScreenAd::FullScreenAd;
};

}  // namespace engine::adsdk
