#include "ads/ads_manager.h"

#include "ads/ads.h"

#include <string_view>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace contrail {

namespace {

constexpr std::string_view kModule = "AdsManager";

engine::Ref<AdsManager>& registered() {
    static engine::Ref<AdsManager> instance;
    return instance;
}

}  // namespace

void AdsManager::describe(engine::TypeBuilder<AdsManager>& type) {
    using A = AdsManager;
    type.field("interstitialsShown", &A::interstitialsShown)
        .field("rewardedRequested", &A::rewardedRequested)
        .field("bannerShowing", &A::bannerShowing)
        .field("rectangleShowing", &A::rectangleShowing)
        .method("showBanner", &A::showBanner)
        .method("hideBanner", &A::hideBanner)
        .method("showsmartBanner", &A::showsmartBanner)
        .method("hidesmartBanner", &A::hidesmartBanner)
        .method("ShowInterstitail", &A::ShowInterstitail)
        .method("ShowRewardBasedVideo", &A::ShowRewardBasedVideo);
}

engine::Ref<AdsManager> AdsManager::Instance() {
    engine::Ref<AdsManager>& instance = registered();
    if (!instance) {
        for (const engine::Ref<AdsManager>& found : engine::world().findComponents<AdsManager>()) {
            if (found->isLive()) {
                instance = found;
                instance->object().keepAcrossScenes();
                break;
            }
        }
    }
    return instance;
}

void AdsManager::onCreated() {
    engine::Ref<AdsManager>& instance = registered();
    if (instance && instance.get() != this) {
        // One manager for the whole run: a later scene's copy steps aside.
        engine::world().destroy(object());
        return;
    }
    instance = engine::Ref<AdsManager>(this);
    object().keepAcrossScenes();
}

void AdsManager::onDestroyed() {
    if (registered().get() == this) {
        registered().reset();
    }
}

void AdsManager::showBanner() {
    engine::log::info(kModule, "Showing banner view.");
    bannerShowing = true;
}

void AdsManager::hideBanner() {
    engine::log::info(kModule, "hiding banner view.");
    bannerShowing = false;
}

void AdsManager::showsmartBanner() {
    engine::log::info(kModule, "Showing Rect banner view.");
    rectangleShowing = true;
}

void AdsManager::hidesmartBanner() {
    engine::log::info(kModule, "Hiding Rect banner view.");
    rectangleShowing = false;
}

void AdsManager::ShowInterstitail() {
    ++interstitialsShown;
    engine::log::info(kModule, "Interstitial requested; no ad network is connected");
}

void AdsManager::ShowRewardBasedVideo(int val) {
    ++rewardedRequested;
    engine::log::info(kModule, "Rewarded video {} requested; no ad network is connected", val);
}

void registerAdsComponents() {
    engine::componentRegistry().add<AdsManager>("AdsManager");
}

}  // namespace contrail
