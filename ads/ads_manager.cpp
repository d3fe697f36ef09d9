/*
 * Runs the game's ads through two networks: mobile ads held as objects here, and video ads
 * addressed by placement name. onCreated settles which manager is registered, and onFirstFrame
 * then starts consent, the mobile-ads SDK and the video SDK. SDK callbacks reach the manager
 * through a weak-style check, fill the ad slots and start the next load when an ad closes. Show
 * calls use a held ad when it is ready, and some fall back to the video network. OpenAppPause
 * links those shows with OnApplicationPause, while rewardGiven and its receiver link a rewarded
 * request with DeliverReward.
 */
#include "ads/ads_manager.h"

#include <string_view>
#include <type_traits>

#include "ads/ads.h"
#include "flight/mission_manager.h"
#include "platform/adsdk/purchase.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/world.h"
#include "platform/device/device.h"
#include "state/keys.h"

namespace contrail {

namespace adsdk = engine::adsdk;
namespace consent = engine::adsdk::consent;
namespace video = engine::adsdk::video;

namespace {

constexpr std::string_view kModule = "AdsManager";
// The start-up loading screen: no full-screen ad may cover it.
constexpr std::string_view kLoadingScene = "Loading";

// Returned by reference because callers assign and reset it: Instance and onCreated fill it,
// onDestroyed empties it. An empty Ref means no manager has registered yet or the last one is
// gone.
engine::Ref<AdsManager>& registered() {
    static engine::Ref<AdsManager> instance;
    return instance;
}

// The text is passed as an argument to "{}" and not as the format itself, so braces inside an SDK
// response or error message are printed as they are.
void info(std::string_view line) {
    engine::log::info(kModule, "{}", line);
}
void error(std::string_view line) {
    engine::log::error(kModule, "{}", line);
}

// Handlers of SDK events run later; the manager they were made for may be gone by then.
template <typename... Args>
auto guarded(engine::Ref<AdsManager> self,
             std::type_identity_t<std::function<void(AdsManager&, Args...)>> handler) {
    // The Ref is resolved at each call, not when the handler is made, so an event that arrives
    // after the manager's end does nothing. type_identity_t keeps Args from being deduced from the
    // handler: callers spell them out, as in guarded<const adsdk::AdError&>(...), and a plain
    // lambda then converts to the std::function.
    return [self, handler = std::move(handler)](Args... args) {
        if (AdsManager* manager = self.get()) {
            handler(*manager, args...);
        }
    };
}

// The events every ad reports alike, logged under the ad's `name` ("Banner view", "Rewarded
// ad"); an ad that does more on one of them sets that handler again afterwards.
void logAdEvents(adsdk::AdEvents& ad, const std::string& name) {
    // The handlers capture `name` by value because they run long after this call has returned. The
    // paid amount is logged in micros as received, so 1500000 stands for 1.5 units of the
    // currency.
    ad.onAdPaid = [name](const adsdk::AdValue& value) {
        engine::log::info(kModule, "{} paid {} {}.", name, value.valueMicros, value.currencyCode);
    };
    ad.onAdImpressionRecorded = [name] { info(name + " recorded an impression."); };
    ad.onAdClicked = [name] { info(name + " was clicked."); };
    ad.onAdFullScreenContentOpened = [name] { info(name + " full screen content opened."); };
    ad.onAdFullScreenContentClosed = [name] { info(name + " full screen content closed."); };
}

// The same for a full-screen ad, whose content may also fail to open.
void logFullScreenEvents(adsdk::FullScreenAd& ad, const std::string& name) {
    // Sets the common handlers first, then the failure handler that only full-screen ads have.
    // Callers that need more than a log line must assign their own handler after this call, or it
    // would be overwritten here.
    logAdEvents(ad, name);
    ad.onAdFullScreenContentFailed = [name](const adsdk::AdError& failure) {
        error(name + " failed to open full screen content with error : " + failure.text());
    };
}

// What a full-screen ad's load answers to: its failure, or the SDK's missing ad (`nullAdError`),
// is logged; a loaded ad is logged with its response and handed to `keep`.
template <typename Ad>
auto onFullScreenLoaded(AdsManager& self, const std::string& name, const std::string& nullAdError,
                        std::function<void(AdsManager&, const std::shared_ptr<Ad>&)> keep) {
    using Loaded = std::shared_ptr<Ad>;
    // Checks the failure before the pointer, so a failed load logs the SDK's error and not the
    // null-ad text. `keep` runs only with a non-null ad and a live manager, which lets it store
    // and dereference the ad without further checks.
    return guarded<Loaded, std::optional<adsdk::AdError>>(
        engine::Ref<AdsManager>(&self),
        [name, nullAdError, keep = std::move(keep)](AdsManager& m, Loaded ad,
                                                    std::optional<adsdk::AdError> failure) {
            if (failure) {
                error(name + " failed to load an ad with error : " + failure->text());
                return;
            }
            if (!ad) {
                error(nullAdError);
                return;
            }
            info(name + " loaded with response : " + ad->responseInfo());
            keep(m, ad);
        });
}

// Destroys the held ad, if there is one, and lets it go.
template <typename Ad>
void release(std::shared_ptr<Ad>& ad) {
    // Works on the slot itself, so afterwards the slot is null and a second call does nothing.
    // destroy() comes before reset() because the pointer is needed to reach the ad.
    if (ad) {
        ad->destroy();
        ad.reset();
    }
}

// The same, saying so with `line` when there was one.
template <typename Ad>
void release(std::shared_ptr<Ad>& ad, std::string_view line) {
    // Logs before releasing, since afterwards the slot is null and can no longer tell whether an
    // ad was held.
    if (ad) {
        info(line);
    }
    release(ad);
}

// What a banner view logs; its load texts are given whole, for each banner words them its way.
struct BannerTexts {
    std::string name;     ///< Its other events, as logAdEvents words them.
    std::string loaded;   ///< Before the response of a loaded ad.
    std::string failed;   ///< Before the error of a failed load.
    std::string loading;  ///< Each time a load is asked.
};

// Creates the banner view `held` of `m` the first time, with its event handlers, and asks it for
// an ad with the manager's keyword.
void loadBannerView(AdsManager& m, std::shared_ptr<adsdk::BannerView> AdsManager::*held,
                    const std::string& id, adsdk::AdSize size, adsdk::AdPosition at,
                    const BannerTexts& texts) {
    // `held` is a pointer to member, so one function serves both bannerView and rectanglebanner.
    // The reference makes the new view land directly in the manager's slot.
    std::shared_ptr<adsdk::BannerView>& banner = m.*held;
    // Only the first call for a slot uses id, size and position; with a view already there, the
    // same view is asked for another ad. The handlers are therefore set once per view.
    if (!banner) {
        banner = std::make_shared<adsdk::BannerView>(id, size, at);
        adsdk::BannerView& view = *banner;
        logAdEvents(view, texts.name);
        view.onBannerAdLoaded = guarded<>(
            engine::Ref<AdsManager>(&m), [held, loaded = texts.loaded](AdsManager& owner) {
                // Looks the view up in the slot when the event comes. Capturing the shared_ptr
                // instead would make the view own itself through its handler and never be freed.
                // The slot may be empty by then, after removeAds, and the response is then logged
                // as an empty text.
                const std::shared_ptr<adsdk::BannerView>& shown = owner.*held;
                info(loaded + (shown ? shown->responseInfo() : std::string()));
            });
        view.onBannerAdLoadFailed = [failed = texts.failed](const adsdk::AdError& failure) {
            error(failed + failure.text());
        };
    }
    // The keyword is read for each request, so a changed requestKeyword counts from the next load
    // on, also for an existing view.
    adsdk::AdRequest request;
    request.keywords.push_back(m.requestKeyword);
    info(texts.loading);
    banner->loadAd(request);
}

// Shows the held interstitial when it is ready; false when there is none to show.
bool showHeldInterstitial(AdsManager& m) {
    // canShowAd is asked as well as the null check, because a held ad is not necessarily one that
    // can still be shown. Returning false leaves the choice of fallback to the caller.
    if (!m.interstitial || !m.interstitial->canShowAd()) {
        return false;
    }
    info("Showing interstitial ad.");
    // Set before show(), so the mark is already there when the ad's opening and closing reach
    // OnApplicationPause.
    AdsManager::OpenAppPause = true;
    m.interstitial->show();
    return true;
}

}  // namespace

// A one-shot mark: set before a full-screen ad, it is used up by the next return to the game,
// which then shows no app-open ad. Being static, it is shared by the whole run and not reset with
// a new object, so onCreated clears it.
bool AdsManager::OpenAppPause = false;

// The video SDK's listener: forwards to the manager while it lives.
class AdsManager::VideoListener : public video::Listener {
  public:
    // Keeps a Ref and not a raw pointer; every callback resolves it again and returns quietly when
    // the manager is gone.
    explicit VideoListener(engine::Ref<AdsManager> owner) : owner_(owner) {}

