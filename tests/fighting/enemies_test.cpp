// Enemy gunners find the player 5 s after they are made and fire once a second while the player
// is in range and alive; their bullets can empty the player's health and end the mission.

#include "fighting_fixture.h"

namespace contrail::testing {
namespace {

class GunnerWorld : public FightingWorld {
  protected:
    /// A semi-automatic gunner at `at` aiming at the origin, with a bullet that may hit the
    /// player.
    Ref<FireAi> addGunner(const Vec3& at) {
        Ref<SceneObject> holder = world.createObject("Gunner");
        holder->placement().setPosition(at);
        holder->placement().lookAt(Vec3(0.0f));
        Ref<FireAi> gunner = holder->addComponent<FireAi>();
        gunner->Bullets = enemyBullet;
        gunner->SemiAuto = true;
        return gunner;
    }
    Ref<SceneObject> enemyBullet = bulletTemplate({});
};

TEST_F(GunnerWorld, EnemyFireShootsThePlayerDownAndEveryGunnerStops) {
    Ref<SceneObject> player = addTarget("Player", "Player", Vec3(0.0f), 40.0f);
    Ref<FightingManager> manager = addManager({});
    manager->version = 7;
    Ref<FireAi> near = addGunner(Vec3(0, 0, 30));
    // Bullets of the far gunner fly through the player, so only the near one hurts.
    Ref<FireAi> far = addGunner(Vec3(0, 0, -300));
    far->Bullets = bulletTemplate({"Player"});
    runFrames(1);
    manager->userCall();
    Ref<HealthbarAi> health = player->component<HealthbarAi>();

    runSeconds(4.9f);
    EXPECT_EQ(near->shots, 0) << "gunners wait 5 s before they look for the player";
    runSeconds(0.3f);
    EXPECT_EQ(near->target.get(), player.get());
    EXPECT_EQ(near->shots, 1);
    EXPECT_EQ(far->shots, 1);
    runSeconds(1.0f);
    EXPECT_EQ(near->shots, 2) << "one shot a second";
    EXPECT_FLOAT_EQ(health->currentHealth, 0.0f) << "two bullets of 20 each so far";
    EXPECT_FALSE(manager->playerDead);

    runSeconds(1.0f);  // the next bullet finds no health left
    EXPECT_TRUE(manager->playerDead);
    const int nearShots = near->shots;
    const int farShots = far->shots;
    runSeconds(1.2f);
    EXPECT_TRUE(manager->failpanel->activeSelf());
    EXPECT_FALSE(manager->once);
    runSeconds(3.0f);
    EXPECT_EQ(near->shots, nearShots) << "silent once the player is down";
    EXPECT_EQ(far->shots, farShots);

    const auto events = analytics->pendingEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "level_fail");
    ASSERT_EQ(events.back().params.size(), 1u);
    EXPECT_EQ(events.back().params[0].name, "fighting_v7");
    EXPECT_EQ(events.back().params[0].value, 1);
    EXPECT_EQ(errorLines(), 0u);
}

TEST_F(GunnerWorld, AGunnerFiresOnlyWithinItsRange) {
    addTarget("Player", "Player", Vec3(0.0f), 1000.0f);
    addManager({});
    Ref<FireAi> inRange = addGunner(Vec3(0, 0, 999));
    Ref<FireAi> outOfRange = addGunner(Vec3(0, 0, -1000));
    runSeconds(5.1f + 2.5f);
    EXPECT_EQ(inRange->shots, 3);
    EXPECT_EQ(outOfRange->shots, 0);
}

TEST_F(GunnerWorld, HealthStopsChangingOnceEmpty) {
    Ref<SceneObject> target = addTarget("Tank", "Enemy", Vec3(0.0f), 20.0f);
    auto bar = world.createObject("Bar")->addComponent<engine::ui::Image>();
    Ref<HealthbarAi> health = target->component<HealthbarAi>();
    health->showHealth = bar;
    runFrames(1);
    EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f);
    health->HealthCount(15);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.25f);
    health->HealthCount(15);
    EXPECT_FLOAT_EQ(health->currentHealth, -10.0f) << "the last hit may go below 0";
    health->HealthCount(15);
    EXPECT_FLOAT_EQ(health->currentHealth, -10.0f);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.0f);
}

}  // namespace
}  // namespace contrail::testing
