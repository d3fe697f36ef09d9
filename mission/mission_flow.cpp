/*
 * Runs what both kinds of mission share between briefing and outcome. selectAircraft picks the
 * flown plane and its controller, openFlight releases that plane and sets `once`, the tick
 * functions feed the HUD, and canvasbtn sends the panel buttons on to pausing, reloading or
 * loading a scene. The engine, gear and double-speed buttons each read a flag, apply the opposite
 * state and flip it. Unset panels and labels are skipped, whereas a missing crash detector or
 * intro sequence throws where it is needed.
 */
#include "mission/mission_flow.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ads/ads_manager.h"
#include "controls/buttons_controller.h"
#include "controls/camera_math.h"
#include "flight/aeroplane_audio.h"
#include "flight/aeroplane_controller.h"
#include "levels/level_table.h"
#include "mission/collision_check.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animation.h"
#include "platform/render/particles.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout.h"
#include "state/keys.h"
#include "state/rules.h"
#include "state/run_values.h"

namespace contrail {

namespace {

// Small but above zero, so game time still creeps forward during a pause: one real second counts
// as 0.0001 s.
constexpr float kPausedTimeScale = 0.0001f;
// Music plays at the stored "MusicPlay" minus this: 0.2 when on, below zero (silent) when off.
constexpr float kMusicOffset = 0.8f;
constexpr float kBriefingCharacterSeconds = 0.1f;
// Gear and double speed each shift the engine's maximum power by this many power units.
constexpr float kPowerStep = 10.0f;
// The plane whose gear leaves the engine power alone.
constexpr int kGearNeutralPlane = 3;
constexpr std::string_view kThrottleHint = "Increase the Throttle to move the plane";

// Accepts an unset reference, so callers can switch panels without testing whether the scene
// provides them.
void show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object) {
        object->setActive(shown);
    }
}

// The child is checked as well as the parent, because show() ignores an empty reference.
void showChild(const engine::Ref<engine::SceneObject>& object, std::size_t index, bool shown) {
    if (object) {
        show(object->child(index), shown);
    }
}

}  // namespace

MissionFlow::MissionFlow(std::string_view module, std::string_view nextScene)
    : module_(module), nextScene_(nextScene) {}

void MissionFlow::click() {
    if (audio && !buttonSound.empty()) {
        audio->playOneShot(buttonSound);
    }
}

void MissionFlow::freezeAircraft(bool frozen) {
    if (!activeplane) {
        return;
    }
    // An aircraft without a Rigidbody is left as it is.
    if (auto body = activeplane->component<engine::physics::Rigidbody>()) {
        body->isKinematic = frozen;
    }
}

// Needs a flown aircraft, since activeplane is used untested; hasCrashDetector() is the query that
// also copes with none. Inactive children are searched too, so a detector on a switched-off part
// is found.
engine::Ref<CollisionCheck> MissionFlow::crashDetector() const {
    engine::Ref<CollisionCheck> detector =
        activeplane->componentInChildren<CollisionCheck>(/*includeInactive=*/true);
    if (!detector) {
        throw engine::MissingReference(fmt::format("a CollisionCheck in {}", activeplane->path()));
    }
    return detector;
}

bool MissionFlow::hasCrashDetector() const {
    return activeplane &&
           activeplane->componentInChildren<CollisionCheck>(/*includeInactive=*/true);
}

void MissionFlow::showIntroSequence(bool second) {
    engine::Ref<CollisionCheck> detector = crashDetector();
    const engine::Ref<engine::SceneObject>& sequence =
        second ? detector->cutScene_2 : detector->cutScene;
    // The briefing cannot play without its sequence, so an unset one is an error here, while
    // hideIntroSequences() simply passes over it.
    if (!sequence) {
        throw engine::MissingReference(fmt::format(
            "the {} intro sequence of {}", second ? "second" : "first", detector->object().path()));
    }
    sequence->show();
}

void MissionFlow::hideIntroSequences() {
    engine::Ref<CollisionCheck> detector = crashDetector();
    for (const engine::Ref<engine::SceneObject>& sequence :
         {detector->cutScene, detector->cutScene_2}) {
        if (sequence) {
            sequence->hide();
        }
    }
}

void MissionFlow::setMusicVolume(float volume) {
    if (audioSource) {
        audioSource->volume = volume;
    }
}

