// The test flight's HUD as a phone player meets it: the rudder pair yaws the aircraft, and the
// control-mode buttons show which mode is on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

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

// Drives the loaded TestFlight scene through its on-screen buttons and compares the README's key
// table with the scene file. The fixture's tests act through the harness, run a frame or two so
// the scene can respond, then read the result from the pilot component or a button's image. The
// key test needs no running scene: it gathers one set of keys from the JSON, another from the
// README, and expects them to be equal.
class TestFlightHud : public ::testing::Test {
  protected:
    // Component types are registered before the scene loads, and the pilot is looked up only after
    // two frames have run. A failed assertion here keeps the test body from running, so the tests
    // use pilot_ without checking it.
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
    // The harness was built on the runner, so it goes first.
    void TearDown() override {
        harness_.reset();
        runner_.reset();
        physics_.reset();
    }
    // Returns the colour by value, so a result kept in a variable still holds the old look after a
    // later tap.
    glm::vec4 colourOf(const char* path) {
        return harness_->find(path).value()->component<engine::ui::Image>()->color;
    }

    std::unique_ptr<Runner> runner_;
    std::unique_ptr<engine::physics::PhysicsWorld> physics_;
    std::unique_ptr<Harness> harness_;
    engine::Ref<contrail::AeroplaneUserControl4Axis> pilot_;
};

// Yaw is compared exactly: full deflection within two frames of the press, and zero again within
// two of the release, so the second button starts from neutral.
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
    // The starting colours serve as the reference: each tap must swap exactly these two, with no
    // colour values written into the test.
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

// The README's key table for the test flight lists exactly the scene's key shortcuts (once it
// named gear and fire keys the test flight does not have), beside the window's own keys.
TEST(TestFlightKeys, TheReadmeListsTheKeysTheSceneHas) {
    std::set<std::string> inScene;
    // A lambda can't name itself, so it receives itself as self; the recursion also needs the
    // explicit return type.
    const auto collect = [&](const auto& self, const nlohmann::json& node) -> void {
        if (node.is_object()) {
            if (node.value("class", "") == "KeyShortcut" && node.contains("fields")) {
                for (const char* field : {"key", "lowerKey"}) {
                    if (node["fields"].contains(field)) {
                        inScene.insert(node["fields"][field].get<std::string>());
                    }
                }
            }
            for (const auto& [name, child] : node.items()) {
                self(self, child);
            }
        } else if (node.is_array()) {
            for (const auto& child : node) {
                self(self, child);
            }
        }
    };
    std::ifstream scene(CONTRAIL_SOURCE_DIR "/assets/scenes/TestFlight.json");
    // A missing or malformed scene file makes parse throw, which fails the test.
    collect(collect, nlohmann::json::parse(scene));

    // First cells of the table under "## Playing on the desktop": "W / S (pad RT / LT)".
    const std::set<std::string> windowKeys = {"f1", "f11", "escape", "i", "j", "k", "l"};
    std::set<std::string> inReadme;
    std::ifstream readme(CONTRAIL_SOURCE_DIR "/README.md");
    std::string line;
    bool inSection = false;
    while (std::getline(readme, line)) {
        // Any second-level heading opens or closes the section; "### " headings don't match and
        // leave it as it is.
        if (line.rfind("## ", 0) == 0) {
            inSection = line == "## Playing on the desktop";
            continue;
        }
        if (!inSection || line.rfind("| ", 0) != 0 || line.find("---") != std::string::npos) {
            continue;
        }
        // "| W / S (pad RT / LT) | ..." gives "W / S (pad RT / LT) ", then "W / S ", then "w" and
        // "s". The bracket is cut before splitting, since its own slash would otherwise yield
        // "lt)" as a key.
        std::string cell = line.substr(2, line.find('|', 2) - 2);
        cell = cell.substr(0, cell.find('('));
        std::stringstream parts(cell);
        std::string key;
        while (std::getline(parts, key, '/')) {
            key.erase(std::remove_if(key.begin(), key.end(), ::isspace), key.end());
            std::transform(key.begin(), key.end(), key.begin(), ::tolower);
            // Drops the header cell "Key" and pad-only entries. README keys are lowercased but
            // scene keys are not, so the scene must spell its keys in lower case to match.
            if (!key.empty() && key != "key" && key.rfind("pad", 0) != 0 &&
                !windowKeys.count(key)) {
                inReadme.insert(key);
            }
        }
    }
    // Without this, two empty sets would compare equal and the test would pass having checked
    // nothing.
    EXPECT_FALSE(inScene.empty());
    EXPECT_EQ(inReadme, inScene);
}

}  // namespace
