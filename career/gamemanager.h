// Gamemanager: the career mission manager. It sets the level up when the scene starts (aircraft,
// placement, briefing, cut scene), runs the flight (timer, distance, attitude indicator, timed
// events, the in-flight buttons) and ends it (pre-complete message, payout, fail panel, panels).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "controls/buttons_controller.h"
#include "controls/camera_shake.h"
#include "flight/aeroplane_controller.h"
#include "mission/mission_flow.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component_type.h"
#include "platform/render/particles.h"
#include "platform/ui/graphics.h"

namespace contrail {

class CollisionCheck;

class Gamemanager : public MissionFlow {
  public:
    Gamemanager();
    static void describe(engine::TypeBuilder<Gamemanager>& type);

    /// The career manager of the running scene; empty in any other scene.
    static engine::Ref<Gamemanager> Instance();
    /// Checkpoint coins collected in this mission; reset at set-up, paid by LevelComplete.
    static inline int checkPointValue = 0;

    /// @name MissionManager hooks
    void BlastFun() override;
    MissionRole role() const override { return MissionRole::Career; }
    /// The row of the run's level number (the no-level row outside 1..25).
    const levels::Level& level() const override;
    /// A throttle value above this is the lesson's push: it ends the throttle hint.
    static constexpr float kThrottlePush = 0.2f;
    void HandleInput(float value) override;
    engine::Ref<engine::SceneObject> lessonSpeedButton() const override { return speedbtn; }
    engine::Ref<engine::SceneObject> throttleHint() const override { return handAnim; }
    engine::Ref<engine::ui::Text> failureText() const override { return Failtext; }

    /// @name The flight
    /// The briefing's close button: starts the flight.
    void userCall();
    /// Finds the destination marker of the level.
    void waitingcall();
    void Level5waitingcall();
    void Level5waitingcall2();
    void Level6waitingcall();
    void Level7waitingcall();
    void UpArrowAnim();
    void DownArrowAnim();
    void Level1Call();
    void Wait43sec();

    /// @name The outcome
    void completecall();
    void LevelComplete();
    void LevelFailed() override;

    /// "career_v" followed by the version in general number format ("career_v1.5").
    std::string careerKey(std::string_view prefix) const;

    /// @name Fields the scene sets
    engine::Ref<engine::SceneObject> tutorialPanel;
    /// One start placement per level, level 1 first.
    std::vector<engine::Ref<engine::SceneObject>> PlaneStartTransform;
    engine::Ref<engine::SceneObject> blackscreen;
    engine::Ref<engine::SceneObject> Level5Combustion;
    engine::Ref<engine::SceneObject> CombustionCamera;
    engine::Ref<engine::SceneObject> level6ProtocolPlane;
    engine::Ref<engine::SceneObject> level6DummyF16;
    engine::Ref<engine::SceneObject> level7ProtocolPlane;
    engine::Ref<engine::SceneObject> level13fuelingPlane;
    engine::Ref<engine::SceneObject> level13Dummyplane;
    engine::Ref<engine::SceneObject> level21fuelingPlane;
    engine::Ref<engine::SceneObject> level21Dummyplane;
    engine::Ref<CameraShake> cameraShake;
    engine::Ref<engine::ui::Text> timetext;
    engine::Ref<engine::ui::Text> leveltext;
    engine::Ref<engine::ui::Text> Failtext;
    engine::Ref<engine::ui::Text> levelBonusText;
    /// Entry 0 the praise word, entry 1 the "+N" bonus; each carries a Text.
    std::vector<engine::Ref<engine::SceneObject>> joyText;
    engine::Ref<engine::render::ParticleEffect> CheckpointParticle;
    engine::Ref<engine::SceneObject> handAnim2;
    /// Clip names.
    std::string Blast;
    std::string impact;
    std::string clappinsound;
    float version = 1.0f;

    /// @name Fields the manager sets
    float time = 0.0f;
    bool level6Trigger = false;

  protected:
    /// The throttle hint belongs to the first lesson.
    bool showsThrottleHint() const override;
    void onFirstFrame() override;
    void onFrameTick() override;

  private:
    void cutSceneSwitch();
};

}  // namespace contrail
