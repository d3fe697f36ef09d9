/*
 * Checks how a World finds, copies and drops its objects. The fixture registers Gun and hands
 * every test a fresh World, in which the tests build small trees with createObject(). Gun carries
 * one field of each kind that a copy has to treat in its own way: references to objects and
 * components, a list, a plain number and an event. The copy test fills them all, calls
 * instantiate() and follows the copied fields. Most checks compare get() pointers, so they prove
 * identity and not merely equal names.
 */
#include <gtest/gtest.h>

#include "platform/core/component_type.h"
#include "platform/core/world.h"

namespace engine {
namespace {

class Gun : public Behaviour {
  public:
    Ref<SceneObject> muzzle;
    Ref<Gun> wingman;
    Ref<SceneObject> outsideTarget;
    std::vector<Ref<SceneObject>> barrels;
    float spread = 0.5f;
    Event fired;

    void Fire() { ++shots; }
    int shots = 0;

    // Gives each field and the method a text name. The event binding in the copy test names its
    // method by the same text, "Fire", so the two strings must stay equal. `shots` is not listed.
    static void describe(TypeBuilder<Gun>& type) {
        type.field("muzzle", &Gun::muzzle)
            .field("wingman", &Gun::wingman)
            .field("outsideTarget", &Gun::outsideTarget)
            .field("barrels", &Gun::barrels)
            .field("spread", &Gun::spread)
            .field("fired", &Gun::fired)
            .method("Fire", &Gun::Fire);
    }
};

class Objects : public ::testing::Test {
  protected:
    // Runs before every test of the fixture, so the same name and type are added again each time.
    void SetUp() override { componentRegistry().add<Gun>("Gun"); }
    World world;
};

TEST_F(Objects, HierarchyLookups) {
    Ref<SceneObject> plane = world.createObject("Plane");
    Ref<SceneObject> wheels = world.createObject("Wheels", plane.get());
    Ref<SceneObject> front = world.createObject("WheelFront", wheels.get());
    world.createObject("WheelLeft", wheels.get());

    EXPECT_EQ(plane->child(0).get(), wheels.get());
    // Plane has a single child, so index 5 is out of range and must give an empty reference.
    EXPECT_FALSE(plane->child(5));
    EXPECT_EQ(wheels->childByName("WheelFront").get(), front.get());
    // This path is relative to the object asked and so starts at Wheels, while path() and
    // World::findByPath() start at the root name, Plane.
    EXPECT_EQ(plane->findChild("Wheels/WheelFront").get(), front.get());
    EXPECT_FALSE(plane->findChild("Wheels/Nope"));
    EXPECT_EQ(front->path(), "Plane/Wheels/WheelFront");
    EXPECT_EQ(world.findByPath("Plane/Wheels/WheelFront").get(), front.get());
    EXPECT_EQ(front->parent().get(), wheels.get());
}

TEST_F(Objects, FindByNameTagAndClassSeesOnlyActiveObjects) {
    Ref<SceneObject> player = world.createObject("Aircraft");
    player->setTag("Player");
    Ref<SceneObject> enemyA = world.createObject("TruckA");
    Ref<SceneObject> enemyB = world.createObject("TruckB");
    enemyA->setTag("Enemy");
    enemyB->setTag("Enemy");
    Ref<Gun> gun = enemyB->addComponent<Gun>();

    EXPECT_EQ(world.findByTag("Player").get(), player.get());
    EXPECT_EQ(world.findAllByTag("Enemy").size(), 2u);
    EXPECT_EQ(world.findByName("TruckB").get(), enemyB.get());
    EXPECT_EQ(world.findComponent<Gun>().get(), gun.get());

    // Takes TruckB and the Gun on it out of the searches by tag, name and component, so the
    // enemies drop from two to one.
    enemyB->hide();
    EXPECT_EQ(world.findAllByTag("Enemy").size(), 1u);
    EXPECT_FALSE(world.findByName("TruckB"));
    EXPECT_FALSE(world.findComponent<Gun>());
    EXPECT_TRUE(world.findByPath("TruckB"));  // paths reach hidden objects too
}

TEST_F(Objects, InstanceIsADeepCopyWithReferencesIntoTheCopy) {
    // A root of its own, not below Turret, so references to it lead out of the copied tree.
    std::shared_ptr<SceneObject> outside = SceneObject::create("Target");
    world.add(outside);
    Ref<SceneObject> original = world.createObject("Turret");
    Ref<SceneObject> muzzle = world.createObject("Muzzle", original.get());
    Ref<Gun> gun = original->addComponent<Gun>();
    Ref<Gun> second = muzzle->addComponent<Gun>();
    gun->muzzle = muzzle;
    // Points at a component on the child, so a copy has to redirect component references as well
    // as object references.
    gun->wingman = second;
    gun->outsideTarget = Ref<SceneObject>(outside);
    // One entry inside the tree and one outside: each element has to be redirected or kept by
    // itself.
    gun->barrels = {muzzle, Ref<SceneObject>(outside)};
    // Differs from the default of 0.5, so a freshly built Gun whose fields were not copied would
    // fail the check.
    gun->spread = 2.0f;
    gun->fired.bindings.push_back(EventBinding{second, "Fire", {}});

    Ref<SceneObject> copy = world.instantiate(*original, Vec3(5, 0, 0), Quat(1, 0, 0, 0));
    Ref<Gun> copiedGun = copy->component<Gun>();
    Ref<SceneObject> copiedMuzzle = copy->childByName("Muzzle");
    ASSERT_TRUE(copiedGun);
    ASSERT_TRUE(copiedMuzzle);
    EXPECT_NE(copiedGun.get(), gun.get());
    EXPECT_EQ(copiedGun->muzzle.get(), copiedMuzzle.get());
    EXPECT_EQ(copiedGun->wingman.get(), copiedMuzzle->component<Gun>().get());
    EXPECT_EQ(copiedGun->outsideTarget.get(), outside.get());  // outside the copy: unchanged
    EXPECT_EQ(copiedGun->barrels[0].get(), copiedMuzzle.get());
    EXPECT_EQ(copiedGun->barrels[1].get(), outside.get());
    EXPECT_FLOAT_EQ(copiedGun->spread, 2.0f);
    EXPECT_FLOAT_EQ(copy->placement().position().x, 5.0f);

    // The event's target must have been redirected too: the call raises shots on the copied
    // muzzle's Gun to 1 and leaves the original's at 0.
    copiedGun->fired.invoke();
    EXPECT_EQ(copiedMuzzle->component<Gun>()->shots, 1);
    EXPECT_EQ(second->shots, 0);

    // The copy lives on its own.
    world.destroyNow(*original);
    EXPECT_TRUE(copiedGun);
    EXPECT_EQ(copiedGun->muzzle.get(), copiedMuzzle.get());
}

TEST_F(Objects, KeptObjectsSurviveASceneChange) {
    Ref<SceneObject> kept = world.createObject("AdsManager");
    kept->keepAcrossScenes();
    Ref<SceneObject> gone = world.createObject("Menu");
    world.replaceScene("Next", {SceneObject::create("Arrived")});
    // A Ref tests false once its object is gone, which is how the test tells the kept root from
    // the dropped one.
    EXPECT_TRUE(kept);
    EXPECT_FALSE(gone);
    EXPECT_TRUE(world.findByName("Arrived"));
    EXPECT_EQ(world.sceneName(), "Next");
}

}  // namespace
}  // namespace engine