    void onInitializationComplete() override {
        AdsManager* m = owner_.get();
        if (m == nullptr) {
            return;
        }
        // Placements can be loaded only from here on, so this is where both first loads start.
        // Later loads come from onShowComplete, once per finished ad.
        info("Initialize Completed");
        video::load(m->_androidAdUnitIdInt, m->listener_);
        video::load(m->_androidAdUnitIdRewarded, m->listener_);
    }
    void onInitializationFailed(video::InitializationError failure,
                                const std::string& message) override {
        AdsManager* m = owner_.get();
        if (m == nullptr) {
            return;
        }
        engine::log::info(kModule, "Video ads initialization failed: {} - {}",
                          video::errorName(failure), message);
        video::initialize(m->videoNetworkGameId, m->istest, m->listener_);
    }
    void onAdLoaded(const std::string& placement) override {
        if (AdsManager* m = owner_.get()) {
            // Events for a placement that is neither of the two configured ones are ignored
            // without a log line. The rewarded placement is compared first here, in onShowComplete
            // and in kindOf.
            if (placement == m->_androidAdUnitIdRewarded) {
                info("Video ads rewarded ad loaded");
            } else if (placement == m->_androidAdUnitIdInt) {
                info("Video ads simple ad loaded");
            }
        }
    }
    void onFailedToLoad(const std::string& placement, video::LoadError failure,
                        const std::string& message) override {
        logFailure("load", placement, video::errorName(failure), message);
    }
    void onShowFailure(const std::string& placement, video::ShowError failure,
                       const std::string& message) override {
        logFailure("show", placement, video::errorName(failure), message);
    }
    void onShowComplete(const std::string& placement, video::ShowCompletionState) override {
        AdsManager* m = owner_.get();
        if (m == nullptr) {
            return;
        }
        // The next ad of the same placement is requested at once, so one can be ready for the
        // following request. Only the rewarded placement goes on to DeliverReward; a finished
        // simple ad pays nothing.
        if (placement == m->_androidAdUnitIdRewarded) {
            info("Video ads rewarded ad completed");
            video::load(m->_androidAdUnitIdRewarded, m->listener_);
            // Completed or skipped alike: every completion of the rewarded placement pays.
            m->DeliverReward();
        } else if (placement == m->_androidAdUnitIdInt) {
            info("Video ads simple ad completed");
            video::load(m->_androidAdUnitIdInt, m->listener_);
        }
    }

