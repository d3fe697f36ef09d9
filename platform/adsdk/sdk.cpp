// The front ends of the two SDKs and the consent module: each call turns into a reply that the
// local network queues and delivers later.
#include <algorithm>

#include <fmt/format.h>

#include "platform/adsdk/network_state.h"
#include "platform/core/log.h"

namespace engine::adsdk {

namespace {

// Turns each SDK call into a change to the shared LocalAdNetwork::State, a reply posted to its
// queue, or both. A load counts itself, waits a random latency, and only then checks that its SDK
// is ready and asks `decide` for the outcome. A show is checked at once: a refusal is posted as a
// reply, while success fills a Showing record for openFullScreen, so both SDKs compete for one
// full-screen slot. Consent forms and purchases raise a flag, park their callback in the state and
// redraw the overlay. Replies refer to the state by reference, and the queue that holds them is
// part of that state.
constexpr std::string_view kModule = "adsdk";

// Code 1 is used both here and by kInvalidUnit, so only the message tells those two apart.
const AdError kNotInitialized{1, "The mobile-ads SDK is not initialised yet."};
const AdError kNoFill{3, "No fill."};
const AdError kInternal{0, "Internal error."};
const AdError kInvalidUnit{1, "Invalid ad unit identifier."};

// True only when the unit begins with the prefix; the 0 stops the search from looking any further
// in. The result reaches `decide`, the response text and the card's heading.
bool isTestUnit(const std::string& unit) {
    return unit.rfind("local-test/", 0) == 0;
}

AdKind fullScreenAdKind(FullScreenKind kind) {
    switch (kind) {
        case FullScreenKind::Interstitial:
            return AdKind::Interstitial;
        case FullScreenKind::AppOpen:
            return AdKind::AppOpen;
        case FullScreenKind::Rewarded:
            return AdKind::Rewarded;
    }
    // Reached only by a value outside the three enumerators, since each of those has returned
    // above.
    return AdKind::Interstitial;
}

// Loads of the three full-screen kinds differ only in the class they make.
template <typename Ad>
void loadFullScreen(FullScreenKind kind, const std::string& unit,
                    std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)> done) {
    LocalAdNetwork::State& s = networkState();
    const AdKind adKind = fullScreenAdKind(kind);
    // Counted when asked for, so loads that later fail, or that carry no callback, are in the
    // total as well.
    ++s.loads[static_cast<std::size_t>(adKind)];
    // The unit is captured by copy because the caller's string may be gone by the time the reply
    // runs.
    s.post(s.latency(), [&s, kind, adKind, unit, done = std::move(done)] {
        if (!done) {
            return;
        }
        // Readiness is tested when the reply runs, not when the load was made. A load made while
        // the SDK is starting gets through if the start finishes first.
        if (s.init != LocalAdNetwork::State::Init::Ready) {
            done(nullptr, kNotInitialized);
            return;
        }
        if (unit.empty()) {
            done(nullptr, kInvalidUnit);
            return;
        }
        switch (s.decide(adKind, isTestUnit(unit))) {
            case Outcome::Ad:
                // The ad must be owned by a shared_ptr, because showContent takes a weak pointer
                // to itself. Nothing here keeps a second owner: if the callback does not store the
                // pointer, the ad is gone when the reply ends.
                done((std::make_shared<Ad>(kind, unit, s.response(adKind, unit, isTestUnit(unit)))),
                     std::nullopt);
                return;
            case Outcome::NoFill:
                done(nullptr, kNoFill);
                return;
            case Outcome::Error:
                done(nullptr, kInternal);
                return;
        }
    });
}

// Runs `call` only if the listener still exists, and otherwise drops the event silently. The
// locked pointer keeps the listener alive until the call returns, even if its owner lets go of it
// meanwhile.
template <typename Call>
void tellListener(const std::weak_ptr<video::Listener>& listener, Call call) {
    if (auto alive = listener.lock()) {
        call(*alive);
    }
}

}  // namespace

// For logs; the no-fill error reads "code 3: No fill."
std::string AdError::text() const {
    return fmt::format("code {}: {}", code, message);
}

