// A small world for the career tests: a store and an analytics queue of their own, a physics
// world without gravity, and a career mission built in code the way the scene wires it: the
// manager with its HUD, panels and buttons, five aircraft (each with its crash detector, two cut
// scenes, gear animator, gear camera and speed streaks), 25 start placements and 25 level
// containers, each holding a destination marker.
#pragma once

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ads/ads.h"
#include "ads/ads_manager.h"
#include "career/career.h"
#include "career/gamemanager.h"
#include "career/triggers.h"
#include "career/tutorials.h"
#include "controls/controls.h"
#include "flight/aeroplane_controller.h"
#include "platform/analytics/analytics.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/generated_clips.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animation.h"
#include "platform/render/particles.h"
#include "platform/render/render.h"
#include "platform/store/store.h"
#include "platform/ui/controls.h"
#include "platform/ui/minimap.h"
#include "platform/ui/ui.h"
#include "state/keys.h"
#include "state/run_values.h"

namespace contrail::testing {

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;

// Builds a whole career mission from bare objects and components, so that tests can drive it frame
// by frame without loading a scene. The constructor registers the component types and resets the
// global run values; addMission() then chooses the level, wires the manager, adds the planes and
// levels and normally runs one frame. After that a test moves time with step(), runFrames() or
// runSeconds(), reaches the current aircraft through flown(), and checks the result with events()
// and expectNoErrors(). A Plane bundles handles to one aircraft's parts so that tests need not
// search for them. RunValues is shared global state: levelno selects the mission and carno the
// plane that flown() returns.
struct Plane {
    Ref<SceneObject> root;
    Ref<AeroplaneController> controller;
    Ref<engine::physics::Rigidbody> body;
    // Sits on the root itself; only its two cut scenes hang below the "CrashDetector" child.
    Ref<CollisionCheck> crash;
    Ref<engine::render::Animator> animator;
};

class CareerWorld : public ::testing::Test {
  protected:
    static constexpr float kStep = 0.02f;  // one physics tick per frame

    // The members below are already constructed when this body runs, but no object exists in the
    // world yet, so the component types are registered in time. Clearing the log here means
    // expectNoErrors() sees only lines written from this point on.
    CareerWorld() {
        engine::log::setEcho(false);
        engine::log::clear();
        engine::ui::registerComponents();
        engine::physics::registerComponents();
        engine::render::registerComponents();
        engine::audio::registerComponents();
        registerControlsComponents();
        registerAdsComponents();
        registerCareerComponents();
        engine::audio::addGeneratedClips();
        engine::resetInput();
        RunValues::levelno = 0;
        RunValues::carno = 0;
        // Static values outlive a test, so whatever the last one scored, or did to the time scale,
        // must be undone before the next.
        Gamemanager::checkPointValue = 0;
        engine::time().setScale(1.0f);
    }
    // Runs before the members are destroyed, so the world still exists here. The log echo,
    // switched off by the constructor, comes back on for tests outside this fixture.
    ~CareerWorld() override {
        RunValues::levelno = 0;
        RunValues::carno = 0;
        engine::audio::setPaused(false);
        engine::resetInput();
        engine::log::setEcho(true);
    }

    // shown sets only the object's own flag; a shown child of a hidden parent still does not
    // appear.
    Ref<SceneObject> make(const std::string& name, SceneObject* parent, bool shown = true) {
        Ref<SceneObject> made = world.createObject(name, parent);
        made->setActive(shown);
        return made;
    }
    // Returns the Text component, not the object, because the manager's text fields hold
    // components.
    Ref<engine::ui::Text> text(const std::string& name, SceneObject* parent, bool shown = true) {
        return make(name, parent, shown)->addComponent<engine::ui::Text>();
    }
    /// An object with `count` hidden children, as the engine and speed buttons are built.
    Ref<SceneObject> withLooks(const std::string& name, SceneObject* parent, int count) {
        Ref<SceneObject> made = make(name, parent);
        for (int i = 0; i < count; ++i) {
            // Children are numbered from 0 in creation order: withLooks("speedbtn", parent, 3)
            // makes speedbtn0, speedbtn1 and speedbtn2.
            make(name + std::to_string(i), made.get(), false);
        }
        return made;
    }

