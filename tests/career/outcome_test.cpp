// How a career mission ends: the success sequence with its coin table and unlock, the failure,
// the doubled coins, and every command of the panels' buttons.
#include "career_fixture.h"

namespace contrail::testing {
namespace {

using CareerOutcome = CareerWorld;

TEST_F(CareerOutcome, CompletionPaysTheCheckpointsAndTwoHundredAndUnlocksTheNextLevel) {
    struct Case {
        const char* name;
        int level;
        std::vector<int> rings;
        int storedFree;
        int levelBonus;
        int paid;
        int freeAfter;
    };
    for (const Case& c : {
             Case{"no ring", 3, {}, 0, 100, 200, 3},
             Case{"three rings", 4, {5, 15, 10}, 2, 130, 230, 4},
             Case{"a replay never lowers the unlock", 3, {10}, 9, 110, 210, 9},
             Case{"the last level unlocks nothing more", 25, {}, 24, 100, 200, 24},
         }) {
        SCOPED_TRACE(c.name);
        clearWorld();
        state::set(state::keys::TotalCash, 1000);
        state::set(state::keys::FreeLevels, c.storedFree);
        Ref<Gamemanager> g = addMission(c.level);
        g->userCall();
        for (int coins : c.rings) {
            Gamemanager::checkPointValue += coins;
        }
        g->completecall();
        EXPECT_TRUE(g->iscomplete);
        EXPECT_FALSE(g->hod->activeSelf());
        runSeconds(5.7f);
        EXPECT_TRUE(g->completepanel->activeSelf());
        EXPECT_FALSE(g->once);
        EXPECT_TRUE(flown().body->isKinematic);
        EXPECT_EQ(g->levelBonusText->text, std::to_string(c.levelBonus));
        EXPECT_EQ(g->totalBonusText->text, std::to_string(c.paid));
        EXPECT_EQ(state::get(state::keys::TotalCash), 1000 + c.paid);
        EXPECT_EQ(state::get(state::keys::FreeLevels), c.freeAfter);
    }
    expectNoErrors();
}

TEST_F(CareerOutcome, ThePreCompleteMessageDelaysThePanel) {
    struct Case {
        int level;
        const char* message;  // empty: none
        float delay;
    };
    for (const Case& c : {Case{1, "Congratulations!\nLesson 1 Passed", 5.6f},
                          Case{22, "Great Work Captain", 5.6f}, Case{8, "", 2.0f}}) {
        SCOPED_TRACE(c.level);
        clearWorld();
        Ref<Gamemanager> g = addMission(c.level);
        g->userCall();
        g->completecall();
        EXPECT_EQ(g->preCompletePanel->activeSelf(), *c.message != '\0');
        EXPECT_EQ(g->PreComText->text, c.message);
        runSeconds(c.delay - 0.05f);
        EXPECT_FALSE(g->completepanel->activeSelf());
        runSeconds(0.1f);
        EXPECT_TRUE(g->completepanel->activeSelf());
        EXPECT_FALSE(g->preCompletePanel->activeSelf());
    }
}

TEST_F(CareerOutcome, ACompletedMissionSendsTheCompleteEventTwiceAndPaysOnce) {
    Ref<Gamemanager> g = addMission(3);
    g->userCall();
    g->completecall();
    g->completecall();  // a second arrival while the message shows
    runSeconds(6.0f);
    EXPECT_EQ(state::get(state::keys::TotalCash), 200);
    const auto completed = events("level_complete");
    ASSERT_GE(completed.size(), 2u);
    EXPECT_EQ(completed.front().params.at(0).name, "pre_career_v1.5");
    EXPECT_EQ(completed.back().params.at(0).name, "career_v1.5");
    EXPECT_EQ(completed.back().params.at(0).value, 3);
    g->completecall();
    runSeconds(3.0f);
    EXPECT_EQ(state::get(state::keys::TotalCash), 200) << "nothing after the panel shows";
}

TEST_F(CareerOutcome, AnExplosionShowsTheFailPanelASecondLaterAndPaysNothing) {
    Ref<AdsManager> ads = addAds();
    Ref<Gamemanager> g = addMission(3);
    g->userCall();
    g->Aeroplaneblast();
    Plane& p = flown();
    EXPECT_TRUE(p.controller->Explosioneffect->activeSelf());
    EXPECT_TRUE(p.controller->ExplodedBody->activeSelf());
    EXPECT_FALSE(p.controller->PlaneBody->activeSelf());
    EXPECT_TRUE(g->cameraShake->isshake);
    EXPECT_FALSE(g->hod->activeSelf());
    runSeconds(0.9f);
    EXPECT_FALSE(g->failpanel->activeSelf());
    runSeconds(0.2f);
    EXPECT_TRUE(g->failpanel->activeSelf());
    EXPECT_FALSE(g->once);
    EXPECT_EQ(ads->interstitialsShown, 1);
    EXPECT_TRUE(ads->rectangleShowing);
    EXPECT_EQ(events("level_fail").size(), 1u);
    EXPECT_EQ(state::get(state::keys::TotalCash), 0);
    EXPECT_EQ(state::get(state::keys::FreeLevels), 0);
}

TEST_F(CareerOutcome, NoFailureAfterCompletionAndNoAdsWhenRemoved) {
    state::set(state::keys::RemoveAds, 1);
    Ref<AdsManager> ads = addAds();
    Ref<Gamemanager> g = addMission(3);
    g->userCall();
    g->completecall();
    g->Aeroplaneblast();
    runSeconds(6.0f);
    EXPECT_FALSE(g->failpanel->activeSelf());
    EXPECT_TRUE(g->completepanel->activeSelf());
    g->canvasbtn("pause");
    EXPECT_EQ(ads->interstitialsShown, 0);
    EXPECT_FALSE(ads->rectangleShowing);
}

TEST_F(CareerOutcome, TheRewardedVideoDoublesTheCoinsOnce) {
    Ref<AdsManager> ads = addAds();
    Ref<Gamemanager> g = addMission(3);
    g->userCall();
    Gamemanager::checkPointValue = 15;
    g->completecall();
    runSeconds(6.0f);
    g->canvasbtn("reward");
    EXPECT_TRUE(g->rewardPanel->activeSelf());
    g->ShowRewardedVideo();
    EXPECT_EQ(ads->rewardedRequested, 1);
    g->CoinsDoubled();  // the ad manager's routing of reward kind 2
    EXPECT_EQ(state::get(state::keys::TotalCash), 430);
    EXPECT_EQ(g->totalBonusText->text, "430");
    EXPECT_FALSE(g->rewardBtn->activeSelf());
    g->DoubleCoinsClose();
    EXPECT_FALSE(g->rewardPanel->activeSelf());
}

TEST_F(CareerOutcome, WithoutAnAdManagerNothingBreaks) {
    Ref<Gamemanager> g = addMission(3);
    g->userCall();
    g->canvasbtn("pause");
    g->canvasbtn("resume");
    g->completecall();
    runSeconds(6.0f);
    g->ShowRewardedVideo();
    g->CoinsDoubled();
    EXPECT_EQ(state::get(state::keys::TotalCash), 400);
    expectNoErrors();
}

TEST_F(CareerOutcome, EveryPanelCommand) {
    Ref<AdsManager> ads = addAds();
    state::set(state::keys::MusicPlay, 1);
    Ref<Gamemanager> g = addMission(7);
    g->userCall();

    g->canvasbtn("pause");
    EXPECT_FLOAT_EQ(engine::time().scale(), 0.0001f);
    EXPECT_TRUE(g->pausepanel->activeSelf());
    EXPECT_FALSE(g->hod->activeSelf());
    EXPECT_FLOAT_EQ(g->audioSource->volume, 0.0f);
    EXPECT_TRUE(ads->rectangleShowing);
    EXPECT_EQ(ads->interstitialsShown, 1);

    g->canvasbtn("resume");
    EXPECT_FLOAT_EQ(engine::time().scale(), 1.0f);
    EXPECT_FALSE(g->pausepanel->activeSelf());
    EXPECT_TRUE(g->hod->activeSelf());
    EXPECT_NEAR(g->audioSource->volume, 0.2f, 1e-6f);
    EXPECT_FALSE(ads->rectangleShowing);

    g->canvasbtn("Pause");  // exact and case-sensitive
    g->canvasbtn("");
    EXPECT_FALSE(g->pausepanel->activeSelf());

    g->canvasbtn("reward");
    EXPECT_TRUE(g->rewardPanel->activeSelf());

    g->canvasbtn("pause");
    g->canvasbtn("restart");
    EXPECT_FLOAT_EQ(engine::time().scale(), 1.0f);
    EXPECT_FALSE(g->pausepanel->activeSelf());

    g->canvasbtn("home");
    EXPECT_TRUE(g->loadingpanel->activeSelf());
    EXPECT_FALSE(g->finalPanel->activeSelf());

    g->completepanel->show();
    g->canvasbtn("next");
    EXPECT_FALSE(g->completepanel->activeSelf());
    EXPECT_EQ(RunValues::levelno, 8);
    // The next scene's set-up moves the shared plane index from the jet to the seaplane.
    EXPECT_EQ(RunValues::carno, 3);
    clearWorld();
    addMission(RunValues::levelno);
    EXPECT_EQ(RunValues::carno, 4);
}

TEST_F(CareerOutcome, ReplayHidesTheBannerEvenWithAdsRemovedAndRestartDoesNot) {
    state::set(state::keys::RemoveAds, 1);
    Ref<AdsManager> ads = addAds();
    Ref<Gamemanager> g = addMission(3);
    ads->showsmartBanner();  // left by the menu
    g->canvasbtn("restart");
    EXPECT_TRUE(ads->rectangleShowing);
    g->canvasbtn("replay");
    EXPECT_FALSE(ads->rectangleShowing);
}

TEST_F(CareerOutcome, NextOnTheLastLevelShowsTheFinalPanel) {
    Ref<Gamemanager> g = addMission(25);
    g->canvasbtn("next");
    EXPECT_EQ(RunValues::levelno, 25);
    EXPECT_TRUE(g->finalPanel->activeSelf());
    EXPECT_FALSE(g->loadingpanel->activeSelf());
}

TEST_F(CareerOutcome, PauseSlowsPendingCallsTenThousandTimes) {
    Ref<Gamemanager> g = addMission(3);
    g->userCall();
    g->Aeroplaneblast();
    g->canvasbtn("pause");
    runSeconds(5.0f);
    EXPECT_FALSE(g->failpanel->activeSelf());
    EXPECT_TRUE(g->isCallPending("LevelFailed")) << "slowed, not dropped";
    g->canvasbtn("resume");
    runSeconds(1.1f);
    EXPECT_TRUE(g->failpanel->activeSelf());
}

}  // namespace
}  // namespace contrail::testing