// ---------------------------------------------------------------------------------------------
// The mobile-ads SDK

void setEventsOnMainThread(bool onMainThread) {
    networkState().mainThread = onMainThread;
}
bool eventsOnMainThread() {
    return networkState().mainThread;
}

// May be called at any time and any number of times. Each callback joins `initWaiting`, and the
// queued reply then runs all that are waiting, in the order they came.
void initializeMobileAds(std::function<void()> onComplete) {
    LocalAdNetwork::State& s = networkState();
    if (!s.mainThread) {
        log::warning(kModule,
                     "ad events were not asked for on the main thread; the local "
                     "network delivers them there anyway");
    }
    if (onComplete) {
        s.initWaiting.push_back(std::move(onComplete));
    }
    // The reply already queued by the first call will also run the callback just added, so a
    // second one is not needed.
    if (s.init == LocalAdNetwork::State::Init::Starting) {
        return;
    }
    // When the SDK is ready already, the callback still goes through the queue, with no delay, so
    // that it never runs inside this call.
    const double delay = s.init == LocalAdNetwork::State::Init::Ready ? 0.0 : s.def.initSeconds;
    s.init = s.init == LocalAdNetwork::State::Init::Ready ? s.init
                                                          : LocalAdNetwork::State::Init::Starting;
    s.post(delay, [&s] {
        // Set before the callbacks run, so that mobileAdsInitialized() is true inside them.
        s.init = LocalAdNetwork::State::Init::Ready;
        // The list is emptied before any callback runs. A callback that calls initializeMobileAds
        // again then adds to the member, not to the vector being walked here.
        auto waiting = std::move(s.initWaiting);
        s.initWaiting.clear();
        for (auto& call : waiting) {
            call();
        }
    });
}

bool mobileAdsInitialized() {
    return networkState().init == LocalAdNetwork::State::Init::Ready;
}

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : unitId_(std::move(adUnitId)), size_(size), position_(position) {
    // Serials run on across fresh networks, so a view of an earlier one never stands for a
    // view of the current one.
    static std::uint64_t nextSerial = 1;
    serial_ = nextSerial++;
    // The network holds a plain pointer, which the destructor takes out again. Views cannot be
    // copied, so the address stays good for the view's whole life.
    networkState().banners[serial_] = this;
}

BannerView::~BannerView() {
    LocalAdNetwork::State& s = networkState();
    // The view must leave the map before the sync, which reads every view still in it.
    s.banners.erase(serial_);
    s.syncOverlay();
}

// The reply carries the view's serial, not its address, because the view may be gone before the
// reply arrives. A view starts out visible, so a fill appears without a call to show().
void BannerView::loadAd(const AdRequest& /*request*/) {
    LocalAdNetwork::State& s = networkState();
    const AdKind kind = size_.height >= 250 ? AdKind::RectBanner : AdKind::Banner;
    ++s.loads[static_cast<std::size_t>(kind)];
    const std::uint64_t id = serial_;
    s.post(s.latency(), [&s, id, kind] {
        auto found = s.banners.find(id);
        // A view after destroy() stays in the map until its destructor runs, so both cases are
        // tested. Either way the load ends without a callback.
        if (found == s.banners.end() || found->second->destroyed_) {
            return;
        }
        BannerView& view = *found->second;
        std::optional<AdError> error;
        if (s.init != LocalAdNetwork::State::Init::Ready) {
            error = kNotInitialized;
        } else if (view.unitId_.empty()) {
            error = kInvalidUnit;
        } else {
            switch (s.decide(kind, isTestUnit(view.unitId_))) {
                case Outcome::Ad:
                    break;
                case Outcome::NoFill:
                    error = kNoFill;
                    break;
                case Outcome::Error:
                    error = kInternal;
                    break;
            }
        }
        // A failed load changes nothing in the view. If an earlier fill was on show, it stays
        // there with its response text.
        if (error) {
            if (view.onBannerAdLoadFailed) {
                view.onBannerAdLoadFailed(*error);
            }
            return;
        }
        view.loaded_ = true;
        // Each fill is a new ad, so it may record an impression again.
        view.impressed_ = false;
        view.response_ = s.response(kind, view.unitId_, isTestUnit(view.unitId_));
        s.syncOverlay();
        if (view.onBannerAdLoaded) {
            view.onBannerAdLoaded();
        }
        // Comes after the loaded callback on purpose of order: if that callback hides the banner,
        // nothing is recorded now, and if it calls show(), the impression is recorded there and
        // this call does nothing.
        view.recordImpression();
    });
}

