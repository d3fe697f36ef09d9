// Bullets cast a ray back over each stretch they fly and apply the rule of the struck tag: damage
// and a bonus while there is health, a kill on the next hit, grey-outs and wrecks, a praise
// popup for cars, and the player shot down by enemy fire.

#include "fighting_fixture.h"
#include "platform/render/mesh_renderer.h"

namespace contrail::testing {
namespace {

class BulletWorld : public FightingWorld {
  protected:
    // A bullet that stays after a hit, fired along +z from the origin and moved on to z = 30,
    // its back-cast ray `magnitude` long: RayShoot then looks back over what lies behind it.
    Ref<AS_Bullet> bulletAtThirty(float magnitude) {
        Ref<SceneObject> tmpl = bulletTemplate();
        tmpl->component<AS_Bullet>()->DestroyWhenHit = false;
        tmpl->component<AS_Bullet>()->FirstRaylength = 2.0f;
        runFrames(1);
        Ref<AS_Bullet> bullet = fire(tmpl, Vec3(0, 0, 0), Vec3(0, 0, 1));
        runFrames(1);
        bullet->object().placement().setPosition(Vec3(0, 0, 30));
        bullet->runningmMagnitude = magnitude;
        return bullet;
    }
};

TEST_F(BulletWorld, AHitOnAnEnemyDamagesAndPaysAndTheNextHitKillsIt) {
    Ref<SceneObject> enemy = addTarget("Tank", "Enemy", Vec3(0, 0, 0), 20.0f);
    Ref<FightingManager> manager = addManager({enemy});
    Ref<SceneObject> bullet = bulletTemplate();
    runFrames(1);

    fire(bullet, Vec3(0, 0, -100), Vec3(0, 0, 1));
    runSeconds(0.3f);
    EXPECT_FLOAT_EQ(enemy->component<HealthbarAi>()->currentHealth, 0.0f);
    EXPECT_EQ(FightingManager::checkPointValue, 20);
    EXPECT_EQ(popup(manager, 1), "+20");

    fire(bullet, Vec3(0, 0, -100), Vec3(0, 0, 1));
    runSeconds(0.3f);
    EXPECT_FALSE(enemy) << "the hit that finds no health left removes the target";
    EXPECT_EQ(FightingManager::checkPointValue, 20) << "a kill pays nothing";
    runSeconds(0.2f);
    EXPECT_EQ(textOf(manager->showRemainingAeroplane), "0 / 1");
}

TEST_F(BulletWorld, AResultBehindTheFiringDirectionIsIgnored) {
    Ref<SceneObject> behind = addTarget("Behind", "Enemy", Vec3(0, 0, -20));
    Ref<SceneObject> ahead = addTarget("Ahead", "Enemy", Vec3(0, 0, 20));
    // A back-cast ray long enough to reach past the muzzle meets both boxes.
    Ref<AS_Bullet> bullet = bulletAtThirty(60.0f);
    EXPECT_TRUE(bullet->RayShoot(false));
    EXPECT_FLOAT_EQ(behind->component<HealthbarAi>()->currentHealth, 100.0f);
    EXPECT_FLOAT_EQ(ahead->component<HealthbarAi>()->currentHealth, 80.0f);
    EXPECT_EQ(bullet->hitcount, 1);
}

TEST_F(BulletWorld, ABulletHandlesEachColliderOnce) {
    Ref<SceneObject> enemy = addTarget("Tank", "Enemy", Vec3(0, 0, 20));
    Ref<AS_Bullet> bullet = bulletAtThirty(25.0f);

    EXPECT_TRUE(bullet->RayShoot(false));
    EXPECT_FALSE(bullet->RayShoot(false)) << "the same collider again is skipped";
    EXPECT_FLOAT_EQ(enemy->component<HealthbarAi>()->currentHealth, 80.0f);
    EXPECT_EQ(bullet->hittedList.size(), 1u);
}

TEST_F(BulletWorld, OneBulletPaysOneBonusButDamagesEverythingOnItsRay) {
    Ref<SceneObject> enemy = addTarget("Tank", "Enemy", Vec3(0, 0, 0));
    Ref<SceneObject> building = addTarget("Hall", "Building", Vec3(0, 0, 10), 100.0f);
    addManager({enemy});
    Ref<SceneObject> tmpl = bulletTemplate();
    runFrames(1);
    fire(tmpl, Vec3(0, 0, -30), Vec3(0, 0, 1));
    runSeconds(0.2f);

    EXPECT_EQ(FightingManager::checkPointValue, 20);
    EXPECT_FLOAT_EQ(enemy->component<HealthbarAi>()->currentHealth, 80.0f);
    EXPECT_FLOAT_EQ(building->component<HealthbarAi>()->currentHealth, 90.0f);
}

TEST_F(BulletWorld, TwoKillsInOneFrameGiveOneRecountAndOneWin) {
    Ref<SceneObject> left = addTarget("Left", "Enemy", Vec3(-10, 0, 0), 10.0f);
    Ref<SceneObject> right = addTarget("Right", "Enemy", Vec3(10, 0, 0), 10.0f);
    Ref<FightingManager> manager = addManager({left, right});
    Ref<SceneObject> tmpl = bulletTemplate();
    runFrames(1);
    manager->userCall();
    left->component<HealthbarAi>()->currentHealth = 0.0f;
    right->component<HealthbarAi>()->currentHealth = 0.0f;

    fire(tmpl, Vec3(-10, 0, -10), Vec3(0, 0, 1));
    fire(tmpl, Vec3(10, 0, -10), Vec3(0, 0, 1));
    runFrames(1);
    EXPECT_FALSE(left);
    EXPECT_FALSE(right);
    EXPECT_TRUE(manager->isCallPending("CheckList"));

    runSeconds(0.3f);
    EXPECT_FALSE(manager->isCallPending("CheckList")) << "the first re-count cancels the other";
    EXPECT_EQ(textOf(manager->showRemainingAeroplane), "0 / 2");
    runSeconds(1.0f + 5.6f + 0.2f);
    EXPECT_EQ(state::get(state::keys::TotalCash), 100) << "one win, paid once, no bonus";
}

TEST_F(BulletWorld, ACarShowsItsPraiseAndPaysTenMoreThanShown) {
    Ref<FightingManager> manager = addManager({});
    Ref<SceneObject> tmpl = bulletTemplate();
    runFrames(1);
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        combat::seedRandom(seed);
        FightingManager::checkPointValue = 0;
        Ref<SceneObject> car = addTarget("Car", "Cars", Vec3(0, 0, 0), std::nullopt);
        car->addComponent<engine::render::MeshRenderer>();
        fire(tmpl, Vec3(0, 0, -30), Vec3(0, 0, 1));
        runSeconds(0.1f);

        const std::string word = popup(manager, 0);
        const std::string shown = popup(manager, 1);
        const int bonus = word == "GOOD" ? 5 : word == "NICE" ? 10 : word == "EXCELLENT" ? 15 : -1;
        ASSERT_NE(bonus, -1) << word;
        EXPECT_EQ(shown, "+" + std::to_string(bonus));
        EXPECT_EQ(FightingManager::checkPointValue, bonus + 10);
        EXPECT_EQ(car->component<engine::render::MeshRenderer>()->color(),
                  engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
        EXPECT_FALSE(car->component<engine::physics::BoxCollider>()->enabled());
        EXPECT_FALSE(world.findByName("Bullet")) << "a car ends the bullet at once";
        world.destroyNow(*car);
    }
}

TEST_F(BulletWorld, AFallingBulletHomesOntoAPredictedTarget) {
    // The prediction follows the arc at the muzzle speed and finds the thin target 2.83 below
    // the muzzle at 600 ahead; the bullet itself leaves a little faster and would pass over it
    // (0.16 above at 50 frames a second) without the homing.
    physics.setGravity(Vec3(0.0f, -9.81f, 0.0f));
    Ref<SceneObject> target =
        addTarget("Plate", "Enemy", Vec3(0, -0.83f, 600), 100.0f, Vec3(2.0f, 0.4f, 2.0f));
    target->addComponent<BulletHitEffect>()->ActionFlag = true;
    Ref<SceneObject> tmpl = bulletTemplate();
    tmpl->component<engine::physics::Rigidbody>()->useGravity = true;
    runFrames(1);
    Ref<AS_Bullet> shot = fire(tmpl, Vec3(0, 2, 0), Vec3(0, 0, 1));
    Ref<AS_Bullet> unguided = fire(tmpl, Vec3(0, 2, 0), Vec3(0, 0, 1));
    unguided->Homing = false;
    runFrames(1);
    EXPECT_EQ(shot->targetLocked.get(), target.get());
    runSeconds(1.0f);
    EXPECT_FLOAT_EQ(target->component<HealthbarAi>()->currentHealth, 80.0f)
        << "only the homing bullet hits";
    EXPECT_EQ(target->component<BulletHitEffect>()->hits, 1);
}

TEST_F(BulletWorld, ATruckWithoutHealthGoesWithoutARecount) {
    Ref<SceneObject> truck = addTarget("Truck", "Truck", Vec3(0, 0, 0), std::nullopt);
    Ref<FightingManager> manager = addManager({truck});
    Ref<SceneObject> tmpl = bulletTemplate();
    runSeconds(0.3f);  // past the set-up's count
    fire(tmpl, Vec3(0, 0, -30), Vec3(0, 0, 1));
    runSeconds(0.1f);
    EXPECT_FALSE(truck);
    EXPECT_EQ(FightingManager::checkPointValue, 15);
    EXPECT_FALSE(manager->isCallPending("CheckList"));
    runSeconds(0.3f);
    EXPECT_EQ(textOf(manager->showRemainingAeroplane), "1 / 1") << "counted at the next kill only";
}

}  // namespace
}  // namespace contrail::testing
