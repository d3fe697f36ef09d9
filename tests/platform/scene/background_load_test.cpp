// Scenes by name through SceneFileSource: built a slice per frame in the background, shown only
// once activation is allowed, with the old scene running until then.
#include <string>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/scene_file.h"
#include "tests/platform/scene/asset_dir.h"
#include "tests/platform/scene/test_components.h"

namespace engine::scene {
namespace {

using testing::Probe;
using testing::Receiver;

// `count` objects; the first aims at the last, each holds a receiver.
std::string bigScene(int count) {
    // With a count of 3, Obj0 holds a Receiver and a Probe aimed at Obj2 and "#last", Obj1 holds
    // one Receiver, and Obj2 holds two, the second with the id "last".
    std::string text = R"({"objects": [)";
    for (int i = 0; i < count; ++i) {
        text += i > 0 ? "," : "";
        text +=
            R"({"name": "Obj)" + std::to_string(i) + R"(", "components": [{"class": "Receiver"})";
        // Both references point forward, to an object that comes last in the text, so they can
        // only be resolved once the other objects exist.
        if (i == 0) {
            text += R"(, {"class": "Probe", "fields": {"target": "Obj)" +
                    std::to_string(count - 1) + R"(", "receiver": "#last"}})";
        }
        if (i == count - 1) {
            text += R"(, {"class": "Receiver", "id": "last"})";
        }
        text += "]}";
    }
    return text + "]}";
}

// Member order matters: source_ is built from the path of assets_, and world_, which holds a
// pointer to source_, is declared last so that it is destroyed first.
class BackgroundLoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::registerTestComponents();
        assets_.write("scenes/Old.json", R"({"objects": [{"name": "OldThing"}]})");
        assets_.write("scenes/Big.json", bigScene(1000));
        // The first "#last" is the Probe's reference; the id itself is written without the "#".
        // Replacing it leaves a reference to an id that nothing has.
        assets_.write("scenes/Broken.json",
                      bigScene(500).replace(bigScene(500).find("#last"), 5, "#lost"));
        // At 100 objects a step, the 1000 objects of Big need ten steps, enough to watch the load
        // in progress.
        source_.setObjectsPerStep(100);
        world_.setSceneSource(&source_);
        ASSERT_TRUE(world_.loadScene("Old").ok());
    }

    testing::AssetDir assets_;
    SceneFileSource source_{assets_.path()};
    World world_;
};

TEST_F(BackgroundLoadTest, BuildsOverSeveralFramesAndWaitsForActivation) {
    std::shared_ptr<SceneLoad> load = world_.loadSceneInBackground("Big", false);
    float last = 0.0f;
    int frames = 0;
    // The cap of 100 frames turns a load that never finishes into a failed check instead of a
    // hang.
    while (load->progress() < 1.0f && frames < 100) {
        world_.runFrame(0.02f);
        ++frames;
        EXPECT_GE(load->progress(), last);
        last = load->progress();
        EXPECT_EQ(world_.sceneName(), "Old");
        EXPECT_TRUE(world_.findByName("OldThing"));
    }
    // One step to read, ten for the objects, one for the only component with fields.
    EXPECT_GT(frames, 10);
    EXPECT_LT(frames, 100);
    EXPECT_FALSE(load->failed()) << load->error();

    // Progress is already full here, so these frames show that the load waits for permission and
    // not for more work.
    for (int i = 0; i < 3; ++i) {
        world_.runFrame(0.02f);
    }
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(world_.sceneName(), "Old");
    EXPECT_FALSE(world_.findByName("Obj0"));

    load->setActivationAllowed(true);
    // The switch happens within a frame, so one has to run after activation is allowed.
    world_.runFrame(0.02f);
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(world_.sceneName(), "Big");
    EXPECT_FALSE(world_.findByName("OldThing"));
    EXPECT_EQ(world_.roots().size(), 1000u);
    Ref<SceneObject> first = world_.findByName("Obj0");
    Ref<SceneObject> lastObject = world_.findByName("Obj999");
    ASSERT_TRUE(first && lastObject);
    EXPECT_EQ(first->component<Probe>()->target.get(), lastObject.get());
    // Obj999 has two Receivers; back() is the one with the id, so a lookup that merely took the
    // first of the class would fail here.
    EXPECT_EQ(first->component<Probe>()->receiver.get(), lastObject->behaviours().back().get());
    // One Receiver on each of the 1000 objects, plus the Probe and the second Receiver on the
    // last: 1002. A behaviour surviving from the old scene would raise the count.
    EXPECT_EQ(world_.liveBehaviourCount(), 1002u);
}

TEST_F(BackgroundLoadTest, ErrorsSurfaceFromTheStepAndKeepTheOldScene) {
    log::setEcho(false);
    std::shared_ptr<SceneLoad> load = world_.loadSceneInBackground("Broken");
    for (int frames = 0; !load->isDone() && frames < 100; ++frames) {
        world_.runFrame(0.02f);
    }
    // Echo comes back on before the first ASSERT, which would leave the function and skip this
    // line.
    log::setEcho(true);
    ASSERT_TRUE(load->failed());
    // The Probe is the second component of the first object, hence /objects/0/components/1.
    EXPECT_NE(load->error().find("scenes/Broken.json: /objects/0/components/1/fields/receiver: "
                                 "no object or component has the id \"lost\""),
              std::string::npos)
        << load->error();
    EXPECT_EQ(world_.sceneName(), "Old");
    EXPECT_TRUE(world_.findByName("OldThing"));

    // A scene without a file has already failed when the call returns; no frame is run before the
    // check.
    std::shared_ptr<SceneLoad> unknown = world_.loadSceneInBackground("Nowhere");
    EXPECT_TRUE(unknown->failed());
    EXPECT_NE(unknown->error().find("scenes/Nowhere.json"), std::string::npos);
}

}  // namespace
}  // namespace engine::scene
