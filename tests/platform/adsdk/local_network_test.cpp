// The local ad network: replies that come later and in the events stage, outcomes that repeat
// under a seed, full-screen ads that take the game to the background, and the script settings.
#include "platform/adsdk/local_network.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/adsdk/consent.h"
#include "platform/adsdk/mobile_ads.h"
#include "platform/adsdk/video_ads.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/device/device.h"

namespace engine::adsdk {
namespace {

// The network, device and log are reached through free functions and outlive a single test, so the
// constructor puts them into a known state before each test body. The world is a member and
// therefore new for each test.
class NetworkTest : public ::testing::Test {
  protected:
    explicit NetworkTest(NetworkDef def = {}) {
        resetDevice();
        // Overwrites whatever the caller put in the definition, so loads in these tests need no
        // consent answer first. The consent test turns it on again through its own resetNetwork
        // call.
        def.consentRequired = false;
        resetNetwork(def);
        installAdNetwork(world);
        // Cleared last, so messages written during set-up cannot satisfy or spoil a test's log
        // checks.
        log::clear();
    }
    // Advances the world in whole frames, rounding up: 0.11 s runs 7 frames, because the seventh
    // starts at 0.1 s. Nothing sleeps, so waiting for a reply means running frames.
    void runFor(double seconds) {
        for (double t = 0.0; t < seconds; t += 1.0 / 60.0) {
            world.runFrame(1.0f / 60.0f);
        }
    }
    // Callers rely on initialisation being finished, so that its own reply no longer counts among
    // the pending ones. ASSERT_TRUE returns from this helper only, not from the test that called
    // it.
    void initialised() {
        setEventsOnMainThread(true);
        initializeMobileAds({});
        runFor(1.0);
        ASSERT_TRUE(mobileAdsInitialized());
    }
    World world;
};

TEST_F(NetworkTest, HelloALoadAnswersLaterInTheEventsStage) {
    initialised();
    std::shared_ptr<InterstitialAd> held;
    int answers = 0;
    InterstitialAd::load(testUnits::kInterstitial, {},
                         [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
                             ++answers;
                             EXPECT_FALSE(error);
                             // Moving the pointer out keeps the ad alive after the handler
                             // returns; the checks below need it.
                             held = std::move(ad);
                         });
    EXPECT_EQ(answers, 0) << "never inside the call";
    EXPECT_EQ(network().pendingReplies(), 1u);
    // Waiting for the longest latency the definition allows, plus a few frames for delivery, makes
    // the test independent of the latency actually drawn.
    runFor(network().def().maxLatency + 0.1);
    EXPECT_EQ(answers, 1);
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->canShowAd());
    EXPECT_TRUE(world.hasSystem(kAdEventsSystem));
}

TEST_F(NetworkTest, TheSameSeedServesTheSameAdsAndTheSameLatencies) {
    // Each call resets the network before initialising it, so the random sequence starts from the
    // seed and not from where the previous call left off.
    auto serve = [&](std::uint32_t seed) {
        NetworkDef def;
        def.seed = seed;
        // Half the loads should fail, so that a run has both outcomes to compare; the last check
        // confirms that "no fill" did occur.
        def.fillRate = 0.5;
        resetNetwork(def);
        initialised();
        std::vector<std::string> outcomes;
        for (int i = 0; i < 24; ++i) {
            InterstitialAd::load("real-unit", {},
                                 [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError>) {
                                     // All 24 loads are in flight together and each reply is
                                     // appended on arrival, so the order of the vector depends on
                                     // the latencies as well as on the fills. The handler holds
                                     // the vector by reference, so the replies must be in before
                                     // serve returns.
                                     outcomes.push_back(ad ? ad->responseInfo() : "no fill");
                                 });
        }
        runFor(1.0);
        return outcomes;
    };
    const auto first = serve(7);
    ASSERT_EQ(first.size(), 24u);
    EXPECT_EQ(serve(7), first);
    EXPECT_NE(serve(8), first);
    EXPECT_NE(std::count(first.begin(), first.end(), "no fill"), 0);
}

// The expected order follows from the steps: the first show opens the ad, the second one fails
// while it is still up, the reward follows, and closing comes last. "second reward" must not
// appear, since a refused show never pays out.
TEST_F(NetworkTest, AFullScreenAdTakesTheGameToTheBackgroundAndShowsOnce) {
    initialised();
    std::shared_ptr<RewardedAd> ad;
    RewardedAd::load(testUnits::kRewarded, {},
                     [&](std::shared_ptr<RewardedAd> loaded, std::optional<AdError>) {
                         ad = std::move(loaded);
                     });
    runFor(1.0);
    ASSERT_TRUE(ad);
    std::vector<std::string> events;
    ad->onAdFullScreenContentOpened = [&] { events.push_back("opened"); };
    ad->onAdFullScreenContentClosed = [&] { events.push_back("closed"); };
    ad->onAdFullScreenContentFailed = [&](const AdError&) { events.push_back("failed"); };
    ad->show([&](const Reward&) { events.push_back("reward"); });
    EXPECT_FALSE(ad->canShowAd()) << "one show per ad";
    runFor(0.2);
    EXPECT_TRUE(device().paused());
    ad->show([&](const Reward&) { events.push_back("second reward"); });
    // Lets the countdown run out before the ad is closed, with a little extra for the events to be
    // delivered.
    runFor(network().def().countdownSeconds + 0.2);
    network().closeFullScreen();
    runFor(0.2);
    EXPECT_FALSE(device().paused());
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "failed", "reward", "closed"}));
}