// Called after a fill and from show(), since either can be the moment the banner appears. For a
// banner filled while hidden, the first call returns early and the later show() records the
// impression.
void BannerView::recordImpression() {
    if (!onScreen() || impressed_) {
        return;
    }
    // Set before the reply is queued, so that a second show() within the 0.05 seconds does not
    // report the same fill twice.
    impressed_ = true;
    LocalAdNetwork::State& s = networkState();
    const std::uint64_t id = serial_;
    s.post(0.05, [&s, id] {
        auto found = s.banners.find(id);
        if (found == s.banners.end()) {
            return;
        }
        BannerView& view = *found->second;
        if (view.onAdImpressionRecorded) {
            view.onAdImpressionRecorded();
        }
        if (view.onAdPaid) {
            view.onAdPaid(s.paidValue());
        }
    });
}

void BannerView::show() {
    visible_ = true;
    networkState().syncOverlay();
    recordImpression();
}

// The fill is kept, so show() brings the same ad back without another load or a second impression.
void BannerView::hide() {
    visible_ = false;
    networkState().syncOverlay();
}

// Final: nothing sets the flag back, and later loads end without a callback. The object itself
// still belongs to the game.
void BannerView::destroy() {
    destroyed_ = true;
    networkState().syncOverlay();
}

void BannerView::setPosition(AdPosition position) {
    position_ = position;
    networkState().syncOverlay();
}

std::string BannerView::responseInfo() const {
    return response_;
}

// Checks run from the ad's own state to the network's, and the first that fails decides the error.
// An ad that is already spent therefore reports code 4 even while another ad is showing.
void FullScreenAd::showContent(std::function<void(const Reward&)> onReward) {
    LocalAdNetwork::State& s = networkState();
    std::weak_ptr<FullScreenAd> self = weak_from_this();
    // Failures arrive as replies, never inside show(). The handler is looked up when the reply
    // runs, so one assigned just after show() is still called; if the ad has been released by
    // then, the error is dropped.
    auto fail = [&s, self](AdError error) {
        s.post(0.05, [self, error] {
            if (auto ad = self.lock(); ad && ad->onAdFullScreenContentFailed) {
                ad->onAdFullScreenContentFailed(error);
            }
        });
    };
    const AdKind kind = fullScreenAdKind(kind_);
    if (!canShowAd()) {
        fail(AdError{4, "The ad was shown already or destroyed."});
        return;
    }
    // `shown_` is still false here, so an ad refused with code 5 can be shown once the other has
    // closed.
    if (s.showing) {
        fail(AdError{5, "Another full-screen ad is showing."});
        return;
    }
    // From here on the ad is spent, even if the scripted error below stops it from being
    // presented. Another show() then gives code 4 and the game has to load a new ad.
    shown_ = true;
    if (s.fills[static_cast<std::size_t>(kind)] == FillMode::ShowError) {
        fail(AdError{6, "The ad could not be presented."});
        return;
    }
    LocalAdNetwork::State::Showing showing;
    showing.kind = kind;
    // Held weakly, so the record does not keep the ad alive; that remains up to the game.
    showing.ad = self;
    showing.onReward = std::move(onReward);
    showing.test = isTestUnit(unitId_);
    s.openFullScreen(std::move(showing));
}

void InterstitialAd::load(const std::string& adUnitId, const AdRequest& /*request*/,
                          LoadCallback done) {
    loadFullScreen<InterstitialAd>(FullScreenKind::Interstitial, adUnitId, std::move(done));
}

