// Loading: the start-up screen. Its bar fills by a tenth a second to 0.8, then "Mainmenu" loads
// in the background while the bar completes; the full bar holds one second before the menu
// replaces the loading screen.
#pragma once

#include <memory>
#include <string>

#include "platform/core/component_type.h"
#include "platform/core/routine.h"
#include "platform/ui/graphics.h"

namespace engine {
class SceneLoad;
}

namespace contrail {

class Loading : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<Loading>& type);

    /// Loads SceneName with its activation held until the bar is full and one second passed.
    engine::Routine LoadingScene(std::string SceneName);
    /// The running load, once started.
    const std::shared_ptr<engine::SceneLoad>& sceneLoad() const { return sceneLoad_; }

    /// @name Fields
    /// The progress bar; it starts at the scene's fill.
    engine::Ref<engine::ui::Image> fillbar;
    /// Set once the menu's load has started, so it starts only once.
    bool startLoading = false;

  protected:
    void onCreated() override;
    void onFrameTick() override;

  private:
    std::shared_ptr<engine::SceneLoad> sceneLoad_;
};

}  // namespace contrail