    Plane addPlane(int index) {
        Plane plane;
        plane.root = make("Plane" + std::to_string(index), nullptr);
        plane.root->setTag("Player");
        // Planes start 1000 units apart, plane 3 at x = 3000, so their boxes of 2 x 1 x 4 do not
        // touch by accident.
        plane.root->placement().setPosition(Vec3(1000.0f * static_cast<float>(index), 50, 0));
        plane.body = plane.root->addComponent<engine::physics::Rigidbody>();
        plane.body->useGravity = false;
        plane.root->addComponent<engine::physics::BoxCollider>()->size = Vec3(2, 1, 4);
        plane.animator = plane.root->addComponent<engine::render::Animator>();
        plane.controller = plane.root->addComponent<AeroplaneController>();
        AeroplaneController& c = *plane.controller;
        c.planeRotatingBody = make("RotatingBody", plane.root.get());
        c.PlaneBody = make("PlaneBody", plane.root.get());
        // Starts hidden, as do the explosion effect, the gear camera and both cut scenes, so a
        // test can see when one of them is switched on.
        c.ExplodedBody = make("ExplodedBody", plane.root.get(), false);
        c.Explosioneffect = make("Explosioneffect", plane.root.get(), false);
        c.GearCamera = make("GearCamera", plane.root.get(), false);
        c.speedeffect = make("speedeffect", plane.root.get());
        c.speedeffect->addComponent<engine::render::ParticleEffect>()->emissionRate = 30.0f;
        make("CompleteCamera", plane.root.get())->placement().setLocalPosition(Vec3(0, 5, 30));
        Ref<SceneObject> detector = make("CrashDetector", plane.root.get());
        plane.crash = plane.root->addComponent<CollisionCheck>();
        plane.crash->cutScene = make("CutScene1", detector.get(), false);
        plane.crash->cutScene_2 = make("CutScene2", detector.get(), false);
        // Index 4, the last of the five planes addMission() makes, is the only seaplane.
        plane.crash->isSeaPLane = index == 4;
        return plane;
    }

