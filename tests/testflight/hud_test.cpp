// The test flight's HUD as a phone player meets it: the rudder pair yaws the aircraft, and the
// control-mode buttons show which mode is on.
#include <gtest/gtest.h>

#include <memory>

#include "app/harness.h"
#include "app/runner.h"
#include "app/testflight_setup.h"
#include "controls/aeroplane_user_control.h"
#include "controls/controls.h"
#include "platform/physics/physics.h"
#include "platform/ui/graphics.h"

namespace {

using engine::app::Harness;
using engine::app::Runner;

class TestFlightHud : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::physics::registerComponents();
        contrail::registerControlsComponents();
        engine::app::registerTestFlightComponents();
        runner_ = std::make_unique<Runner>();
        if (engine::physics::PhysicsWorld::of(runner_->world()) == nullptr) {
            physics_ = std::make_unique<engine::physics::PhysicsWorld>(runner_->world());
        }
        auto loaded = runner_->loadScene("TestFlight");
        ASSERT_TRUE(loaded) << loaded.error();
        harness_ = std::make_unique<Harness>(*runner_);
        runner_->runFrames(2);
        pilot_ = runner_->world().findComponent<contrail::AeroplaneUserControl4Axis>();
        ASSERT_TRUE(pilot_);
    }
    void TearDown() override {
        harness_.reset();
        runner_.reset();
        physics_.reset();
    }
    glm::vec4 colourOf(const char* path) {
        return harness_->find(path).value()->component<engine::ui::Image>()->color;
    }

    std::unique_ptr<Runner> runner_;
    std::unique_ptr<engine::physics::PhysicsWorld> physics_;
    std::unique_ptr<Harness> harness_;
    engine::Ref<contrail::AeroplaneUserControl4Axis> pilot_;
};

TEST_F(TestFlightHud, TheRudderPairYawsTheAircraftWhileHeld) {
    struct Case {
        const char* button;
        float yaw;
    };
    for (const Case c :
         {Case{"Canvas/Rudder/RudderLeft", -1.0f}, Case{"Canvas/Rudder/RudderRight", 1.0f}}) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(harness_->press(c.button));
        runner_->runFrames(2);
        EXPECT_EQ(pilot_->m_Yaw, c.yaw);
        ASSERT_TRUE(harness_->release(c.button));
        runner_->runFrames(2);
        EXPECT_EQ(pilot_->m_Yaw, 0.0f);
    }
}

TEST_F(TestFlightHud, TheActiveControlModeShowsOnItsButton) {
    const auto buttonsLook = [&] { return colourOf("Canvas/ControlMode/Buttons"); };
    const auto tiltLook = [&] { return colourOf("Canvas/ControlMode/Tilt"); };
    // The test flight starts in button mode.
    EXPECT_NE(buttonsLook(), tiltLook());
    const glm::vec4 active = buttonsLook();
    const glm::vec4 inactive = tiltLook();
    EXPECT_GT(active.w, inactive.w);

    ASSERT_TRUE(harness_->tap("Canvas/ControlMode/Tilt"));
    runner_->runFrames(1);
    EXPECT_EQ(tiltLook(), active);
    EXPECT_EQ(buttonsLook(), inactive);
    ASSERT_TRUE(harness_->tap("Canvas/ControlMode/Buttons"));
    runner_->runFrames(1);
    EXPECT_EQ(buttonsLook(), active);
    EXPECT_EQ(tiltLook(), inactive);
}

}  // namespace
