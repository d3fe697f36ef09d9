#include "mission/mission_flow.h"

#include <algorithm>

#include "ads/ads_manager.h"
#include "flight/aeroplane_audio.h"
#include "levels/level_table.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"
#include "state/keys.h"
#include "state/run_values.h"

namespace contrail {

namespace {

constexpr float kPausedTimeScale = 0.0001f;
// Music plays at the stored "MusicPlay" minus this: 0.2 when on, below zero (silent) when off.
constexpr float kMusicOffset = 0.8f;
constexpr float kBriefingCharacterSeconds = 0.1f;

void show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object) {
        object->setActive(shown);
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

void MissionFlow::setMusicVolume(float volume) {
    if (audioSource) {
        audioSource->volume = volume;
    }
}

float MissionFlow::storedMusicVolume() {
    return static_cast<float>(state::get(state::keys::MusicPlay)) - kMusicOffset;
}

void MissionFlow::startMusic() {
    audioSource = object().component<engine::audio::AudioSource>();
    setMusicVolume(storedMusicVolume());
    const bool music = state::get(state::keys::MusicPlay) == 1;
    show(musicoff, !music);
    show(musicon, music);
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
        callLater("offsmallinstruction", 5.0f, [this] { offsmallinstruction(); });
    }
}

void MissionFlow::offsmallinstruction() {
    cancelCall("offsmallinstruction");
    if (smallinstructiontext) {
        smallinstructiontext->setText("");
    }
    show(SmallinstructionPanel, false);
}

engine::Routine MissionFlow::TypeSentence(std::string sentence) {
    engine::Wait perCharacter{kBriefingCharacterSeconds};
    for (char letter : sentence) {
        if (LargeinstructionPanelText) {
            LargeinstructionPanelText->text.push_back(letter);
        }
        co_await perCharacter;
    }
}

void MissionFlow::musicOn() {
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

void MissionFlow::canvasbtn(const std::string& btn) {
    if (btn == "pause") {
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
        if (RunValues::levelno < levels::kLevelCount) {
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
    loading = engine::world().loadSceneInBackground(SceneName);
    // The routine may outlive a newer load started from another button; follow its own.
    const std::shared_ptr<engine::SceneLoad> load = loading;
    while (!load->isDone()) {
        if (fillBar) {
            fillBar->setFillAmount(std::clamp(load->progress(), 0.0f, 1.0f));
        }
        co_await engine::nextFrame();
    }
    if (load->failed()) {
        engine::log::error(module_, "loading \"{}\": {}", SceneName, load->error());
    }
}

}  // namespace contrail
