// MissionFlow: the part of a mission manager that the career and the fighting missions run the
// same way: the HUD's distance and attitude indicator, the engine, gear and double-speed buttons,
// the instruction banner, the briefing's typewriter, the pre-complete message, the music toggles,
// the ads around the panels, the panels' buttons and the loading of the next scene with its
// progress bar.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "flight/mission_manager.h"
#include "platform/core/component_type.h"
#include "platform/core/routine.h"

namespace engine {
class SceneLoad;
}
namespace engine::audio {
class AudioSource;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace contrail {

class AeroplaneController;
class CollisionCheck;
class buttonscontroller;

/// Base of the two mission managers. It registers nothing itself: each manager registers these
/// fields and operations under its own type (through `asMember`), so its scenes keep their names.
class MissionFlow : public MissionManager {
  public:
    /// `module` names the manager in log lines; "next" loads `nextScene`. Both are kept as views:
    /// pass names that live as long as the program (literals).
    MissionFlow(std::string_view module, std::string_view nextScene);

    /// Shows the instruction banner; with `close` it hides itself 5 s later.
    void InstructionFun(std::string_view text, bool close);
    void offsmallinstruction();
    /// Appends `sentence` to the briefing text one character per 0.1 s of game time.
    engine::Routine TypeSentence(std::string sentence);
    /// The engine button: starts the engine (the throttle unlocked, the hint on the levels that
    /// give it) or stops it (throttle back to 0 and locked).
    void Engine();
    /// Retracts or lowers the gear; either way the gear camera shows for 3 s.
    void GearsBtn();
    void GearCameraoff();
    void DoubleSpeed();
    /// Starts the failure: the HUD goes and LevelFailed follows 1 s later, unless the mission is
    /// already being won.
    void failcall() override;
    /// The fail panel; each manager has its own rules for it.
    virtual void LevelFailed() = 0;
    /// Asks the ad manager for the double-coins video (reward kind 2).
    void ShowRewardedVideo();
    /// A rewarded video asked for by this mission paid: the mission's total once more.
    void CoinsDoubled() override;
    /// Shows the pre-complete message; with `close` it hides itself 5.5 s later.
    void CompFun(std::string_view text, bool close);
    void CompFunClose();
    /// Wrecks the flown aircraft.
    void Aeroplaneblast();
    void DoubleCoinsClose();
    void musicOn();
    void musicOff();
    /// The panels' buttons: "pause", "resume", "home", "restart", "replay", "next", "reward".
    void canvasbtn(const std::string& btn);
    /// Loads a scene in the background while the loading panel's bar shows its progress.
    engine::Routine LoadingScene(std::string SceneName);

    /// @name Fields the scene sets
    engine::Ref<engine::SceneObject> hod;
    engine::Ref<engine::SceneObject> pausepanel;
    engine::Ref<engine::SceneObject> completepanel;
    engine::Ref<engine::SceneObject> failpanel;
    engine::Ref<engine::SceneObject> loadingpanel;
    engine::Ref<engine::SceneObject> finalPanel;
    engine::Ref<engine::SceneObject> rewardPanel;
    engine::Ref<engine::SceneObject> preCompletePanel;
    engine::Ref<engine::ui::Text> PreComText;
    engine::Ref<engine::ui::Text> totalBonusText;
    /// The complete panel's double-coins button, gone once used.
    engine::Ref<engine::SceneObject> rewardBtn;
    /// One aircraft per plane index.
    std::vector<engine::Ref<engine::SceneObject>> planes;
    /// Child (level − 1) holds that level's content, shown when the briefing closes.
    engine::Ref<engine::SceneObject> levels;
    engine::Ref<engine::SceneObject> LargeinstructionPanel;
    engine::Ref<engine::SceneObject> mainCamera;
    engine::Ref<engine::SceneObject> SmallinstructionPanel;
    engine::Ref<engine::ui::Text> smallinstructiontext;
    engine::Ref<engine::ui::Text> LargeinstructionPanelText;
    engine::Ref<engine::ui::Image> fillBar;
    /// Child 0 the engine-off look, child 1 the engine-on look.
    engine::Ref<engine::SceneObject> EngineStartBtn;
    engine::Ref<engine::SceneObject> speedslider;
    /// Child 0 normal look, child 1 double-speed look, child 2 the hint.
    engine::Ref<engine::SceneObject> speedbtn;
    engine::Ref<contrail::buttonscontroller> buttonscontroller;
    /// The hand pointing at the throttle.
    engine::Ref<engine::SceneObject> handAnim;
    /// The attitude indicator's pitch ladder and roll dial.
    engine::Ref<engine::SceneObject> pitch;
    engine::Ref<engine::SceneObject> roll;
    engine::Ref<engine::ui::Text> distanceDestination;
    engine::Ref<engine::SceneObject> musicon;
    engine::Ref<engine::SceneObject> musicoff;
    /// One-shot effects: button clicks, blasts, the gear, applause.
    engine::Ref<engine::audio::AudioSource> audio;
    /// Speed along the nose, units per second, that an engine-running start (in the air) has
    /// when the briefing closes; 0 releases it at rest.
    float airStartSpeed = 0.0f;
    /// Clip names of a button click and of the gear.
    std::string buttonSound;
    std::string gearsound;