float MissionFlow::storedMusicVolume() {
    return static_cast<float>(state::get(state::keys::MusicPlay)) - kMusicOffset;
}

void MissionFlow::startMusic() {
    // The source has to be found before the volume is set, because setMusicVolume() does nothing
    // without one.
    audioSource = object().component<engine::audio::AudioSource>();
    setMusicVolume(storedMusicVolume());
    const bool music = state::get(state::keys::MusicPlay) == 1;
    show(musicoff, !music);
    show(musicon, music);
    // "Sound" is a separate setting from the music: at 0 it pauses the engine's audio even when
    // the music toggle is on.
    if (state::get(state::keys::Sound) == 0) {
        engine::audio::setPaused(true);
    }
}

void MissionFlow::engineSound(bool on) {
    // An aircraft without engine sound (a test model) has nothing to pause.
    if (!activeplane) {
        return;
    }
    if (engine::Ref<AeroplaneAudio> sound = activeplane->component<AeroplaneAudio>()) {
        on ? sound->play_Sound() : sound->stop_Sound();
    }
}

void MissionFlow::InstructionFun(std::string_view text, bool close) {
    if (smallinstructiontext) {
        smallinstructiontext->setText(std::string(text));
    }
    show(SmallinstructionPanel, true);
    if (close) {
        // The call is registered under a name so that offsmallinstruction() can cancel it when the
        // banner is closed earlier.
        callLater("offsmallinstruction", 5.0f, [this] { offsmallinstruction(); });
    }
}

void MissionFlow::offsmallinstruction() {
    // Cancelling first keeps a leftover timer from hiding a later banner when this one was closed
    // before its 5 s were up.
    cancelCall("offsmallinstruction");
    if (smallinstructiontext) {
        smallinstructiontext->setText("");
    }
    show(SmallinstructionPanel, false);
}

// The sentence is taken by value because the routine is suspended between characters and must own
// its text. Letters are added to whatever the panel already holds, so a caller wanting a fresh
// text clears it first. The loop steps through single chars, so a multi-byte UTF-8 character
// arrives over several waits.
engine::Routine MissionFlow::TypeSentence(std::string sentence) {
    engine::Wait perCharacter{kBriefingCharacterSeconds};
    for (char letter : sentence) {
        if (LargeinstructionPanelText) {
            LargeinstructionPanelText->text.push_back(letter);
        }
        co_await perCharacter;
    }
}

void MissionFlow::Engine() {
    click();
    engine::Ref<engine::ui::Slider> slider = speedslider
                                                 ? speedslider->component<engine::ui::Slider>()
                                                 : engine::Ref<engine::ui::Slider>();
    // EngineTemp is false while the engine is off, so this branch starts it. The button itself is
    // hidden afterwards, with its engine-on look already set for when it is shown again.
    if (!EngineTemp) {
        showChild(EngineStartBtn, 0, false);
        showChild(EngineStartBtn, 1, true);
        show(EngineStartBtn, false);
        if (slider) {
            slider->setInteractable(true);
        }
        EngineTemp = true;
        if (showsThrottleHint()) {
            if (buttonscontroller) {
                show(buttonscontroller->Throttle, true);
            }
            InstructionFun(kThrottleHint, true);
            show(handAnim, true);
        }
    } else {
        showChild(EngineStartBtn, 1, false);
        showChild(EngineStartBtn, 0, true);
        if (slider) {
            // The slider goes to 0 as it is locked; otherwise the last throttle setting would
            // remain and the player could not move it.
            slider->setValue(0.0f);
            slider->setInteractable(false);
        }
        EngineTemp = false;
    }
}

