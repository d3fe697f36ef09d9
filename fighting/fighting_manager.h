// FightingManager: the manager of a fighting mission in "Gameplay 1". It sets up the level chosen
// in the menu from its AeroplaneData record, counts the time down, keeps the HUD, re-counts the
// level's targets after every kill, and ends the mission: won when every target is gone, lost on
// time-out, crash or when enemy fire empties the player's health. The weapons report to it.
#pragma once

#include <string>
#include <vector>

#include "mission/mission_flow.h"
#include "platform/core/component_type.h"
#include "platform/core/routine.h"

namespace engine::ui {
class Text;
}

namespace contrail {

class AeroplaneController;
class buttonscontroller;

/// One fighting level, entry level − 1 of `aerplanedata`. Only `time` changes in play: it holds
/// the time left.
struct AeroplaneData {
    /// The level's targets: each must be gone from the scene to win.
    std::vector<engine::Ref<engine::SceneObject>> aeroplane;
    /// Start position and rotation of the player's aircraft; empty leaves it where it is.
    engine::Ref<engine::SceneObject> planeStartTransform;
    /// Seconds; the time left during the mission.
    float time = 0.0f;
    float enginePower = 7.0f;
    /// The briefing, typed out at start.
    std::string descriptiopn;
    /// The gun's fire button is shown.
    bool fire = false;
    /// The missile button is shown.
    bool mizile = false;

    static void describe(engine::RecordBuilder<AeroplaneData>& record);
};

class FightingManager : public MissionFlow {
  public:
    FightingManager();
    static void describe(engine::TypeBuilder<FightingManager>& type);

    /// The manager of the running fighting mission; empty in a scene without one.
    static engine::Ref<FightingManager> Instance();
    /// Hit bonus coins of this mission; set to 0 at set-up, paid by LevelComplete.
    static inline int checkPointValue = 0;

    /// @name MissionManager hooks
    void BlastFun() override;
    MissionRole role() const override { return MissionRole::Fighting; }
    engine::Ref<engine::SceneObject> throttleHint() const override { return handAnim; }
    engine::Ref<engine::ui::Text> failureText() const override { return Failtext; }

    /// @name Operations (buttons, delayed calls and the weapons)
    void userCall();
    void waitingcall();
    /// Schedules a re-count of the targets 0.2 s later.
    void CheckSurroundings();
    void CheckList();
    void CompletedFighting();
    void completecall();
    void LevelComplete();
    void LevelFailed() override;

    /// @name Helpers of the weapons
    /// Shows popup entry 1 as "+B" and adds B to checkPointValue.
    void showBonus(int bonus);
    /// Shows popup entry 0 with a praise word.
    void showPraise(const std::string& word);
    /// Sets the clip of `audio` to Blast and plays it once.
    void playBlast();
    void playImpact();

    /// The level records, entry level − 1 (the scene's `aerplanedata` list, or code). A
    /// level without a record takes its time, engine power and weapons from the level table and
    /// its targets from the "Enemy" and "Truck" objects under its child of `levels`.
    std::vector<AeroplaneData> aerplanedata;
    /// The record of the level being played, or null before set-up.
    AeroplaneData* currentLevel();

    /// @name Scene references
    engine::Ref<engine::ui::Text> timetext, leveltext, showRemainingAeroplane;
    engine::Ref<engine::ui::Text> Failtext, levelBonusText;
    /// Popups: entry 0 a praise word, entry 1 "+" and a bonus.
    std::vector<engine::Ref<engine::SceneObject>> joyText;
    engine::Ref<engine::SceneObject> handAnimMizzile;
    engine::Ref<engine::SceneObject> fireBtn, mizileBtn;
    /// Clip names.
    std::string Blast, impact, clappinsound;
    /// Build number in the analytics parameter key "fighting_v<version>".
    int version = 0;

    /// @name Set by the manager
    int levelno = 0;
    std::vector<engine::Ref<engine::SceneObject>> aero;
    bool checktime = false;
    bool playerDead = false;

  protected:
    /// Levels 4, 5, 8 and 9 show the throttle hint when the engine starts.
    bool showsThrottleHint() const override;
    void onFirstFrame() override;
    void onFrameTick() override;

  private:
    /// Stops the player's gun firing and drawing its crosshair once the mission is over.
    void holsterGuns();
    void placePlane();
    void sendLevelEvent(const char* name);
    AeroplaneData fallbackRecord(int levelNumber) const;

    AeroplaneData fallback_;
    bool usesFallback_ = false;
};

/// Formats the count-down: "{0:00}:{1:00}" of whole minutes and seconds.
std::string formatTimeLeft(float seconds);

}  // namespace contrail