    /// The mission of `level`, set up by its first frame.
    Ref<Gamemanager> addMission(int level, bool run = true) {
        // Set before the manager exists, so that its first frame already finds the chosen level.
        RunValues::levelno = level;
        Ref<SceneObject> holder = make("Gamemanager", nullptr);
        // Added before the manager, which receives this same source in its audio field further
        // down. With playOnAwake off, set-up makes no sound by itself.
        holder->addComponent<engine::audio::AudioSource>()->playOnAwake = false;
        Ref<Gamemanager> g = holder->addComponent<Gamemanager>();
        manager = g;
        SceneObject* canvas = make("Canvas", nullptr).get();
        canvas->addComponent<engine::ui::Canvas>();
        g->hod = make("hod", canvas);
        // The loop runs over the addresses of the fields, so each gets a hidden object of its own,
        // although all are named "panel". It must stay ahead of the lines that use completepanel,
        // failpanel, loadingpanel or the instruction panels as parents.
        for (Ref<SceneObject>* panel :
             {&g->pausepanel, &g->completepanel, &g->failpanel, &g->loadingpanel, &g->finalPanel,
              &g->preCompletePanel, &g->rewardPanel, &g->SmallinstructionPanel,
              &g->LargeinstructionPanel, &g->blackscreen, &g->Level5Combustion,
              &g->CombustionCamera, &g->handAnim, &g->handAnim2}) {
            *panel = make("panel", canvas, false);
        }
        g->tutorialPanel = make("tutorialPanel", canvas);
        // A child of the complete panel, so it stays out of sight until that panel is shown, even
        // though its own flag is on.
        g->rewardBtn = make("rewardBtn", g->completepanel.get());
        g->musicon = make("musicon", canvas);
        g->musicoff = make("musicoff", canvas);
        g->smallinstructiontext = text("small", g->SmallinstructionPanel.get());
        g->LargeinstructionPanelText = text("briefing", g->LargeinstructionPanel.get());
        g->EngineStartBtn = withLooks("EngineStartBtn", g->hod.get(), 2);
        g->speedbtn = withLooks("speedbtn", g->hod.get(), 3);
        g->speedbtn->hide();
        g->speedslider = make("speedslider", g->hod.get());
        // Also kept in the fixture, so a test can read or move the slider without looking it up.
        speedSlider = g->speedslider->addComponent<engine::ui::Slider>();
        speedSlider->interactable = false;

        // Outside the HUD, so its first frame (the lesson's choice of buttons) runs at set-up.
        Ref<SceneObject> controls = make("Controls", canvas);
        g->buttonscontroller = controls->addComponent<buttonscontroller>();
        buttonscontroller& b = *g->buttonscontroller;
        b.Controls = true;
        b.Throttle = make("Throttle", g->hod.get());
        throttleSlider = b.Throttle->addComponent<engine::ui::Slider>();
        b.btn1 = withLooks("btn1", g->hod.get(), 1);
        b.btn2 = withLooks("btn2", g->hod.get(), 1);
        b.btn3 = make("btn3", g->hod.get());
        b.btn4 = make("btn4", g->hod.get());
        b.bg = make("bg", g->hod.get());

        for (Ref<engine::ui::Text>* t :
             {&g->timetext, &g->distanceDestination, &g->leveltext, &g->Failtext, &g->PreComText,
              &g->levelBonusText, &g->totalBonusText, &g->SpeedText, &g->AltitudeText}) {
            *t = text("text", g->hod.get());
        }
        // Replaces the text the loop has just assigned, because this one has to sit on the fail
        // panel. Moved above the loop, it would be overwritten.
        g->Failtext = text("Failtext", g->failpanel.get());
        g->joyText = {make("joy0", g->hod.get(), false), make("joy1", g->hod.get(), false)};
        for (const Ref<SceneObject>& joy : g->joyText) {
            joy->addComponent<engine::ui::Text>();
        }
        g->fillBar = make("fillBar", g->loadingpanel.get())->addComponent<engine::ui::Image>();
        g->CheckpointParticle =
            make("CheckpointParticle", nullptr)->addComponent<engine::render::ParticleEffect>();
        g->CheckpointParticle->playOnAwake = false;
        g->pitch = make("pitch", g->hod.get());
        g->roll = make("roll", g->hod.get());
        g->mainCamera = make("mainCamera", nullptr);
        g->cameraShake = make("shake", g->mainCamera.get())->addComponent<CameraShake>();
        // Off from the start, so a test can tell when something turns the shake on.
        g->cameraShake->setEnabled(false);
        for (Ref<SceneObject>* other :
             {&g->level6ProtocolPlane, &g->level6DummyF16, &g->level7ProtocolPlane,
              &g->level13fuelingPlane, &g->level13Dummyplane, &g->level21fuelingPlane,
              &g->level21Dummyplane}) {
            *other = make("other", nullptr, false);
            // The extra aircraft are kinematic and free of gravity: physics does not push them,
            // and they move only when code moves them.
            auto body = (*other)->addComponent<engine::physics::Rigidbody>();
            body->isKinematic = true;
            body->useGravity = false;
        }
        g->audio = g->object().component<engine::audio::AudioSource>();
        // Four of the sounds share one clip name, so a test can tell only the gear sound apart by
        // its clip.
        g->Blast = "click";
        g->impact = "click";
        g->clappinsound = "click";
        g->gearsound = "gear_motor";
        g->buttonSound = "click";
        g->version = 1.5f;

        // Both lists are filled in step, so planes[i] and the manager's planes[i] are the same
        // aircraft. Leftovers from an earlier mission would shift the indices.
        planes.clear();
        for (int i = 0; i < 5; ++i) {
            planes.push_back(addPlane(i));
            g->planes.push_back(planes.back().root);
        }
        g->levels = make("levels", nullptr);
        // Levels count from 1 but lists from 0: level n uses PlaneStartTransform[n - 1] and child
        // n - 1 of "levels". Level 7 starts at (70, 2, -100) and has its destination at z = 1007,
        // so each level can be recognised by its positions.
        for (int n = 1; n <= 25; ++n) {
            Ref<SceneObject> start = make("Start" + std::to_string(n), nullptr);
            start->placement().setPosition(Vec3(10.0f * static_cast<float>(n), 2, -100));
            start->placement().setEulerAngles(Vec3(0, 90, 0));
            g->PlaneStartTransform.push_back(start);
            Ref<SceneObject> container = make("Level" + std::to_string(n), g->levels.get(), false);
            Ref<SceneObject> marker = make("Destination", container.get());
            marker->placement().setPosition(Vec3(0, 0, 1000.0f + static_cast<float>(n)));
            marker->addComponent<engine::ui::MinimapMarker>();
        }
        // With run false the manager has not had its first frame, and a test can still change
        // fields before calling step() itself.
        if (run) {
            step();
        }
        return g;
    }

