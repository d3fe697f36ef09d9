// The main menu as a player meets it: a fresh install, the stored settings shown at start-up,
// the settings panel, the back key through every panel and quitting.
#include "menu_fixture.h"
#include "platform/audio/audio.h"
#include "temp_dir.h"

namespace contrail::testing {
namespace {

// Each case is a launch on in-memory data, so nothing stored by the case before it can stand in
// for a default. The menu's first start picks the quality from the device's memory and writes it
// to the stored state, the device and the settings toggles, and all three are checked.
TEST_F(MenuTest, AFreshInstallOpensLevelOneOnlyWithNoCoinsAndStoresTheDefaults) {
    struct Case {
        int memoryMb;
        int quality;
        bool lowMemory;
        int targetFrameRate;
        const char* toggleOn;
    };
    // 2048 MB counts as low memory and gets quality 0 with a 30 fps cap; 3000 MB gets 2 and 8192
    // MB gets 4, both with a target frame rate of 0, which stands for no cap.
    const Case cases[] = {
        {2048, 0, true, 30, "Low"}, {3000, 2, false, 0, "Medium"}, {8192, 4, false, 0, "High"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memoryMb);
        launch(c.memoryMb);
        openMenu();
        EXPECT_EQ(state::get(state::keys::Sound), 1);
        EXPECT_EQ(state::get(state::keys::ButtonControls), 1);
        EXPECT_EQ(state::get(state::keys::Music), 1);
        EXPECT_EQ(state::get(state::keys::Quality), c.quality);
        EXPECT_EQ(engine::device().qualityIndex(), c.quality);
        EXPECT_EQ(GuiManager::islowmemory, c.lowMemory);
        EXPECT_EQ(engine::device().targetFrameRate(), c.targetFrameRate);
        EXPECT_TRUE(
            component<engine::ui::Toggle>(std::string("Canvas/Settings/Card/Quality/") + c.toggleOn)
                .isOn());
        EXPECT_EQ(text("Canvas/Coins/Balance"), "0");
        EXPECT_TRUE(shown("Canvas/Main"));

        tap("Canvas/Main/Play");
        tap("Canvas/Mode/Career");
        EXPECT_EQ(state::get(state::keys::Mode), 0);
        // The level list gets the same 1.1 s that openHangar() gives it before its levels are
        // looked at or tapped.
        runner_->runFor(1.1);
        const std::string levels = "Canvas/LevelList/Viewport/Row/Levels/";
        EXPECT_TRUE(component<engine::ui::Button>(levels + "Level1").interactable);
        EXPECT_FALSE(shown(levels + "Level1/Lock"));
        EXPECT_TRUE(shown(levels + "Level1/Current"));
        // The current level stands out by its size, 1.1 times the normal scale, besides its
        // marker.
        EXPECT_NEAR(object(levels + "Level1").placement().localScale().x, 1.1f, 1e-3f);
        for (int level = 2; level <= 25; ++level) {
            EXPECT_FALSE(component<engine::ui::Button>(levels + "Level" + std::to_string(level))
                             .interactable);
        }
        EXPECT_EQ(
            component<engine::ui::RectBox>("Canvas/LevelList/Viewport/Row").anchoredPosition.x,
            860.0f);
        EXPECT_TRUE(shown("Canvas/LevelList/UnlockNext"));
    }
}

// Both launches use the same directory, which carries the choices over, and the same 2048 MB. A
// low-memory choice made again at the second start would therefore show up as quality 0 and a 30
// fps cap.
TEST_F(MenuTest, TheSecondStartKeepsTheStoredChoicesAndTheQualityPreset) {
    engine::testing::TempDir data;
    launch(2048, data.path());
    openMenu();
    EXPECT_TRUE(GuiManager::islowmemory);
    tap("Canvas/Main/Settings");
    tap("Canvas/Settings/Card/Quality/Medium");
    EXPECT_EQ(state::get(state::keys::Quality), 2);
    EXPECT_EQ(engine::device().qualityIndex(), 2) << "applied at once";
    tap("Canvas/Settings/Card/Controls/Tilt");
    EXPECT_EQ(state::get(state::keys::ButtonControls), 2);
    tap("Canvas/Settings/Card/Sound/On");  // showing "ON", a tap turns it off
    EXPECT_EQ(state::get(state::keys::Sound), 0);
    EXPECT_TRUE(engine::audio::isPaused());

    // A new launch: the memory-based choice and its frame-rate cap are first-run only.
    launch(2048, data.path());
    // Read before openMenu(), so the stored quality must be applied by the launch itself and not
    // by the menu scene.
    EXPECT_EQ(engine::device().qualityIndex(), 2) << "the preset holds from the first frame";
    openMenu();
    EXPECT_FALSE(GuiManager::islowmemory);
    EXPECT_EQ(engine::device().targetFrameRate(), 0);
    EXPECT_TRUE(component<engine::ui::Toggle>("Canvas/Settings/Card/Quality/Medium").isOn());
    EXPECT_FALSE(component<engine::ui::Toggle>("Canvas/Settings/Card/Quality/High").isOn());
    EXPECT_TRUE(component<engine::ui::Toggle>("Canvas/Settings/Card/Controls/Tilt").isOn());
    EXPECT_FALSE(component<engine::ui::Toggle>("Canvas/Settings/Card/Controls/Buttons").isOn());
    EXPECT_TRUE(engine::audio::isPaused());
    // On and Off are two objects that take each other's place. activeSelf() reads each one's own
    // flag, so the pair can be checked while the settings panel is closed.
    EXPECT_FALSE(object("Canvas/Settings/Card/Sound/On").activeSelf());
    EXPECT_TRUE(object("Canvas/Settings/Card/Sound/Off").activeSelf());
    // The pause is set through the audio module and not through the fixture, whose TearDown() has
    // no step for it; it is lifted here so that later tests do not start paused.
    engine::audio::setPaused(false);
}

// The values are stored between the launch and the menu's start, because the scene reads them as
// it opens. On 8192 MB a first run would choose High, so the Low and Medium rows also show that a
// stored quality wins over the memory-based one.
TEST_F(MenuTest, StoredSettingsShowAsTheyWereLeft) {
    struct Case {
        int buttonControls;
        int quality;
        const char* controlOn;
        const char* qualityOn;
    };
    const Case cases[] = {{1, 0, "Buttons", "Low"},
                          {2, 2, "Tilt", "Medium"},
                          {7, 3, "Tilt", "High"}};  // any other value: tilt, high
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        launch();
        state::set(state::keys::ButtonControls, c.buttonControls);
        state::set(state::keys::Quality, c.quality);
        state::set(state::keys::Music, 0);
        openMenu();
        const std::string card = "Canvas/Settings/Card/";
        EXPECT_TRUE(component<engine::ui::Toggle>(card + "Controls/" + c.controlOn).isOn());
        EXPECT_TRUE(component<engine::ui::Toggle>(card + "Quality/" + c.qualityOn).isOn());
        EXPECT_FALSE(object("Music").activeSelf()) << "music off silences the menu's music";
        EXPECT_TRUE(object(card + "Music/Off").activeSelf());
    }
}

TEST_F(MenuTest, TheBackKeyStepsBackThroughEveryPanel) {
    startMenu();
    // Held for three frames on the main panel: exit panel, main panel, exit panel.
    backKey(3);
    EXPECT_TRUE(shown("Canvas/Exit"));
    EXPECT_FALSE(shown("Canvas/Main"));
    // One held frame is one step, so this press only closes the exit panel that the third frame
    // above left open.
    backKey();
    EXPECT_TRUE(shown("Canvas/Main"));
    EXPECT_FALSE(shown("Canvas/Exit"));

    tap("Canvas/Main/Settings");
    EXPECT_TRUE(shown("Canvas/Settings"));
    backKey();
    EXPECT_FALSE(shown("Canvas/Settings"));
    EXPECT_TRUE(shown("Canvas/Main"));

    // From here the way back is the way in reversed: hangar, level list, mode, main panel. The 3D
    // camera has to change with the hangar in both directions.
    openHangar(0, 1);
    EXPECT_TRUE(shown("Canvas/Hangar"));
    EXPECT_TRUE(shown("HangarCamera"));
    EXPECT_FALSE(shown("MenuCamera")) << "one camera draws the 3D scene";
    backKey();
    EXPECT_TRUE(shown("Canvas/LevelList"));
    EXPECT_FALSE(shown("Canvas/Hangar"));
    EXPECT_FALSE(shown("HangarCamera"));
    EXPECT_TRUE(shown("MenuCamera"));
    backKey();
    EXPECT_TRUE(shown("Canvas/Mode"));
    backKey();
    EXPECT_TRUE(shown("Canvas/Main"));
    EXPECT_FALSE(shown("Canvas/Mode"));

    tap("Canvas/Main/DailyReward");
    // The daily reward panel opens half a second after its button is tapped.
    runner_->runFor(0.6);
    EXPECT_TRUE(shown("Canvas/DailyReward"));
    // The main panel is still shown under the daily reward, and comes first.
    backKey();
    EXPECT_TRUE(shown("Canvas/Exit"));
    // This press closes the exit panel again. The daily reward is still open beneath it, since the
    // back key went to the main panel, and it is closed with its own button.
    backKey();
    tap("Canvas/DailyReward/Card/Close");
    EXPECT_FALSE(shown("Canvas/DailyReward"));
}

TEST_F(MenuTest, ExitAsksBeforeQuitting) {
    startMenu();
    tap("Canvas/Main/Exit");
    EXPECT_TRUE(shown("Canvas/Exit"));
    EXPECT_FALSE(runner_->quitRequested());
    tap("Canvas/Exit/Card/No");
    EXPECT_TRUE(shown("Canvas/Main"));
    EXPECT_FALSE(runner_->quitRequested());
    tap("Canvas/Main/Exit");
    tap("Canvas/Exit/Card/Yes");
    // The runner only records the request to quit and stays alive, so the flag can be read before
    // and after each answer.
    EXPECT_TRUE(runner_->quitRequested());
}

// startMenu() does not fit here: RemoveAds has to be stored before the menu scene opens, because
// the banner and the Remove Ads button are settled at its start.
TEST_F(MenuTest, PanelsSwapTheBannerUnlessAdsAreRemoved) {
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed);
        launch();
        state::set(state::keys::RemoveAds, removed ? 1 : 0);
        state::set(state::keys::FirstRewardClaimed, 1);
        state::set(state::keys::PlayDate, "12/24/2026 11:00:00");
        openMenu();
        AdsManager& ads = *AdsManager::Instance();
        EXPECT_EQ(ads.bannerShowing, !removed);
        EXPECT_EQ(shown("Canvas/Main/RemoveAds"), !removed);
        tap("Canvas/Main/RateUs");
        // With ads on, the rate panel trades the top banner for the rectangle and closing it
        // trades them back, so the two are not up together. With ads removed, both flags stay
        // false throughout.
        EXPECT_EQ(ads.rectangleShowing, !removed);
        EXPECT_FALSE(ads.bannerShowing);
        tap("Canvas/RateUs/Card/Later");
        EXPECT_EQ(ads.bannerShowing, !removed);
        EXPECT_FALSE(ads.rectangleShowing);
    }
}

