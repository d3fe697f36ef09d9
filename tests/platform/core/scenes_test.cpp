/*
 * Checks scene changes that are built in slices over several frames and those made at once.
 * FakeSource knows one scene name and answers it with a CountingJob, whose step() calls add
 * objects and report progress until takeRoots() hands them over. The fixture starts each test in a
 * scene called "Loading", so a test can see whether the old scene is still there.
 */
#include <gtest/gtest.h>

#include "platform/core/world.h"

namespace engine {
namespace {

// Builds a scene of `objects` objects, `perStep` of them per slice.
class CountingJob : public SceneBuildJob {
  public:
    CountingJob(int objects, int perStep) : objects_(objects), perStep_(perStep) {}
    Result<float> step() override {
        for (int i = 0; i < perStep_ && static_cast<int>(roots_.size()) < objects_; ++i) {
            // Named by the count before the push, so four objects are Built0 to Built3.
            roots_.push_back(SceneObject::create("Built" + std::to_string(roots_.size())));
        }
        // The casts keep the fraction; integer division would give 0 until the last object. The
        // object count must be above zero.
        return static_cast<float>(roots_.size()) / static_cast<float>(objects_);
    }
    std::vector<std::shared_ptr<SceneObject>> takeRoots() override { return std::move(roots_); }

  private:
    int objects_;
    int perStep_;
    std::vector<std::shared_ptr<SceneObject>> roots_;
};

class FakeSource : public SceneSource {
  public:
    Result<std::unique_ptr<SceneBuildJob>> open(std::string_view name) override {
        if (name != "Mainmenu") {
            return Error{"no scene named " + std::string(name)};
        }
        // Four objects, one per step, so progress goes 0.25, 0.5, 0.75, 1.0.
        return std::unique_ptr<SceneBuildJob>(std::make_unique<CountingJob>(4, 1));
    }
};

class Scenes : public ::testing::Test {
  protected:
    void SetUp() override {
        world.setSceneSource(&source);
        world.replaceScene("Loading", {SceneObject::create("LoadingBar")});
    }
    // Declared before world and so destroyed after it, since world is given its address.
    FakeSource source;
    World world;
};

TEST_F(Scenes, BackgroundLoadWaitsForActivation) {
    std::shared_ptr<SceneLoad> load = world.loadSceneInBackground("Mainmenu", false);
    std::vector<float> progress;
    for (int frame = 0; frame < 10; ++frame) {
        world.runFrame(0.02f);
        progress.push_back(load->progress());
    }
    EXPECT_EQ(progress[0], 0.25f);  // one slice per frame: the frame loop keeps running
    EXPECT_EQ(progress[3], 1.0f);
    // Fully built since the fourth frame, yet six more frames must not switch scenes while
    // activation is withheld.
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(world.sceneName(), "Loading");
    EXPECT_TRUE(world.findByName("LoadingBar"));

    load->setActivationAllowed(true);
    world.runFrame(0.02f);
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(world.sceneName(), "Mainmenu");
    EXPECT_FALSE(world.findByName("LoadingBar"));
    EXPECT_TRUE(world.findByName("Built3"));
}

TEST_F(Scenes, LoadAtOnceAndFailures) {
    ASSERT_TRUE(world.loadScene("Mainmenu").ok());  // outside a frame: replaced at once
    EXPECT_EQ(world.sceneName(), "Mainmenu");

    Result<void> missing = world.loadScene("Nowhere");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "no scene named Nowhere");
    // A failed load leaves the current scene in place.
    EXPECT_EQ(world.sceneName(), "Mainmenu");

    std::shared_ptr<SceneLoad> failed = world.loadSceneInBackground("Nowhere");
    // No frame has run since the call, so an unknown name must be reported as done and failed
    // straight away.
    EXPECT_TRUE(failed->isDone());
    EXPECT_TRUE(failed->failed());
}

}  // namespace
}  // namespace engine
