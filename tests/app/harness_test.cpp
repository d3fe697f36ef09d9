// The harness plays the fixture scene through input() and the interface's pointer handling,
// exactly as a finger would.
#include "app/harness.h"

#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace engine::app {
namespace {

using testing::fixtureScene;

// Loads the scene anew for each test and listens to its button. Clicks are kept as frame numbers,
// so a test can say when one happened and not just that it did.
class HarnessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto loaded = runner_.loadSceneFile(fixtureScene("controls.json"));
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // scene being there.
        ASSERT_TRUE(loaded) << loaded.error();
        button_ = runner_.world().findByPath("Canvas/Play")->component<ui::Button>();
        slider_ = runner_.world().findByPath("Canvas/Throttle")->component<ui::Slider>();
        button_->click.addListener(
            [this](const FieldValue&) { clickFrames_.push_back(runner_.world().time().frame()); });
        button_->press.addListener([this](const FieldValue&) { ++presses_; });
    }

    // Must stay above the harness, which is built from it and has to be destroyed first.
    Runner runner_;
    Harness harness_{runner_};
    Ref<ui::Button> button_;
    Ref<ui::Slider> slider_;
    std::vector<std::uint64_t> clickFrames_;
    int presses_ = 0;
};

TEST_F(HarnessTest, TapClicksInTheFrameTheFingerLifts) {
    ASSERT_TRUE(harness_.tap("Canvas/Play"));
    // The finger goes down in frame 1 and lifts in frame 2, and the click belongs to the second.
    EXPECT_EQ(runner_.framesRun(), 2u);
    EXPECT_EQ(clickFrames_, std::vector<std::uint64_t>{2});
    // The scene's own binding ran too.
    EXPECT_EQ(harness_.text("Label").value(), "tapped");
}

TEST_F(HarnessTest, PressAndReleaseAreSeparateFrames) {
    // The bare name works here as well as the full path used above.
    ASSERT_TRUE(harness_.press("Play"));
    EXPECT_EQ(presses_, 1);
    EXPECT_TRUE(clickFrames_.empty());
    EXPECT_TRUE(harness_.fingerDown());
    runner_.runFrames(5);
    EXPECT_TRUE(clickFrames_.empty());

    ASSERT_TRUE(harness_.release("Play"));
    // One frame for the press and five held make six, so the release and its click fall in frame
    // 7.
    EXPECT_EQ(clickFrames_, std::vector<std::uint64_t>{7});
    EXPECT_FALSE(harness_.fingerDown());
}

TEST_F(HarnessTest, DragMovesTheSliderFromItsCentre) {
    // The slider spans 400 pixels: its centre is 0.5, 100 pixels right of it 0.75.
    ASSERT_TRUE(harness_.drag("Canvas/Throttle", {100.0f, 0.0f}, 4));
    // Four steps of movement, plus one frame to press and one to release. 100 of 400 pixels is a
    // quarter, added to the 0.5 of the centre.
    EXPECT_EQ(runner_.framesRun(), 6u);
    EXPECT_NEAR(slider_->value(), 0.75f, 1e-4f);

    // Far beyond the left end: 0.5 minus 1000/400 would be -2, and the slider stops at 0.
    ASSERT_TRUE(harness_.drag("Throttle", {-1000.0f, 0.0f}));
    EXPECT_FLOAT_EQ(slider_->value(), 0.0f);
}

TEST_F(HarnessTest, ReadsTextsAndVisibility) {
    EXPECT_EQ(harness_.text("Canvas/Label").value(), "ready");
    // A hidden object is found by its path, not by its name.
    EXPECT_EQ(harness_.text("Canvas/Panel/Message").value(), "hidden");
    EXPECT_FALSE(harness_.visible("Canvas/Panel/Message").value());
    EXPECT_TRUE(harness_.visible("Play").value());
    EXPECT_FALSE(harness_.find("Message"));
}

TEST_F(HarnessTest, AMissingObjectOrTextIsAClearFailure) {
    auto tapped = harness_.tap("Canvas/Nowhere");
    ASSERT_FALSE(tapped);
    EXPECT_EQ(tapped.error(), "no object 'Canvas/Nowhere' in scene 'controls'");
    // The object is looked up before the finger moves, so a failed tap uses up no frame.
    EXPECT_EQ(runner_.framesRun(), 0u);

    auto text = harness_.text("Canvas/Throttle");
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error(), "object 'Canvas/Throttle' has no Text");
    // A drag of zero steps is refused although the slider exists.
    EXPECT_FALSE(harness_.drag("Throttle", {1.0f, 0.0f}, 0));
}

// Records what a behaviour reads during its frame tick.
class InputProbe : public Behaviour {
  public:
    bool spaceWentDown = false;
    bool spaceHeld = false;
    float horizontal = 0.0f;
    glm::vec3 acceleration{0.0f};

  protected:
    // Overwrites the fields in each tick, so after runFrame they hold what that one frame saw.
    void onFrameTick() override {
        spaceWentDown = input().keyWentDown(Key::Space);
        spaceHeld = input().keyHeld(Key::Space);
        horizontal = input().virtualInput().axis("Horizontal");
        acceleration = input().acceleration();
    }
};

TEST_F(HarnessTest, KeysAxesAndTiltReachTheNextFrame) {
    Ref<InputProbe> probe = runner_.world().createObject("Probe")->addComponent<InputProbe>();
    // A frame without input first, so that what is set next is a change.
    runner_.runFrame();

    harness_.setKey(Key::Space, true);
    harness_.setAxis("Horizontal", -0.5f);
    harness_.setAcceleration({0.0f, 0.3f, -1.0f});
    runner_.runFrame();
    EXPECT_TRUE(probe->spaceWentDown);
    EXPECT_FLOAT_EQ(probe->horizontal, -0.5f);
    EXPECT_EQ(probe->acceleration, glm::vec3(0.0f, 0.3f, -1.0f));

    runner_.runFrame();
    // Going down is true for one frame, while held stays true until the key is let go.
    EXPECT_FALSE(probe->spaceWentDown);
    EXPECT_TRUE(probe->spaceHeld);
    harness_.setKey(Key::Space, false);
    runner_.runFrame();
    EXPECT_FALSE(probe->spaceHeld);
}

}  // namespace
}  // namespace engine::app
