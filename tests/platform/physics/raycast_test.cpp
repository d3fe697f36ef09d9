// Ray casts: the nearest hit, every hit in order, layer masks, triggers, meshes and height fields.
#include "platform/core/log.h"
#include "tests/platform/physics/physics_fixture.h"

namespace engine::physics {
namespace {

using testing::PhysicsTest;

// The tests share this row of static boxes, whose faces towards the origin are at z = 4.5, 9.5 and
// 14.5. Tests that add their own objects keep their rays clear of the row or count on it being
// there.
class RaycastTest : public PhysicsTest {
  protected:
    // Three unit boxes along +z at 5, 10 and 15, on layers 0, 8 and 9.
    void SetUp() override {
        // Some tests add a Rigidbody; without gravity its parts stay where the expected distances
        // assume them.
        physics.setGravity(Vec3(0.0f));
        near_ = staticBox("Near", {0, 0, 5}, Vec3(1.0f));
        middle_ = staticBox("Middle", {0, 0, 10}, Vec3(1.0f));
        middle_->setLayer(8);
        far_ = staticBox("Far", {0, 0, 15}, Vec3(1.0f));
        far_->setLayer(9);
    }
    Ref<SceneObject> near_;
    Ref<SceneObject> middle_;
    Ref<SceneObject> far_;
};

TEST_F(RaycastTest, TheNearestHitCarriesColliderObjectPointNormalAndDistance) {
    RaycastHit hit;
    // No frame has run since SetUp, so the query itself has to see colliders that were just added.
    // The distance below is 4.5 although the direction has length 2: it is measured in world
    // units, not in multiples of the direction.
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 2}, hit));  // the direction need not be unit
    EXPECT_EQ(hit.object.get(), near_.get());
    EXPECT_EQ(hit.collider.get(), near_->component<BoxCollider>().get());
    EXPECT_FALSE(hit.body);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    // The normal points out of the box, back towards the ray's origin.
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

    // The free function uses the current world's physics.
    RaycastHit same;
    ASSERT_TRUE(raycast({0, 0, 0}, {0, 0, 1}, same));
    EXPECT_EQ(same.object.get(), near_.get());

    // The face is 4.5 away, beyond the limit of 4.
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit, 4.0f));  // too short
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 0}, hit));        // no direction
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, -1}, hit));       // nothing behind
}

TEST_F(RaycastTest, AllHitsComeSortedByDistanceAndStopAtTheMaximum) {
    // Cast from the far end, so the expected order is the reverse of the order in which the boxes
    // were made. The faces met are at z = 15.5, 10.5 and 5.5, at distances 4.5, 9.5 and 14.5.
    std::vector<RaycastHit> hits = physics.raycastAll({0, 0, 20}, {0, 0, -1});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].object.get(), far_.get());
    EXPECT_EQ(hits[1].object.get(), middle_.get());
    EXPECT_EQ(hits[2].object.get(), near_.get());
    EXPECT_NEAR(hits[0].distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hits[2].distance, 14.5f, 1e-3f);
    // The limit of 12 keeps 4.5 and 9.5 and drops 14.5.
    EXPECT_EQ(physics.raycastAll({0, 0, 20}, {0, 0, -1}, 12.0f).size(), 2u);
}

TEST_F(RaycastTest, LayerMasksChooseWhatARayMeets) {
    struct Case {
        unsigned mask;
        std::vector<std::string> names;
    };
    // Bit n of a mask admits layer n. The third mask clears bits 0 and 9 and leaves the rest set,
    // so only the box on layer 8 remains; an empty mask meets nothing.
    const Case cases[] = {
        {kAllLayers, {"Near", "Middle", "Far"}},
        {1u << 8, {"Middle"}},
        {~(1u << 0) & ~(1u << 9), {"Middle"}},
        {(1u << 0) | (1u << 9), {"Near", "Far"}},
        {0u, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mask " << std::hex << c.mask);
        std::vector<std::string> names;
        for (const RaycastHit& hit : physics.raycastAll({0, 0, 0}, {0, 0, 1}, 100.0f, c.mask)) {
            names.push_back(hit.object->name());
        }
        EXPECT_EQ(names, c.names);
    }
    // The default mask skips the layer that rays ignore.
    near_->setLayer(kIgnoreRaycastLayer);
    RaycastHit hit;
    // No mask is passed, so the default applies, and the ray goes on through Near to the next box.
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object.get(), middle_.get());
}

