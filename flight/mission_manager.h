// MissionManager: what the flight code needs from the manager of the running mission (the HUD
// texts, the altitude, the explosion calls, the flown aircraft), and how it finds the career or
// the fighting one. FlightHud is a plain manager for scenes that have no mission.
#pragma once

#include <functional>

#include "platform/core/component_type.h"
#include "platform/ui/graphics.h"

namespace contrail {

/// Which manager: career (stored mode 0) or fighting (any other stored mode).
enum class MissionRole { Career = 0, Fighting = 1 };

/// Base of the mission managers. A subclass registers with `type.inherit<MissionManager>()` so
/// scenes set these fields under their own names.
class MissionManager : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<MissionManager>& type);

    /// Plays the explosion sound.
    virtual void BlastFun() = 0;
    /// Starts the failure of the mission.
    virtual void failcall() = 0;
    virtual MissionRole role() const = 0;

    /// @name Fields the flight code writes or reads
    engine::Ref<engine::ui::Text> SpeedText;
    engine::Ref<engine::ui::Text> AltitudeText;
    /// Height of the aircraft, written by the flight model each frame tick.
    float altitude = 0.0f;
    /// The aircraft flown in this mission.
    engine::Ref<engine::SceneObject> activeplane;
};

/// How a manager class reaches its instance (its own cached static Instance, say).
using MissionLocator = std::function<engine::Ref<MissionManager>()>;

/// Installs the way to find the manager of a role; an empty locator restores the default, which
/// takes the first live manager of that role in the running world.
void setMissionLocator(MissionRole role, MissionLocator locator);
/// The manager of a role; empty when the scene has none.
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
