// The missile launcher locks onto the nearest enemy in front and in range, lights the missile
// button and marks the target; a launched missile flies straight at it and destroys or wrecks it.

#include "fighting_fixture.h"
#include "platform/render/animation.h"
#include "platform/render/mesh_renderer.h"

namespace contrail::testing {
namespace {

// Fixture for the launcher tests: a player whose launcher reaches 500 units, a tagged button to
// light, and templates for missile, marker and wreck. Each test adds its own targets, because
// where they stand decides whether anything locks.
class MissileWorld : public FightingWorld {
  protected:
    MissileWorld() {
        auto missile = SceneObject::create("Missile");
        // The waits in the tests are worked out from this speed: a target 100 units away is
        // reached in 0.5 s.
        missile->addComponent<MyMissile>()->speed = 200.0f;
        missileTemplate = keepTemplate(missile);
        lockTemplate = keepTemplate(SceneObject::create("Lock"));
        auto wreck = SceneObject::create("Wreck");
        wreck->addComponent<engine::render::MeshRenderer>();
        wreckTemplate = keepTemplate(wreck);

        // The launcher is given no reference to the button, only the tag is set. The image and the
        // animation must both be there, since buttonAlpha() and buttonAnimates() use them without
        // a check.
        button = world.createObject("Missile button");
        button->setTag("carmissile");
        button->addComponent<engine::ui::Image>();
        button->addComponent<engine::render::LegacyAnimation>();

        Ref<SceneObject> player = world.createObject("Player");
        player->setTag("Player");
        launcher = player->addComponent<carFire>();
        launcher->Radius = 500.0f;
        launcher->myMissile = missileTemplate;
        launcher->lockImage = lockTemplate;
    }

    float buttonAlpha() const { return button->component<engine::ui::Image>()->color.w; }
    bool buttonAnimates() const {
        return button->component<engine::render::LegacyAnimation>()->enabled();
    }
    // Searches the live scene by name, and the tests read an empty result as "no missile in
    // flight". The template has the same name, so it must stay out of reach of this search.
    Ref<SceneObject> missile() const { return world.findByName("Missile"); }