TEST_F(RaycastTest, TriggersAreSkippedUnlessAskedFor) {
    Ref<SceneObject> gate = staticBox("Gate", {0, 0, 2}, Vec3(2.0f));
    gate->component<BoxCollider>()->isTrigger = true;
    RaycastHit hit;
    // The gate spans z = 1 to 3 and so lies in front of Near; the ray must pass through it.
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object.get(), near_.get());
    ASSERT_TRUE(
        physics.raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, kAllLayers, QueryTriggers::Collide));
    EXPECT_EQ(hit.object.get(), gate.get());
    // raycastAll leaves triggers out by default as well: three boxes, not four.
    EXPECT_EQ(physics.raycastAll({0, 0, 0}, {0, 0, 1}).size(), 3u);
}

TEST_F(RaycastTest, EachPartOfABodyKeepsItsOwnLayer) {
    // An aircraft whose wing sits on a layer the ray leaves out: the ray meets the tail.
    Ref<SceneObject> plane = object("Plane", {0, 10, 0});
    Ref<Rigidbody> body = plane->addComponent<Rigidbody>();
    Ref<SceneObject> wing = object("Wing", {0, 10, 2}, plane.get());
    wing->setLayer(5);
    wing->addComponent<BoxCollider>();
    object("Tail", {0, 10, 4}, plane.get())->addComponent<BoxCollider>();
    RaycastHit hit;
    // The wing's face is at distance 1.5 and the tail's at 3.5, both on one body. The mask
    // therefore has to be applied to each collider; judging the whole body at once would lose the
    // tail or return the wing.
    ASSERT_TRUE(physics.raycast({0, 10, 0}, {0, 0, 1}, hit, 100.0f, ~(1u << 5)));
    EXPECT_EQ(hit.object->name(), "Tail");
    EXPECT_EQ(hit.body, body);
    ASSERT_TRUE(physics.raycast({0, 10, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object.get(), wing.get());
}

TEST_F(RaycastTest, ShortRaysLandOnTheTopOfALongRunwayAlongItsWholeLength) {
    // An 80 × 1 × 1200 runway whose top stands 0.05 above a wider ground box: a ray that
    // misses the runway's face finds the ground or nothing, as a wheel would.
    struct Case {
        Vec3 centre;
        float heading;
    };
    // The cases put the runway away from the origin, at different heights, and turned by 0, 90 and
    // 37 degrees.
    for (const Case& c : {Case{{300, -0.45f, 0}, 0.0f}, Case{{-1500, 19.55f, 2500}, 90.0f},
                          Case{{700, 99.55f, -300}, 37.0f}}) {
        SCOPED_TRACE(::testing::Message() << "runway at " << c.centre.x << ", " << c.centre.z
                                          << " heading " << c.heading);
        const float top = c.centre.y + 0.5f;
        // One unit thick and centred 0.55 below the runway's top, so the ground's own top is 0.05
        // below it.
        Ref<SceneObject> ground =
            staticBox("Ground", {c.centre.x, top - 0.55f, c.centre.z}, {4000, 1, 4000});
        Ref<SceneObject> runway = staticBox("Runway", c.centre, {80, 1, 1200});
        runway->placement().setEulerAngles({0, c.heading, 0});
        int misses = 0;
        // Stops 1 unit short of each end and, across, half a unit short of each side, so each ray
        // should meet the runway. That makes 324 rows of 5 rays for each case.
        for (float along = -599.0f; along <= 599.0f; along += 3.7f) {
            for (float across : {-39.5f, -21.0f, 0.0f, 13.3f, 39.5f}) {
                const Vec3 spot = runway->placement().transformPoint({across, 0.5f, along});
                const Vec3 origin = spot + Vec3(0, 0.7f, 0);
                RaycastHit hit;
                // The runway is 0.7 below the origin and the ground 0.75, both within 0.8. A ray
                // that slips past the runway therefore reports the ground, 0.05 too low, which the
                // 1e-3 tolerance catches.
                const bool found = physics.raycast(origin, {0, -1, 0}, hit, 0.8f);
                if (!found || hit.object.get() != runway.get() ||
                    std::fabs(hit.point.y - top) > 1e-3f) {
                    // Every miss is counted but only the first five are described, which keeps a
                    // broad failure readable.
                    if (++misses <= 5) {
                        ADD_FAILURE() << "ray at " << across << ", " << along << ": "
                                      << (found ? hit.object->name() : "nothing") << " at "
                                      << (found ? hit.point.y : 0.0f);
                    }
                }
            }
        }
        EXPECT_EQ(misses, 0);
        // The 4000-unit grounds of the cases overlap in x and z, so each pair is removed before
        // the next is built.
        world.destroyNow(*ground);
        world.destroyNow(*runway);
    }
}

TEST_F(RaycastTest, SpheresCapsulesAndBoxesAreMetOnTheirSurfaceButNotFromInside) {
    // Large and small, turned and not, alone and as parts of a body, far from the origin.
    Ref<SceneObject> ball = object("Ball", {0, 1000, 3000});
    ball->addComponent<SphereCollider>()->radius = 400;
    Ref<SceneObject> pill = object("Pill", {50, -20, 0});
    pill->placement().setEulerAngles({0, 0, 90});  // lying along world x
    Ref<CapsuleCollider> capsule = pill->addComponent<CapsuleCollider>();
    capsule->radius = 2;
    capsule->height = 20;
    Ref<SceneObject> crate = object("Crate", {-50, 0, 0});
    crate->addComponent<Rigidbody>();
    Ref<SceneObject> lid = object("Lid", {-50, 3, 0}, crate.get());
    lid->placement().setEulerAngles({0, 45, 0});
    lid->addComponent<BoxCollider>()->size = {2, 0.5f, 2};
    object("Knob", {-50, 5, 0}, crate.get())->addComponent<SphereCollider>()->radius = 0.25f;
    // Steps the body once with its turned and offset parts.
    run(1);
    struct Case {
        const char* what;
        Vec3 origin;
        Vec3 direction;
        const char* object;  // null: no hit
        float distance;
        Vec3 normal;
    };
    const float diagonal = std::sqrt(0.5f);
    // Off centre, the sphere's surface is sqrt(400² - 240²) = 320 before its centre: z = 2680, 680
    // from the start, with normal (240, 0, -320) / 400. The capsule's height includes its round
    // ends, so it spans x = 40 to 60. The lid, turned by 45 degrees, has a corner at z = -sqrt(2);
    // the ray passes 0.3 beside it and meets the slanted side 0.3 later, hence 5.3 - sqrt(2).
    const Case cases[] = {
        {"sphere from above", {0, 1500, 3000}, {0, -1, 0}, "Ball", 100, {0, 1, 0}},
        {"sphere off centre", {240, 1000, 2000}, {0, 0, 1}, "Ball", 680, {0.6f, 0, -0.8f}},
        {"inside the sphere", {0, 1000, 3000}, {0, -1, 0}, nullptr, 0, {}},
        {"capsule side", {54, 0, 0}, {0, -1, 0}, "Pill", 18, {0, 1, 0}},
        {"capsule end", {80, -20, 0}, {-1, 0, 0}, "Pill", 20, {1, 0, 0}},
        {"past the capsule end", {62.5f, 0, 0}, {0, -1, 0}, nullptr, 0, {}},
        {"inside the capsule", {58, -20, 0}, {0, 1, 0}, nullptr, 0, {}},
        {"turned part",
         {-49.7f, 3, -5},
         {0, 0, 1},
         "Lid",
         5.3f - std::sqrt(2.0f),
         {diagonal, 0, -diagonal}},
        {"part behind part", {-50, 10, 0}, {0, -1, 0}, "Knob", 4.75f, {0, 1, 0}},
        {"inside a part", {-50, 3, 0}, {0, -1, 0}, nullptr, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool found = physics.raycast(c.origin, c.direction, hit, 1000.0f);
        if (c.object == nullptr) {
            // The name is read only when the check fails, which means there was a hit.
            EXPECT_FALSE(found) << hit.object->name();
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(hit.object->name(), c.object);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The length of the difference checks all three components of the normal at once.
        EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0.0f, 1e-4f);
    }
}

TEST_F(RaycastTest, MeshesAndHeightFieldsComeFromTheirProviders) {
    // A 10 × 10 square of two triangles, lying flat.
    auto square = std::make_shared<TriangleMesh>();
    square->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // Both triangles are wound so that their normals point up, as the hit below expects.
    square->indices = {0, 2, 1, 0, 3, 2};
    // The lambda holds its own share of the mesh and answers null for other names.
    setMeshProvider([square](std::string_view name) -> std::shared_ptr<const TriangleMesh> {
        return name == "pad" ? square : nullptr;
    });
    Ref<SceneObject> pad = object("Pad", {0, 50, 0});
    pad->placement().setLocalScale({2, 1, 2});
    pad->addComponent<MeshCollider>()->mesh = "pad";
    RaycastHit hit;
    // The square reaches 5 from its centre, and 10 once scaled by 2, so x = z = 9 is met only if
    // the scale is applied.
    ASSERT_TRUE(physics.raycast({9, 60, 9}, {0, -1, 0}, hit));  // inside only once scaled
    EXPECT_EQ(hit.object.get(), pad.get());
    EXPECT_NEAR(hit.point.y, 50.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);

    // A ramp of 3 rows by 2 columns, 4 units apart, rising along x from 0 to 2.
    Ref<SceneObject> hill = object("Hill", {100, 0, 100});
    Ref<TerrainCollider> terrain = hill->addComponent<TerrainCollider>();
    terrain->rows = 3;
    terrain->columns = 2;
    terrain->cellSize = {4, 4};
    // Listed row by row, with columns along x and rows along z; the grid starts at the object's
    // position and covers 4 by 8 units. At x = 101 the ramp is a quarter of the way up: 2 / 4 =
    // 0.5. Reaching z = 107 needs the third row.
    terrain->heights = {0, 2, 0, 2, 0, 2};
    ASSERT_TRUE(physics.raycast({101, 10, 107}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.object.get(), hill.get());
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    EXPECT_FALSE(physics.raycast({99, 10, 101}, {0, -1, 0}, hit));  // off the grid

    // A name no provider knows leaves the collider out, with a warning.
    Ref<SceneObject> lost = object("Lost", {0, 0, 0});
    lost->addComponent<MeshCollider>()->mesh = "nowhere";
    // Cast at z = -5, clear of the row of boxes, so a hit could come only from the lost collider.
    EXPECT_FALSE(physics.raycast({0, 5, -5}, {0, -1, 0}, hit, 10.0f));
    EXPECT_TRUE(log::contains(log::Level::Warning, "no mesh named 'nowhere'"));
    // The provider is set through a free function, not on this test's world, so it is cleared for
    // the tests that follow.
    setMeshProvider(nullptr);
}

}  // namespace
}  // namespace engine::physics