    /// Removes every object, between the cases of a table.
    void clearWorld() {
        // A copy of the list, because destroying objects changes the world's own list of roots
        // during the loop.
        const std::vector<std::shared_ptr<SceneObject>> roots = world.roots();
        for (const auto& root : roots) {
            world.destroyNow(*root);
        }
        // The handles would otherwise refer to destroyed aircraft. manager and the two sliders are
        // replaced by the next addMission().
        planes.clear();
    }

    // Looks up carno on each call, so the answer follows a change of plane. at() throws if no
    // mission was added or carno is out of range; a negative carno becomes a huge index and throws
    // too.
    Plane& flown() { return planes.at(static_cast<std::size_t>(RunValues::carno)); }

    // addMission() does not make an ads manager; tests that need one ask for it, and clearWorld()
    // removes it with the rest.
    Ref<AdsManager> addAds() { return make("Ads", nullptr)->addComponent<AdsManager>(); }

    void step() { world.runFrame(kStep); }
    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            step();
        }
    }
    // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number does not
    // lose one: 1.5 seconds gives 75 frames. Less than half a step gives none.
    void runSeconds(float seconds) { runFrames(static_cast<int>(seconds / kStep + 0.5f)); }

    /// A body tagged "Player" entering or touching `receiver`.
    static engine::Contact contactWith(const Ref<SceneObject>& other) {
        // Fills in only the object and its tag. The tag is read from the object, so it is "Player"
        // only if that object carries it, as the plane roots do.
        engine::Contact contact;
        contact.otherObject = other;
        contact.otherTag = other->tag();
        return contact;
    }

    std::vector<engine::QueuedEvent> events(std::string_view name) const {
        // Keeps the order of the queue; the list is empty when no event has that name.
        std::vector<engine::QueuedEvent> found;
        for (engine::QueuedEvent& event : engine::analytics().pendingEvents()) {
            if (event.name == name) {
                found.push_back(std::move(event));
            }
        }
        return found;
    }

    static void expectNoErrors() {
        for (const engine::log::Line& line : engine::log::lines()) {
            // EXPECT lets the loop go on, so one call reports all errors in the log with their
            // modules. Lines of other levels pass.
            EXPECT_NE(line.level, engine::log::Level::Error) << line.module << ": " << line.text;
        }
    }

    // Members are destroyed in reverse order: handles first, then physics, which was built on the
    // world, then the world, and last the analytics and the store, which the world's components
    // may still use. Keep this order.
    engine::ScopedStore store;
    engine::ScopedAnalytics analytics;
    engine::World world;
    engine::physics::PhysicsWorld physics{world, {.gravity = Vec3(0.0f)}};
    // The mission added last.
    Ref<Gamemanager> manager;
    std::vector<Plane> planes;
    Ref<engine::ui::Slider> speedSlider;
    Ref<engine::ui::Slider> throttleSlider;
};

}  // namespace contrail::testing
