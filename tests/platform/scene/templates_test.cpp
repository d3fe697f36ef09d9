// Templates: loaded once into detached roots, referenced by fields, placed as instances, and
// copied by game code with references inside each copy pointing into that copy.
#include "platform/scene/template_library.h"

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/scene/scene_file.h"
#include "tests/platform/scene/asset_dir.h"
#include "tests/platform/scene/test_components.h"

namespace engine::scene {
namespace {

using testing::Probe;
using testing::Receiver;

// A turret whose probe aims at its own barrel (also from inside records), whose receiver points
// back at the turret.
constexpr const char* kTurret = R"json({"root": {
    "name": "Turret", "tag": "Enemy", "placement": {"position": [0, 1, 0]},
    "components": [{"class": "Probe", "fields": {
        "label": "gun", "target": "Turret/Barrel", "receiver": "Turret/Barrel",
        "route": {"start": {"marker": "Turret/Barrel"}, "legs": [{"marker": "Turret"}]},
        "onPress": [{"target": {"object": "Turret/Barrel", "class": "Receiver"},
                     "method": "hit"}]}}],
    "children": [{"name": "Barrel", "components": [{"class": "Receiver",
                  "fields": {"home": "Turret"}}]}]}})json";

class TemplatesTest : public ::testing::Test {
  protected:
    // templates_ is constructed before this runs, so the library has to read template files when
    // they are asked for, not when it is created. The path below templates/ without .json is the
    // name: props/crate.json is asked for as props/crate.
    void SetUp() override {
        testing::registerTestComponents();
        assets_.write("templates/turret.json", kTurret);
        assets_.write("templates/props/crate.json", R"({"root": {"name": "Crate"}})");
    }

    // The copy's probe aims at the copy's own barrel, and the barrel points back at the copy.
    static void expectSelfContained(const SceneObject& copy) {
        const Probe& probe = *copy.component<Probe>();
        SceneObject* barrel = copy.findChild("Barrel").get();
        // This ends the helper but not the calling test; it is needed because barrel is
        // dereferenced below.
        ASSERT_NE(barrel, nullptr);
        EXPECT_EQ(probe.target.get(), barrel);
        EXPECT_EQ(probe.receiver.get(), barrel->component<Receiver>().get());
        EXPECT_EQ(barrel->component<Receiver>()->home.get(), &copy);
        EXPECT_EQ(probe.route.start.marker.get(), barrel);
        ASSERT_EQ(probe.route.legs.size(), 1u);
        EXPECT_EQ(probe.route.legs[0].marker.get(), &copy);
        ASSERT_EQ(probe.onPress.bindings.size(), 1u);
        EXPECT_EQ(probe.onPress.bindings[0].target.get(), barrel->component<Receiver>().get());
    }

    testing::AssetDir assets_;
    TemplateLibrary templates_{assets_.path()};
};

TEST_F(TemplatesTest, LibraryLoadsEachTemplateOnceAsADetachedRoot) {
    Result<Ref<SceneObject>> first = templates_.get("turret");
    ASSERT_TRUE(first.ok()) << first.error();
    Result<Ref<SceneObject>> again = templates_.get("turret");
    ASSERT_TRUE(again.ok());
    // The same pointer, so the second request did not build another tree. Fields that name the
    // template rely on this identity.
    EXPECT_EQ(first.value().get(), again.value().get());
    EXPECT_EQ(first.value()->world(), nullptr);
    // The template itself must pass the check made on its copies: its paths begin with its own
    // root's name, Turret, and no scene is there to resolve them.
    expectSelfContained(*first.value());

    Result<Ref<SceneObject>> crate = templates_.get("props/crate");
    ASSERT_TRUE(crate.ok()) << crate.error();
    EXPECT_EQ(crate.value()->name(), "Crate");
    EXPECT_EQ(templates_.size(), 2u);
}