    /// @name Fields the manager sets
    /// The music, on the manager's own object.
    engine::Ref<engine::audio::AudioSource> audioSource;
    engine::Ref<AeroplaneController> aeroplaneController;
    /// From the briefing's closing until an outcome panel shows.
    bool once = false;
    /// From the start of the win on.
    bool iscomplete = false;
    /// The coins the complete panel paid.
    int total = 0;
    /// What the HUD measures the distance to; empty until the mission names it.
    engine::Ref<engine::SceneObject> Distination;
    float Distinationdistance = 0.0f;
    bool active2x = false;
    /// True while the gear is retracted.
    bool gear = false;
    float PitchAngle = 0.0f;
    float RollAngle = 0.0f;
    /// The pitch ladder's smoothing velocity.
    engine::Vec3 vector3{0.0f};
    bool EngineTemp = false;
    /// The scene load LoadingScene follows, for tests.
    std::shared_ptr<engine::SceneLoad> loading;

  protected:
    /// Takes the level's plane index (a level outside the table keeps the stored one), shows
    /// that aircraft of `planes` alone and makes it the flown one.
    void selectAircraft();
    /// The briefing closed: the HUD and the level's content show, the aircraft is released, the
    /// flight camera shows and the mission runs (`once`).
    void openFlight();
    /// Whether starting the engine in this level shows the throttle hint.
    virtual bool showsThrottleHint() const = 0;
    /// Shows the distance to `Distination`; false while there is none.
    bool tickDistance();
    /// Turns the roll dial and eases the pitch ladder towards the aircraft's attitude.
    void tickAttitude();
    void click();
    /// A frozen aircraft is kinematic: the flight model no longer moves it.
    void freezeAircraft(bool frozen);
    /// The flown aircraft's crash detector, which also holds its two intro sequences.
    engine::Ref<CollisionCheck> crashDetector() const;
    bool hasCrashDetector() const;
    /// The briefing plays over the aircraft's first intro sequence, or over its second.
    void showIntroSequence(bool second);
    /// The briefing closed: neither intro sequence shows.
    void hideIntroSequences();
    void setMusicVolume(float volume);
    /// The stored "MusicPlay" as the music's volume: 0.2 when on, below zero (silent) when off.
    static float storedMusicVolume();
    /// Finds the music source and sets it and the toggles from the stored "MusicPlay".
    void startMusic();
    /// Pause and resume of the aircraft's engine loop.
    void engineSound(bool on);
    /// The banner and an interstitial over a panel, unless ads are removed.
    static void showAds();
    static void hideBannerUnlessAdsRemoved();
    void resetPanels();
    void reloadScene();

    /// The aircraft's maximum power over the flight model's default; the gear and double speed
    /// shift the power by 10 of these units. 1 unless the manager scales its powers.
    float powerUnit_ = 1.0f;

  private:
    std::string_view module_;
    std::string_view nextScene_;
};

/// A member of MissionFlow as a member of the manager `T`, so `T` registers it as its own.
template <typename T, typename M>
constexpr M T::*asMember(M MissionFlow::*member) {
    return member;
}

}  // namespace contrail
