// GuiManager: the controller of the "Mainmenu" scene. It restores the stored settings into the
// menu's controls at start-up, answers the panel, settings, level-list and hangar buttons, walks
// back through the panels on the back key, and holds the run's level number, plane index and
// low-memory flag that the mission scenes read after the menu has gone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/menu_rewards.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component_type.h"
#include "platform/core/routine.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout.h"
#include "state/run_values.h"

namespace engine {
class SceneLoad;
}

namespace contrail {

class GuiManager : public engine::Behaviour, public MenuRewards {
  public:
    static void describe(engine::TypeBuilder<GuiManager>& type);

    /// @name Values of the whole run
    /// The live menu controller; empty while no menu scene runs. The ad manager delivers the
    /// menu's rewards through it.
    static engine::Ref<GuiManager> instance;
    // The storage sits in state/ (RunValues), the lowest game layer, so the missions, flight and
    // controls read these without depending on the menu; these names are the same variables.
    /// Level number 1..25 chosen in the level list; 0 until a level button sets it.
    static inline int& levelno = RunValues::levelno;
    /// Plane index 0..4 of the chosen level (4 is the seaplane).
    static inline int& carno = RunValues::carno;
    /// Set by a first run on a device with little memory; read by the camera shake.
    static inline bool& islowmemory = RunValues::islowmemory;

    /// @name Main menu and settings
    void play();
    /// 0 career, 1 fighting: stores "Mode" and builds the level list.
    void SelectMode(int val);
    void SettingPanel();
    void exit();
    /// Quits the game.
    void Yes();
    void RateUsPanel();
    void RateUsPanelClose();
    /// Opens an http(s) address with the platform's handler; anything else is refused.
    void OpenUrl(std::string url);
    /// Opens the scene's rate-us address (`rateUsUrl`).
    void RateUs();
    /// Opens the separate store panel (the remove-ads offer); storeClose hides it.
    void storeOpen();
    void storeClose();
    /// The store panel's buy button: the ad manager's purchase; once bought, the offer and the
    /// remove-ads button go.
    void BuyRemoveAds();
    /// The settings panel's privacy button: the consent form again.
    void PrivacySettings();
    /// One step back through the panels; the back key runs it every frame it is held.
    void Back();
    void soundOn();
    void soundOff();
    void musicOn();
    void musicOff();
    void ButtonControl();
    void TiltControl();
    /// Stores "Quality" = val and applies preset val at once (0 low, 2 medium, 4 high).
    void Quality(int val);
    /// @name Toggle handlers: each runs its operation above when its toggle is switched on
    void buttonToggled(bool on);
    void tiltToggled(bool on);
    void lowToggled(bool on);
    void mediumToggled(bool on);
    void highToggled(bool on);
    /// Tilt sensitivity in percent (50..200; 100 is the plain tilt), from the settings slider.
    void TiltSensitivity(float percent);
    /// Inverts the tilt's pitch (tilting towards you dives instead of climbs).
    void InvertPitch(bool on);

    /// @name Level list and hangar
    /// Rebuilds the level list from the stored progress of the stored mode.
    void Unlocking();
    /// Chooses level lvl (1..25) and opens the hangar on its aircraft.
    void Levels(int lvl);
    /// Shows only the model and marker of plane k.
    void checkcars();
    /// Shows plane i's price and stats; the select button only for the level's own plane.
    void carNumber(int i);
    /// Shows the stored balance.
    void CashAdjustment();
    /// Buys the level's aircraft when the balance covers its price.
    void buybtn();
    /// Starts the mission: "Gameplay" in career mode, "Gameplay 1" otherwise.
    void select();
    /// Opens the rewarded offer: 0 for 200 coins, 1 for the next level.
    void RewardedVideo(int val);
    void RewardedVideoClose();
    void ShowRewardedVideo();
    /// Reward kind 1: unlocks the next level of the stored mode.
    void LevelUnlocked() override;
    /// Reward kind 0: pays 200 coins.
    void RewardGiven() override;
    /// Only a live menu takes rewards, not one still loading in the background.
    bool acceptsRewards() const override { return isLive(); }

    /// Leaves the menu for SceneName, showing the load progress on fillBar.
    engine::Routine LoadingScene(std::string SceneName);
    /// The running mission load, if any; it names a failure.
    const std::shared_ptr<engine::SceneLoad>& sceneLoad() const { return sceneLoad_; }

