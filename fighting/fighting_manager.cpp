#include "fighting/fighting_manager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ads/ads_manager.h"
#include "controls/buttons_controller.h"
#include "fighting/gun.h"
#include "flight/aeroplane_controller.h"
#include "levels/level_table.h"
#include "platform/analytics/analytics.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "state/keys.h"
#include "state/rules.h"
#include "state/run_values.h"

namespace contrail {

namespace {

constexpr const char* kModule = "FightingManager";
constexpr int kCompletionPay = 100;
constexpr const char* kMinimapMarker = "MinimapMarker";

engine::ui::Text* popupText(const std::vector<engine::Ref<engine::SceneObject>>& popups,
                            std::size_t index) {
    if (index >= popups.size() || !popups[index]) {
        return nullptr;
    }
    popups[index]->show();
    return popups[index]->componentInChildren<engine::ui::Text>().get();
}

}  // namespace

std::string formatTimeLeft(float seconds) {
    const float t = std::max(seconds, 0.0f);
    const int minutes = static_cast<int>(std::floor(t / 60.0f));
    const int rest = static_cast<int>(std::floor(std::fmod(t, 60.0f)));
    return fmt::format("{:02}:{:02}", minutes, rest);
}

FightingManager::FightingManager() : MissionFlow(kModule, "Gameplay 1") {}

engine::Ref<FightingManager> FightingManager::Instance() {
    return missionManager(MissionRole::Fighting).as<FightingManager>();
}

void AeroplaneData::describe(engine::RecordBuilder<AeroplaneData>& record) {
    record.field("aeroplane", &AeroplaneData::aeroplane)
        .field("planeStartTransform", &AeroplaneData::planeStartTransform)
        .field("time", &AeroplaneData::time)
        .field("enginePower", &AeroplaneData::enginePower)
        .field("descriptiopn", &AeroplaneData::descriptiopn)
        .field("fire", &AeroplaneData::fire)
        .field("mizile", &AeroplaneData::mizile);
}

void FightingManager::describe(engine::TypeBuilder<FightingManager>& type) {
    type.inherit<MissionManager>()
        .field("aerplanedata", &FightingManager::aerplanedata)
        .field("hod", asMember<FightingManager>(&FightingManager::hod))
        .field("pausepanel", asMember<FightingManager>(&FightingManager::pausepanel))
        .field("completepanel", asMember<FightingManager>(&FightingManager::completepanel))
        .field("failpanel", asMember<FightingManager>(&FightingManager::failpanel))
        .field("loadingpanel", asMember<FightingManager>(&FightingManager::loadingpanel))
        .field("finalPanel", asMember<FightingManager>(&FightingManager::finalPanel))
        .field("preCompletePanel", asMember<FightingManager>(&FightingManager::preCompletePanel))
        .field("rewardPanel", asMember<FightingManager>(&FightingManager::rewardPanel))
        .field("levels", asMember<FightingManager>(&FightingManager::levels))
        .field("SmallinstructionPanel",
               asMember<FightingManager>(&FightingManager::SmallinstructionPanel))
        .field("smallinstructiontext",
               asMember<FightingManager>(&FightingManager::smallinstructiontext))
        .field("LargeinstructionPanel",
               asMember<FightingManager>(&FightingManager::LargeinstructionPanel))
        .field("LargeinstructionPanelText",
               asMember<FightingManager>(&FightingManager::LargeinstructionPanelText))
        .field("EngineStartBtn", asMember<FightingManager>(&FightingManager::EngineStartBtn))
        .field("speedslider", asMember<FightingManager>(&FightingManager::speedslider))
        .field("speedbtn", asMember<FightingManager>(&FightingManager::speedbtn))
        .field("buttonscontroller", asMember<FightingManager>(&FightingManager::buttonscontroller))
        .field("planes", asMember<FightingManager>(&FightingManager::planes))
        .field("mainCamera", asMember<FightingManager>(&FightingManager::mainCamera))
        .field("pitch", asMember<FightingManager>(&FightingManager::pitch))
        .field("roll", asMember<FightingManager>(&FightingManager::roll))
        .field("timetext", &FightingManager::timetext)
        .field("distanceDestination",
               asMember<FightingManager>(&FightingManager::distanceDestination))
        .field("leveltext", &FightingManager::leveltext)
        .field("showRemainingAeroplane", &FightingManager::showRemainingAeroplane)
        .field("Failtext", &FightingManager::Failtext)
        .field("PreComText", asMember<FightingManager>(&FightingManager::PreComText))
        .field("levelBonusText", &FightingManager::levelBonusText)
        .field("totalBonusText", asMember<FightingManager>(&FightingManager::totalBonusText))
        .field("joyText", &FightingManager::joyText)
        .field("fillBar", asMember<FightingManager>(&FightingManager::fillBar))
        .field("rewardBtn", asMember<FightingManager>(&FightingManager::rewardBtn))
        .field("handAnim", asMember<FightingManager>(&FightingManager::handAnim))
        .field("handAnimMizzile", &FightingManager::handAnimMizzile)
        .field("fireBtn", &FightingManager::fireBtn)
        .field("mizileBtn", &FightingManager::mizileBtn)
        .field("musicon", asMember<FightingManager>(&FightingManager::musicon))
        .field("musicoff", asMember<FightingManager>(&FightingManager::musicoff))
        .field("audio", asMember<FightingManager>(&FightingManager::audio))
        .field("Blast", &FightingManager::Blast)
        .field("impact", &FightingManager::impact)
        .field("clappinsound", &FightingManager::clappinsound)
        .field("gearsound", asMember<FightingManager>(&FightingManager::gearsound))
        .field("buttonSound", asMember<FightingManager>(&FightingManager::buttonSound))
        .field("version", &FightingManager::version)
        .field("airStartSpeed", asMember<FightingManager>(&FightingManager::airStartSpeed))
        .field("once", asMember<FightingManager>(&FightingManager::once))
        .field("checktime", &FightingManager::checktime)
        .field("iscomplete", asMember<FightingManager>(&FightingManager::iscomplete))
        .field("playerDead", &FightingManager::playerDead)
        .field("total", asMember<FightingManager>(&FightingManager::total))
        .method("userCall", &FightingManager::userCall)
        .method("Engine", &FightingManager::Engine)
        .method("GearsBtn", &FightingManager::GearsBtn)
        .method("DoubleSpeed", &FightingManager::DoubleSpeed)
        .method("CheckSurroundings", &FightingManager::CheckSurroundings)
        .method("Aeroplaneblast", &FightingManager::Aeroplaneblast)
        .method("ShowRewardedVideo", &FightingManager::ShowRewardedVideo)
        .method("DoubleCoinsClose", &FightingManager::DoubleCoinsClose)
        .method("canvasbtn", asMember<FightingManager>(&FightingManager::canvasbtn))
        .method("musicOn", asMember<FightingManager>(&FightingManager::musicOn))
        .method("musicOff", asMember<FightingManager>(&FightingManager::musicOff));
}

// ---------------------------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------------------------

AeroplaneData FightingManager::fallbackRecord(int levelNumber) const {
    const levels::Level& row = levels::level(MissionRole::Fighting, levelNumber);
    AeroplaneData record;
    record.time = row.fightingTimeLimit;
    record.enginePower = row.fightingEnginePower;
    record.fire = row.fightingGun;
    record.mizile = row.fightingMissiles;
    if (levels && levelNumber >= 1) {
        if (engine::Ref<engine::SceneObject> holder =
                levels->child(static_cast<std::size_t>(levelNumber - 1))) {
            std::vector<engine::SceneObject*> stack{holder.get()};
            while (!stack.empty()) {
                engine::SceneObject* at = stack.back();
                stack.pop_back();
                if (at->hasTag("Enemy") || at->hasTag("Truck")) {
                    record.aeroplane.emplace_back(at);
                }
                for (auto it = at->children().rbegin(); it != at->children().rend(); ++it) {
                    stack.push_back(it->get());
                }
            }
        }
    }
    return record;
}

AeroplaneData* FightingManager::currentLevel() {
    if (levelno >= 0 && levelno < static_cast<int>(aerplanedata.size())) {
        return &aerplanedata[static_cast<std::size_t>(levelno)];
    }
    return usesFallback_ ? &fallback_ : nullptr;
}

void FightingManager::onFirstFrame() {
    const int number = RunValues::levelno;
    levelno = number - 1;
    engine::world().time().setScale(1.0f);
    if (levelno < 0 || levelno >= static_cast<int>(aerplanedata.size())) {
        fallback_ = fallbackRecord(number);
        usesFallback_ = true;
    }

    startMusic();

    const levels::Level& row = level();
    selectAircraft();

    AeroplaneData* record = currentLevel();
    if (hod) {
        hod->hide();
    }
    if (record) {
        startRoutine(TypeSentence(record->descriptiopn));
    }
    if (LargeinstructionPanel) {
        LargeinstructionPanel->show();
    }

    if (row.number != 0 && row.start == levels::StartKind::EngineRunning) {
        if (SmallinstructionPanel) {
            SmallinstructionPanel->hide();
        }
        if (EngineStartBtn) {
            EngineStartBtn->hide();
        }
        placePlane();
        if (buttonscontroller && buttonscontroller->Throttle) {
            if (auto slider = buttonscontroller->Throttle->component<engine::ui::Slider>()) {
                slider->setValue(1.0f);
            }
        }
        EngineTemp = false;
        Engine();
        if (hasCrashDetector()) {
            showIntroSequence(/*second=*/true);
        }
    } else if (row.number != 0) {
        if (EngineStartBtn && EngineStartBtn->child(0)) {
            EngineStartBtn->child(0)->show();
        }
        placePlane();
        if (hasCrashDetector()) {
            showIntroSequence(/*second=*/false);
        }
    }

    if (record) {
        if (mizileBtn) {
            mizileBtn->setActive(record->mizile);
        }
        if (fireBtn) {
            fireBtn->setActive(record->fire);
        }
    }
    if (mainCamera) {
        mainCamera->hide();
    }
    if (aeroplaneController && record) {
        aeroplaneController->m_MaxEnginePower = record->enginePower;
    }
    if (record) {
        aero.insert(aero.end(), record->aeroplane.begin(), record->aeroplane.end());
    }
    CheckSurroundings();
    freezeAircraft(true);
    checkPointValue = 0;
    if (leveltext) {
        leveltext->setText(fmt::format("LEVEL : {}", number));
    }
    sendLevelEvent("level_start");
}

void FightingManager::placePlane() {
    AeroplaneData* record = currentLevel();
    if (!activeplane || !record || !record->planeStartTransform) {
        return;
    }
    activeplane->placement().setPosition(record->planeStartTransform->placement().position());
    activeplane->placement().setRotation(record->planeStartTransform->placement().rotation());
    if (auto body = activeplane->component<engine::physics::Rigidbody>()) {
        body->constraints = engine::physics::constraint::none;
    }
}

void FightingManager::holsterGuns() {
    // The crosshair belongs to the flight: it must not sit over the end panels.
    if (!activeplane) {
        return;
    }
    for (const engine::Ref<Gun>& gun : activeplane->componentsInChildren<Gun>()) {
        gun->UpBtnPress();
        gun->Active = false;
    }
}

void FightingManager::userCall() {
    openFlight();
    if (hasCrashDetector()) {
        hideIntroSequences();
    }
    callLater("waitingcall", 2.0f, [this] { waitingcall(); });
}

void FightingManager::waitingcall() {
    cancelCall("waitingcall");
    Distination = engine::world().findByName(kMinimapMarker);
}

// ---------------------------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------------------------

bool FightingManager::showsThrottleHint() const {
    const int number = RunValues::levelno;
    return number == 4 || number == 5 || number == 8 || number == 9;
}

void FightingManager::onFrameTick() {
    const float dt = engine::world().time().delta();
    AeroplaneData* record = currentLevel();
    if (once && !checktime && record) {
        if (timetext) {
            timetext->setText(formatTimeLeft(record->time));
        }
        record->time -= dt;
        if (record->time <= 0.0f) {
            record->time = 0.0f;
            failcall();
            if (Failtext) {
                Failtext->setText("Time Out");
            }
            checktime = true;
        }
    }
    tickDistance();
    tickAttitude();
}

// ---------------------------------------------------------------------------------------------
// Targets and the win
// ---------------------------------------------------------------------------------------------

void FightingManager::CheckSurroundings() {
    callLater("CheckList", 0.2f, [this] { CheckList(); });
}

void FightingManager::CheckList() {
    cancelCall("CheckList");
    const AeroplaneData* record = currentLevel();
    const std::size_t listed = record ? record->aeroplane.size() : 0;
    for (std::size_t i = aero.size(); i-- > 0;) {
        const bool gone = !aero[i];
        if (gone) {
            aero.erase(aero.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (showRemainingAeroplane) {
            showRemainingAeroplane->setText(fmt::format("{} / {}", aero.size(), listed));
        }
        if (gone && aero.empty()) {
            callLater("CompletedFighting", 1.0f, [this] { CompletedFighting(); });
        }
    }
}

void FightingManager::CompletedFighting() {
    cancelCall("CompletedFighting");
    engineSound(false);
    freezeAircraft(true);
    completecall();
}

void FightingManager::completecall() {
    if (!once) {
        return;
    }
    setMusicVolume(0.0f);
    if (audio && !clappinsound.empty()) {
        audio->playOneShot(clappinsound);
    }
    iscomplete = true;
    holsterGuns();
    if (hod) {
        hod->hide();
    }
    CompFun("Great Work Captain", true);
    callLater("LevelComplete", 5.6f, [this] { LevelComplete(); });
}

void FightingManager::LevelComplete() {
    cancelCall("LevelComplete");
    const int number = RunValues::levelno;
    if (number > state::get(state::keys::ShootingLevels) && number <= state::LastLevelIndex) {
        state::set(state::keys::ShootingLevels, number);
    }
    total = checkPointValue + kCompletionPay;
    state::addCoins(total);
    if (levelBonusText) {
        levelBonusText->setText(std::to_string(checkPointValue));
    }
    if (totalBonusText) {
        totalBonusText->setText(std::to_string(total));
    }
    once = false;
    if (completepanel) {
        completepanel->show();
    }
    showAds();
    sendLevelEvent("level_complete");
}

// ---------------------------------------------------------------------------------------------
// Failure
// ---------------------------------------------------------------------------------------------

void FightingManager::LevelFailed() {
    if (!once) {
        return;
    }
    engineSound(false);
    setMusicVolume(0.0f);
    freezeAircraft(true);
    holsterGuns();
    once = false;
    if (failpanel) {
        failpanel->show();
    }
    showAds();
    sendLevelEvent("level_fail");
}

void FightingManager::BlastFun() {
    playBlast();
}

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

void FightingManager::showBonus(int bonus) {
    checkPointValue += bonus;
    if (engine::ui::Text* text = popupText(joyText, 1)) {
        text->setText(fmt::format("+{}", bonus));
    }
}

void FightingManager::showPraise(const std::string& word) {
    if (engine::ui::Text* text = popupText(joyText, 0)) {
        text->setText(word);
    }
}

void FightingManager::playBlast() {
    if (audio && !Blast.empty()) {
        audio->clip = Blast;
        audio->playOneShot(Blast);
    }
}

void FightingManager::playImpact() {
    if (audio && !impact.empty()) {
        audio->playOneShot(impact);
    }
}

void FightingManager::sendLevelEvent(const char* name) {
    engine::sendEvent(name, {{fmt::format("fighting_v{}", version), RunValues::levelno}});
}

}  // namespace contrail
