// Rewarded videos: which network shows them, when they pay, and who is paid.
#include "ads_fixture.h"

namespace contrail::testing {
namespace {

using engine::adsdk::AdKind;
using engine::adsdk::FillMode;
using engine::adsdk::Viewer;

class RewardsTest : public AdsTest {
  protected:
    // Filled by startMenu() and empty in tests that build their own scene. A Ref becomes false
    // once its component is destroyed.
    Ref<TestMenu> menu;

    // The menu joins the manager in the same scene change, so it is there before any ad can be
    // asked for.
    Ref<AdsManager> startMenu() {
        return start("Mainmenu", {},
                     [&](engine::SceneObject& scene) { menu = scene.addComponent<TestMenu>(); });
    }
    /// Plays the showing video to its end and closes it.
    void watch() {
        // 1.5 seconds outlast the one-second countdown, so the reward is earned before the close.
        // The 0.3 seconds afterwards let the close and the payment arrive.
        runner.runFor(1.5);
        net().closeFullScreen();
        runner.runFor(0.3);
    }
};

TEST_F(RewardsTest, ACompletedVideoPaysTwoHundredCoinsExactlyOnceAndANewOneLoads) {
    Ref<AdsManager> ads = startMenu();
    settle();
    ASSERT_TRUE(ads->_rewardedAd);
    // The second round can only work with a newly loaded video. Coins go 200, 400 and load
    // requests 2, 3, the first request being the start-up's.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ads->ShowRewardBasedVideo(0);
        EXPECT_TRUE(logged("Showing rewarded ad."));
        watch();
        EXPECT_EQ(menu->coinRewards, round);
        EXPECT_EQ(state::get(state::keys::TotalCash), 200 * round);
        EXPECT_TRUE(logged("Rewarded ad granted a reward: "));
        EXPECT_TRUE(logged("Rewarded ad full screen content closed."));
        settle(1.5);
        EXPECT_EQ(net().loadRequests(AdKind::Rewarded), round + 1);
    }
    EXPECT_EQ(net().opened(AdKind::VideoRewarded), 0) << "the mobile network had one each time";
}

TEST_F(RewardsTest, AMobileVideoClosedBeforeItsEndPaysNothing) {
    Ref<AdsManager> ads = startMenu();
    settle();
    ads->ShowRewardBasedVideo(0);
    // 0.3 seconds end well before the one-second countdown, so the video is closed unfinished.
    runner.runFor(0.3);
    net().closeFullScreen();
    runner.runFor(0.3);
    EXPECT_EQ(menu->coinRewards, 0);
}

TEST_F(RewardsTest, TheNextLevelRewardAtTwentyFourArrivesAndTheLadderStays) {
    state::set(state::keys::FreeLevels, 24);
    Ref<AdsManager> ads = startMenu();
    settle();
    ads->ShowRewardBasedVideo(1);
    watch();
    // The reward is delivered and counted even though the key is already at its top and keeps its
    // value.
    EXPECT_EQ(menu->levelRewards, 1);
    EXPECT_EQ(menu->coinRewards, 0);
    EXPECT_EQ(state::get(state::keys::FreeLevels), 24);
}

TEST_F(RewardsTest, DoubleCoinsGoToTheManagerOfTheSceneThatAsked) {
    struct Case {
        const char* scene;
        int mode;
        MissionRole asker;
    };
    for (const Case& c :
         {Case{"Gameplay", 0, MissionRole::Career}, Case{"Gameplay 1", 1, MissionRole::Fighting}}) {
        SCOPED_TRACE(c.scene);
        engine::adsdk::resetNetwork(runDef().adNetwork);
        // Stored before the start so that it agrees with the scene when the reward is asked for.
        state::set(state::keys::Mode, c.mode);
        Ref<TestMission> career;
        Ref<TestMission> fighting;
        // Both missions are in the scene and differ only in their role, so the manager has to
        // choose between them. Exactly one may be doubled.
        Ref<AdsManager> ads = start(c.scene, {}, [&](engine::SceneObject& scene) {
            career = scene.addComponent<TestMission>();
            fighting = scene.addComponent<TestMission>();
            fighting->playsRole = MissionRole::Fighting;
        });
        settle();
        ads->ShowRewardBasedVideo(2);
        watch();
        EXPECT_EQ(career->doubled, c.asker == MissionRole::Career ? 1 : 0);
        EXPECT_EQ(fighting->doubled, c.asker == MissionRole::Fighting ? 1 : 0);
        // The manager would outlive the scene and be returned again in the second case.
        runner.world().destroyNow(ads->object());
    }
}

TEST_F(RewardsTest, ASkippedVideoOfTheSecondNetworkStillPays) {
    // With no mobile video loaded, the show call has to turn to the second network.
    net().setFill(AdKind::Rewarded, FillMode::NoFill);
    // This viewer ends the video by itself, so nothing here calls closeFullScreen(). A skip pays
    // on this network, while the mobile one pays nothing for an early close.
    net().setViewer(Viewer::Skip);
    Ref<AdsManager> ads = startMenu();
    settle();
    EXPECT_FALSE(ads->_rewardedAd);
    ads->ShowRewardBasedVideo(0);
    runner.runFor(2.0);
    EXPECT_EQ(net().opened(AdKind::VideoRewarded), 1);
    EXPECT_FALSE(net().fullScreenShowing());
    EXPECT_EQ(menu->coinRewards, 1);
    EXPECT_TRUE(logged("Video ads rewarded ad completed"));
    settle(1.5);
    EXPECT_EQ(net().loadRequests(AdKind::VideoRewarded), 2) << "the placement loads again";
}

TEST_F(RewardsTest, AShowFailurePaysNothingAndLeavesTheOfferAsItWas) {
    // With both networks empty, the call ends in a logged NOT_READY instead of a video.
    net().setFill(AdKind::Rewarded, FillMode::NoFill);
    net().setFill(AdKind::VideoRewarded, FillMode::NoFill);
    Ref<AdsManager> ads = startMenu();
    settle();
    ads->ShowRewardBasedVideo(0);
    runner.runFor(1.0);
    EXPECT_TRUE(logged("Video ads rewarded ad failed to show video_rewarded: NOT_READY"));
    EXPECT_FALSE(net().fullScreenShowing());
    EXPECT_EQ(menu->coinRewards, 0);
    EXPECT_EQ(state::get(state::keys::TotalCash), 0);
}

TEST_F(RewardsTest, AMobileShowFailurePaysNothing) {
    // Unlike NoFill, this lets the ad load and fails it only when it opens, which takes a
    // different error path in the manager.
    net().setFill(AdKind::Rewarded, FillMode::ShowError);
    Ref<AdsManager> ads = startMenu();
    settle();
    ads->ShowRewardBasedVideo(0);
    runner.runFor(1.0);
    EXPECT_TRUE(loggedError("Rewarded ad failed to open full screen content with error : "));
    EXPECT_EQ(menu->coinRewards, 0);
}

TEST_F(RewardsTest, ARewardThatArrivesAfterItsSceneWasLeftGoesNowhere) {
    state::set(state::keys::Mode, 0);
    Ref<TestMission> mission;
    Ref<AdsManager> ads = start("Gameplay", {}, [&](engine::SceneObject& scene) {
        mission = scene.addComponent<TestMission>();
    });
    settle();
    ads->ShowRewardBasedVideo(2);
    runner.runFor(0.3);
    // The mission scene is replaced while the video plays; a new one of the same kind comes.
    Ref<TestMission> next;
    auto scene = engine::SceneObject::create("Next");
    // The new mission has the same type, role and scene name as the old one. A receiver looked up
    // only at payment time would find it, so the 0 below shows that the receiver is fixed when the
    // video is asked for.
    next = scene->addComponent<TestMission>();
    runner.world().replaceScene("Gameplay", {scene});
    runner.runFrame();
    // The old mission went with its scene, while the manager and its playing video carried on.
    EXPECT_FALSE(mission);
    watch();
    EXPECT_EQ(next->doubled, 0) << "the manager that asked is the one that pays";
    EXPECT_TRUE(logged("The mission that asked for the reward is gone; nothing is paid."));

    // The same for the menu's coins: the menu is gone when the reward comes.
    auto menuScene = engine::SceneObject::create("Menu");
    Ref<TestMenu> leaving = menuScene->addComponent<TestMenu>();
    runner.world().replaceScene("Mainmenu", {menuScene});
    // Gives the manager time to load another video after the first one closed; the second half
    // needs one to show.
    runner.runFor(2.0);
    ads->ShowRewardBasedVideo(0);
    runner.runFor(0.3);
    // Leaves no menu at all, so the coins have no receiver and the balance stays at 0.
    runner.world().replaceScene("Gameplay", {engine::SceneObject::create("Empty")});
    watch();
    EXPECT_FALSE(leaving);
    EXPECT_EQ(state::get(state::keys::TotalCash), 0);
}

TEST_F(RewardsTest, NoFillEverywhereLeavesTheGamePlayable) {
    net().setFillAll(FillMode::NoFill);
    Ref<AdsManager> ads = startMenu();
    settle();
    // Runs through the three reward kinds the other tests use and one number beyond them.
    for (int kind = 0; kind <= 3; ++kind) {
        ads->showBanner();
        ads->showsmartBanner();
        ads->ShowInterstitail();
        ads->ShowRewardBasedVideo(kind);
        backgroundAndBack();
        ads->hidesmartBanner();
        ads->hideBanner();
    }
    runner.runFor(3.0);
    EXPECT_FALSE(net().fullScreenShowing());
    EXPECT_FALSE(shows("AdNetwork/Banner"));
    EXPECT_FALSE(shows("AdNetwork/RectBanner"));
    // A show that fails must not leave the game paused as an open ad would.
    EXPECT_FALSE(engine::device().paused());
    EXPECT_EQ(menu->coinRewards + menu->levelRewards, 0);
    // After three idle seconds no request may still be waiting for an answer; a retry loop would
    // keep one open.
    EXPECT_EQ(net().pendingReplies(), 0u) << "nothing retries for ever";
    // The four show calls add no request either: the one counted is from the start-up.
    EXPECT_EQ(net().loadRequests(AdKind::Interstitial), 1) << "a failed load is not retried";
}

}  // namespace
}  // namespace contrail::testing
