/*
 * Runs one career mission from set-up to result. onFirstFrame places the aircraft, starts the
 * briefing and intro and leaves the aircraft frozen; userCall then opens the flight and schedules
 * the level's timed event. During flight onFrameTick keeps the clock and watches for the cut-scene
 * switch, until completecall leads to LevelComplete after a delay or LevelFailed ends the mission.
 * What differs between levels comes mostly from the level table row for RunValues::levelno. The
 * flag once ties these stages together: the clock and both outcomes act just while it is set.
 */
#include "career/gamemanager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ads/ads_manager.h"
#include "career/triggers.h"
#include "platform/analytics/analytics.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/controls.h"
#include "platform/ui/layout.h"
#include "platform/ui/minimap.h"
#include "state/keys.h"
#include "state/rules.h"
#include "state/run_values.h"

namespace contrail {

namespace {

constexpr std::string_view kModule = "Gamemanager";

// The engine powers the missions name are in units of the flight model's default maximum power;
// an aircraft tuned stronger scales them by its own power over that default, so a lesson's
// reduced power and the gear's extra power keep their meaning for every aircraft.
constexpr float kDefaultEnginePower = 40.0f;
// The reduced power of the return flight after the escort.
constexpr float kReturnPower = 18.0f;

constexpr std::string_view kFollowHand = "Follow the hand gesture";
constexpr std::string_view kEngineFire =
    "Mayday Mayday. One of the Engine Got fire.\nLand it quickly";
constexpr std::string_view kEscortSpeed = "Keep your speed Between 1150 & 1200 Km/hr";
constexpr std::string_view kBackToBase = "Get back to your base";

// Does not check that a Rigidbody was found, and the callers here use the result directly, so the
// object passed in must carry one.
engine::Ref<engine::physics::Rigidbody> bodyOf(const engine::Ref<engine::SceneObject>& object) {
    return object->component<engine::physics::Rigidbody>();
}

// Throws with the object's path when it has no Slider, so a scene wired wrongly is reported by
// place instead of failing later on an empty reference.
engine::Ref<engine::ui::Slider> sliderOf(const engine::Ref<engine::SceneObject>& object) {
    engine::Ref<engine::ui::Slider> slider = object->component<engine::ui::Slider>();
    if (!slider) {
        throw engine::MissingReference(fmt::format("a Slider on {}", object->path()));
    }
    return slider;
}

// Children are picked by position, so reordering them in the scene changes which one is shown.
void showChild(const engine::Ref<engine::SceneObject>& object, std::size_t index, bool shown) {
    object->child(index)->setActive(shown);
}

}  // namespace

// The strings are the names that scene data uses for these members, so odd spellings such as
// "Distination" have to stay. inherit brings in the fields MissionManager describes; the list adds
// the rest. A pointer to an inherited member has the base class's type, which asMember<G> adapts
// to this class.
void Gamemanager::describe(engine::TypeBuilder<Gamemanager>& type) {
    using G = Gamemanager;
    type.inherit<MissionManager>()
        .field("hod", asMember<G>(&G::hod))
        .field("pausepanel", asMember<G>(&G::pausepanel))
        .field("completepanel", asMember<G>(&G::completepanel))
        .field("failpanel", asMember<G>(&G::failpanel))
        .field("loadingpanel", asMember<G>(&G::loadingpanel))
        .field("finalPanel", asMember<G>(&G::finalPanel))
        .field("preCompletePanel", asMember<G>(&G::preCompletePanel))
        .field("rewardPanel", asMember<G>(&G::rewardPanel))
        .field("tutorialPanel", &G::tutorialPanel)
        .field("levels", asMember<G>(&G::levels))
        .field("SmallinstructionPanel", asMember<G>(&G::SmallinstructionPanel))
        .field("smallinstructiontext", asMember<G>(&G::smallinstructiontext))
        .field("LargeinstructionPanel", asMember<G>(&G::LargeinstructionPanel))
        .field("LargeinstructionPanelText", asMember<G>(&G::LargeinstructionPanelText))
        .field("EngineStartBtn", asMember<G>(&G::EngineStartBtn))
        .field("speedslider", asMember<G>(&G::speedslider))
        .field("speedbtn", asMember<G>(&G::speedbtn))
        .field("buttonscontroller", asMember<G>(&G::buttonscontroller))
        .field("planes", asMember<G>(&G::planes))
        .field("PlaneStartTransform", &G::PlaneStartTransform)
        .field("mainCamera", asMember<G>(&G::mainCamera))
        .field("blackscreen", &G::blackscreen)
        .field("Level5Combustion", &G::Level5Combustion)
        .field("CombustionCamera", &G::CombustionCamera)
        .field("level6ProtocolPlane", &G::level6ProtocolPlane)
        .field("level6DummyF16", &G::level6DummyF16)
        .field("level7ProtocolPlane", &G::level7ProtocolPlane)
        .field("level13fuelingPlane", &G::level13fuelingPlane)
        .field("level13Dummyplane", &G::level13Dummyplane)
        .field("level21fuelingPlane", &G::level21fuelingPlane)
        .field("level21Dummyplane", &G::level21Dummyplane)
        .field("cameraShake", &G::cameraShake)
        .field("pitch", asMember<G>(&G::pitch))
        .field("roll", asMember<G>(&G::roll))
        .field("timetext", &G::timetext)
        .field("distanceDestination", asMember<G>(&G::distanceDestination))
        .field("leveltext", &G::leveltext)
        .field("Failtext", &G::Failtext)
        .field("PreComText", asMember<G>(&G::PreComText))
        .field("levelBonusText", &G::levelBonusText)
        .field("totalBonusText", asMember<G>(&G::totalBonusText))
        .field("joyText", &G::joyText)
        .field("fillBar", asMember<G>(&G::fillBar))
        .field("CheckpointParticle", &G::CheckpointParticle)
        .field("rewardBtn", asMember<G>(&G::rewardBtn))
        .field("handAnim", asMember<G>(&G::handAnim))
        .field("handAnim2", &G::handAnim2)
        .field("musicon", asMember<G>(&G::musicon))
        .field("musicoff", asMember<G>(&G::musicoff))
        .field("audio", asMember<G>(&G::audio))
        .field("Blast", &G::Blast)
        .field("impact", &G::impact)
        .field("clappinsound", &G::clappinsound)
        .field("gearsound", asMember<G>(&G::gearsound))
        .field("buttonSound", asMember<G>(&G::buttonSound))
        .field("version", &G::version)
        .field("airStartSpeed", asMember<G>(&G::airStartSpeed))
        .field("audioSource", asMember<G>(&G::audioSource))
        .field("aeroplaneController", asMember<G>(&G::aeroplaneController))
        .field("once", asMember<G>(&G::once))
        .field("time", &G::time)
        .field("Distination", asMember<G>(&G::Distination))
        .field("Distinationdistance", asMember<G>(&G::Distinationdistance))
        .field("active2x", asMember<G>(&G::active2x))
        .field("gear", asMember<G>(&G::gear))
        .field("level6Trigger", &G::level6Trigger)
        .field("iscomplete", asMember<G>(&G::iscomplete))
        .field("PitchAngle", asMember<G>(&G::PitchAngle))
        .field("RollAngle", asMember<G>(&G::RollAngle))
        .field("vector3", asMember<G>(&G::vector3))
        .field("EngineTemp", asMember<G>(&G::EngineTemp))
        .field("total", asMember<G>(&G::total))
        .method("userCall", &G::userCall)
        .method("waitingcall", &G::waitingcall)
        .method("Level5waitingcall", &G::Level5waitingcall)
        .method("Level5waitingcall2", &G::Level5waitingcall2)
        .method("Level6waitingcall", &G::Level6waitingcall)
        .method("Level7waitingcall", &G::Level7waitingcall)
        .method("offsmallinstruction", &G::offsmallinstruction)
        .method("Engine", &G::Engine)
        .method("GearsBtn", &G::GearsBtn)
        .method("GearCameraoff", &G::GearCameraoff)
        .method("DoubleSpeed", &G::DoubleSpeed)
        .method("HandleInput", &G::HandleInput)
        .method("UpArrowAnim", &G::UpArrowAnim)
        .method("DownArrowAnim", &G::DownArrowAnim)
        .method("Level1Call", &G::Level1Call)
        .method("Wait43sec", &G::Wait43sec)
        .method("musicOn", &G::musicOn)
        .method("musicOff", &G::musicOff)
        .method("completecall", &G::completecall)
        .method("LevelComplete", &G::LevelComplete)
        .method("CompFunClose", &G::CompFunClose)
        .method("LevelFailed", &G::LevelFailed)
        .method("Aeroplaneblast", &G::Aeroplaneblast)
        .method("ShowRewardedVideo", &G::ShowRewardedVideo)
        .method("CoinsDoubled", &G::CoinsDoubled)
        .method("DoubleCoinsClose", &G::DoubleCoinsClose)
        .method("canvasbtn", asMember<G>(&G::canvasbtn));
}

Gamemanager::Gamemanager() : MissionFlow(kModule, "Gameplay") {}

// The cast gives null when the career manager is of another class, so the result can be empty and
// callers should test it.
engine::Ref<Gamemanager> Gamemanager::Instance() {
    engine::Ref<MissionManager> found = missionManager(MissionRole::Career);
    return engine::Ref<Gamemanager>(dynamic_cast<Gamemanager*>(found.get()));
}

// Looks the row up afresh on each call, so it follows RunValues::levelno. onFirstFrame treats a
// row numbered 0 as having no mission to set up.
const levels::Level& Gamemanager::level() const {
    return levels::level(MissionRole::Career, RunValues::levelno);
}

// Builds the analytics parameter name from a prefix and the version field: "career_v" with version
// 1.5 gives "career_v1.5", which keeps results of different versions apart.
std::string Gamemanager::careerKey(std::string_view prefix) const {
    // fmt's plain float form is the shortest that reads back: "1.5", and "2" for a whole number.
    return fmt::format("{}{}", prefix, version);
}

// ---------------------------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------------------------

void Gamemanager::onFirstFrame() {
    // The time scale belongs to the engine and not to this scene, so a value changed earlier would
    // otherwise carry over into the mission.
    engine::time().setScale(1.0f);

    startMusic();

    const int number = RunValues::levelno;
    leveltext->text = fmt::format("LEVEL : {}", number);
    const levels::Level& row = level();
    selectAircraft();
    // Has to be read after the aircraft is selected and before a level's start power overwrites
    // m_MaxEnginePower. An aircraft with a maximum of 60 gets 60 / 40 = 1.5, so the return power
    // of 18 becomes 27 for it.
    powerUnit_ = aeroplaneController->m_MaxEnginePower / kDefaultEnginePower;

    hod->hide();

    // Without a valid row there is no briefing, placement or intro, but the freeze, the checkpoint
    // reset and the start event below still happen.
    if (row.number != 0) {
        startRoutine(TypeSentence(std::string(row.careerBriefing)));
        // Levels count from 1 and the list from 0, so level 7 starts at entry 6. The list needs an
        // entry for each level that has a row.
        const engine::Ref<engine::SceneObject>& start =
            PlaneStartTransform.at(static_cast<std::size_t>(number - 1));
        activeplane->placement().setPosition(start->placement().position());
        activeplane->placement().setRotation(start->placement().rotation());
        LargeinstructionPanel->show();

        // A running start skips the throttle lesson: full throttle is set, both hand hints are
        // hidden and the body's constraints are lifted before Engine() is called. A start power of
        // 0 in the row means the aircraft keeps its own maximum.
        if (row.start == levels::StartKind::EngineRunning) {
            if (row.careerStartPower > 0.0f) {
                aeroplaneController->m_MaxEnginePower = row.careerStartPower * powerUnit_;
            }
            sliderOf(buttonscontroller->Throttle)->setValue(1.0f);
            handAnim->hide();
            handAnim2->hide();
            bodyOf(activeplane)->constraints = engine::physics::constraint::none;
            EngineTemp = false;
            Engine();
            if (row.careerShowsReturnEscort) {
                level7ProtocolPlane->show();
            }
        } else if (row.careerOffIcon) {
            showChild(EngineStartBtn, 0, true);
        }

        // The argument is false for the First cut scene and true for any other value.
        showIntroSequence(row.careerCutScene != levels::CareerCutScene::First);
        mainCamera->hide();

        if (number == 1) {
            callLater("Level1Call", 1.0f, [this] { Level1Call(); });
        }
    }

    // Comes after the running start has cleared the constraints, so that step cannot undo the
    // freeze.
    freezeAircraft(true);
    checkPointValue = 0;
    // The value sent is the level number, under a name that carries the version: level 3 of
    // version 1.5 is sent as "career_v1.5" with 3.
    engine::sendEvent("level_start", {{careerKey("career_v"), number}});
}

// ---------------------------------------------------------------------------------------------
// The flight
// ---------------------------------------------------------------------------------------------

void Gamemanager::userCall() {
    openFlight();
    hideIntroSequences();

    switch (level().careerTimedEvent) {
        case levels::CareerTimedEvent::EngineFire:
            callLater("Level5waitingcall", 4.0f, [this] { Level5waitingcall(); });
            break;
        case levels::CareerTimedEvent::Escort:
            callLater("Level6waitingcall", 4.0f, [this] { Level6waitingcall(); });
            break;
        case levels::CareerTimedEvent::ReturnToBase:
            callLater("Level7waitingcall", 4.0f, [this] { Level7waitingcall(); });
            break;
        // Levels without an event look up their destination after 2 seconds and return here, so
        // the 5-second call below is left to the event levels.
        case levels::CareerTimedEvent::None:
            callLater("waitingcall", 2.0f, [this] { waitingcall(); });
            return;
    }
    callLater("waitingcall", 5.0f, [this] { waitingcall(); });
}

// Takes the object carrying a minimap marker as the destination. If no marker is found,
// Distination keeps its earlier value.
void Gamemanager::waitingcall() {
    // The name must equal the one given to callLater in userCall, or a call still pending would
    // not be dropped.
    cancelCall("waitingcall");
    if (engine::Ref<engine::ui::MinimapMarker> marker =
            engine::world().findComponent<engine::ui::MinimapMarker>()) {
        Distination = engine::Ref<engine::SceneObject>(&marker->object());
    }
}

// First half of the engine fire: the fire and its camera are shown for 2 seconds before
// Level5waitingcall2 returns the view and gives the warning.
void Gamemanager::Level5waitingcall() {
    CombustionCamera->show();
    Level5Combustion->show();
    callLater("Level5waitingcall2", 2.0f, [this] { Level5waitingcall2(); });
}

void Gamemanager::Level5waitingcall2() {
    CombustionCamera->hide();
    cameraShake->Shake();
    InstructionFun(kEngineFire, true);
}

void Gamemanager::Level6waitingcall() {
    InstructionFun(kEscortSpeed, true);
    level6ProtocolPlane->show();
}

// Ends the escort part of the return flight: the plane that onFirstFrame may have shown
// disappears, and the engine limit drops to 18 scaled by powerUnit_, which is 18 for a default
// aircraft.
void Gamemanager::Level7waitingcall() {
    InstructionFun(kBackToBase, true);
    aeroplaneController->m_MaxEnginePower = kReturnPower * powerUnit_;
    level7ProtocolPlane->hide();
}

// True for level 1 alone, the same level in which HandleInput schedules the arrow hint.
bool Gamemanager::showsThrottleHint() const {
    return level().number == 1;
}

// Reacts to the throttle value. A value exactly at kThrottlePush still counts as not pushed; above
// it the hand hint goes away and, in level 1, the arrow hint follows 6 seconds later.
void Gamemanager::HandleInput(float value) {
    if (value <= kThrottlePush) {
        return;
    }
    handAnim->hide();
    if (level().number == 1) {
        callLater("UpArrowAnim", 6.0f, [this] { UpArrowAnim(); });
    }
}

void Gamemanager::UpArrowAnim() {
    // HandleInput can ask for the hint at each throttle change, and an active btn1 means it is
    // already up. This relies on Level1Call having hidden btn1 first; otherwise the hint would be
    // skipped.
    if (buttonscontroller->btn1->activeSelf()) {
        return;
    }
    InstructionFun(kFollowHand, true);
    buttonscontroller->btn1->show();
    buttonscontroller->btn2->show();
    showChild(buttonscontroller->btn1, 0, true);
}

void Gamemanager::DownArrowAnim() {
    // The second test keeps the hint from being shown again while it is up. An altitude of exactly
    // 50 is not yet enough.
    if (altitude > 50.0f && !speedbtn->child(2)->activeSelf()) {
        speedbtn->show();
        showChild(speedbtn, 2, true);
    }
}

// Runs one second into level 1's set-up and clears the four buttons, so that UpArrowAnim can later
// bring in btn1 and btn2 as part of the lesson.
void Gamemanager::Level1Call() {
    buttonscontroller->btn1->hide();
    buttonscontroller->btn2->hide();
    buttonscontroller->btn3->hide();
    buttonscontroller->btn4->hide();
}

// Lifts the black screen that cutSceneSwitch put up. Despite the name, it is scheduled there with
// a delay of 2 seconds.
void Gamemanager::Wait43sec() {
    blackscreen->hide();
}

void Gamemanager::onFrameTick() {
    // The mission clock runs only while once is set. Seconds are rounded to the nearest whole and
    // padded to three digits: 7.6 shows as "008", and from 1000 on the text simply grows to four.
    if (once) {
        time += engine::time().delta();
        timetext->text = fmt::format("{:03d}", std::lround(time));
    }
    // The switch is considered only in frames where tickDistance returns true; the attitude is
    // updated in either case.
    if (tickDistance()) {
        cutSceneSwitch();
    }
    tickAttitude();
}

void Gamemanager::cutSceneSwitch() {
    engine::Ref<engine::SceneObject> other;
    engine::Ref<engine::SceneObject> dummy;
    switch (level().careerSwitch) {
        case levels::CareerSwitch::None:
            return;
        case levels::CareerSwitch::Escort:
            other = level6ProtocolPlane;
            dummy = level6DummyF16;
            break;
        case levels::CareerSwitch::Tanker13:
            other = level13fuelingPlane;
            dummy = level13Dummyplane;
            break;
        case levels::CareerSwitch::Tanker21:
            other = level21fuelingPlane;
            dummy = level21Dummyplane;
            break;
    }
    // level6Trigger serves all three switch levels, not just level 6. The other plane's
    // isKinematic doubles as the "not yet done" mark: it is cleared below, so later frames stop
    // here and the swap happens once.
    if (!level6Trigger || !bodyOf(other)->isKinematic) {
        return;
    }
    blackscreen->show();
    bodyOf(other)->isKinematic = false;
    activeplane->hide();
    // The shake stays disabled after the swap until BlastFun enables it again.
    cameraShake->setEnabled(false);
    dummy->show();
    hod->hide();
    callLater("Wait43sec", 2.0f, [this] { Wait43sec(); });
}

// ---------------------------------------------------------------------------------------------
// The outcome
// ---------------------------------------------------------------------------------------------

void Gamemanager::completecall() {
    // Ignores a completion reported when no mission is running, for example after LevelFailed has
    // cleared once.
    if (!once) {
        return;
    }
    engineSound(false);
    setMusicVolume(0.0f);
    audio->playOneShot(clappinsound);
    iscomplete = true;
    hod->hide();
    const std::string_view message = level().careerMessage;
    // A level with a closing message shows it and waits 5.6 seconds for the result panel; the
    // others wait 2.
    if (!message.empty()) {
        CompFun(message, true);
        callLater("LevelComplete", 5.6f, [this] { LevelComplete(); });
    } else {
        callLater("LevelComplete", 2.0f, [this] { LevelComplete(); });
    }
    // Sent at the moment of success under the "pre_career_v" name; LevelComplete sends the same
    // event under "career_v" when the panel opens.
    engine::sendEvent("level_complete", {{careerKey("pre_career_v"), RunValues::levelno}});
}

void Gamemanager::LevelComplete() {
    // If this is reached by another way than the timer, the pending call must go, or it would add
    // the coins a second time.
    cancelCall("LevelComplete");
    freezeAircraft(true);
    const int number = RunValues::levelno;
    state::recordLevelCompleted(state::keys::FreeLevels, number);
    // With checkPointValue at 150, the player receives 350 coins and the total line shows 350,
    // while the level bonus line shows 250.
    total = checkPointValue + 200;
    state::addCoins(total);
    levelBonusText->text = fmt::format("{}", checkPointValue + 100);
    totalBonusText->text = fmt::format("{}", total);
    // Ends the mission: the clock stops, and a later completecall or LevelFailed returns at once.
    once = false;
    completepanel->show();
    showAds();
    engine::sendEvent("level_complete", {{careerKey("career_v"), number}});
}

void Gamemanager::BlastFun() {
    audio->playOneShot(Blast);
    // The picture jolts with the blast; the same shake the engine fire uses.
    if (cameraShake) {
        // Needed because cutSceneSwitch may have disabled the shake earlier in the flight.
        cameraShake->setEnabled(true);
        cameraShake->Shake();
    }
}

// Clearing once makes a failure count a single time: further crash reports return at the top, so
// the panel, the ads and the event are not repeated. A failure after LevelComplete is ignored in
// the same way.
void Gamemanager::LevelFailed() {
    if (!once) {
        return;
    }
    engineSound(false);
    setMusicVolume(0.0f);
    once = false;
    failpanel->show();
    showAds();
    engine::sendEvent("level_fail", {{careerKey("career_v"), RunValues::levelno}});
}

}  // namespace contrail