    /// @name Panels and objects
    engine::Ref<engine::SceneObject> mainpanel;
    engine::Ref<engine::SceneObject> Settingpanel;
    engine::Ref<engine::SceneObject> ExitPanel;
    engine::Ref<engine::SceneObject> rateUsPanel;
    engine::Ref<engine::SceneObject> modePanel;
    engine::Ref<engine::SceneObject> levelPanel;
    engine::Ref<engine::SceneObject> store;
    engine::Ref<engine::SceneObject> StorePanel;
    engine::Ref<engine::SceneObject> rewardPanel;
    engine::Ref<engine::SceneObject> dailyRewardPanel;
    engine::Ref<engine::SceneObject> LoadingPanel;
    engine::Ref<engine::SceneObject> soundon;
    engine::Ref<engine::SceneObject> soundoff;
    engine::Ref<engine::SceneObject> musicon;
    engine::Ref<engine::SceneObject> musicoff;
    engine::Ref<engine::SceneObject> music;
    engine::Ref<engine::SceneObject> removeadsbtn;
    /// Optional: the settings panel's privacy button, shown where the region has a consent form.
    engine::Ref<engine::SceneObject> privacybtn;
    /// The hangar camera; its DragCamera orbits the shown aircraft.
    engine::Ref<engine::SceneObject> mainCamera;
    /// Optional: the menu's own camera, off while the hangar camera draws, so the 3D scene is
    /// drawn once a frame.
    engine::Ref<engine::SceneObject> menuCamera;

    /// @name Hangar and level list
    engine::Ref<engine::SceneObject> Buybtn;
    engine::Ref<engine::SceneObject> selectbtn;
    /// Per plane index: the model and its selection marker (same length).
    std::vector<engine::Ref<engine::SceneObject>> cars;
    std::vector<engine::Ref<engine::SceneObject>> carSelection;
    /// Parent of the level buttons, level 1 first; each has its lock marker as child 1 and its
    /// current-level marker as child 2.
    engine::Ref<engine::SceneObject> classicmodelevels;
    engine::Ref<engine::SceneObject> unlocklevelsbtn1;
    /// The scrolled row of level buttons.
    engine::Ref<engine::ui::RectBox> scrolBar;
    engine::Ref<engine::ui::Text> BuyValuetext;
    engine::Ref<engine::ui::Text> TotalScoretext;
    engine::Ref<engine::ui::Text> rewardText;
    engine::Ref<engine::ui::Image> Handling;
    engine::Ref<engine::ui::Image> Speed;
    engine::Ref<engine::ui::Image> Power;

    /// @name Controls
    engine::Ref<engine::ui::Toggle> button;
    engine::Ref<engine::ui::Toggle> tilt;
    engine::Ref<engine::ui::Toggle> low;
    engine::Ref<engine::ui::Toggle> medium;
    engine::Ref<engine::ui::Toggle> high;
    /// Optional: the tilt sensitivity slider (percent) and the invert-pitch toggle.
    engine::Ref<engine::ui::Slider> tiltSensitivity;
    engine::Ref<engine::ui::Toggle> invertPitch;

    /// @name Sound
    /// The click clip's name.
    std::string impact;
    /// The click's player, taken from this object at start-up.
    engine::Ref<engine::audio::AudioSource> audioSource;

    /// @name Other
    /// The loading panel's progress bar.
    engine::Ref<engine::ui::Image> fillBar;
    /// Optional: the level list's heading, which names the chosen mode.
    engine::Ref<engine::ui::Text> levelHeading;
    /// Optional: a line on the loading panel that says when a mission could not be loaded.
    engine::Ref<engine::ui::Text> loadingStatus;
    /// Build label, appended to the "levelselect" parameter name.
    float version = 1.0f;
    /// The rate-us address; opened only as http(s).
    std::string rateUsUrl;
    /// The balance as last shown.
    int totalcash = 0;
    /// The pending rewarded-offer kind: 0 coins, 1 next level.
    int count = 0;
    /// The plane index shown in the hangar.
    int k = 0;

  protected:
    void onCreated() override;
    void onFirstFrame() override;
    void onFrameTick() override;
    void onDestroyed() override;

  private:
    void click();
    void swapToRectangleBanner();
    void swapBackToBanner();
    void setHangarCamera(bool on);

    std::shared_ptr<engine::SceneLoad> sceneLoad_;
};

/// The aircraft table of the hangar: price (none for plane 0) and the three stat fills.
struct HangarAircraft {
    const char* price;
    float handling;
    float speed;
    float power;
};
/// Row of plane index 0..4; null for any other index.
const HangarAircraft* hangarAircraft(int planeIndex);

}  // namespace contrail