TEST_F(TemplatesTest, FieldsPointAtTheRootAndCopiesAreIndependent) {
    Result<Roots> roots = parseScene(R"json({"objects": [
        {"name": "Spawner", "components": [{"class": "Probe", "fields": {
            "spawn": {"template": "turret"}, "waypoints": [{"template": "turret"}]}}]}
    ]})json",
                                     "Spawn.json", templates_);
    ASSERT_TRUE(roots.ok()) << roots.error();
    const Probe& spawner = *roots.value()[0]->component<Probe>();
    SceneObject* root = templates_.get("turret").value().get();
    EXPECT_EQ(spawner.spawn.get(), root);
    EXPECT_EQ(spawner.waypoints.at(0).get(), root);
    // Both fields and the request above named turret, and it still counts as one loaded template.
    EXPECT_EQ(templates_.size(), 1u);

    World world;
    world.replaceScene("Spawn", std::move(roots.value()));
    Ref<SceneObject> a = world.instantiate(*spawner.spawn);
    Ref<SceneObject> b = world.instantiate(*spawner.spawn, Vec3(9, 0, 0), Quat(1, 0, 0, 0));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), root);
    EXPECT_NE(a.get(), b.get());
    expectSelfContained(*a);
    expectSelfContained(*b);
    // The given position replaces the template's own (0, 1, 0); added to it, the result would be
    // (9, 1, 0).
    EXPECT_EQ(b->placement().position(), Vec3(9, 0, 0));

    // The first copy is changed in a plain field and in a component of its child. The template
    // must show neither change, which needs a copy that goes below the root.
    a->component<Probe>()->label = "changed";
    a->findChild("Barrel")->component<Receiver>()->hit();
    EXPECT_EQ(b->component<Probe>()->label, "gun");
    EXPECT_EQ(root->component<Probe>()->label, "gun");
    EXPECT_EQ(root->findChild("Barrel")->component<Receiver>()->hits, 0);
    // The template never joins the world, so it is neither found nor ticked.
    EXPECT_EQ(root->world(), nullptr);
    // The turret's tag is on its root, so the two copies make 2; a template in the world would
    // make 3.
    EXPECT_EQ(world.findAllByTag("Enemy").size(), 2u);
}

TEST_F(TemplatesTest, InstancesInASceneTakeTheirOwnOverrides) {
    Result<Roots> roots = parseScene(R"json({"objects": [
        {"template": "turret", "name": "Turret 2", "id": "t2", "active": false,
         "placement": {"position": [5, 0, 0]}},
        {"template": "turret"},
        {"name": "Watcher", "components": [{"class": "Probe", "fields": {
            "target": "#t2", "receiver": "Turret 2/Barrel"}}]}
    ]})json",
                                     "Level.json", templates_);
    ASSERT_TRUE(roots.ok()) << roots.error();
    const SceneObject& renamed = *roots.value()[0];
    const SceneObject& plain = *roots.value()[1];
    EXPECT_EQ(renamed.name(), "Turret 2");
    EXPECT_FALSE(renamed.activeSelf());
    EXPECT_EQ(renamed.tag(), "Enemy");
    // The instance's position is taken whole: y becomes 0 and does not keep the template's 1.
    EXPECT_EQ(renamed.placement().localPosition(), Vec3(5, 0, 0));
    // The template's text says Turret/Barrel, yet this instance is called Turret 2 and sits beside
    // a plain Turret. Its references still reach its own barrel, so they must not be looked up by
    // name among the scene's roots.
    expectSelfContained(renamed);

    EXPECT_EQ(plain.name(), "Turret");
    EXPECT_TRUE(plain.activeSelf());
    EXPECT_EQ(plain.placement().localPosition(), Vec3(0, 1, 0));
    expectSelfContained(plain);

    const Probe& watcher = *roots.value()[2]->component<Probe>();
    // The id given on the instance entry stands for the copy's root, and the path checked on the
    // next line uses the new name, not the template's.
    EXPECT_EQ(watcher.target.get(), &renamed);
    EXPECT_EQ(watcher.receiver.get(), renamed.findChild("Barrel")->component<Receiver>().get());

    // Overrides belong to the copy; written to the shared template, they would show up in later
    // instances.
    SceneObject& original = *templates_.get("turret").value();
    EXPECT_EQ(original.name(), "Turret");
    EXPECT_TRUE(original.activeSelf());
}

}  // namespace
}  // namespace engine::scene