  private:
    // `what` is the step that failed: "load" or "show".
    void logFailure(std::string_view what, const std::string& placement, std::string_view failure,
                    const std::string& message) const {
        if (AdsManager* m = owner_.get()) {
            // A null kind means the placement is not one of this manager's, and the failure is
            // then dropped.
            if (const char* kind = kindOf(*m, placement)) {
                engine::log::info(kModule, "Video ads {} ad failed to {} {}: {} - {}", kind, what,
                                  placement, failure, message);
            }
        }
    }
    // Returns string literals, so the pointer stays valid for as long as the caller needs it;
    // nullptr marks an unknown placement.
    static const char* kindOf(const AdsManager& m, const std::string& placement) {
        if (placement == m._androidAdUnitIdRewarded) {
            return "rewarded";
        }
        if (placement == m._androidAdUnitIdInt) {
            return "simple";
        }
        return nullptr;
    }

    engine::Ref<AdsManager> owner_;
};

// Registers the fields and methods under the given strings. Those strings are separate from the
// C++ names, so renaming a member does not change them, and scene data that uses them depends on
// their staying the same. BuyRemoveAds takes a callback and is not listed; RemoveAdsButton offers
// the same purchase without arguments.
void AdsManager::describe(engine::TypeBuilder<AdsManager>& type) {
    using A = AdsManager;
    type.field("BannerId", &A::BannerId)
        .field("RectBannerId", &A::RectBannerId)
        .field("InterstitialId", &A::InterstitialId)
        .field("OpenID", &A::OpenID)
        .field("RewardedId", &A::RewardedId)
        .field("videoNetworkGameId", &A::videoNetworkGameId)
        .field("_androidAdUnitIdInt", &A::_androidAdUnitIdInt)
        .field("_androidAdUnitIdRewarded", &A::_androidAdUnitIdRewarded)
        .field("istest", &A::istest)
        .field("topcenter", &A::topcenter)
        .field("topleft", &A::topleft)
        .field("topright", &A::topright)
        .field("i", &A::i)
        .field("testBannerId", &A::testBannerId)
        .field("testInterstitialId", &A::testInterstitialId)
        .field("testRewardedId", &A::testRewardedId)
        .field("testOpenId", &A::testOpenId)
        .field("testVideoGameId", &A::testVideoGameId)
        .field("testDeviceHashedIds", &A::testDeviceHashedIds)
        .field("requestKeyword", &A::requestKeyword)
        .field("removeAdsPrice", &A::removeAdsPrice)
        .field("rewardGiven", &A::rewardGiven)
        .field("interstitialsShown", &A::interstitialsShown)
        .field("rewardedRequested", &A::rewardedRequested)
        .field("bannerShowing", &A::bannerShowing)
        .field("rectangleShowing", &A::rectangleShowing)
        .method("showBanner", &A::showBanner)
        .method("hideBanner", &A::hideBanner)
        .method("showsmartBanner", &A::showsmartBanner)
        .method("hidesmartBanner", &A::hidesmartBanner)
        .method("ShowInterstitail", &A::ShowInterstitail)
        .method("ShowRewardBasedVideo", &A::ShowRewardBasedVideo)
        .method("openappsettrue", &A::openappsettrue)
        .method("ChangeBannerPosition", &A::ChangeBannerPosition)
        .method("hideallads", &A::hideallads)
        .method("ShowPrimaryInterstitial", &A::ShowPrimaryInterstitial)
        .method("ShowVideoNetworkInterstitial", &A::ShowVideoNetworkInterstitial)
        .method("ShowOpenAd", &A::ShowOpenAd)
        .method("LogResponseInfo", &A::LogResponseInfo)
        .method("LogOpenadResponseInfo", &A::LogOpenadResponseInfo)
        .method("ShowVideoNetworkRewarded", &A::ShowVideoNetworkRewarded)
        .method("ChangeConsent", &A::ChangeConsent)
        .method("RemoveAdsButton", &A::RemoveAdsButton);
}

// The two placement names start from the SDK's defaults; as both are registered fields in
// describe, they can still be set per scene.
AdsManager::AdsManager()
    : _androidAdUnitIdInt(video::kDefaultInterstitialPlacement),
      _androidAdUnitIdRewarded(video::kDefaultRewardedPlacement) {}

AdsManager::~AdsManager() = default;

// Searches only while nothing is registered, which serves callers that come before onCreated has
// run. Components that are not live are passed over, and the first live one is registered and kept
// across scenes, just as onCreated would do. With none found the result is empty and the next call
// searches again.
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
    // When Instance already registered this very object, the second test is false and set-up goes
    // on as usual. Only a different registered manager makes this one destroy its own object.
    if (instance && instance.get() != this) {
        // One manager for the whole run: a later scene's copy steps aside.
        engine::world().destroy(object());
        return;
    }
    instance = engine::Ref<AdsManager>(this);
    object().keepAcrossScenes();
    OpenAppPause = false;
}