TEST_F(MenuTest, RateUsOpensOnlyTheScenesWebAddress) {
    startMenu();
    std::vector<std::string> opened;
    // The opener is replaced by one that records the address, so no browser is started and the
    // calls can be counted.
    engine::device().setUrlOpener([&](const std::string& url) {
        opened.emplace_back(url);
        return true;
    });
    tap("Canvas/Main/RateUs");
    tap("Canvas/RateUs/Card/Rate");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].starts_with("https://"));
    // No button carries such an address, so the method is called directly. The count staying at 1
    // shows that the address never reached the opener.
    menu().OpenUrl("javascript:alert(1)");
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(MenuTest, TiltSettingsAreStoredUnderTheirOwnKeys) {
    startMenu();
    tap("Canvas/Main/Settings");
    auto& slider = component<engine::ui::Slider>("Canvas/Settings/Card/TiltSensitivity/Slider");
    EXPECT_EQ(slider.value(), 100.0f);
    // setValue() runs the slider's change handler as a drag would, and the 150.0 is stored as the
    // integer 150.
    slider.setValue(150.0f);
    EXPECT_EQ(state::get(state::keys::TiltSensitivity), 150);
    tap("Canvas/Settings/Card/InvertPitch/Toggle");
    EXPECT_EQ(state::get(state::keys::InvertPitch), 1);
    openMenu();
    // openMenu() loaded the scene anew, so the slider is looked up again; the reference taken
    // above belongs to the scene that is gone.
    EXPECT_EQ(component<engine::ui::Slider>("Canvas/Settings/Card/TiltSensitivity/Slider").value(),
              150.0f);
    EXPECT_TRUE(component<engine::ui::Toggle>("Canvas/Settings/Card/InvertPitch/Toggle").isOn());
}

