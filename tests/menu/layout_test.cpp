// Where the menu's panels lie on screen: the dialogs that open with the ad overlay's rectangle
// banner keep every control clear of it and on the screen, and the panels under the top banner
// keep their controls and texts clear of that one, at a phone's, a wide screen's and a tablet's
// shape, through the real scene and the real ad manager.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "platform/ui/controls.h"
#include "support/screen_layout.h"

namespace contrail::testing {
namespace {

using engine::ui::Rect;

class DialogLayoutTest : public MenuTest {
  protected:
    /// A launch on a network that fills every ad, at the screen's shape, in the menu with the
    /// day's reward claimed, started once the banners' loads have answered.
    void startMenuWithAds(glm::ivec2 screen) {
        engine::adsdk::NetworkDef network = engine::adsdk::unattendedNetworkDef();
        network.fill = engine::adsdk::FillMode::Fill;
        launch(8192, {}, network);
        engine::device().setScreenSize(screen);
        state::set(state::keys::FirstRewardClaimed, 1);
        state::set(state::keys::PlayDate, "12/24/2026 11:00:00");
        openMenu();
        runner_->runFor(3.0);  // the consent routine and the banners' loads answer
        openMenu();            // as after the loading screen: the banner is ready at the start
    }

    /// Every control of the shown dialog at `path` lies off the shown rectangle banner and
    /// inside the screen.
    void expectClearOfTheBanner(const std::string& path, glm::ivec2 screen) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(shown(path));
        ASSERT_TRUE(shown("AdNetwork/RectBanner")) << "the dialog opens with the rectangle banner";
        expectClearOf(object(path), path, engine::ui::screenRect(object("AdNetwork/RectBanner")),
                      screen);
    }
};

TEST_F(DialogLayoutTest, DialogsBesideTheRectangleBannerKeepTheirControlsOffIt) {
    struct Dialog {
        const char* path;
        std::function<void()> open;
        std::function<void()> close;
    };
    const std::vector<Dialog> dialogs = {
        {"Canvas/Settings", [&] { tap("Canvas/Main/Settings"); },
         [&] { tap("Canvas/Settings/Card/Close"); }},
        {"Canvas/Exit", [&] { tap("Canvas/Main/Exit"); }, [&] { tap("Canvas/Exit/Card/No"); }},
        {"Canvas/RateUs", [&] { tap("Canvas/Main/RateUs"); },
         [&] { tap("Canvas/RateUs/Card/Later"); }},
        {"Canvas/Reward",
         [&] {
             openHangar(0, 1);
             tap("Canvas/Hangar/FreeCoins");
         },
         [&] {
             tap("Canvas/Reward/Card/Close");
             backKey();
             backKey();
             backKey();
         }},
    };
    for (const ScreenShape& shape : kScreenShapes) {
        SCOPED_TRACE(shape.name);
        startMenuWithAds(shape.pixels);
        for (const Dialog& dialog : dialogs) {
            dialog.open();
            runner_->runFrames(2);
            expectClearOfTheBanner(dialog.path, shape.pixels);
            dialog.close();
            ASSERT_TRUE(shown("Canvas/Main"));
        }
    }
}

TEST_F(DialogLayoutTest, PanelsUnderTheTopBannerKeepTheirControlsAndTextsOffIt) {
    const std::vector<std::pair<const char*, std::function<void()>>> panels = {
        {"Canvas/Main", [] {}},
        {"Canvas/DailyReward", [&] { tap("Canvas/Main/DailyReward"); }},
        {"Canvas/Store",
         [&] {
             tap("Canvas/DailyReward/Card/Close");
             tap("Canvas/Main/RemoveAds");
         }},
        {"Canvas/Mode",
         [&] {
             tap("Canvas/Store/Card/Close");
             tap("Canvas/Main/Play");
         }},
        {"Canvas/LevelList", [&] { tap("Canvas/Mode/Career"); }},
        {"Canvas/Hangar", [&] { tap("Canvas/LevelList/Viewport/Row/Levels/Level1"); }},
    };
    for (const ScreenShape& shape : kScreenShapes) {
        SCOPED_TRACE(shape.name);
        startMenuWithAds(shape.pixels);
        for (const auto& [path, open] : panels) {
            SCOPED_TRACE(path);
            open();
            runner_->runFor(0.6);  // the daily reward opens half a second on
            ASSERT_TRUE(shown(path));
            ASSERT_TRUE(shown("AdNetwork/Banner")) << "the panel shows with the top banner";
            const Rect banner = engine::ui::screenRect(object("AdNetwork/Banner"));
            std::vector<std::pair<std::string, Rect>> parts;
            collectControls(object(path), path, parts, true);
            collectControls(object("Canvas/Coins"), "Canvas/Coins", parts, true);
            for (const auto& [part, rect] : parts) {
                EXPECT_FALSE(overlaps(rect, banner))
                    << part << " at (" << rect.x << ", " << rect.y << ") " << rect.width << "x"
                    << rect.height << " is under the top banner";
            }
        }
    }
}

}  // namespace
}  // namespace contrail::testing
