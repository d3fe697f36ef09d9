// A small fighting world for the tests: a physics world without gravity, a store and an analytics
// queue of their own, a fighting manager of level 1 with the texts and panels the weapons and
// the mission write, targets as boxes with a tag and health, and templates made in code.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fighting/bullet.h"
#include "fighting/combat.h"
#include "fighting/enemies.h"
#include "fighting/fighting.h"
#include "fighting/fighting_manager.h"
#include "fighting/gun.h"
#include "fighting/health.h"
#include "fighting/missiles.h"
#include "platform/analytics/analytics.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/store/store.h"
#include "platform/ui/ui.h"
#include "state/keys.h"
#include "state/run_values.h"

namespace contrail::testing {

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;

class FightingWorld : public ::testing::Test {
  protected:
    static constexpr float kStep = 0.02f;  // one physics tick per frame

    FightingWorld() {
        engine::ui::registerComponents();
        engine::physics::registerComponents();
        engine::render::registerComponents();
        engine::audio::registerComponents();
        registerFightingComponents();
        engine::log::clear();
        combat::seedRandom(7);
        RunValues::levelno = 1;
        FightingManager::checkPointValue = 0;
    }
    ~FightingWorld() override { RunValues::levelno = 0; }

    /// A text under `parent`.
    Ref<engine::ui::Text> addText(const std::string& name, SceneObject* parent) {
        return world.createObject(name, parent)->addComponent<engine::ui::Text>();
    }
    Ref<SceneObject> addPanel(const std::string& name, SceneObject* parent) {
        Ref<SceneObject> panel = world.createObject(name, parent);
        panel->hide();
        return panel;
    }

    /// The manager of level 1 with one record: the targets and the time limit given.
    Ref<FightingManager> addManager(std::vector<Ref<SceneObject>> targets, float time = 300.0f) {
        auto root = SceneObject::create("FightingManager");
        Ref<FightingManager> made = root->addComponent<FightingManager>();
        SceneObject* holder = root.get();
        world.add(root);
        // Apart from the manager's own source, which plays the music at its own volume.
        made->audio =
            world.createObject("Effects", holder)->addComponent<engine::audio::AudioSource>();
        made->hod = world.createObject("Hud", holder);
        made->timetext = addText("Time", holder);
        made->showRemainingAeroplane = addText("Remaining", holder);
        made->Failtext = addText("Fail reason", holder);
        made->PreComText = addText("PreComplete", holder);
        made->levelBonusText = addText("Level bonus", holder);
        made->totalBonusText = addText("Total bonus", holder);
        made->leveltext = addText("Level", holder);
        made->failpanel = addPanel("Fail panel", holder);
        made->completepanel = addPanel("Complete panel", holder);
        made->preCompletePanel = addPanel("PreComplete panel", holder);
        for (const char* name : {"Praise", "Bonus"}) {
            Ref<SceneObject> popup = addPanel(name, holder);
            popup->addComponent<engine::ui::Text>();
            made->joyText.push_back(popup);
        }
        AeroplaneData record;
        record.aeroplane = std::move(targets);
        record.time = time;
        record.fire = true;
        record.mizile = true;
        made->aerplanedata = {record};
        return made;
    }

    /// A box with a tag and, when given, a health component of that full health.
    Ref<SceneObject> addTarget(const std::string& name, const std::string& tag, const Vec3& at,
                               std::optional<float> health = 100.0f, Vec3 size = Vec3(4.0f)) {
        auto target = SceneObject::create(name);
        target->setTag(tag);
        target->placement().setPosition(at);
        target->addComponent<engine::physics::BoxCollider>()->size = size;
        if (health) {
            target->addComponent<HealthbarAi>()->maxHealth = *health;
        }
        return world.add(target);
    }

    /// A template (never in the world) that the weapons copy.
    Ref<SceneObject> keepTemplate(std::shared_ptr<SceneObject> root) {
        templates_.push_back(root);
        return Ref<SceneObject>(root);
    }
    /// A bullet that flies without gravity and passes through `ignore`.
    Ref<SceneObject> bulletTemplate(std::vector<std::string> ignore = {"Player"}) {
        auto bullet = SceneObject::create("Bullet");
        bullet->addComponent<engine::physics::Rigidbody>()->useGravity = false;
        bullet->addComponent<AS_Bullet>()->IgnoreTag = std::move(ignore);
        return keepTemplate(bullet);
    }
    Ref<AS_Bullet> fire(const Ref<SceneObject>& tmpl, const Vec3& from, const Vec3& direction) {
        return world.instantiate(*tmpl, from, engine::lookRotation(direction))
            ->component<AS_Bullet>();
    }

    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            world.runFrame(kStep);
        }
    }
    void runSeconds(float seconds) { runFrames(static_cast<int>(seconds / kStep + 0.5f)); }

    static std::string textOf(const Ref<engine::ui::Text>& text) { return text->text; }
    std::string popup(const Ref<FightingManager>& manager, std::size_t i) {
        return manager->joyText[i]->component<engine::ui::Text>()->text;
    }
    static std::size_t errorLines() { return engine::log::count(engine::log::Level::Error); }

    engine::ScopedStore store;
    engine::ScopedAnalytics analytics;
    engine::World world;
    engine::physics::PhysicsWorld physics{world, {.gravity = Vec3(0.0f)}};

  private:
    std::vector<std::shared_ptr<SceneObject>> templates_;
};

}  // namespace contrail::testing