void AdsManager::onFirstFrame() {
    // A copy that onCreated told to step aside must not start the SDKs or add a pause listener a
    // second time.
    if (registered().get() != this) {
        return;
    }
    engine::Ref<AdsManager> self(this);
    // Must exist before video::initialize below, which is given it, and before any show or load
    // call that passes listener_ on.
    listener_ = std::make_shared<VideoListener>(self);
    // The returned identifier is kept so that onDestroyed can remove the listener again.
    pauseListener_ = engine::device().addPauseListener([self](bool paused) {
        if (AdsManager* manager = self.get()) {
            manager->OnApplicationPause(paused);
        }
    });

    startRoutine(CallConsentfoam());
    // The test identifiers overwrite the fields before init() and video::initialize, because the
    // loads and the video start read them from there. Both banners share testBannerId.
    if (istest) {
        BannerId = testBannerId;
        RectBannerId = testBannerId;
        InterstitialId = testInterstitialId;
        RewardedId = testRewardedId;
        OpenID = testOpenId;
        videoNetworkGameId = testVideoGameId;
    }
    // The first flag that is set wins, in the order centre, left, right. With topcenter false and
    // topleft true, i becomes 1 and LoadBanner places the banner top left. With all three false, i
    // keeps the value it already had.
    if (topcenter) {
        i = 0;
    } else if (topleft) {
        i = 1;
    } else if (topright) {
        i = 2;
    }
    init();
    video::initialize(videoNetworkGameId, istest, listener_);
}

