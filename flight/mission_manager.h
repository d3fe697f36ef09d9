// MissionManager: everything other modules call on the manager of the running mission (the HUD
// texts, the altitude, the explosion calls, the flown aircraft, the lesson hints, the level's
// rules) as typed operations, and how the career or the fighting one is found. FlightHud is a
// plain manager for scenes that have no mission.
#pragma once

#include "levels/level_table.h"
#include "platform/core/component_type.h"
#include "platform/ui/graphics.h"

namespace contrail {

/// Base of the mission managers. A subclass registers with `type.inherit<MissionManager>()` so
/// scenes set these fields under their own names. Every hook has a default that suits a mission
/// without lessons, so a manager overrides only what it has.
class MissionManager : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<MissionManager>& type);

    MissionManager();
    ~MissionManager() override;

    /// Plays the explosion sound.
    virtual void BlastFun() = 0;
    /// Starts the failure of the mission.
    virtual void failcall() = 0;
    /// Which manager this is: career or fighting.
    virtual MissionRole role() const = 0;

    /// @name Hooks of the controls
    /// The level this mission plays; the default is the row of the run's level number.
    virtual const levels::Level& level() const;
    /// The throttle slider moved to `value` (0..1) during the flying lesson.
    virtual void HandleInput(float value);
    /// The double-speed button the lessons reveal (child 2 is its hint); empty when none.
    virtual engine::Ref<engine::SceneObject> lessonSpeedButton() const;
    /// The hand pointing at the throttle, hidden once the slider moves; empty when none.
    virtual engine::Ref<engine::SceneObject> throttleHint() const;

    /// @name Hooks of the crash detector and the ad manager
    /// The text that shows why the mission failed; empty when the manager has none.
    virtual engine::Ref<engine::ui::Text> failureText() const;
    /// A rewarded video asked for by this mission paid: add the mission's total once more.
    virtual void CoinsDoubled();

    /// @name Fields the flight code writes or reads
    engine::Ref<engine::ui::Text> SpeedText;
    engine::Ref<engine::ui::Text> AltitudeText;
    /// Height of the aircraft, written by the flight model each frame tick.
    float altitude = 0.0f;
    /// The aircraft flown in this mission.
    engine::Ref<engine::SceneObject> activeplane;
};

/// The manager of a role: the first created that is live in the running world; empty when the
/// scene has none. Managers keep a list of themselves, so this costs no walk of the scene.
engine::Ref<MissionManager> missionManager(MissionRole role);
/// The role the stored "Mode" selects: 0 career, anything else fighting.
MissionRole storedMissionRole();
/// The manager of the stored mode; empty when the scene has none.
engine::Ref<MissionManager> storedModeManager();

/// A stand-in manager for test flights: holds the HUD texts and the aircraft, and writes the
/// explosion calls to the log as info lines.
class FlightHud : public MissionManager {
  public:
    static void describe(engine::TypeBuilder<FlightHud>& type);

    void BlastFun() override;
    void failcall() override;
    MissionRole role() const override { return playsRole; }

    /// The role it plays; career unless a scene says otherwise.
    MissionRole playsRole = MissionRole::Career;
    /// Calls so far, for scripts and tests.
    int blasts = 0;
    int failures = 0;
};

}  // namespace contrail