void AppOpenAd::load(const std::string& adUnitId, ScreenOrientation /*orientation*/,
                     const AdRequest& /*request*/, LoadCallback done) {
    loadFullScreen<AppOpenAd>(FullScreenKind::AppOpen, adUnitId, std::move(done));
}

void RewardedAd::load(const std::string& adUnitId, const AdRequest& /*request*/,
                      LoadCallback done) {
    loadFullScreen<RewardedAd>(FullScreenKind::Rewarded, adUnitId, std::move(done));
}

// ---------------------------------------------------------------------------------------------
// The local store

void purchase(std::string product, std::string price, std::function<void(PurchaseResult)> done) {
    LocalAdNetwork::State& s = networkState();
    // The open dialog keeps its own text and callback. Only the newcomer is answered, and through
    // the queue, so its callback does not run inside this call.
    if (s.purchaseShowing) {
        s.post(0.05, [done = std::move(done)] {
            if (done) {
                done(PurchaseResult::Cancelled);
            }
        });
        return;
    }
    s.purchaseShowing = true;
    s.purchaseText = fmt::format("{}\n{}", product, price);
    s.purchaseDone = std::move(done);
    s.syncOverlay();
}

bool purchaseDialogShowing() {
    return networkState().purchaseShowing;
}

// Closes the dialog at once and queues the answer for later. A second tap finds the flag cleared
// and does nothing, so one request gets one answer.
void answerPurchase(bool buy) {
    LocalAdNetwork::State& s = networkState();
    if (!s.purchaseShowing) {
        return;
    }
    s.purchaseShowing = false;
    s.syncOverlay();
    // The callback moves into the reply, which lets a new purchase store its own while this answer
    // is still waiting. A moved-from std::function has no specified content, hence the explicit
    // reset.
    auto done = std::move(s.purchaseDone);
    s.purchaseDone = nullptr;
    // The store takes a moment to confirm a payment; a cancel comes back at once.
    s.post(buy ? s.latency() : 0.05, [buy, done = std::move(done)] {
        if (done) {
            done(buy ? PurchaseResult::Bought : PurchaseResult::Cancelled);
        }
    });
}

// ---------------------------------------------------------------------------------------------
// The consent module

namespace consent {

// The debug geography counts only if this device's hashed identifier is in the caller's list;
// otherwise the network's own `consentRequired` setting decides. The choice is made now but
// applied when the reply runs, and the callback gets no error in any case.
void update(const ConsentRequestParameters& parameters,
            std::function<void(std::optional<FormError>)> done) {
    LocalAdNetwork::State& s = networkState();
    const auto& ids = parameters.debugSettings.testDeviceHashedIds;
    const bool testDevice = std::find(ids.begin(), ids.end(), s.def.deviceHashedId) != ids.end();
    const DebugGeography geography =
        testDevice ? parameters.debugSettings.debugGeography : DebugGeography::Disabled;
    s.post(s.latency(), [&s, geography, done = std::move(done)] {
        // An earlier choice in `obtained` is left alone, so updating again does not by itself ask
        // the player again.
        s.consentUpdated = true;
        switch (geography) {
            case DebugGeography::EEA:
                s.region = true;
                break;
            case DebugGeography::NotEEA:
                s.region = false;
                break;
            case DebugGeography::Disabled:
                s.region = s.def.consentRequired;
                break;
        }
        if (done) {
            done(std::nullopt);
        }
    });
}

// Does not look at `obtained`, so the form stays available after the player has chosen and can be
// offered again.
bool isConsentFormAvailable() {
    const LocalAdNetwork::State& s = networkState();
    return s.consentUpdated && s.region;
}

ConsentStatus consentStatus() {
    const LocalAdNetwork::State& s = networkState();
    // The order matters: until an update has been answered, `region` holds only its default, and
    // testing it first would report NotRequired instead of Unknown.
    if (!s.consentUpdated) {
        return ConsentStatus::Unknown;
    }
    if (!s.region) {
        return ConsentStatus::NotRequired;
    }
    return s.obtained ? ConsentStatus::Obtained : ConsentStatus::Required;
}

bool personalisedAdsAllowed() {
    return networkState().personalised;
}

// Latency is random, so replies need not arrive in the order of the calls: a load made right after
// update() can be answered first and fail with code 1. Loading from update's callback avoids that.
void ConsentForm::load(LoadCallback done) {
    LocalAdNetwork::State& s = networkState();
    s.post(s.latency(), [&s, done = std::move(done)] {
        if (!done) {
            return;
        }
        if (!s.consentUpdated) {
            done(nullptr, FormError{1, "Consent information was not updated first."});
        } else if (!s.region) {
            done(nullptr, FormError{2, "No form is available in this region."});
        } else {
            done(std::make_shared<ConsentForm>(), std::nullopt);
        }
    });
}

// Opens the dialog and keeps `dismissed` in the state until the player chooses. Errors come
// through the same callback, posted as a reply.
void ConsentForm::show(std::function<void(std::optional<FormError>)> dismissed) {
    LocalAdNetwork::State& s = networkState();
    std::optional<FormError> error;
    if (used_) {
        error = FormError{3, "This form was shown already; load another."};
    } else if (s.formShowing) {
        error = FormError{4, "Another consent form is showing."};
    }
    if (error) {
        s.post(0.05, [error, dismissed = std::move(dismissed)] {
            if (dismissed) {
                dismissed(error);
            }
        });
        return;
    }
    // Set only when the form really opens, so a form refused with code 4 can be tried again.
    used_ = true;
    s.formShowing = true;
    s.formDismissed = std::move(dismissed);
    s.syncOverlay();
}

}  // namespace consent

