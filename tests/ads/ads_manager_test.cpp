// The ad manager on the local ad network: start-up, display ads, app-open ads, test mode and
// the players' choices.
#include "ads_fixture.h"

#include "platform/adsdk/consent.h"
#include "platform/adsdk/purchase.h"
#include "platform/ui/layout.h"

#include <sstream>

#include "app/script.h"

namespace contrail::testing {
namespace {

using engine::adsdk::AdKind;
using engine::adsdk::FillMode;
using engine::adsdk::Viewer;

// The tutorial: one manager, and the menu shows and hides its banners.
TEST_F(AdsTest, HelloAdsStartsBothNetworksAndShowsBannersWhenAsked) {
    Ref<AdsManager> ads = start();
    ASSERT_TRUE(ads);
    EXPECT_TRUE(logged("init"));
    // The first frame logs only the beginning of the start-up. The networks answer in later
    // frames, so the load lines are checked after this wait.
    settle();
    for (const char* line :
         {"Loading banner ad.", "Loading Rect banner ad.", "Loading interstitial ad.",
          "Loading rewarded ad.", "Loading app open ad.", "Initialize Completed",
          "Banner view loaded an ad with response : ", "Interstitial ad loaded with response : "}) {
        EXPECT_TRUE(logged(line)) << line;
    }
    EXPECT_FALSE(shows("AdNetwork/Banner")) << "banners wait until a caller shows them";
    EXPECT_FALSE(shows("AdNetwork/RectBanner"));

    ads->showBanner();
    ads->showsmartBanner();
    runner.runFrame();
    EXPECT_TRUE(shows("AdNetwork/Banner"));
    EXPECT_TRUE(shows("AdNetwork/RectBanner"));
    const engine::ui::Rect top =
        engine::ui::screenRect(*runner.world().findByPath("AdNetwork/Banner"));
    const engine::ui::Rect rect =
        engine::ui::screenRect(*runner.world().findByPath("AdNetwork/RectBanner"));
    const glm::vec2 screen = engine::device().screenSize();
    // Screen rectangles count y from the bottom. The banner's top edge is therefore y + height and
    // must meet the screen height, while the rectangle in the bottom left has both x and y at 0.
    EXPECT_NEAR(top.x + top.width / 2, screen.x / 2, 1.0f) << "top centre";
    EXPECT_NEAR(top.y + top.height, screen.y, 1.0f);
    // Only proportions are compared, so the check does not depend on how the ads are scaled to the
    // screen: 320 by 50 gives 6.4, and 300 by 250 below gives 1.2.
    EXPECT_NEAR(top.width / top.height, 320.0f / 50.0f, 0.01f);
    EXPECT_NEAR(rect.x, 0.0f, 1.0f) << "bottom left";
    EXPECT_NEAR(rect.y, 0.0f, 1.0f);
    EXPECT_NEAR(rect.width / rect.height, 300.0f / 250.0f, 0.01f);

    ads->hideBanner();
    ads->hidesmartBanner();
    runner.runFrame();
    EXPECT_FALSE(shows("AdNetwork/Banner"));
    EXPECT_FALSE(shows("AdNetwork/RectBanner"));
    EXPECT_TRUE(logged("hiding banner view."));
    EXPECT_TRUE(logged("Hiding Rect banner view."));
}

TEST_F(AdsTest, TheFirstManagerLivesAcrossScenesAndLaterCopiesStepAside) {
    Ref<AdsManager> first = start("Loading");
    ASSERT_TRUE(first);
    // This builds a second manager in the new scene. The first one outlives the scene change, so
    // Instance() still returns it and one component remains.
    start("Mainmenu");
    runner.runFrame();
    EXPECT_EQ(AdsManager::Instance(), first);
    EXPECT_EQ(runner.world().findComponents<AdsManager>().size(), 1u);
    // Destroying the survivor empties Instance(). Tests that loop over several cases rely on this
    // to get a fresh manager each time.
    runner.world().destroyNow(first->object());
    EXPECT_FALSE(AdsManager::Instance());
}

TEST_F(AdsTest, RemoveadsOneLoadsNothingOfTheMobileNetworkButTheVideoInterstitialStillShows) {
    // Must be stored before start(), because the loads are requested during start-up.
    state::set(state::keys::RemoveAds, 1);
    Ref<AdsManager> ads = start();
    settle();
    for (AdKind kind : {AdKind::Banner, AdKind::RectBanner, AdKind::Interstitial, AdKind::AppOpen,
                        AdKind::Rewarded}) {
        // Counts requests, not answers: the units must not even be asked for.
        EXPECT_EQ(net().loadRequests(kind), 0) << engine::adsdk::adKindName(kind);
    }
    ads->showBanner();
    ads->showsmartBanner();
    runner.runFrame();
    EXPECT_FALSE(shows("AdNetwork/Banner"));
    EXPECT_FALSE(shows("AdNetwork/RectBanner"));

    ads->ShowInterstitail();
    runner.runFor(0.2);
    EXPECT_EQ(net().opened(AdKind::VideoInterstitial), 1);
    EXPECT_TRUE(shows("AdNetwork/FullScreen"));
    // Closing the ad brings its own return to the game. That one has to pass before
    // backgroundAndBack(), which then tests an ordinary return with no app-open ad loaded.
    net().closeFullScreen();
    runner.runFor(0.2);
    backgroundAndBack();
    EXPECT_EQ(net().opened(AdKind::AppOpen), 0);
}

TEST_F(AdsTest, AMenuBeforeTheSdkIsReadyShowsNoBannerAndTheStartUpLeavesBothHidden) {
    Ref<AdsManager> ads = start();
    // A show call made before the views exist is dropped, not remembered: after the start-up both
    // banners exist but stay hidden until someone asks again.
    ads->showBanner();
    ads->showsmartBanner();
    EXPECT_FALSE(logged("Showing banner view.")) << "no view exists yet";
    settle();
    EXPECT_TRUE(ads->bannerView);
    EXPECT_FALSE(shows("AdNetwork/Banner"));
    EXPECT_FALSE(shows("AdNetwork/RectBanner"));
}

// A full-screen ad pauses the device, so closing it looks like coming back from another app.
// OpenAppPause marks that return: the show call sets it before any frame runs, and the resume
// clears it. One return passes without an app-open ad, and the next one shows it.
TEST_F(AdsTest, ReturningFromOurOwnInterstitialShowsNoAppOpenAdButTheNextReturnDoes) {
    Ref<AdsManager> ads = start();
    settle();
    ads->ShowInterstitail();
    EXPECT_TRUE(AdsManager::OpenAppPause);
    runner.runFor(0.2);
    EXPECT_TRUE(logged("Interstitial ad full screen content opened."));
    EXPECT_TRUE(engine::device().paused()) << "the ad covers the game like its own screen";
    net().closeFullScreen();
    runner.runFor(0.2);
    EXPECT_FALSE(engine::device().paused());
    EXPECT_FALSE(AdsManager::OpenAppPause) << "the return consumed it";
    EXPECT_EQ(net().opened(AdKind::AppOpen), 0);
    EXPECT_TRUE(logged("Interstitial ad full screen content closed."));
    // One request from the start-up and one after the close. The app-open count at the end is
    // reached the same way.
    EXPECT_EQ(net().loadRequests(AdKind::Interstitial), 2) << "a closed interstitial reloads";

    backgroundAndBack();
    EXPECT_EQ(net().opened(AdKind::AppOpen), 1);
    EXPECT_TRUE(logged("Showing app open ad."));
    EXPECT_TRUE(ads->isShowingAd);
    net().closeFullScreen();
    runner.runFor(0.2);
    EXPECT_FALSE(ads->isShowingAd);
    EXPECT_EQ(net().loadRequests(AdKind::AppOpen), 2) << "a closed app-open ad reloads";
}

TEST_F(AdsTest, AnAppOpenAdOlderThanFourHoursIsNeverShownAndNoNewOneIsLoaded) {
    // A late evening start makes the four hours cross midnight: 14340 seconds later it is 23:59:00
    // on the same day, and 14401 seconds later it is 00:00:01 on the 25th. An age taken from the
    // time of day alone would fail the second case.
    const engine::DateTime start{2026, 12, 24, 20, 0, 0};
    struct Case {
        const char* name;
        std::int64_t later;
        int shown;
    };
    for (const Case& c : {Case{"just under four hours", 4 * 3600 - 60, 1},
                          Case{"just over four hours", 4 * 3600 + 1, 0}}) {
        SCOPED_TRACE(c.name);
        // Starts the counts of opened and requested ads anew, so each case can expect absolute
        // numbers.
        engine::adsdk::resetNetwork(runDef().adNetwork);
        // The clock is fixed before the start-up because the ad's age counts from its load.
        engine::device().setFixedTime(start);
        // The local variable start hides the fixture's method, hence this->.
        Ref<AdsManager> ads = this->start("Mainmenu");
        settle();
        ASSERT_TRUE(ads->appOpenAd);
        engine::device().setFixedTime(engine::addSeconds(start, c.later));
        backgroundAndBack();
        EXPECT_EQ(net().opened(AdKind::AppOpen), c.shown);
        if (c.shown == 0) {
            // A second return shows that the old ad stays refused and is not replaced: the single
            // load request is the one from the start-up.
            backgroundAndBack();
            EXPECT_EQ(net().opened(AdKind::AppOpen), 0);
            EXPECT_EQ(net().loadRequests(AdKind::AppOpen), 1);
        }
        // A manager lives across scenes. Left alive, it would be the one the next start() returns,
        // still holding this case's ad.
        runner.world().destroyNow(ads->object());
    }
}

TEST_F(AdsTest, TestModeReplacesEveryUnitAndTheGameIdentifierBeforeAnySdkStarts) {
    // The flag goes in through configure, before the manager runs. The identifiers are already
    // replaced after the one frame of start(), without settle().
    Ref<AdsManager> ads = start("Mainmenu", [](AdsManager& m) { m.istest = true; });
    EXPECT_EQ(ads->BannerId, ads->testBannerId);
    // Both banner shapes share one test unit.
    EXPECT_EQ(ads->RectBannerId, ads->testBannerId);
    EXPECT_EQ(ads->InterstitialId, ads->testInterstitialId);
    EXPECT_EQ(ads->RewardedId, ads->testRewardedId);
    EXPECT_EQ(ads->OpenID, ads->testOpenId);
    EXPECT_EQ(ads->videoNetworkGameId, ads->testVideoGameId);
    // The checks above read the manager's fields; those below read the loaded ads, which proves
    // that the replaced identifiers reached the network.
    settle();
    ASSERT_TRUE(ads->interstitial);
    EXPECT_EQ(ads->interstitial->adUnitId(), engine::adsdk::testUnits::kInterstitial);
    EXPECT_EQ(ads->bannerView->adUnitId(), engine::adsdk::testUnits::kBanner);
    EXPECT_NE(ads->interstitial->responseInfo().find("test"), std::string::npos);
}

TEST_F(AdsTest, BannerPositionFollowsTheSceneFlags) {
    struct Case {
        bool centre, left, right;
        int code;
    };
    // The expected codes are 0 for the centre, 1 for left and 2 for right. With no flag set the
    // banner also goes to the centre, as the last case shows.
    for (const Case& c : {Case{true, false, false, 0}, Case{false, true, false, 1},
                          Case{false, false, true, 2}, Case{false, false, false, 0}}) {
        SCOPED_TRACE(c.code);
        engine::adsdk::resetNetwork(runDef().adNetwork);
        Ref<AdsManager> ads = start("Mainmenu", [&](AdsManager& m) {
            m.topcenter = c.centre;
            m.topleft = c.left;
            m.topright = c.right;
        });
        EXPECT_EQ(ads->i, c.code);
        // Without this the next case would get this manager back, with its old position code.
        runner.world().destroyNow(ads->object());
    }
}

TEST_F(AdsTest, NoFullScreenAdCoversTheLoadingScreen) {
    Ref<AdsManager> ads = start("Loading");
    // The ads get time to load first, so a refusal below comes from the scene and not from an
    // empty network.
    settle();
    ads->ShowInterstitail();
    ads->ShowRewardBasedVideo(0);
    backgroundAndBack();
    runner.runFor(0.5);
    EXPECT_FALSE(net().fullScreenShowing());
    // Counts cannot be negative, so a sum of 0 means that none of the four kinds opened.
    EXPECT_EQ(net().opened(AdKind::Interstitial) + net().opened(AdKind::AppOpen) +
                  net().opened(AdKind::Rewarded) + net().opened(AdKind::VideoRewarded),
              0);
}

TEST_F(AdsTest, AFullScreenAdCanBeClosedFromItsFirstMoment) {
    Ref<AdsManager> ads = start();
    settle();
    ads->ShowInterstitail();
    // A single frame is far shorter than the one-second countdown of runDef(), so the button is
    // tested while time is still left.
    runner.runFrame();
    ASSERT_TRUE(shows("AdNetwork/FullScreen/Card/Close"));
    EXPECT_GT(net().countdownLeft(), 0.0);
    ASSERT_TRUE(harness.tap("AdNetwork/FullScreen/Card/Close"));
    runner.runFor(0.2);
    EXPECT_FALSE(net().fullScreenShowing());
    EXPECT_FALSE(shows("AdNetwork/FullScreen"));
}

TEST_F(AdsTest, InterstitialFallsBackToTheVideoNetworkWhenTheMobileNetworkHasNone) {
    // Set before start(), since the start-up makes the load that has to fail.
    net().setFill(AdKind::Interstitial, FillMode::NoFill);
    Ref<AdsManager> ads = start();
    settle();
    EXPECT_TRUE(loggedError("Interstitial ad failed to load an ad with error : "));
    ads->ShowInterstitail();
    // The error is logged within the show call itself; the other network's ad is checked a few
    // frames later.
    EXPECT_TRUE(loggedError("Interstitial ad is not ready yet."));
    runner.runFor(0.2);
    EXPECT_EQ(net().opened(AdKind::VideoInterstitial), 1);
    net().closeFullScreen();
    runner.runFor(0.2);
    EXPECT_TRUE(logged("Video ads simple ad completed"));
}

TEST_F(AdsTest, AFailedVideoInitialisationIsRetriedAtOnce) {
    // The first attempt fails and the second succeeds, so both the failure line and the completion
    // line must be in the log.
    net().setVideoInitFailures(1);
    start();
    settle();
    EXPECT_TRUE(logged("Video ads initialization failed: INTERNAL_ERROR"));
    EXPECT_TRUE(logged("Initialize Completed"));
    EXPECT_TRUE(engine::adsdk::video::isInitialized());
}

TEST_F(AdsTest, TheConsentFormShowsWhenRequiredAndCanBeShownAgainFromTheSettings) {
    // Overrides the fixture's setting, and must do so before start(), where the form is requested.
    net().setConsentRequired(true);
    Ref<AdsManager> ads = start();
    settle();
    ASSERT_TRUE(shows("AdNetwork/Consent/Dialog"));
    ASSERT_TRUE(harness.tap("AdNetwork/Consent/Dialog/Do not consent"));
    settle();
    EXPECT_FALSE(shows("AdNetwork/Consent"));
    // Declining is an answer too, so the status is Obtained either way. Whether ads may be
    // personalised has to be read from personalisedAdsAllowed(), not from the status.
    EXPECT_EQ(engine::adsdk::consent::consentStatus(),
              engine::adsdk::consent::ConsentStatus::Obtained);
    EXPECT_FALSE(engine::adsdk::consent::personalisedAdsAllowed());

    // Opens the form again although the status is already Obtained, and the new answer replaces
    // the old one.
    ads->ChangeConsent();
    settle();
    ASSERT_TRUE(shows("AdNetwork/Consent/Dialog"));
    ASSERT_TRUE(harness.tap("AdNetwork/Consent/Dialog/Consent"));
    settle();
    EXPECT_FALSE(shows("AdNetwork/Consent"));
    EXPECT_TRUE(engine::adsdk::consent::personalisedAdsAllowed());
}

TEST_F(AdsTest, NoConsentFormWhereNoneIsRequired) {
    start();
    settle();
    EXPECT_FALSE(net().consentFormShowing());
    EXPECT_EQ(engine::adsdk::consent::consentStatus(),
              engine::adsdk::consent::ConsentStatus::NotRequired);
}

TEST_F(AdsTest, RemovingAdsAsksFirstAndStoresOnlyAPurchase) {
    Ref<AdsManager> ads = start();
    settle();
    // A visible banner is needed to see the difference: it stays after Cancel and disappears after
    // Buy.
    ads->showBanner();
    // The dialogs answer in later frames and write here by reference, so the list is declared
    // outside both calls. One answer per dialog is expected, in order: false, then true.
    std::vector<bool> answers;
    ads->BuyRemoveAds([&](bool removed) { answers.push_back(removed); });
    runner.runFrame();
    ASSERT_TRUE(shows("AdNetwork/Purchase/Dialog"));
    ASSERT_TRUE(harness.tap("AdNetwork/Purchase/Dialog/Cancel"));
    settle(0.5);
    EXPECT_EQ(state::get(state::keys::RemoveAds), 0);
    EXPECT_TRUE(shows("AdNetwork/Banner"));

    ads->BuyRemoveAds([&](bool removed) { answers.push_back(removed); });
    runner.runFrame();
    ASSERT_TRUE(harness.tap("AdNetwork/Purchase/Dialog/Buy"));
    settle(1.5);
    EXPECT_EQ(state::get(state::keys::RemoveAds), 1);
    EXPECT_FALSE(shows("AdNetwork/Banner"));
    // The purchase also drops the interstitial that was already loaded, not just later requests.
    EXPECT_FALSE(ads->interstitial);
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace contrail::testing

namespace contrail::testing {
namespace {

// The showcase script walks every ad kind, the consent dialog and the purchase by taps alone.
TEST_F(AdsTest, TheShowcaseScriptPlaysEveryAdByTapsAndBuysTheRemoval) {
    ASSERT_TRUE(runner.loadScene("AdsShowcase"));
    // Built from the source directory, so the test does not depend on the directory it is run
    // from.
    auto script = engine::app::loadScript(std::filesystem::path(CONTRAIL_SOURCE_DIR) / "tools" /
                                          "ads_showcase.txt");
    ASSERT_TRUE(script) << script.error();
    std::ostringstream out;
    std::ostringstream err;
    auto ended = engine::app::runScript(script.value(), harness, out, err);
    ASSERT_TRUE(ended) << ended.error();
    // The whole output is compared, so anything else the script prints fails the test.
    EXPECT_EQ(out.str(), "1\n");
    EXPECT_EQ(net().opened(AdKind::Interstitial), 1);
    EXPECT_EQ(net().opened(AdKind::AppOpen), 1);
    EXPECT_EQ(net().opened(AdKind::Rewarded), 1);
    EXPECT_EQ(net().opened(AdKind::VideoRewarded), 1);
}

}  // namespace
}  // namespace contrail::testing
