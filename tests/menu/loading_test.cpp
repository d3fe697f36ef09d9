// The start-up loading screen: eight seconds of timed fill, the menu loaded in the background
// with its activation held, a one-second hold on the full bar; and the game starting there.
#include "menu/loading.h"
#include "app/runner.h"
#include "menu_fixture.h"
#include "platform/core/time.h"

namespace contrail::testing {
namespace {

TEST_F(MenuTest, TheMenuShowsOnlyAfterTheFullBarHeldASecond) {
    launch();
    ASSERT_TRUE(runner_->loadScene("Loading"));
    auto& bar = component<engine::ui::Image>("Canvas/Loading/Track/FillBar");
    Loading& loading = *object("Loader").component<Loading>();
    EXPECT_EQ(bar.fillAmount, 0.0f);

    // The bar gains a tenth per second, so 7.9 s give 0.79, just short of the 0.8 it reaches at
    // eight seconds, when the background load may begin.
    runner_->runFor(7.9);
    EXPECT_FALSE(loading.startLoading);
    EXPECT_NEAR(bar.fillAmount, 0.79f, 0.01f);
    // The flag has to turn within 0.2 s more, by about 8.1 s. The lower bound below is 7.99 and
    // not 8 to leave room for the frame step.
    ASSERT_TRUE(runner_->runUntil([&] { return loading.startLoading; }, 0.2));
    EXPECT_GE(engine::time().now(), 7.99);

    double fullAt = 0.0;
    const bool menuShown = runner_->runUntil(
        [&] {
            // The scene name is tested first because `bar` belongs to the loading scene and must
            // not be read once the menu has replaced it. A fullAt of 0.0 means no full bar seen
            // yet, so only the first such frame is recorded.
            if (fullAt == 0.0 && runner_->world().sceneName() == "Loading" &&
                bar.fillAmount >= 1.0f) {
                fullAt = engine::time().now();
            }
            return runner_->world().sceneName() == "Mainmenu";
        },
        5.0);
    ASSERT_TRUE(menuShown);
    ASSERT_GT(fullAt, 0.0);
    EXPECT_GE(engine::time().now() - fullAt, 1.0) << "the full bar holds one second";
    EXPECT_LT(engine::time().now() - fullAt, 1.2);
    EXPECT_TRUE(GuiManager::instance);
    EXPECT_TRUE(AdsManager::Instance()) << "the loading scene's ad manager lives on";
}

TEST_F(MenuTest, ABarThatStartsFullEnoughLoadsOnTheFirstFrame) {
    launch();
    ASSERT_TRUE(runner_->loadScene("Loading"));
    // 0.85 is past the 0.8 of the eighth second, so the load starts with no time waited: it
    // follows the fill amount, not the clock.
    component<engine::ui::Image>("Canvas/Loading/Track/FillBar").fillAmount = 0.85f;
    runner_->runFrame();
    Loading& loading = *object("Loader").component<Loading>();
    EXPECT_TRUE(loading.startLoading);
    ASSERT_TRUE(loading.sceneLoad());
    EXPECT_EQ(loading.sceneLoad()->sceneName(), "Mainmenu");
}

TEST(MenuStart, TheGameStartsInTheLoadingScene) {
    EXPECT_EQ(engine::app::startSceneName(engine::app::defaultAssetsDir()), "Loading");
}

}  // namespace
}  // namespace contrail::testing
