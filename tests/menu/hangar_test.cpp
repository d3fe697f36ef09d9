// The level list, the hangar and the mission start: which aircraft a level brings, buying it,
// starting a mission of either mode, and the two rewarded offers' receivers.
#include "controls/drag_camera.h"
#include "menu_fixture.h"
#include "platform/analytics/analytics.h"
#include "platform/core/scene_object.h"
#include "temp_dir.h"

namespace contrail::testing {
namespace {

// Walks the menu from the level list through the hangar to the request for a mission scene, mostly
// by tapping the real buttons. A level chosen in a mode decides the aircraft on the stand; its
// stats, price and buttons follow from that, and Select starts the scene load. Progress and coins
// live in saved state, which the tests write directly to reach a situation quickly, and then they
// compare that state with what the menu shows. The rewarded offers are tried twice: by calling the
// receivers, and through an ad network set to play every video to its end.
constexpr const char* kStats = "Canvas/Hangar/Stats/";

TEST_F(MenuTest, ALevelOpensTheHangarOnItsAircraftFromTheLevelTable) {
    struct Case {
        int mode;
        int level;
        int plane;
        const char* price;
        float handling, speed, power;
    };
    // The same level number can bring a different aircraft in each mode: level 8 gives plane 4 in
    // mode 0 and plane 3 in mode 1.
    const Case cases[] = {{0, 8, 4, "15000", 1.0f, 0.95f, 0.95f},
                          {1, 8, 3, "10000", 0.83f, 0.95f, 0.95f},
                          {0, 3, 1, "1000", 0.83f, 0.65f, 0.75f},
                          {0, 4, 2, "5000", 0.95f, 0.75f, 0.85f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.level));
        startMenu();
        // Saved progress counts finished levels, so level n opens once n - 1 is stored.
        state::set(state::progressKey(c.mode), c.level - 1);
        openHangar(c.mode, c.level);
        EXPECT_EQ(GuiManager::levelno, c.level);
        EXPECT_EQ(GuiManager::carno, c.plane);
        EXPECT_EQ(RunValues::carno, c.plane) << "one storage for the missions to read";
        EXPECT_EQ(text(std::string(kStats) + "Price/Value"), c.price);
        EXPECT_FLOAT_EQ(
            component<engine::ui::Image>(std::string(kStats) + "HANDLING/Track/Fill").fillAmount,
            c.handling);
        EXPECT_FLOAT_EQ(
            component<engine::ui::Image>(std::string(kStats) + "SPEED/Track/Fill").fillAmount,
            c.speed);
        EXPECT_FLOAT_EQ(
            component<engine::ui::Image>(std::string(kStats) + "POWER/Track/Fill").fillAmount,
            c.power);
        EXPECT_TRUE(shown(std::string(kStats) + "Select"));
        // Exactly one aircraft and one selection mark may be active. Both lists are read with the
        // same index, so they must stay in step.
        for (std::size_t i = 0; i < menu().cars.size(); ++i) {
            EXPECT_EQ(menu().cars[i]->activeInHierarchy(), static_cast<int>(i) == c.plane);
            EXPECT_EQ(menu().carSelection[i]->activeInHierarchy(), static_cast<int>(i) == c.plane);
        }
    }
}

TEST_F(MenuTest, ADragInTheHangarOrbitsTheCameraAroundTheStand) {
    startMenu();
    openHangar(0, 1);
    engine::SceneObject& orbit = object("HangarCamera");
    const float heading = orbit.placement().eulerAngles().y;
    auto dragged = harness_->drag("Canvas/Hangar/TouchArea", {300.0f, 0.0f}, 10);
    ASSERT_TRUE(dragged) << dragged.error();
    // The extra frames give the camera time to follow the finished drag before its heading is
    // read.
    runner_->runFrames(5);
    EXPECT_GT(std::abs(orbit.placement().eulerAngles().y - heading), 5.0f);
    backKey();
    // Leaving the hangar must switch the orbiting off, so drags on other screens do not turn the
    // camera.
    EXPECT_FALSE(orbit.component<DragCamera>()->enabled());
}

TEST_F(MenuTest, BuyingNeedsTheWholePrice) {
    struct Case {
        int balance;
        bool bought;
        int after;
    };
    // One coin short buys nothing and costs nothing; the exact price is enough and leaves 0.
    const Case cases[] = {{9999, false, 9999}, {10000, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        startMenu();
        state::set(state::keys::TotalCash, c.balance);
        // The balance was written to saved state without the menu knowing, so the menu is told to
        // take it over.
        menu().CashAdjustment();
        state::set(state::keys::FreeLevels, 5);
        openHangar(0, 6);  // career level 6 brings plane 3, "10000"
        ASSERT_EQ(GuiManager::carno, 3);
        tap(std::string(kStats) + "Buy");
        EXPECT_EQ(state::get(state::keys::TotalCash), c.after);
        EXPECT_EQ(text("Canvas/Coins/Balance"), std::to_string(c.after));
        EXPECT_EQ(state::get(state::keys::Car3), c.bought ? 1 : 0);
        EXPECT_EQ(shown(std::string(kStats) + "Buy"), !c.bought);
    }
}

TEST_F(MenuTest, TheFreePlaneCannotBeBought) {
    startMenu();
    // Far more than any price in the level table above, so a lack of coins cannot be what stops
    // the purchase.
    state::set(state::keys::TotalCash, 50000);
    menu().CashAdjustment();
    openHangar(0, 1);
    ASSERT_EQ(GuiManager::carno, 0);
    tap(std::string(kStats) + "Buy");
    EXPECT_EQ(state::get(state::keys::TotalCash), 50000);
    EXPECT_TRUE(shown(std::string(kStats) + "Buy"));
}

TEST_F(MenuTest, ALockedAircraftFliesItsOwnLevelButOthersCannotBeSelected) {
    startMenu();
    state::set(state::keys::FreeLevels, 7);
    openHangar(0, 8);  // the seaplane, not bought
    // The rest proves something only while this aircraft is not owned, because owning it would
    // also allow Select.
    ASSERT_EQ(state::get(state::keys::Car4), 0);
    // The pick buttons count from 0 like the aircraft list: Pick2 sets k to 2 and shows cars[2].
    // Select disappears because plane 2 is neither owned nor the one this level brings.
    tap("Canvas/Hangar/Pick2");  // browsing another aircraft
    EXPECT_EQ(menu().k, 2);
    EXPECT_FALSE(shown(std::string(kStats) + "Select"));
    EXPECT_TRUE(menu().cars[2]->activeInHierarchy());
    // Going back to the level's own aircraft brings Select back without a purchase.
    tap("Canvas/Hangar/Pick4");
    EXPECT_TRUE(shown(std::string(kStats) + "Select"));
    tap(std::string(kStats) + "Select");
    ASSERT_TRUE(menu().sceneLoad());
    EXPECT_EQ(menu().sceneLoad()->sceneName(), "Gameplay");
    EXPECT_TRUE(shown("Canvas/LoadingPanel"));
}

TEST_F(MenuTest, AFightingLevelFromTheHangarAsksForTheFightingScene) {
    startMenu();
    state::set(state::keys::ShootingLevels, 7);
    openHangar(1, 8);
    AdsManager& ads = *AdsManager::Instance();
    // Ads may have been shown before this point, so only the increase caused by Select is checked.
    const int interstitials = ads.interstitialsShown;
    tap(std::string(kStats) + "Select");
    ASSERT_TRUE(menu().sceneLoad());
    EXPECT_EQ(menu().sceneLoad()->sceneName(), "Gameplay 1");
    EXPECT_EQ(ads.interstitialsShown, interstitials + 1);
    EXPECT_FALSE(ads.bannerShowing);
    // The flag makes a missing event fail the test; the checks inside the loop would otherwise
    // never run and pass unnoticed.
    bool sent = false;
    for (const engine::QueuedEvent& event : engine::analytics().pendingEvents()) {
        if (event.name == "levelselect") {
            // The count is asserted first because the next lines index the parameter list.
            ASSERT_EQ(event.params.size(), 1u);
            EXPECT_EQ(event.params[0].name, "levelindex_v15");
            EXPECT_EQ(event.params[0].value, 8);
            sent = true;
        }
    }
    EXPECT_TRUE(sent);
    // Until the mission scene exists the load fails: the player is told and gets the hangar back.
    if (menu().sceneLoad()->failed()) {
        EXPECT_TRUE(runner_->runUntil([&] { return shown("Canvas/Hangar"); }, 3.0));
        EXPECT_FALSE(shown("Canvas/LoadingPanel"));
        EXPECT_NE(text("Canvas/LoadingPanel/Status").find("Gameplay 1"), std::string::npos);
    }
}

TEST_F(MenuTest, TheRewardedReceiversPayAndUnlock) {
    startMenu();
    tap("Canvas/Main/Play");
    tap("Canvas/Mode/Career");
    tap("Canvas/LevelList/UnlockNext");
    EXPECT_TRUE(shown("Canvas/Reward"));
    EXPECT_EQ(text("Canvas/Reward/Card/Question"),
              "DO YOU WANT TO WATCH VIDEO TO UNLOCK NEXT LEVEL");
    tap("Canvas/Reward/Card/Watch");
    EXPECT_EQ(AdsManager::Instance()->rewardedRequested, 1);
    // Calling the receiver directly separates its effect from the ad network; the two video tests
    // further down cover the whole route.
    menu().LevelUnlocked();  // what the ad manager calls once the video paid
    EXPECT_EQ(state::get(state::keys::FreeLevels), 1);
    EXPECT_FALSE(shown("Canvas/Reward"));
    EXPECT_TRUE(
        component<engine::ui::Button>("Canvas/LevelList/Viewport/Row/Levels/Level2").interactable);

    // Progress stops at 24, which already opens level 25, so a further unlock leaves it there. The
    // offer is shown only below 23, so it is hidden after each of these steps.
    const int ladder[][3] = {{22, 23, 0}, {23, 24, 0}, {24, 24, 0}};  // before, after, offer
    for (const auto& step : ladder) {
        SCOPED_TRACE(step[0]);
        state::set(state::keys::FreeLevels, step[0]);
        menu().LevelUnlocked();
        EXPECT_EQ(state::get(state::keys::FreeLevels), step[1]);
        EXPECT_EQ(shown("Canvas/LevelList/UnlockNext"), step[1] < 23);
    }

    // CashAdjustment is left out on purpose of the check: the 200 must be added to the stored 40,
    // giving 240, and not to the balance last shown.
    state::set(state::keys::TotalCash, 40);
    menu().RewardedVideo(0);
    EXPECT_EQ(text("Canvas/Reward/Card/Question"), "DO YOU WANT TO WATCH VIDEO TO GET 200 COINS");
    menu().RewardGiven();
    EXPECT_EQ(state::get(state::keys::TotalCash), 240);
    EXPECT_EQ(text("Canvas/Coins/Balance"), "240");
}

TEST_F(MenuTest, TheArrowsScrollTheRowByWholeLevelsWithinTheList) {
    startMenu();
    state::set(state::keys::FreeLevels, 1);
    tap("Canvas/Main/Play");
    tap("Canvas/Mode/Career");
    auto& row = component<engine::ui::RectBox>("Canvas/LevelList/Viewport/Row");
    // Level n is centred at 860 - 430 * (n - 1), so level 2 sits at 430 and level 1 at 860.
    EXPECT_EQ(row.anchoredPosition.x, 430.0f) << "level 2, the newest, in the middle";
    EXPECT_EQ(text("Canvas/LevelList/Heading"), "CAREER LEVELS");
    tap("Canvas/LevelList/Previous");
    EXPECT_EQ(row.anchoredPosition.x, 860.0f);
    tap("Canvas/LevelList/Previous");
    EXPECT_EQ(row.anchoredPosition.x, 860.0f) << "level 1 is the first";
    // -8900 lies between level 23 at -8600 and level 24 at -9030. The arrow first takes the nearer
    // one, 24, and then steps to 25 at -9460.
    row.anchoredPosition.x = -9000.0f + 100.0f;  // a drag left it between two levels
    tap("Canvas/LevelList/Next");
    EXPECT_EQ(row.anchoredPosition.x, 860.0f - 430.0f * 24.0f) << "level 25 is the last";
}

TEST_F(MenuTest, AnUnknownModeLeavesEveryLevelLocked) {
    startMenu();
    // No level list belongs to mode 5, so even level 1, open in the known modes, has to stay
    // locked.
    menu().SelectMode(5);
    for (int level = 1; level <= 25; ++level) {
        EXPECT_FALSE(component<engine::ui::Button>("Canvas/LevelList/Viewport/Row/Levels/Level" +
                                                   std::to_string(level))
                         .interactable);
    }
    // An unlock in an unknown mode must not spill into the progress of either real mode.
    menu().LevelUnlocked();
    EXPECT_EQ(state::get(state::keys::FreeLevels), 0);
    EXPECT_EQ(state::get(state::keys::ShootingLevels), 0);
}

TEST_F(MenuTest, BalanceUnlocksAndSettingsPersistAcrossRestarts) {
    engine::testing::TempDir data;
    launch(8192, data.path());
    openMenu();
    // What a won career level 1 leaves behind, written through the same rules the mission uses.
    state::recordLevelCompleted(state::keys::FreeLevels, 1);
    state::addCoins(215);
    // Opened again so that the menu reads the values just written.
    openMenu();
    EXPECT_EQ(text("Canvas/Coins/Balance"), "215");

    // A second launch on the same data directory acts as a restart: whatever shows up now was read
    // back from storage.
    launch(8192, data.path());
    openMenu();
    EXPECT_EQ(text("Canvas/Coins/Balance"), "215");
    // No reward was claimed in this test, so the daily offer is closed before the menu is used.
    tap("Canvas/DailyReward/Card/Close");
    tap("Canvas/Main/Play");
    tap("Canvas/Mode/Career");
    EXPECT_TRUE(
        component<engine::ui::Button>("Canvas/LevelList/Viewport/Row/Levels/Level2").interactable);
    EXPECT_TRUE(shown("Canvas/LevelList/Viewport/Row/Levels/Level2/Current"));
}

TEST_F(MenuTest, AWatchedVideoFromTheHangarPaysTheMenuTwoHundredCoinsOnce) {
    // The real menu scene with its own ad manager, on a network whose viewer watches to the end.
    engine::adsdk::NetworkDef network = engine::adsdk::unattendedNetworkDef();
    // The network always has a video and the viewer always finishes it, so the payment does not
    // depend on chance or on a person.
    network.fill = engine::adsdk::FillMode::Fill;
    network.viewer = engine::adsdk::Viewer::WatchToEnd;
    network.countdownSeconds = 1.0;
    launch(8192, {}, network);
    // A claim stamped one hour before the test clock's start keeps the daily panel closed, so it
    // neither covers the buttons nor adds coins. Both values must be set before the menu opens.
    state::set(state::keys::FirstRewardClaimed, 1);
    state::set(state::keys::PlayDate, "12/24/2026 11:00:00");
    openMenu();
    runner_->runFor(3.0);  // the consent routine and the first loads answer
    openHangar(0, 1);
    tap("Canvas/Hangar/FreeCoins");
    EXPECT_TRUE(shown("Canvas/Reward"));
    tap("Canvas/Reward/Card/Watch");
    // Three seconds leave room for the one-second countdown and the reward callback after it.
    runner_->runFor(3.0);
    EXPECT_EQ(state::get(state::keys::TotalCash), 200);
    // A late or repeated callback would show up here as 400.
    runner_->runFor(3.0);
    EXPECT_EQ(state::get(state::keys::TotalCash), 200) << "one video pays once";
}

TEST_F(MenuTest, AWatchedVideoFromTheLevelListUnlocksTheNextLevelOnce) {
    engine::adsdk::NetworkDef network = engine::adsdk::unattendedNetworkDef();
    network.fill = engine::adsdk::FillMode::Fill;
    network.viewer = engine::adsdk::Viewer::WatchToEnd;
    network.countdownSeconds = 1.0;
    launch(8192, {}, network);
    state::set(state::keys::FirstRewardClaimed, 1);
    state::set(state::keys::PlayDate, "12/24/2026 11:00:00");
    openMenu();
    runner_->runFor(3.0);
    tap("Canvas/Main/Play");
    tap("Canvas/Mode/Career");
    tap("Canvas/LevelList/UnlockNext");
    EXPECT_EQ(text("Canvas/Reward/Card/Question"),
              "DO YOU WANT TO WATCH VIDEO TO UNLOCK NEXT LEVEL");
    // The same Watch button serves both offers. Opened from the level list it must unlock a level
    // and pay no coins, which is why the cash is checked at the end.
    tap("Canvas/Reward/Card/Watch");
    runner_->runFor(3.0);
    EXPECT_EQ(state::get(state::keys::FreeLevels), 1);
    EXPECT_FALSE(shown("Canvas/Reward"));
    EXPECT_TRUE(
        component<engine::ui::Button>("Canvas/LevelList/Viewport/Row/Levels/Level2").interactable);
    // The longer wait would reveal a second callback as a progress of 2.
    runner_->runFor(3.0);
    EXPECT_EQ(state::get(state::keys::FreeLevels), 1) << "one video unlocks one level";
    EXPECT_EQ(state::get(state::keys::TotalCash), 0);
}

}  // namespace
}  // namespace contrail::testing
