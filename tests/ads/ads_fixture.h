// A run with the local ad network and one AdsManager, plus stand-ins for the receivers of
// rewards: a menu that pays coins and unlocks levels as the menu does, and a mission manager
// that counts its doubled coins.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ads/ads_manager.h"
#include "ads/menu_rewards.h"
#include "app/harness.h"
#include "app/runner.h"
#include "flight/mission_manager.h"
#include "platform/adsdk/local_network.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/device/device.h"
#include "state/keys.h"

namespace contrail::testing {

using engine::Ref;

// Being both a component and a MenuRewards, it receives rewards as an object of the scene, so it
// can be destroyed while a video still plays.
class TestMenu : public engine::Behaviour, public MenuRewards {
  public:
    void RewardGiven() override {
        // Counted apart from the store, so a test can tell a delivered reward from a changed key.
        ++coinRewards;
        state::set(state::keys::TotalCash, state::get(state::keys::TotalCash) + 200);
    }
    void LevelUnlocked() override {
        ++levelRewards;
        // 23 becomes 24 and 24 stays, so this call does not lift the ladder past 24.
        if (state::get(state::keys::FreeLevels) < 24) {
            state::set(state::keys::FreeLevels, state::get(state::keys::FreeLevels) + 1);
        }
    }
    bool acceptsRewards() const override { return isLive(); }
    int coinRewards = 0;
    int levelRewards = 0;
};

class TestMission : public MissionManager {
  public:
    void BlastFun() override {}
    void failcall() override {}
    MissionRole role() const override { return playsRole; }
    void CoinsDoubled() override { ++doubled; }
    // role() reads this on each call, so a test may change it after adding the component.
    MissionRole playsRole = MissionRole::Career;
    int doubled = 0;
};

class AdsTest : public ::testing::Test {
  protected:
    // Static because the constructor needs it before any member exists; tests also pass its
    // adNetwork part to resetNetwork. Consent is off so that no dialog waits for a tap during
    // start-up.
    static engine::app::RunnerDef runDef() {
        engine::app::RunnerDef def;
        def.adNetwork.fill = engine::adsdk::FillMode::Random;
        def.adNetwork.consentRequired = false;
        def.adNetwork.viewer = engine::adsdk::Viewer::Player;
        def.adNetwork.countdownSeconds = 1.0;
        return def;
    }

    // Clearing the log here keeps lines of an earlier test in the same process from satisfying
    // logged().
    AdsTest() : runner(runDef()), harness(runner) { engine::log::clear(); }

    engine::adsdk::LocalAdNetwork& net() { return engine::adsdk::network(); }

    /// A scene holding the manager (configured first) and whatever else `fill` adds.
    engine::Ref<AdsManager> start(const std::string& scene = "Mainmenu",
                                  const std::function<void(AdsManager&)>& configure = {},
                                  const std::function<void(engine::SceneObject&)>& fill = {}) {
        auto root = engine::SceneObject::create("Ads");
        engine::Ref<AdsManager> made = root->addComponent<AdsManager>();
        // Runs before the scene enters the world, so the manager's start-up already sees the
        // changed fields.
        if (configure) {
            configure(*made);
        }
        std::vector<std::shared_ptr<engine::SceneObject>> roots{root};
        if (fill) {
            auto extra = engine::SceneObject::create("Scene");
            fill(*extra);
            roots.push_back(extra);
        }
        runner.world().replaceScene(scene, std::move(roots));
        runner.runFrame();
        // Returns the surviving instance, not the one just made: when an earlier manager is still
        // alive, the new copy steps aside.
        return AdsManager::Instance();
    }

    /// Runs until every ad of the start-up has answered.
    void settle(double seconds = 3.0) { runner.runFor(seconds); }

    void backgroundAndBack() {
        engine::device().notifyPause();
        engine::device().notifyResume();
        runner.runFor(0.5);
    }

    // False both for a missing object and for a hidden one.
    bool shows(std::string_view path) {
        engine::Ref<engine::SceneObject> object = runner.world().findByPath(path);
        return object && object->activeInHierarchy();
    }

    // Nothing clears the log during a test, so a line from any earlier step still matches.
    bool logged(std::string_view line) {
        using engine::log::Level;
        return engine::log::contains(Level::Info, line) ||
               engine::log::contains(Level::Error, line);
    }
    bool loggedError(std::string_view line) {
        return engine::log::contains(engine::log::Level::Error, line);
    }

    // Declared before harness, which is constructed from it.
    engine::app::Runner runner;
    engine::app::Harness harness;
};

}  // namespace contrail::testing
