// The fighting templates load as the scenes will use them, and a kill with the game's own bullet
// is seen (an explosion that emits) and heard (the blast on the manager's audio).

#include <cmath>

#include "art/sounds.h"
#include "fighting_fixture.h"
#include "platform/render/particles.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/template_library.h"

namespace contrail::testing {
namespace {

class EffectsWorld : public FightingWorld {
  protected:
    EffectsWorld() {
        art::addWeaponSounds();
        state::set(state::keys::Sound, 1);  // the set-up pauses all sound otherwise
    }
    ~EffectsWorld() override {
        engine::audio::closeDevice();
        engine::audio::setPaused(false);
    }

    Ref<SceneObject> load(const std::string& name) {
        auto loaded = templates.get(name);
        EXPECT_TRUE(loaded) << name << ": " << (loaded ? "" : loaded.error());
        return loaded ? loaded.value() : Ref<SceneObject>();
    }

    engine::scene::TemplateLibrary templates{engine::scene::defaultAssetsDirectory()};
};

TEST_F(EffectsWorld, EveryFightingTemplateLoads) {
    for (const char* name : {"fighting/bullet", "fighting/enemy_bullet", "fighting/muzzle_flash",
                             "fighting/explosion", "fighting/smoke", "fighting/sparks",
                             "fighting/missile", "fighting/lock_marker", "fighting/truck_wreck"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(load(name));
    }
    Ref<SceneObject> missile = load("fighting/missile");
    ASSERT_TRUE(missile);
    EXPECT_TRUE(missile->component<MyMissile>()->audio) << "the missile hears its own blast";
}

TEST_F(EffectsWorld, TheFiringRangeSceneLoads) {
    // The scene the screenshots of gunfire, a lock, a missile hit and a wreck are taken in:
    // contrail --scene-file tests/fighting/scenes/range.json --script .../range_script.txt
    auto roots = engine::scene::loadSceneFile(
        std::filesystem::path(CONTRAIL_SOURCE_DIR) / "tests/fighting/scenes/range.json", templates);
    ASSERT_TRUE(roots) << roots.error();
    EXPECT_FALSE(roots.value().empty());
}

TEST_F(EffectsWorld, AKillIsSeenAndHeard) {
    ASSERT_TRUE(engine::audio::openLoopback(44100));
    Ref<SceneObject> enemy = addTarget("Tank", "Enemy", Vec3(0, 0, 0), 10.0f);
    Ref<FightingManager> manager = addManager({enemy});
    manager->Blast = art::kExplosionSound;
    Ref<SceneObject> bullet = load("fighting/bullet");
    ASSERT_TRUE(bullet);
    runFrames(1);
    enemy->component<HealthbarAi>()->currentHealth = 0.0f;
    engine::audio::renderSamples(4096);

    fire(bullet, Vec3(0, 0, -15), Vec3(0, 0, 1));
    runFrames(2);
    EXPECT_FALSE(enemy);
    Ref<SceneObject> explosion = world.findByName("Explosion");
    ASSERT_TRUE(explosion);
    EXPECT_TRUE(explosion->component<engine::render::ParticleEffect>()->isPlaying());

    const std::vector<float> heard = engine::audio::renderSamples(8192);
    double energy = 0.0;
    for (float s : heard) {
        energy += static_cast<double>(s) * s;
    }
    EXPECT_GT(std::sqrt(energy / static_cast<double>(heard.size())), 0.01);
    runSeconds(3.2f);
    EXPECT_FALSE(world.findByName("Explosion")) << "the explosion removes itself";
}

}  // namespace
}  // namespace contrail::testing

namespace contrail::testing {
namespace {

TEST_F(EffectsWorld, ABonusPopupGoesAwayAfterItsLastChange) {
    Ref<FightingManager> manager = addManager({});
    Ref<SceneObject> popup = manager->joyText[1];
    popup->addComponent<combat::TimedHide>()->seconds = 1.0f;
    runFrames(1);
    manager->showBonus(20);
    runSeconds(0.6f);
    EXPECT_TRUE(popup->activeSelf());
    manager->showBonus(15);  // shown again with a new text: the wait starts over
    runSeconds(0.6f);
    EXPECT_TRUE(popup->activeSelf());
    runSeconds(0.5f);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(FightingManager::checkPointValue, 35);
}

}  // namespace
}  // namespace contrail::testing