void AdsManager::onDestroyed() {
    // A copy that stepped aside also ends here, and it must not clear the registration of the
    // manager that stays.
    if (registered().get() == this) {
        registered().reset();
    }
    // Zero means no listener was added, as for a copy whose onFirstFrame returned early.
    if (pauseListener_ != 0) {
        engine::device().removePauseListener(pauseListener_);
        pauseListener_ = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Consent

engine::Routine AdsManager::CallConsentfoam() {
    co_await engine::waitSeconds(0.5f);
    consent::ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    parameters.debugSettings.debugGeography = consent::DebugGeography::EEA;
    parameters.debugSettings.testDeviceHashedIds = testDeviceHashedIds;
    // The answer comes later through OnConsentInfoUpdated, the first step of the chain that loads
    // and perhaps shows the form.
    consent::update(parameters, guarded<std::optional<consent::FormError>>(
                                    engine::Ref<AdsManager>(this),
                                    [](AdsManager& m, std::optional<consent::FormError> failure) {
                                        m.OnConsentInfoUpdated(failure);
                                    }));
}

void AdsManager::OnConsentInfoUpdated(const std::optional<consent::FormError>& failure) {
    if (failure) {
        error(failure->message);
        return;
    }
    // Without an available form the chain ends here and nothing is shown.
    if (consent::isConsentFormAvailable()) {
        LoadConsentForm();
    }
}

void AdsManager::LoadConsentForm() {
    // Reached from three places: the start-up update, the end of a shown form, and ChangeConsent.
    // OnLoadConsentForm decides whether the loaded form is also shown.
    consent::ConsentForm::load(
        guarded<std::shared_ptr<consent::ConsentForm>, std::optional<consent::FormError>>(
            engine::Ref<AdsManager>(this),
            [](AdsManager& m, std::shared_ptr<consent::ConsentForm> form,
               std::optional<consent::FormError> failure) {
                m.OnLoadConsentForm(std::move(form), failure);
            }));
}

void AdsManager::OnLoadConsentForm(std::shared_ptr<consent::ConsentForm> form,
                                   const std::optional<consent::FormError>& failure) {
    // Returns before consentFormRequested_ is cleared, so a player's request outlives a failed
    // load and is honoured by the next load that succeeds.
    if (failure) {
        error(failure->message);
        return;
    }
    _consentForm = std::move(form);
    // The player asked to see it again: shown whatever the status says.
    const bool asked = consentFormRequested_;
    // Cleared before the form is shown, because OnShowForm loads the form again. If the flag were
    // still set, that second load would show the form again even after the player had chosen.
    consentFormRequested_ = false;
    // Without a request, only the status Required shows the form. After a choice the status is no
    // longer Required, so the reload started by OnShowForm just keeps the new form in
    // _consentForm, and the cycle ends.
    if (_consentForm && (asked || consent::consentStatus() == consent::ConsentStatus::Required)) {
        _consentForm->show(guarded<std::optional<consent::FormError>>(
            engine::Ref<AdsManager>(this),
            [](AdsManager& m, std::optional<consent::FormError> failure) {
                m.OnShowForm(failure);
            }));
    }
}

void AdsManager::OnShowForm(const std::optional<consent::FormError>& failure) {
    // An error while showing ends the cycle; reloading here could otherwise bring the same error
    // back again and again.
    if (failure) {
        error(failure->message);
        return;
    }
    // Shown once more while the player still has not chosen.
    LoadConsentForm();
}

void AdsManager::ChangeConsent() {
    info("Showing the consent form again.");
    // Set before LoadConsentForm, since the load's callback reads the flag to tell this request
    // from an ordinary load.
    consentFormRequested_ = true;
    if (consent::consentStatus() == consent::ConsentStatus::Unknown) {
        // The start-up update has not answered yet; its form will follow.
        consentFormRequested_ = false;
        return;
    }
    LoadConsentForm();
}

// ---------------------------------------------------------------------------------------------
// Start-up of the mobile-ads SDK

void AdsManager::init() {
    // Set before the SDK starts, so the events arrive on the main thread; the handlers change the
    // manager's fields without any lock.
    adsdk::setEventsOnMainThread(true);
    engine::Ref<AdsManager> self(this);
    adsdk::initializeMobileAds([self] {
        if (AdsManager* manager = self.get()) {
            manager->OnMobileAdsInitialized();
        }
    });
    info("init");
}

void AdsManager::OnMobileAdsInitialized() {
    // With ads removed none of the mobile-ads slots is filled, the rewarded one included.
    // ShowRewardBasedVideo then finds no held ad and turns to the video network, so rewards can
    // still be earned.
    if (state::get(state::keys::RemoveAds) == 1) {
        return;
    }
    LoadBanner(BannerId, i);
    LoadRectBanner(RectBannerId);
    LoadInterstitial(InterstitialId);
    CreateAndLoadRewardedAd();
    LoadOpenAd();
    // Both banners are loaded but kept hidden until showBanner or showsmartBanner is called. The
    // hides come after the loads because they act only on views that exist.
    hideBanner();
    hidesmartBanner();
}

bool AdsManager::loadingScreenRuns() const {
    // Compares the name of the current scene on each call, so the block ends by itself once
    // another scene is current. Callers return at once on true; the ad is skipped, not queued.
    if (engine::world().sceneName() != kLoadingScene) {
        return false;
    }
    info("No full-screen ad while the game is loading.");
    return true;
}

// ---------------------------------------------------------------------------------------------
// Banners

void AdsManager::LoadBanner(const std::string& id, int position) {
    // Position 1 gives top left, 2 top right, and any other value, such as 0 or 7, top centre.
    const adsdk::AdPosition at = position == 1   ? adsdk::AdPosition::TopLeft
                                 : position == 2 ? adsdk::AdPosition::TopRight
                                                 : adsdk::AdPosition::Top;
    loadBannerView(*this, &AdsManager::bannerView, id, adsdk::AdSize::banner(), at,
                   {"Banner view", "Banner view loaded an ad with response : ",
                    "Banner view failed to load an ad with error : ", "Loading banner ad."});
}

void AdsManager::LoadRectBanner(const std::string& id) {
    loadBannerView(
        *this, &AdsManager::rectanglebanner, id, adsdk::AdSize::mediumRectangle(),
        adsdk::AdPosition::BottomLeft,
        {"RectBanner view", "Rect Banner  loaded an ad with response : ",
         "Rect Banner view failed to load an ad with error : ", "Loading Rect banner ad."});
}

void AdsManager::showBanner() {
    // Records what was asked, whether or not a view exists, so the flag can be true with no banner
    // on the screen.
    bannerShowing = true;
    if (bannerView) {
        info("Showing banner view.");
        bannerView->show();
    }
}

void AdsManager::hideBanner() {
    bannerShowing = false;
    if (bannerView) {
        info("hiding banner view.");
        bannerView->hide();
    }
}

void AdsManager::showsmartBanner() {
    rectangleShowing = true;
    if (rectanglebanner) {
        rectanglebanner->show();
    }
    // Logged even when there is no rectangle view to show, unlike the line in showBanner.
    info("Showing Rect banner view.");
}

void AdsManager::hidesmartBanner() {
    rectangleShowing = false;
    if (rectanglebanner) {
        rectanglebanner->hide();
    }
    info("Hiding Rect banner view.");
}

void AdsManager::ChangeBannerPosition(int val) {
    if (bannerView) {
        // Moves the existing view only: i keeps its value, and without a view the call has no
        // effect. The values are not those of LoadBanner, for 2 means top centre here.
        bannerView->setPosition(val == 1 ? adsdk::AdPosition::TopLeft : adsdk::AdPosition::Top);
    }
}

// ---------------------------------------------------------------------------------------------
// Interstitials

void AdsManager::LoadInterstitial(const std::string& id) {
    // The old ad goes before the new one is asked for, so the slot is empty until the load
    // succeeds. During that time showHeldInterstitial returns false.
    release(interstitial, "Destroying interstitial ad.");
    info("Loading interstitial ad.");
    adsdk::InterstitialAd::load(
        id, adsdk::AdRequest{},
        onFullScreenLoaded<adsdk::InterstitialAd>(
            *this, "Interstitial ad",
            "Unexpected error: Interstitial load event fired with null ad and null error.",
            [](AdsManager& m, const std::shared_ptr<adsdk::InterstitialAd>& ad) {
                // Stored before the handlers are set, so the manager's slot already shares
                // ownership of the ad they are attached to.
                m.interstitial = ad;
                m.RegisterEventHandlers(*ad);
            }));
}

void AdsManager::RegisterEventHandlers(adsdk::InterstitialAd& ad) {
    logFullScreenEvents(ad, "Interstitial ad");
    // Replaces the plain logging handler set just above, and so has to log the closing itself. An
    // interstitial is used once; its closing starts the load of the next one.
    ad.onAdFullScreenContentClosed = guarded<>(engine::Ref<AdsManager>(this), [](AdsManager& m) {
        info("Interstitial ad full screen content closed.");
        m.LoadInterstitial(m.InterstitialId);
    });
}

void AdsManager::ShowInterstitail() {
    // Counts requests, not ads seen: it goes up even when the loading screen blocks the ad or no
    // network has one.
    ++interstitialsShown;
    if (loadingScreenRuns() || showHeldInterstitial(*this)) {
        return;
    }
    // Reached only when no held interstitial could be shown. The line below is logged whether or
    // not the video network then shows something, as it speaks of the held ad.
    ShowVideoNetworkInterstitial();
    error("Interstitial ad is not ready yet.");
}

void AdsManager::ShowPrimaryInterstitial() {
    if (loadingScreenRuns() || showHeldInterstitial(*this)) {
        return;
    }
    error("Interstitial ad is not ready yet.");
    // Unlike ShowInterstitail, this one does not fall back to the other network; it asks for a new
    // ad, which a later call can show.
    LoadInterstitial(InterstitialId);
}

void AdsManager::ShowVideoNetworkInterstitial() {
    if (loadingScreenRuns()) {
        return;
    }
    // The mark is set only when a show really follows. Set without one, it would stay and swallow
    // the next genuine return to the game, which would then show no app-open ad.
    if (video::isInitialized()) {
        OpenAppPause = true;
        video::show(_androidAdUnitIdInt, listener_);
    }
}

void AdsManager::LogResponseInfo() {
    if (interstitial) {
        info("Interstitial ad response : " + interstitial->responseInfo());
    }
}

// ---------------------------------------------------------------------------------------------
// App-open ads

void AdsManager::LoadOpenAd() {
    release(appOpenAd, "Destroying app open ad.");
    info("Loading app open ad.");
    adsdk::AppOpenAd::load(
        OpenID, adsdk::ScreenOrientation::LandscapeLeft, adsdk::AdRequest{},
        onFullScreenLoaded<adsdk::AppOpenAd>(
            *this, "App open ad",
            "Unexpected error: App open ad load event fired with  null ad and null error.",
            [](AdsManager& m, const std::shared_ptr<adsdk::AppOpenAd>& ad) {
                m.appOpenAd = ad;
                // The expiry counts from the moment the ad arrived, not from the request. An ad
                // loaded at 10:00 gets 14:00, as TIMEOUT is 14400 seconds.
                m._expireTime = engine::addSeconds(engine::device().now(), TIMEOUT);
                m.RegisterOpenAdEventHandlers(*ad);
            }));
}

void AdsManager::RegisterOpenAdEventHandlers(adsdk::AppOpenAd& ad) {
    engine::Ref<AdsManager> self(this);
    // Uses logAdEvents and not logFullScreenEvents, because the failure handler is set below with
    // more to do than log.
    logAdEvents(ad, "App open ad");
    ad.onAdFullScreenContentOpened = guarded<>(self, [](AdsManager& m) {
        info("App open ad full screen content opened.");
        // While this is true OnApplicationPause shows no further app-open ad. Both ways an ad can
        // end, closing and failing to open, set it back to false.
        m.isShowingAd = true;
    });
    ad.onAdFullScreenContentClosed = guarded<>(self, [](AdsManager& m) {
        info("App open ad full screen content closed.");
        m.isShowingAd = false;
        m.appOpenAd.reset();
        m.LoadOpenAd();
    });
    ad.onAdFullScreenContentFailed =
        guarded<const adsdk::AdError&>(self, [](AdsManager& m, const adsdk::AdError& failure) {
            error("App open ad failed to open full screen content with error : " + failure.text());
            // The ad that failed is let go before LoadOpenAd, which therefore finds an empty slot
            // and starts straight with a new request.
            m.appOpenAd.reset();
            m.isShowingAd = false;
            m.LoadOpenAd();
        });
}

bool AdsManager::IsAdAvailable() const {
    // The comparison is strict: an ad that expires at 14:00 is available at 13:59:59 and no longer
    // at 14:00:00.
    return appOpenAd != nullptr && engine::device().now() < _expireTime;
}

void AdsManager::ShowOpenAd() {
    // Needed here as well as in the interstitial calls, because OnApplicationPause can run while
    // the loading scene is current.
    if (loadingScreenRuns()) {
        return;
    }
    if (appOpenAd && appOpenAd->canShowAd()) {
        info("Showing app open ad.");
        appOpenAd->show();
    } else {
        info("<color=red>App open ad is not ready yet.</color>");
    }
}

void AdsManager::LogOpenadResponseInfo() {
    if (appOpenAd) {
        info("App open ad response : " + appOpenAd->responseInfo());
    }
}

void AdsManager::OnApplicationPause(bool paused) {
    // Only the return to the game matters; going to the background changes nothing, so
    // OpenAppPause survives it and is still set on the way back.
    if (paused) {
        return;
    }
    // For example, an interstitial sets the mark, the pause is ignored, and the return clears it
    // and stops here. If the player then leaves the game and comes back, the mark is false and an
    // app-open ad may be shown.
    if (OpenAppPause) {
        // The pause was our own full-screen ad.
        OpenAppPause = false;
        return;
    }
    if (IsAdAvailable() && !isShowingAd) {
        ShowOpenAd();
    }
}

// ---------------------------------------------------------------------------------------------
// Rewarded videos

void AdsManager::CreateAndLoadRewardedAd() {
    // Empties the slot first, so until the new ad arrives ShowRewardBasedVideo goes to the video
    // network.
    DestroyAd();
    info("Loading rewarded ad.");
    adsdk::RewardedAd::load(
        RewardedId, adsdk::AdRequest{},
        onFullScreenLoaded<adsdk::RewardedAd>(
            *this, "Rewarded ad",
            "Unexpected error: Rewarded load event fired with null ad and null error.",
            [](AdsManager& m, const std::shared_ptr<adsdk::RewardedAd>& ad) {
                m._rewardedAd = ad;
                m.RegisterRewardedEventHandlers(*ad);
            }));
}

void AdsManager::DestroyAd() {
    release(_rewardedAd, "Destroying rewarded ad.");
}

void AdsManager::RegisterRewardedEventHandlers(adsdk::RewardedAd& ad) {
    logFullScreenEvents(ad, "Rewarded ad");
    // Replaces the logging handler from logFullScreenEvents. It only prepares the next video;
    // payment comes from the reward callback given to show(), so closing without a reward pays
    // nothing.
    ad.onAdFullScreenContentClosed = guarded<>(engine::Ref<AdsManager>(this), [](AdsManager& m) {
        m.CreateAndLoadRewardedAd();
        info("Rewarded ad full screen content closed.");
    });
}

void AdsManager::ShowRewardBasedVideo(int val) {
    // Counted before the loading-screen check, so blocked requests are included. A blocked request
    // leaves rewardGiven and both receivers as the previous request set them.
    ++rewardedRequested;
    if (loadingScreenRuns()) {
        return;
    }
    // The kind and its receiver are stored before either network is asked, since DeliverReward
    // gets no arguments and reads them when the reward arrives.
    rewardGiven = val;
    // The receiver is the one that asked: a reward that comes after its scene was left goes
    // nowhere.
    rewardMenu_ = val == 0 || val == 1 ? currentMenuRewards() : 0;
    // Each request sets both receivers, clearing the one it does not use: val 2 leaves no menu
    // ticket, and 0 or 1 leaves no mission. Any other value leaves neither, and DeliverReward then
    // pays nothing.
    rewardMission_ = val == 2 ? storedModeManager() : engine::Ref<MissionManager>();
    if (_rewardedAd && _rewardedAd->canShowAd()) {
        ShowPrimaryRewardedAd();
    } else {
        ShowVideoNetworkRewarded();
    }
}

void AdsManager::ShowPrimaryRewardedAd() {
    // Checked again although ShowRewardBasedVideo has just done so, because this method is public
    // and can be called directly; only then is the reload below normally reached.
    if (_rewardedAd && _rewardedAd->canShowAd()) {
        OpenAppPause = true;
        info("Showing rewarded ad.");
        _rewardedAd->show(guarded<const adsdk::Reward&>(
            engine::Ref<AdsManager>(this), [](AdsManager& m, const adsdk::Reward& reward) {
                engine::log::info(kModule, "Rewarded ad granted a reward: {} {}", reward.amount,
                                  reward.type);
                // Amount and type from the SDK are only logged. What the player gets depends on
                // rewardGiven alone, so both networks pay the same.
                m.DeliverReward();
            }));
        return;
    }
    CreateAndLoadRewardedAd();
    error("Rewarded ad is not ready yet.");
}

void AdsManager::ShowVideoNetworkRewarded() {
    // Marks the coming return as the ad's own. The outcome arrives in
    // VideoListener::onShowComplete, which pays through DeliverReward.
    OpenAppPause = true;
    video::show(_androidAdUnitIdRewarded, listener_);
}

void AdsManager::DeliverReward() {
    // Both networks end here. The kind is not cleared after paying, so each call pays the most
    // recent request again.
    switch (rewardGiven) {
        case 0:
        case 1: {
            // The ticket is looked up only now, so a menu that has closed since the request is
            // found to be gone instead of being called through an old pointer.
            MenuRewards* menu = menuRewards(rewardMenu_);
            if (menu == nullptr) {
                info("The menu that asked for the reward is gone; nothing is paid.");
                return;
            }
            if (rewardGiven == 0) {
                menu->RewardGiven();
            } else {
                menu->LevelUnlocked();
            }
            return;
        }
        case 2: {
            MissionManager* mission = rewardMission_.get();
            // The Ref may still resolve while the mission is no longer live, so both are tested
            // before the coins are doubled.
            if (mission == nullptr || !mission->isLive()) {
                info("The mission that asked for the reward is gone; nothing is paid.");
                return;
            }
            mission->CoinsDoubled();
            return;
        }
        default:
            return;
    }
}

// ---------------------------------------------------------------------------------------------
// Remove ads

void AdsManager::BuyRemoveAds(std::function<void(bool removed)> done) {
    // Already bought: `done` is called before this function returns, and the player is not asked.
    // In the other case it is called later, from the purchase callback.
    if (state::get(state::keys::RemoveAds) == 1) {
        if (done) {
            done(true);
        }
        return;
    }
    info("Asking the player to buy the removal of ads.");
    engine::Ref<AdsManager> self(this);
    adsdk::purchase("Remove ads: no more banners or interstitials", removeAdsPrice,
                    [self, done = std::move(done)](adsdk::PurchaseResult result) {
                        // Only Bought counts as success; any other result is logged as cancelled
                        // and reaches `done` as false.
                        const bool bought = result == adsdk::PurchaseResult::Bought;
                        if (bought) {
                            // Stored first: the purchase counts even if the manager is gone.
                            state::set(state::keys::RemoveAds, 1);
                            info("Remove ads bought.");
                            if (AdsManager* manager = self.get()) {
                                manager->removeAds();
                            }
                        } else {
                            info("Remove ads cancelled.");
                        }
                        // `done` may be empty, as RemoveAdsButton passes none. It runs last, so on
                        // a purchase the stored state and the released ads are already in place
                        // when the caller hears of it.
                        if (done) {
                            done(bought);
                        }
                    });
}

void AdsManager::removeAds() {
    // The hides come before the releases: they need the views, and they also set bannerShowing and
    // rectangleShowing to false.
    hideBanner();
    hidesmartBanner();
    release(bannerView);
    release(rectanglebanner);
    release(interstitial);
    release(appOpenAd);
    // The rewarded ad goes too, so later rewarded requests are served by the video network, which
    // this method does not touch.
    DestroyAd();
}

// Must run before anything creates the component by its registered name, the string "AdsManager".
void registerAdsComponents() {
    engine::componentRegistry().add<AdsManager>("AdsManager");
}

}  // namespace contrail