void MissionFlow::GearsBtn() {
    if (!aeroplaneController || !aeroplaneController->PlaneBody) {
        return;
    }
    // The gear flags may sit on the visible body or on the aircraft that holds it.
    engine::Ref<engine::render::Animator> animator =
        aeroplaneController->PlaneBody->componentInParent<engine::render::Animator>();
    if (!animator) {
        return;
    }
    // Lowering must take back exactly what retracting added, so the plane index and powerUnit_
    // have to stay the same between two presses. With a powerUnit_ of 1.5 the shift is 15 each
    // way; for plane 3 it is none.
    const bool changesPower = RunValues::carno != kGearNeutralPlane;
    // A set flag means the gear is up, so this branch lowers it and removes the extra power.
    if (gear) {
        animator->setBool("Gearopen", true);
        animator->setBool("Gearclose", false);
        if (changesPower) {
            aeroplaneController->m_MaxEnginePower -= kPowerStep * powerUnit_;
        }
        gear = false;
        // Lowering the gear also puts game time back to normal speed; retracting leaves the time
        // scale alone.
        engine::time().setScale(1.0f);
    } else {
        animator->setBool("Gearopen", false);
        animator->setBool("Gearclose", true);
        if (changesPower) {
            aeroplaneController->m_MaxEnginePower += kPowerStep * powerUnit_;
        }
        gear = true;
    }
    show(aeroplaneController->GearCamera, true);
    callLater("GearCameraoff", 3.0f, [this] { GearCameraoff(); });
    if (audio && !gearsound.empty()) {
        audio->playOneShot(gearsound);
    }
}

void MissionFlow::GearCameraoff() {
    if (aeroplaneController) {
        show(aeroplaneController->GearCamera, false);
    }
}

void MissionFlow::DoubleSpeed() {
    click();
    if (!aeroplaneController) {
        return;
    }
    // Inactive children are included, so the effect is found even while it is switched off.
    engine::Ref<engine::render::ParticleEffect> streaks =
        aeroplaneController->speedeffect
            ? aeroplaneController->speedeffect->componentInChildren<engine::render::ParticleEffect>(
                  /*includeInactive=*/true)
            : engine::Ref<engine::render::ParticleEffect>();
    if (active2x) {
        if (streaks) {
            streaks->setEmissionRate(30.0f);
        }
        aeroplaneController->m_MaxEnginePower -= kPowerStep * powerUnit_;
        active2x = false;
        showChild(speedbtn, 0, true);
        showChild(speedbtn, 1, false);
    } else {
        if (streaks) {
            streaks->setEmissionRate(100.0f);
        }
        // The shift is added to the current power rather than set, so it combines with the gear's
        // in either order: gear up and double speed together give 20 power units, and each button
        // later removes its own 10.
        aeroplaneController->m_MaxEnginePower += kPowerStep * powerUnit_;
        active2x = true;
        showChild(speedbtn, 0, false);
        showChild(speedbtn, 1, true);
        // The hint has done its job once double speed is used; switching back does not show it
        // again.
        if (speedbtn && speedbtn->child(2) && speedbtn->child(2)->activeSelf()) {
            showChild(speedbtn, 2, false);
        }
    }
}

// The result tells the caller whether Distinationdistance was refreshed; on false it keeps its
// earlier value.
bool MissionFlow::tickDistance() {
    if (!Distination || !activeplane) {
        return false;
    }
    Distinationdistance =
        glm::distance(activeplane->placement().position(), Distination->placement().position());
    if (distanceDestination) {
        // Rounded to the nearest whole unit and padded to five digits: 1234.6 shows as 01235.
        distanceDestination->setText(fmt::format("{:05d}", std::lround(Distinationdistance)));
    }
    return true;
}

void MissionFlow::tickAttitude() {
    if (!aeroplaneController) {
        return;
    }
    PitchAngle = aeroplaneController->PitchAngle();
    RollAngle = aeroplaneController->RollAngle();
    if (roll) {
        // The dial turns against the roll: a RollAngle of 0.5 gives a z rotation of -25.
        roll->placement().setLocalEulerAngles(engine::Vec3(0.0f, 0.0f, RollAngle * -50.0f));
    }
    if (!pitch) {
        return;
    }
    // The lower bound keeps the time step above zero on a frame in which no game time passed.
    const float dt = std::max(engine::time().delta(), 1e-6f);
    // The ladder moves along y only: a PitchAngle of 0.2 aims at y 19, approached with a smoothing
    // time of 0.5.
    const engine::Vec3 target(0.0f, PitchAngle * 95.0f, 0.0f);
    // The ladder is an interface element: its local position is its anchored position.
    if (engine::Ref<engine::ui::RectBox> box = pitch->component<engine::ui::RectBox>()) {
        engine::Vec2& at = box->anchoredPosition;
        // vector3 carries the smoothing velocity from frame to frame, one component per axis, so
        // it must not be cleared or shared with another motion.
        at.x = camera_math::smoothDamp(at.x, target.x, vector3.x, 0.5f, dt);
        at.y = camera_math::smoothDamp(at.y, target.y, vector3.y, 0.5f, dt);
    } else {
        engine::Vec3 at = pitch->placement().localPosition();
        for (int axis = 0; axis < 3; ++axis) {
            at[axis] = camera_math::smoothDamp(at[axis], target[axis], vector3[axis], 0.5f, dt);
        }
        pitch->placement().setLocalPosition(at);
    }
}