TEST_F(MenuTest, TheStoreBuysRemoveAdsThroughThePurchaseDialog) {
    engine::adsdk::NetworkDef network = engine::adsdk::unattendedNetworkDef();
    network.fill = engine::adsdk::FillMode::Fill;
    launch(8192, {}, network);
    state::set(state::keys::FirstRewardClaimed, 1);
    state::set(state::keys::PlayDate, "12/24/2026 11:00:00");
    openMenu();
    runner_->runFor(3.0);
    // The first start gives the banner time to load; the second opens the menu with it ready. The
    // banner must be seen now, or its absence after the purchase would prove nothing.
    openMenu();
    ASSERT_TRUE(shown("AdNetwork/Banner"));

    tap("Canvas/Main/RemoveAds");
    tap("Canvas/Store/Card/Buy");
    ASSERT_TRUE(shown("AdNetwork/Purchase"));
    tap("AdNetwork/Purchase/Dialog/Cancel");
    // The outcome arrives some time after the dialog's button is tapped, so the state is read only
    // after a second has run.
    runner_->runFor(1.0);  // the store's answer
    EXPECT_EQ(state::get(state::keys::RemoveAds), 0);
    EXPECT_TRUE(shown("Canvas/Store")) << "a cancelled purchase leaves the offer open";
    EXPECT_TRUE(shown("AdNetwork/Banner"));

    tap("Canvas/Store/Card/Buy");
    tap("AdNetwork/Purchase/Dialog/Buy");
    runner_->runFor(1.0);
    // One bought offer has four effects: the key is stored, the store closes, its button leaves
    // the main panel and the banner goes.
    EXPECT_EQ(state::get(state::keys::RemoveAds), 1);
    EXPECT_FALSE(shown("Canvas/Store"));
    EXPECT_FALSE(shown("Canvas/Main/RemoveAds"));
    EXPECT_FALSE(shown("AdNetwork/Banner"));
}