// ---------------------------------------------------------------------------------------------
// The video SDK

namespace video {

// The returned views refer to string literals and stay valid for good. In all three overloads, the
// last return serves values outside the enumeration.
std::string_view errorName(InitializationError error) {
    switch (error) {
        case InitializationError::Internal:
            return "INTERNAL_ERROR";
        case InitializationError::InvalidArgument:
            return "INVALID_ARGUMENT";
        case InitializationError::AdBlockerDetected:
            return "AD_BLOCKER_DETECTED";
    }
    return "UNKNOWN";
}

std::string_view errorName(LoadError error) {
    switch (error) {
        case LoadError::InitializeFailed:
            return "INITIALIZE_FAILED";
        case LoadError::Internal:
            return "INTERNAL_ERROR";
        case LoadError::InvalidArgument:
            return "INVALID_ARGUMENT";
        case LoadError::NoFill:
            return "NO_FILL";
        case LoadError::Timeout:
            return "TIMEOUT";
    }
    return "UNKNOWN";
}

std::string_view errorName(ShowError error) {
    switch (error) {
        case ShowError::NotInitialized:
            return "NOT_INITIALIZED";
        case ShowError::NotReady:
            return "NOT_READY";
        case ShowError::VideoPlayerError:
            return "VIDEO_PLAYER_ERROR";
        case ShowError::InvalidArgument:
            return "INVALID_ARGUMENT";
        case ShowError::AlreadyShowing:
            return "ALREADY_SHOWING";
        case ShowError::Internal:
            return "INTERNAL_ERROR";
    }
    return "UNKNOWN";
}

void initialize(const std::string& gameId, bool testMode, std::weak_ptr<Listener> listener) {
    LocalAdNetwork::State& s = networkState();
    // A repeated call is dropped without telling its listener; only the listener of the call that
    // began the start hears how it ended.
    if (s.videoInitialized || s.videoStarting) {
        return;
    }
    s.videoStarting = true;
    s.post(s.latency(), [&s, gameId, testMode, listener] {
        // Cleared before any outcome is reported, so that a listener told of a failure can call
        // initialize again straight away.
        s.videoStarting = false;
        if (gameId.empty()) {
            tellListener(listener, [](Listener& l) {
                l.onInitializationFailed(InitializationError::InvalidArgument,
                                         "The game identifier is empty.");
            });
            return;
        }
        // Each failed start uses up one of the scripted failures: with a count of 2, two attempts
        // fail and the third succeeds. An empty game identifier is rejected earlier and uses none.
        if (s.videoInitFailures > 0) {
            --s.videoInitFailures;
            tellListener(listener, [](Listener& l) {
                l.onInitializationFailed(InitializationError::Internal,
                                         "The network could not be reached.");
            });
            return;
        }
        s.videoInitialized = true;
        s.videoTest = testMode;
        tellListener(listener, [](Listener& l) { l.onInitializationComplete(); });
    });
}

bool isInitialized() {
    return networkState().videoInitialized;
}

// Follows the same course as the mobile-ads loads, but the result is remembered by placement name
// in the state, not handed over as an object. Whether the ad is a test one depends on the mode
// given to initialize, not on the name.
void load(const std::string& placement, std::weak_ptr<Listener> listener) {
    LocalAdNetwork::State& s = networkState();
    const AdKind kind = placementKind(placement);
    ++s.loads[static_cast<std::size_t>(kind)];
    s.post(s.latency(), [&s, placement, kind, listener] {
        if (!s.videoInitialized) {
            tellListener(listener, [&](Listener& l) {
                l.onFailedToLoad(placement, LoadError::InitializeFailed,
                                 "The SDK is not initialised.");
            });
            return;
        }
        if (placement.empty()) {
            tellListener(listener, [&](Listener& l) {
                l.onFailedToLoad(placement, LoadError::InvalidArgument, "No placement named.");
            });
            return;
        }
        switch (s.decide(kind, s.videoTest)) {
            case Outcome::Ad:
                // Recorded before the listener hears of it, so that onAdLoaded may call show()
                // directly. Being a set, it holds a placement once: loading it twice still allows
                // only one show.
                s.videoLoaded.insert(placement);
                tellListener(listener, [&](Listener& l) { l.onAdLoaded(placement); });
                return;
            case Outcome::NoFill:
                tellListener(listener, [&](Listener& l) {
                    l.onFailedToLoad(placement, LoadError::NoFill, "No fill for this placement.");
                });
                return;
            case Outcome::Error:
                tellListener(listener, [&](Listener& l) {
                    l.onFailedToLoad(placement, LoadError::Internal, "Internal error.");
                });
                return;
        }
    });
}

// Of several reasons to refuse, the first in the chain is reported. None of those three uses up
// the load, so a placement refused with AlreadyShowing can be shown later.
void show(const std::string& placement, std::weak_ptr<Listener> listener) {
    LocalAdNetwork::State& s = networkState();
    const AdKind kind = placementKind(placement);
    std::optional<std::pair<ShowError, std::string>> failure;
    if (!s.videoInitialized) {
        failure = {ShowError::NotInitialized, "The SDK is not initialised."};
    } else if (s.showing) {
        failure = {ShowError::AlreadyShowing, "Another ad is showing."};
    } else if (!s.videoLoaded.contains(placement)) {
        failure = {ShowError::NotReady, "The placement is not loaded."};
    }
    if (!failure) {
        // The load is consumed before the scripted error is looked at, so a video that fails to
        // play costs the load too, and the placement must be loaded again.
        s.videoLoaded.erase(placement);
        if (s.fills[static_cast<std::size_t>(kind)] == FillMode::ShowError) {
            failure = {ShowError::VideoPlayerError, "The video could not be played."};
        }
    }
    if (failure) {
        s.post(0.05, [placement, listener, failure] {
            tellListener(listener, [&](Listener& l) {
                l.onShowFailure(placement, failure->first, failure->second);
            });
        });
        return;
    }
    // Uses the same record as the mobile-ads SDK, but with `placement` and `listener` filled in;
    // `ad` and `onReward` stay empty.
    LocalAdNetwork::State::Showing showing;
    showing.kind = kind;
    showing.placement = placement;
    showing.listener = listener;
    showing.test = s.videoTest;
    s.openFullScreen(std::move(showing));
}

}  // namespace video

}  // namespace engine::adsdk