void MissionFlow::selectAircraft() {
    const levels::Level& row = level();
    // Number 0 marks a level outside the table; carno then keeps the plane chosen before.
    if (row.number != 0) {
        RunValues::carno = row.plane;
    }
    for (std::size_t i = 0; i < planes.size(); ++i) {
        show(planes[i], static_cast<int>(i) == RunValues::carno);
    }
    // An index outside `planes` hides every aircraft in the list and leaves activeplane as it was,
    // so the bounds are tested before indexing.
    if (RunValues::carno >= 0 && RunValues::carno < static_cast<int>(planes.size())) {
        activeplane = planes[static_cast<std::size_t>(RunValues::carno)];
    }
    if (activeplane) {
        aeroplaneController = activeplane->component<AeroplaneController>();
    }
}

void MissionFlow::openFlight() {
    click();
    show(hod, true);
    show(LargeinstructionPanel, false);
    const int number = level().number;
    // Levels count from 1 and children from 0, so level 3 shows child 2. The test for 0 also keeps
    // the subtraction from wrapping round to a huge index.
    if (levels && number != 0) {
        show(levels->child(static_cast<std::size_t>(number - 1)), true);
    }
    freezeAircraft(false);
    // A body made dynamic starts at rest; an aircraft released in the air needs its speed, or
    // it falls without lift.
    if (activeplane && level().start == levels::StartKind::EngineRunning && airStartSpeed > 0.0f) {
        // This has to follow freezeAircraft(false), because the speed is meant for a body that is
        // already dynamic. With airStartSpeed 60 the aircraft leaves at 60 along its own nose,
        // whatever way it faces.
        if (auto body = activeplane->component<engine::physics::Rigidbody>()) {
            body->setVelocity(activeplane->placement().forward() * airStartSpeed);
        }
    }
    show(mainCamera, true);
    once = true;
}

void MissionFlow::ShowRewardedVideo() {
    if (engine::Ref<AdsManager> ads = AdsManager::Instance()) {
        ads->ShowRewardBasedVideo(2);
    } else {
        engine::log::warning(module_, "no ad manager for the double-coins video");
    }
}

void MissionFlow::failcall() {
    // A crash after the win has begun must not turn it into a failure, so neither the HUD nor the
    // timer is touched.
    if (iscomplete) {
        return;
    }
    show(hod, false);
    callLater("LevelFailed", 1.0f, [this] { LevelFailed(); });
}

void MissionFlow::CoinsDoubled() {
    // The complete panel has already paid `total`, so one more payment doubles it: for 150,
    // another 150 is added and the label reads 300. Hiding the button then takes away the offer.
    state::addCoins(total);
    if (totalBonusText) {
        totalBonusText->setText(fmt::format("{}", 2 * total));
    }
    show(rewardBtn, false);
}

void MissionFlow::CompFun(std::string_view text, bool close) {
    if (PreComText) {
        PreComText->setText(std::string(text));
    }
    show(preCompletePanel, true);
    if (close) {
        callLater("CompFunClose", 5.5f, [this] { CompFunClose(); });
    }
}

void MissionFlow::CompFunClose() {
    // As with the instruction banner, the pending timer is dropped first so that it cannot close a
    // message shown later.
    cancelCall("CompFunClose");
    if (PreComText) {
        PreComText->setText("");
    }
    show(preCompletePanel, false);
}

void MissionFlow::Aeroplaneblast() {
    if (aeroplaneController) {
        // Only the explosion happens here; the failure text is set by the collision handler, not
        // by this call.
        aeroplaneController->Explosion();
    }
}

void MissionFlow::DoubleCoinsClose() {
    show(rewardPanel, false);
    click();
}

