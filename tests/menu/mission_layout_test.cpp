// Where the mission panels lie on screen: every panel of the career and fighting scenes that can
// be open while the ad overlay's rectangle banner shows keeps its controls and texts off the
// banner and on the screen, at a phone's, a wide screen's and a tablet's shape, through the real
// scenes and the real ad manager.
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "support/screen_layout.h"

namespace contrail::testing {
namespace {

class MissionLayoutTest : public MenuTest {
  protected:
    /// A launch on a network that fills every ad, at the screen's shape, with the banners
    /// loaded in the menu, then `level` of `scene` flying with its pause panel and the
    /// rectangle banner open.
    void pauseAMission(const char* scene, int level, glm::ivec2 screen) {
        engine::adsdk::NetworkDef network = engine::adsdk::unattendedNetworkDef();
        network.fill = engine::adsdk::FillMode::Fill;
        launch(8192, {}, network);
        engine::device().setScreenSize(screen);
        state::set(state::keys::FirstRewardClaimed, 1);
        state::set(state::keys::PlayDate, "12/24/2026 11:00:00");
        openMenu();
        runner_->runFor(3.0);  // the consent routine and the banners' loads answer
        RunValues::levelno = level;
        ASSERT_TRUE(runner_->loadScene(scene));
        runner_->runFrames(2);
        tap("Canvas/Briefing/Fly");
        ASSERT_TRUE(runner_->runUntil([&] { return shown("Canvas/HUD/Pause"); }, 5.0));
        tap("Canvas/HUD/Pause");
        runner_->runFrames(2);
        ASSERT_TRUE(shown("Canvas/Pause"));
        ASSERT_TRUE(shown("AdNetwork/RectBanner")) << "the pause panel opens with the banner";
    }
};

TEST_F(MissionLayoutTest, PanelsBesideTheRectangleBannerKeepTheirControlsAndTextsOffIt) {
    const struct {
        const char* scene;
        int level;
    } missions[] = {{"Gameplay", 3}, {"Gameplay 1", 2}};
    // The pause panel is open for real; the others are shown in its place with the banner still
    // up, as each of them can be in some mission's course.
    const char* panels[] = {"Canvas/Pause",  "Canvas/PreComplete", "Canvas/Complete",
                            "Canvas/Reward", "Canvas/Fail",        "Canvas/Final"};
    const std::pair<std::string, const char*> standIns[] = {
        {"Canvas/PreComplete/Text", "Great Work Captain"},
        {"Canvas/Fail/Reason", "Landing Gear not open"}};
    for (const auto& mission : missions) {
        SCOPED_TRACE(mission.scene);
        for (const ScreenShape& shape : kScreenShapes) {
            SCOPED_TRACE(shape.name);
            pauseAMission(mission.scene, mission.level, shape.pixels);
            object("Canvas/Pause").hide();
            for (const char* path : panels) {
                SCOPED_TRACE(path);
                engine::SceneObject& panel = object(path);
                panel.show();
                // The texts set as a panel opens get a line of their real length.
                for (const auto& [text, line] : standIns) {
                    if (text.rfind(path, 0) == 0) {
                        component<engine::ui::Text>(text).text = line;
                    }
                }
                runner_->runFrames(1);
                expectClearOf(panel, path, engine::ui::screenRect(object("AdNetwork/RectBanner")),
                              shape.pixels, true);
                panel.hide();
            }
        }
    }
}

}  // namespace
}  // namespace contrail::testing