TEST_F(NetworkTest, AFailingHandlerIsLoggedAndLaterRepliesStillCome) {
    initialised();
    int later = 0;
    InterstitialAd::load(testUnits::kInterstitial, {},
                         [](std::shared_ptr<InterstitialAd>, std::optional<AdError>) {
                             throw std::runtime_error("handler broke");
                         });
    // The exception is thrown inside a frame. Reaching the next load at all shows that it did not
    // escape from runFrame.
    runFor(1.0);
    InterstitialAd::load(testUnits::kInterstitial, {},
                         [&](std::shared_ptr<InterstitialAd>, std::optional<AdError>) { ++later; });
    runFor(1.0);
    EXPECT_TRUE(log::contains(log::Level::Error, "handler broke"));
    EXPECT_EQ(later, 1);
}

TEST_F(NetworkTest, TheConsentAnswerIsKeptForTheNextRun) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("adsdk-consent-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id could hold a stored answer, and the
    // first run would then not find consent required.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Plays one start of the program: the network is reset but keeps the same data folder. The
    // returned status is read before the form is answered, so the first run reports Required even
    // though it goes on to choose.
    auto run = [&](bool answer) {
        NetworkDef def;
        def.consentRequired = true;
        def.dataDir = dir;
        resetNetwork(def);
        consent::update({}, {});
        runFor(1.0);
        const consent::ConsentStatus status = consent::consentStatus();
        if (status == consent::ConsentStatus::Required) {
            consent::ConsentForm::load(
                [](std::shared_ptr<consent::ConsentForm> form, std::optional<consent::FormError>) {
                    ASSERT_TRUE(form);
                    form->show({});
                });
            runFor(1.0);
            EXPECT_TRUE(network().consentFormShowing());
            network().chooseConsent(answer);
        }
        return status;
    };
    EXPECT_EQ(run(false), consent::ConsentStatus::Required);
    // With the status already Obtained the form is skipped, so the true passed here is never used.
    // That is why personalised ads stay disallowed below: the stored false still holds.
    EXPECT_EQ(run(true), consent::ConsentStatus::Obtained) << "not asked again";
    EXPECT_FALSE(consent::personalisedAdsAllowed()) << "the first run's answer";
    std::filesystem::remove_all(dir);
}

TEST_F(NetworkTest, ScriptSettingsAreCheckedWhenReadAndChangeTheNetworkWhenRun) {
    struct Case {
        std::vector<std::string> words;
        // Only a part of the message is given here, and it is searched for in the full error text.
        const char* error;  // empty: accepted
    };
    const Case cases[] = {
        {{"fill", "interstitial", "no-fill"}, ""},
        {{"fill", "all", "show-error"}, ""},
        {{"viewer", "skip"}, ""},
        {{"consent", "required"}, ""},
        {{"video-init-failures", "2"}, ""},
        {{"countdown", "1.5"}, ""},
        {{"close"}, ""},
        {{"fill", "popup", "fill"}, "unknown ad kind 'popup'"},
        {{"fill", "banner", "maybe"}, "unknown mode 'maybe'"},
        {{"viewer"}, "takes 1 value"},
        {{"consent", "yes"}, "neither required nor not-required"},
        {{"video-init-failures", "-1"}, "is not a count"},
        {{"shout"}, "unknown setting 'shout'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.front());
        // Parsing only yields an action to run later. None of the accepted settings in the table
        // is carried out.
        auto parsed = parseScriptSetting(c.words);
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(parsed) << parsed.error();
        } else {
            ASSERT_FALSE(parsed);
            EXPECT_NE(parsed.error().find(c.error), std::string::npos) << parsed.error();
        }
    }
    // The second pair of parentheses runs the parsed action on the network, and only this changes
    // it.
    parseScriptSetting(std::vector<std::string>{"fill", "rewarded", "error"}).value()(network());
    EXPECT_EQ(network().fill(AdKind::Rewarded), FillMode::LoadError);
    // Still Random for two reasons: the setting just run names rewarded ads only, and "fill all
    // show-error" in the table was parsed but never run.
    EXPECT_EQ(network().fill(AdKind::Banner), FillMode::Random);
}

}  // namespace
}  // namespace engine::adsdk