    Ref<SceneObject> missileTemplate, lockTemplate, wreckTemplate, button;
    Ref<carFire> launcher;
};

TEST_F(MissileWorld, LocksLaunchesAndDestroysAnEnemyAndTheWinPaysTheBonus) {
    Ref<SceneObject> enemy = addTarget("Tank", "Enemy", Vec3(0, 0, 100));
    Ref<FightingManager> manager = addManager({enemy});
    runFrames(1);
    manager->userCall();
    EXPECT_FALSE(launcher->targetLocked) << "the first frame only searches";
    runFrames(1);

    ASSERT_TRUE(launcher->targetLocked);
    EXPECT_FLOAT_EQ(buttonAlpha(), 1.0f);
    EXPECT_TRUE(buttonAnimates());
    ASSERT_TRUE(launcher->mizzile);
    EXPECT_EQ(launcher->mizzile->parentPointer(), enemy.get());
    // The target stands at (0, 0, 100), so the marker sits one unit above its origin.
    EXPECT_NEAR(glm::distance(launcher->mizzile->placement().position(), Vec3(0, 1, 100)), 0.0f,
                1e-4f);
    EXPECT_TRUE(engine::log::contains(engine::log::Level::Info, "AI Target Locked"));

    launcher->ShootOnButton();
    ASSERT_TRUE(missile());
    EXPECT_FALSE(launcher->targetLocked);
    EXPECT_FLOAT_EQ(launcher->fireTime, carFire::kReloadSeconds);
    runFrames(1);
    EXPECT_FLOAT_EQ(buttonAlpha(), 0.4f) << "dimmed while reloading";

    // Flight and removal take 0.5 + 0.1 = 0.6 s, which leaves a margin of about 0.1 s.
    runSeconds(0.7f);  // 100 units at 200 a second, then the 0.1 s removal
    EXPECT_FALSE(enemy) << "the target is removed 0.1 s after the hit";
    EXPECT_FALSE(missile());
    EXPECT_EQ(FightingManager::checkPointValue, MyMissile::kEnemyBonus);
    EXPECT_EQ(popup(manager, 1), "+50");
    EXPECT_TRUE(engine::log::contains(engine::log::Level::Info, "target mil gyea ha"));

    runSeconds(0.3f);
    EXPECT_EQ(textOf(manager->showRemainingAeroplane), "0 / 1");
    runSeconds(1.0f + 5.6f + 0.1f);
    EXPECT_TRUE(manager->completepanel->activeSelf());
    // The hit paid 50 of this total; the other 100 come with the completed level.
    EXPECT_EQ(state::get(state::keys::TotalCash), 150);
    EXPECT_EQ(state::get(state::keys::ShootingLevels), 1);
    EXPECT_EQ(textOf(manager->levelBonusText), "50");
    EXPECT_EQ(textOf(manager->totalBonusText), "150");
    EXPECT_EQ(errorLines(), 0u);
}

TEST_F(MissileWorld, NextLockComesNineSecondsAfterALaunchWithANewMarker) {
    Ref<SceneObject> first = addTarget("Near", "Enemy", Vec3(0, 0, 100));
    // Both targets are within the 500 units. The one at 100 is nearer and is locked first, which
    // leaves this one for the second lock.
    Ref<SceneObject> second = addTarget("Far", "Enemy", Vec3(0, 0, 300));
    addManager({first, second});
    runFrames(2);
    ASSERT_TRUE(launcher->targetLocked);
    Ref<SceneObject> firstMarker = launcher->mizzile;
    launcher->ShootOnButton();

    // The two waits stand on either side of the nine seconds: nothing may be locked after 8.9 s,
    // and a lock must be there by 9.2 s.
    runSeconds(8.9f);
    EXPECT_FALSE(launcher->targetLocked);
    EXPECT_FALSE(first) << "the marker went with its target";
    runSeconds(0.3f);
    ASSERT_TRUE(launcher->targetLocked);
    ASSERT_TRUE(launcher->mizzile);
    EXPECT_EQ(launcher->mizzile->parentPointer(), second.get());
}

TEST_F(MissileWorld, NothingLocksOutOfRangeOrStraightBehind) {
    struct Case {
        const char* what;
        Vec3 at;
        bool locks;
    };
    // Range is tested on both sides of 500, with 400 and 600. The target at the side shows that
    // one at a right angle to the nose still counts as in front.
    const Case cases[] = {
        {"in front, in range", Vec3(0, 0, 400), true},
        {"beside, in range", Vec3(400, 0, 0), true},
        {"straight behind", Vec3(0, 0, -100), false},
        {"out of range", Vec3(0, 0, 600), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<SceneObject> enemy = addTarget("Target", "Truck", c.at);
        runFrames(2);
        EXPECT_EQ(launcher->targetLocked, c.locks);
        EXPECT_FLOAT_EQ(buttonAlpha(), c.locks ? 1.0f : 0.4f);
        // A case that expects no lock follows one that locked, so the old target must be gone at
        // once, and a frame is run before the next target appears.
        world.destroyNow(*enemy);
        runFrames(1);
    }
}

TEST_F(MissileWorld, MissileWhoseTargetIsDestroyedFirstStopsWhereItIs) {
    Ref<SceneObject> enemy = addTarget("Tank", "Enemy", Vec3(0, 0, 100));
    Ref<FightingManager> manager = addManager({enemy});
    runFrames(2);
    launcher->ShootOnButton();
    // After 0.2 s the missile has flown about 40 of the 100 units, so it loses its target in
    // mid-flight.
    runSeconds(0.2f);
    world.destroyNow(*enemy);  // gunfire got there first
    // Read before another frame runs, so that any movement after the target's loss shows up in the
    // comparison below.
    const Vec3 stoppedAt = missile()->placement().position();
    runSeconds(2.0f);

    ASSERT_TRUE(missile()) << "a missile without a target stays in the scene";
    EXPECT_EQ(missile()->placement().position(), stoppedAt);
    EXPECT_EQ(FightingManager::checkPointValue, 0);
    EXPECT_EQ(errorLines(), 0u);
}

TEST_F(MissileWorld, TrucksWithHealthBecomeWrecksAndTrucksWithoutAreGreyedInPlace) {
    for (const bool withHealth : {true, false}) {
        SCOPED_TRACE(withHealth ? "with health" : "without health");
        // The bonus is static and outlives the manager of the first pass. Without the reset the
        // second pass would start with the first truck's bonus and the "paid once" check would
        // fail.
        FightingManager::checkPointValue = 0;
        std::optional<float> health;
        if (withHealth) {
            health = 50.0f;
        }
        Ref<SceneObject> truck = addTarget("Truck", "Truck", Vec3(0, 0, 50), health);
        truck->addComponent<engine::render::MeshRenderer>();
        if (withHealth) {
            truck->component<HealthbarAi>()->destroyedObject = wreckTemplate;
        }
        Ref<FightingManager> manager = addManager({truck});
        // The launcher is shared by both passes, and the first launch leaves it reloading for nine
        // seconds. Clearing the time lets the second truck be locked within two frames.
        launcher->fireTime = 0.0f;
        runFrames(2);
        ASSERT_TRUE(launcher->targetLocked);
        launcher->ShootOnButton();
        // The flight of 50 units takes 0.25 s and the removal 0.1 s, so 0.6 s covers both.
        runSeconds(0.6f);

        EXPECT_EQ(FightingManager::checkPointValue, MyMissile::kTruckBonus) << "paid once";
        EXPECT_FALSE(missile());
        const engine::Color grey(0.5f, 0.5f, 0.5f, 1.0f);
        if (withHealth) {
            EXPECT_FALSE(truck);
            Ref<SceneObject> wreck = world.findByName("Wreck");
            ASSERT_TRUE(wreck);
            EXPECT_EQ(wreck->component<engine::render::MeshRenderer>()->color(), grey);
            world.destroyNow(*wreck);
        } else {
            ASSERT_TRUE(truck) << "a truck without health stays, greyed";
            EXPECT_EQ(truck->component<engine::render::MeshRenderer>()->color(), grey);
            EXPECT_FALSE(truck->component<engine::physics::BoxCollider>()->enabled());
            // The missile leaves this truck standing, so the test has to remove it itself.
            world.destroyNow(*truck);
        }
        world.destroyNow(manager->object());
        runFrames(1);
    }
}

}  // namespace
}  // namespace contrail::testing