void MissionFlow::musicOn() {
    // The setting is stored before the volume is worked out, because storedMusicVolume() reads it
    // back.
    state::set(state::keys::MusicPlay, 1);
    setMusicVolume(storedMusicVolume());
    click();
    show(musicoff, false);
    show(musicon, true);
}

void MissionFlow::musicOff() {
    state::set(state::keys::MusicPlay, 0);
    click();
    setMusicVolume(0.0f);
    show(musicon, false);
    show(musicoff, true);
}

void MissionFlow::showAds() {
    if (state::get(state::keys::RemoveAds) == 1) {
        return;
    }
    if (engine::Ref<AdsManager> ads = AdsManager::Instance()) {
        ads->showsmartBanner();
        ads->ShowInterstitail();
    }
}

void MissionFlow::hideBannerUnlessAdsRemoved() {
    if (state::get(state::keys::RemoveAds) == 1) {
        return;
    }
    if (engine::Ref<AdsManager> ads = AdsManager::Instance()) {
        ads->hidesmartBanner();
    }
}

void MissionFlow::resetPanels() {
    // The panel may have been opened by a pause, which leaves time almost still; the scale is
    // restored before the scene is left.
    engine::time().setScale(1.0f);
    click();
    show(pausepanel, false);
    show(completepanel, false);
    show(failpanel, false);
}

void MissionFlow::reloadScene() {
    if (auto loaded = engine::world().loadScene(engine::world().sceneName()); !loaded) {
        engine::log::error(module_, "reloading \"{}\": {}", engine::world().sceneName(),
                           loaded.error());
    }
}

// Dispatches on the button's name; a name that matches no branch does nothing.
void MissionFlow::canvasbtn(const std::string& btn) {
    if (btn == "pause") {
        // The clock is slowed and both engine loop and music are silenced here; "resume" undoes
        // each of these, taking the music volume from the stored setting so that music switched
        // off stays silent.
        engine::time().setScale(kPausedTimeScale);
        engineSound(false);
        setMusicVolume(0.0f);
        click();
        show(hod, false);
        show(pausepanel, true);
        showAds();
    } else if (btn == "resume") {
        engine::time().setScale(1.0f);
        click();
        engineSound(true);
        setMusicVolume(storedMusicVolume());
        show(pausepanel, false);
        show(hod, true);
        hideBannerUnlessAdsRemoved();
    } else if (btn == "home") {
        resetPanels();
        show(loadingpanel, true);
        show(finalPanel, false);
        startRoutine(LoadingScene("Mainmenu"));
        hideBannerUnlessAdsRemoved();
    } else if (btn == "restart" || btn == "replay") {
        resetPanels();
        reloadScene();
        // A replay follows an end panel, where the banner shows even with ads removed.
        if (btn == "restart") {
            hideBannerUnlessAdsRemoved();
        } else if (engine::Ref<AdsManager> ads = AdsManager::Instance()) {
            ads->hidesmartBanner();
        }
    } else if (btn == "next") {
        engine::time().setScale(1.0f);
        click();
        show(completepanel, false);
        // The last level has no successor, so the final panel appears instead of a load. If
        // kLevelCount were 10, level 9 would go on to 10 and level 10 would end here.
        if (RunValues::levelno < levels::kLevelCount) {
            // The number is raised before the load starts, so the next scene opens on the new
            // level.
            RunValues::levelno += 1;
            show(loadingpanel, true);
            startRoutine(LoadingScene(std::string(nextScene_)));
        } else {
            show(finalPanel, true);
        }
        hideBannerUnlessAdsRemoved();
    } else if (btn == "reward") {
        click();
        show(rewardPanel, true);
    }
}

engine::Routine MissionFlow::LoadingScene(std::string SceneName) {
    // `loading` holds the latest load, and a second button press replaces it.
    loading = engine::world().loadSceneInBackground(SceneName);
    // The routine may outlive a newer load started from another button; follow its own.
    const std::shared_ptr<engine::SceneLoad> load = loading;
    while (!load->isDone()) {
        if (fillBar) {
            fillBar->setFillAmount(std::clamp(load->progress(), 0.0f, 1.0f));
        }
        co_await engine::nextFrame();
    }
    // Failure is looked at only after the loop, so it is reported once; the loading panel is left
    // showing.
    if (load->failed()) {
        engine::log::error(module_, "loading \"{}\": {}", SceneName, load->error());
    }
}

}  // namespace contrail