TEST_F(MenuTest, ThePrivacyButtonShowsTheConsentFormWhereTheRegionHasOne) {
    for (const bool required : {false, true}) {
        SCOPED_TRACE(required ? "consent required" : "no consent form");
        engine::adsdk::NetworkDef network = engine::adsdk::unattendedNetworkDef();
        network.consentRequired = required;
        launch(8192, {}, network);
        state::set(state::keys::FirstRewardClaimed, 1);
        state::set(state::keys::PlayDate, "12/24/2026 11:00:00");
        openMenu();
        runner_->runFor(3.0);  // the consent routine asks, where the region has a form
        if (required) {
            ASSERT_TRUE(shown("AdNetwork/Consent"));
            // The form is answered here so that the one seen later can only have been opened by
            // the privacy button.
            tap("AdNetwork/Consent/Dialog/Do not consent");
        }
        tap("Canvas/Main/Settings");
        // The button's presence follows the region, and the tap below depends on it, so a mismatch
        // ends the test.
        ASSERT_EQ(shown("Canvas/Settings/Card/Privacy"), required);
        if (required) {
            tap("Canvas/Settings/Card/Privacy");
            runner_->runFor(1.0);
            EXPECT_TRUE(shown("AdNetwork/Consent")) << "the player can change the choice";
            tap("AdNetwork/Consent/Dialog/Consent");
            EXPECT_FALSE(shown("AdNetwork/Consent"));
        }
    }
}

}  // namespace
}  // namespace contrail::testing
