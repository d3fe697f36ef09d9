// AdsManager: the one ad manager of the run, kept across scenes, through which the menu and the
// missions show and hide banners, interstitials and rewarded videos. Until the ad networks are
// wired in, every operation writes its log line and shows nothing; a rewarded video never pays.
#pragma once

#include "platform/core/component_type.h"

namespace contrail {

class AdsManager : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<AdsManager>& type);

    /// The live manager, registering the first one found in the loaded scenes; empty when no
    /// scene holds one. Callers skip the ad when it is empty, so a scene without ads plays on.
    static engine::Ref<AdsManager> Instance();

    /// @name Display ads
    void showBanner();
    void hideBanner();
    void showsmartBanner();
    void hidesmartBanner();
    /// An interstitial from the first network that has one ready.
    void ShowInterstitail();
    /// A rewarded video; when it pays, the reward `val` goes to its receiver (0 coins in the menu,
    /// 1 the next level, 2 the mission's doubled coins).
    void ShowRewardBasedVideo(int val);

    /// @name What was asked, for tests and scripts
    int interstitialsShown = 0;
    int rewardedRequested = 0;
    bool bannerShowing = false;
    bool rectangleShowing = false;

  protected:
    void onCreated() override;
    void onDestroyed() override;
};

}  // namespace contrail
