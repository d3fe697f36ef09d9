// Shared by the menu tests: the game's own "Mainmenu" scene run headless as the executable runs
// it, with a player's taps through the harness and the panels and controls found by their paths.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ads/ads_manager.h"
#include "app/harness.h"
#include "app/runner.h"
#include "menu/daily_reward_check.h"
#include "menu/gui_manager.h"
#include "platform/adsdk/local_network.h"
#include "platform/core/world.h"
#include "platform/device/device.h"
#include "platform/ui/controls.h"
#include "platform/ui/layout.h"
#include "state/keys.h"
#include "state/rules.h"
#include "state/run_values.h"

namespace contrail::testing {

/// A fixed local time for the tests that do not move the clock.
inline engine::DateTime noon() {
    return {2026, 12, 24, 12, 0, 0};
}

class MenuTest : public ::testing::Test {
  protected:
    void TearDown() override {
        harness_.reset();
        runner_.reset();
        RunValues::levelno = 0;
        RunValues::carno = 0;
        RunValues::islowmemory = false;
    }

    /// A new run (a launch of the game) on dataDir (empty: in memory), in the menu scene.
    void launch(int memoryMb = 8192, const std::filesystem::path& dataDir = {},
                std::optional<engine::adsdk::NetworkDef> adNetwork = std::nullopt) {
        harness_.reset();
        runner_.reset();
        // A new process starts its run values afresh.
        RunValues::levelno = 0;
        RunValues::carno = 0;
        RunValues::islowmemory = false;
        engine::app::RunnerDef def;
        def.memoryMb = memoryMb;
        def.dataDir = dataDir;
        def.localTime = noon();
        if (adNetwork) {
            def.adNetwork = *adNetwork;
        }
        runner_ = std::make_unique<engine::app::Runner>(def);
        harness_ = std::make_unique<engine::app::Harness>(*runner_);
    }

    /// Loads the menu scene (a new menu start in the same run) and lets its first frame pass.
    void openMenu() {
        ASSERT_TRUE(runner_->loadScene("Mainmenu"));
        runner_->runFrames(2);
    }

    /// Launches and opens the menu with the daily reward already claimed today, so its panel
    /// stays away from tests about other things.
    void startMenu(int memoryMb = 8192) {
        launch(memoryMb);
        state::set(state::keys::FirstRewardClaimed, 1);
        state::set(state::keys::PlayDate, "12/24/2026 11:00:00");
        openMenu();
    }

    void tap(const std::string& path) {
        auto tapped = harness_->tap(path);
        ASSERT_TRUE(tapped) << tapped.error();
    }

    bool shown(const std::string& path) {
        auto visible = harness_->visible(path);
        EXPECT_TRUE(visible) << visible.error();
        return visible && visible.value();
    }

    std::string text(const std::string& path) {
        auto found = harness_->text(path);
        EXPECT_TRUE(found) << found.error();
        return found ? found.value() : std::string();
    }

    engine::SceneObject& object(const std::string& path) {
        auto found = harness_->find(path);
        EXPECT_TRUE(found) << found.error();
        return *found.value();
    }

    template <typename T>
    T& component(const std::string& path) {
        return *object(path).component<T>();
    }

    GuiManager& menu() { return *GuiManager::instance; }

    /// The back key held for `frames` frames, then let go.
    void backKey(int frames = 1) {
        harness_->setKey(engine::Key::Escape, true);
        runner_->runFrames(static_cast<std::uint64_t>(frames));
        harness_->setKey(engine::Key::Escape, false);
        runner_->runFrame();
    }

    /// Main panel → mode → a level of that mode → the hangar.
    void openHangar(int mode, int level) {
        tap("Canvas/Main/Play");
        tap(mode == 0 ? "Canvas/Mode/Career" : "Canvas/Mode/Fighting");
        runner_->runFor(1.1);
        tap("Canvas/LevelList/Viewport/Row/Levels/Level" + std::to_string(level));
    }

    std::unique_ptr<engine::app::Runner> runner_;
    std::unique_ptr<engine::app::Harness> harness_;
};

}  // namespace contrail::testing
