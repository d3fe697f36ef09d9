// MissionFlow: the part of a mission manager that the career and the fighting missions run the
// same way: the instruction banner, the briefing's typewriter, the music toggles, the ads around
// the panels, the panels' buttons and the loading of the next scene with its progress bar.
#pragma once

#include <memory>
#include <string>
#include <string_view>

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

/// Base of the two mission managers. It registers nothing itself: each manager registers these
/// fields and operations under its own type (through `asMember`), so its scenes keep their names.
class MissionFlow : public MissionManager {
  public:
    /// `module` names the manager in log lines; "next" loads `nextScene`.
    MissionFlow(std::string_view module, std::string_view nextScene);

    /// Shows the instruction banner; with `close` it hides itself 5 s later.
    void InstructionFun(std::string_view text, bool close);
    void offsmallinstruction();
    /// Appends `sentence` to the briefing text one character per 0.1 s of game time.
    engine::Routine TypeSentence(std::string sentence);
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
    engine::Ref<engine::SceneObject> SmallinstructionPanel;
    engine::Ref<engine::ui::Text> smallinstructiontext;
    engine::Ref<engine::ui::Text> LargeinstructionPanelText;
    engine::Ref<engine::ui::Image> fillBar;
    engine::Ref<engine::SceneObject> musicon;
    engine::Ref<engine::SceneObject> musicoff;
    /// One-shot effects: button clicks, blasts, the gear, applause.
    engine::Ref<engine::audio::AudioSource> audio;
    /// Clip name of a button click.
    std::string buttonSound;

    /// @name Fields the manager sets
    /// The music, on the manager's own object.
    engine::Ref<engine::audio::AudioSource> audioSource;
    /// The scene load LoadingScene follows, for tests.
    std::shared_ptr<engine::SceneLoad> loading;

  protected:
    void click();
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
