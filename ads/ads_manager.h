// AdsManager: the one ad manager of the run, kept across scenes. It runs the consent flow,
// initialises both ad networks, keeps a banner, a rectangle banner, an interstitial, an
// app-open ad and a rewarded video loaded, shows them when the menu and the missions ask, shows
// an app-open ad when the game returns from the background, and pays rewarded videos to the
// receiver that asked (the menu through MenuRewards, a mission through its manager). Every ad
// event goes to the debug log only; no ad error ever reaches the player.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/menu_rewards.h"
#include "platform/adsdk/consent.h"
#include "platform/adsdk/mobile_ads.h"
#include "platform/adsdk/video_ads.h"
#include "platform/core/component_type.h"
#include "platform/device/date_time.h"
#include "platform/device/listener_list.h"

namespace contrail {

class MissionManager;

class AdsManager : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<AdsManager>& type);
    AdsManager();
    ~AdsManager() override;

    /// The live manager, registering the first one found in the loaded scenes; empty when no
    /// scene holds one. Callers skip the ad when it is empty, so a scene without ads plays on.
    static engine::Ref<AdsManager> Instance();

    /// @name Display ads, as the menu and the missions call them
    void showBanner();
    void hideBanner();
    void showsmartBanner();
    void hidesmartBanner();
    /// An interstitial from the first network that has one ready.
    void ShowInterstitail();
    /// A rewarded video; when it pays, the reward `val` goes to its receiver (0 coins in the menu,
    /// 1 the next level, 2 the mission's doubled coins).
    void ShowRewardBasedVideo(int val);
    void openappsettrue(bool bl) { OpenAppPause = bl; }

    /// @name Also offered to scene bindings
    /// Top left for 1, top centre for anything else.
    void ChangeBannerPosition(int val);
    void hideallads() { hideBanner(); }
    /// The mobile-ads interstitial alone; loads another when none is ready.
    void ShowPrimaryInterstitial();
    /// The video network's interstitial alone, when that SDK is initialised.
    void ShowVideoNetworkInterstitial();
    void ShowOpenAd();
    void LogResponseInfo();
    void LogOpenadResponseInfo();

    /// @name The player's choices
    /// Shows the consent form again so the player can change their choice (the settings
    /// panel's privacy button).
    void ChangeConsent();
    /// The player's region has a consent form, so the settings panel offers ChangeConsent.
    bool consentCanChange() const { return engine::adsdk::consent::isConsentFormAvailable(); }
    /// Asks the player to confirm buying "Removeads"; once bought it is stored as 1 and every
    /// banner, interstitial and app-open ad of the mobile-ads network is gone. `done` hears
    /// whether ads are removed now (true at once when they already were).
    void BuyRemoveAds(std::function<void(bool removed)> done);
    /// The same, for the menu's remove-ads button in a scene.
    void RemoveAdsButton() { BuyRemoveAds({}); }

    /// @name Loading, as the start-up and the close of each ad call them
    void LoadBanner(const std::string& id, int position);
    void LoadRectBanner(const std::string& id);
    void LoadInterstitial(const std::string& id);
    void LoadOpenAd();
    void CreateAndLoadRewardedAd();
    void DestroyAd();
    void ShowPrimaryRewardedAd();
    void ShowVideoNetworkRewarded();
    /// A held app-open ad that is less than four hours old.
    bool IsAdAvailable() const;

    /// @name Settings (scene fields)
    std::string BannerId = "contrail-banner-top";
    std::string RectBannerId = "contrail-banner-rect";
    std::string InterstitialId = "contrail-interstitial";
    std::string OpenID = "contrail-app-open";
    std::string RewardedId = "contrail-rewarded";
    std::string videoNetworkGameId = "contrail-video-5501";
    std::string _androidAdUnitIdInt;
    std::string _androidAdUnitIdRewarded;
    bool istest = false;
    bool topcenter = true;
    bool topleft = false;
    bool topright = false;
    /// Banner position: 0 top centre, 1 top left, 2 top right.
    int i = 0;
    /// What test mode puts in place of the units and the game identifier.
    std::string testBannerId = engine::adsdk::testUnits::kBanner;
    std::string testInterstitialId = engine::adsdk::testUnits::kInterstitial;
    std::string testRewardedId = engine::adsdk::testUnits::kRewarded;
    std::string testOpenId = engine::adsdk::testUnits::kAppOpen;
    std::string testVideoGameId = engine::adsdk::video::kTestGameId;
    /// Devices on which the consent form's debug geography counts.
    std::vector<std::string> testDeviceHashedIds{"test-device-31c0d2", "test-device-8b44e7"};
    /// The one keyword of banner requests.
    std::string requestKeyword = "flight-game";
    /// What the remove-ads purchase shows.
    std::string removeAdsPrice = "2.99 EUR";

    /// @name State
    /// Set just before this manager shows a full-screen ad, so that the return from it shows
    /// no app-open ad.
    static bool OpenAppPause;
    std::shared_ptr<engine::adsdk::BannerView> bannerView;
    std::shared_ptr<engine::adsdk::BannerView> rectanglebanner;
    std::shared_ptr<engine::adsdk::InterstitialAd> interstitial;
    std::shared_ptr<engine::adsdk::AppOpenAd> appOpenAd;
    std::shared_ptr<engine::adsdk::RewardedAd> _rewardedAd;
    std::shared_ptr<engine::adsdk::consent::ConsentForm> _consentForm;
    /// Local time after which the held app-open ad is not shown.
    engine::DateTime _expireTime;
    /// Four hours, in seconds.
    static constexpr std::int64_t TIMEOUT = 4 * 60 * 60;
    bool isShowingAd = false;
    /// The pending reward kind; kept after delivery until the next request.
    int rewardGiven = 0;

    /// @name What was asked, for tests and scripts
    int interstitialsShown = 0;
    int rewardedRequested = 0;
    bool bannerShowing = false;
    bool rectangleShowing = false;

  protected:
    void onCreated() override;
    void onFirstFrame() override;
    void onDestroyed() override;

  private:
    class VideoListener;

    engine::Routine CallConsentfoam();
    void OnConsentInfoUpdated(const std::optional<engine::adsdk::consent::FormError>& error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<engine::adsdk::consent::ConsentForm> form,
                           const std::optional<engine::adsdk::consent::FormError>& error);
    void OnShowForm(const std::optional<engine::adsdk::consent::FormError>& error);
    void init();
    void OnMobileAdsInitialized();
    void OnApplicationPause(bool paused);
    void RegisterEventHandlers(engine::adsdk::InterstitialAd& ad);
    void RegisterOpenAdEventHandlers(engine::adsdk::AppOpenAd& ad);
    void RegisterRewardedEventHandlers(engine::adsdk::RewardedAd& ad);
    void DeliverReward();
    /// Full-screen ads wait while the start-up loading screen runs.
    bool loadingScreenRuns() const;
    void removeAds();

    std::shared_ptr<VideoListener> listener_;
    engine::ListenerId pauseListener_ = 0;
    MenuRewardsTicket rewardMenu_ = 0;
    engine::Ref<MissionManager> rewardMission_;
    bool consentFormRequested_ = false;
};

}  // namespace contrail
