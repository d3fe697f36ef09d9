// Cut scenes: keyed poses over game time, relative to where the sequence stood when it began,
// played each time its object is shown and held when hidden.
#include "platform/sequence/cut_scene.h"

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/template_library.h"

namespace engine::sequence {
namespace {

void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(CutScenePose, KeysAreHitExactlyAndHeldBeyondTheEnds) {
    const std::vector<CutSceneKey> keys = {{0.0f, {0, 0, 0}, {0, 0, 0}},
                                           {2.0f, {10, 0, 0}, {0, 90, 0}},
                                           {4.0f, {10, 0, 10}, {0, 180, 0}}};
    for (Interpolation how : {Interpolation::Linear, Interpolation::Smooth}) {
        SCOPED_TRACE(static_cast<int>(how));
        for (const CutSceneKey& key : keys) {
            const TrackPose pose = poseAt(keys, key.time, how);
            expectNear(pose.position, key.position);
            EXPECT_NEAR(std::abs(glm::dot(pose.rotation, quatFromEuler(key.rotation))), 1.0f,
                        1e-4f);
        }
        expectNear(poseAt(keys, -1.0f, how).position, keys.front().position);
        expectNear(poseAt(keys, 9.0f, how).position, keys.back().position);
    }
    // Linear goes straight and turns evenly; Smooth eases out of the first key.
    const TrackPose linear = poseAt(keys, 1.0f, Interpolation::Linear);
    expectNear(linear.position, Vec3(5, 0, 0));
    EXPECT_NEAR(eulerFromQuat(linear.rotation).y, 45.0f, 1e-2f);
    EXPECT_LT(poseAt(keys, 0.5f, Interpolation::Smooth).position.x, 2.5f);
    // Smooth curves round the corner at the middle key instead of cutting it.
    EXPECT_GT(poseAt(keys, 2.5f, Interpolation::Smooth).position.z, 0.0f);
}

class CutSceneTest : public ::testing::Test {
  protected:
    void SetUp() override { registerComponents(); }

    // The intro of an aircraft standing at `at`, facing +x: a camera that flies from behind it
    // to its side, watching it, and the aircraft itself rolled forward.
    void build() {
        aircraft = world.createObject("Aircraft");
        aircraft->placement().setPosition(Vec3(100, 0, 50));
        aircraft->placement().setEulerAngles(Vec3(0, 90, 0));
        intro = world.createObject("Intro", aircraft.get());
        intro->setActive(false);
        camera = world.createObject("Camera", intro.get());
        cut = intro->addComponent<CutScene>();
        cut->interpolation = Interpolation::Linear;
        CutSceneTrack view;
        view.target = camera;
        view.lookAt = aircraft;
        view.keys = {{0.0f, {0, 5, -20}, {}}, {2.0f, {20, 5, 0}, {}}};
        CutSceneTrack roll;
        roll.target = aircraft;
        roll.keys = {{0.0f, {0, 0, 0}, {}}, {1.0f, {0, 0, 10}, {}}};
        cut->tracks = {view, roll};
        cut->finished.addListener([this](const FieldValue&) { ++ends; });
    }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 50.0f + 0.5f); ++i) {
            world.runFrame(0.02f);
        }
    }

    World world;
    Ref<SceneObject> aircraft, intro, camera;
    Ref<CutScene> cut;
    int ends = 0;
};

TEST_F(CutSceneTest, PlaysWhenShownInTheFrameItStartedFromAndHoldsWhenHidden) {
    build();
    run(0.5f);
    EXPECT_FALSE(cut->playing()) << "nothing plays while hidden";
    intro->show();
    EXPECT_TRUE(cut->playing());
    // Keys are in the intro's frame as it stood at the start: behind the aircraft is -x.
    expectNear(camera->placement().position(), Vec3(80, 5, 50));
    run(1.0f);
    expectNear(aircraft->placement().position(), Vec3(110, 0, 50), 1e-2f);
    // The camera's keys stay where the intro began, though the aircraft (its parent) moved.
    expectNear(camera->placement().position(), Vec3(90, 5, 40), 1e-2f);
    // Watching the aircraft: its nose points at it.
    const Vec3 toAircraft =
        glm::normalize(aircraft->placement().position() - camera->placement().position());
    EXPECT_GT(glm::dot(camera->placement().forward(), toAircraft), 0.999f);

    run(1.5f);
    EXPECT_FALSE(cut->playing());
    EXPECT_EQ(ends, 1);
    expectNear(camera->placement().position(), Vec3(100, 5, 30), 1e-2f);

    // Hidden half-way, then shown again: from the start, in the frame it stands in now.
    intro->hide();
    aircraft->placement().setPosition(Vec3(0, 0, 0));
    intro->show();
    expectNear(camera->placement().position(), Vec3(-20, 5, 0));
    run(0.5f);
    intro->hide();
    const Vec3 held = camera->placement().position();
    run(1.0f);
    expectNear(camera->placement().position(), held);
    EXPECT_EQ(ends, 1);
}

TEST_F(CutSceneTest, AnIntroBesideTheAircraftGoesByTheAircraft) {
    build();
    auto beside = world.createObject("Intro beside");
    beside->placement().setPosition(Vec3(-500, 0, -500));
    intro->setParent(beside.get(), false);
    cut->relativeTo = aircraft;
    intro->show();
    expectNear(camera->placement().position(), Vec3(80, 5, 50));
}

TEST_F(CutSceneTest, LoopsAndRestartsOnRequest) {
    build();
    cut->loop = true;
    intro->show();
    run(4.5f);
    EXPECT_TRUE(cut->playing());
    EXPECT_EQ(ends, 2);
    EXPECT_NEAR(cut->elapsed(), 0.5f, 0.03f);
    cut->Restart();
    EXPECT_FLOAT_EQ(cut->elapsed(), 0.0f);
    cut->Stop();
    run(1.0f);
    EXPECT_FLOAT_EQ(cut->elapsed(), 0.0f);
}

TEST_F(CutSceneTest, ScenesWriteTracksAsRecords) {
    scene::TemplateLibrary templates(std::filesystem::temp_directory_path());
    Result<scene::Roots> roots = scene::parseScene(R"json({"objects": [
        {"name": "Jet", "children": [
          {"name": "Intro", "active": false, "components": [{"class": "CutScene", "fields": {
            "interpolation": 0, "tracks": [
              {"target": "Jet/Intro/Cam", "lookAt": "Jet",
               "keys": [{"position": [0, 2, -10]}, {"time": 3, "position": [10, 2, 0]}]}]}}],
           "children": [{"name": "Cam"}]}]}]})json",
                                                   "Intro.json", templates);
    ASSERT_TRUE(roots.ok()) << roots.error();
    world.replaceScene("Intro", std::move(roots.value()));
    Ref<SceneObject> introObject = world.findByPath("Jet/Intro");
    ASSERT_TRUE(introObject);
    Ref<CutScene> loaded = introObject->component<CutScene>();
    ASSERT_EQ(loaded->tracks.size(), 1u);
    EXPECT_FLOAT_EQ(loaded->duration(), 3.0f);
    introObject->show();
    run(1.5f);
    expectNear(world.findByPath("Jet/Intro/Cam")->placement().position(), Vec3(5, 2, -5), 1e-2f);
}

}  // namespace
}  // namespace engine::sequence
