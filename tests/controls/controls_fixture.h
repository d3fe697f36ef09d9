// A small world for the controls tests: the real interface with its pointer step, the real
// input, a store and an analytics queue of their own, a physics world without gravity, and the
// flight HUD the test-flight scene carries (four buttons bound to buttonscontroller, the throttle
// slider with its handler, both tilt sources) next to an aircraft flown by the player's pilot.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/aeroplane_user_control.h"
#include "controls/buttons_controller.h"
#include "controls/controls.h"
#include "controls/drag_camera.h"
#include "controls/input_axis_scrollbar.h"
#include "controls/tilt_input.h"
#include "flight/aeroplane_controller.h"
#include "flight/flight.h"
#include "flight/mission_manager.h"
#include "platform/analytics/analytics.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/store/store.h"
#include "platform/ui/ui.h"
#include "state/keys.h"
#include "state/run_values.h"

namespace contrail::testing {

using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

inline constexpr float kDegreesPerRadian = 57.29578f;
inline constexpr float kRadiansPerDegree = 1.0f / kDegreesPerRadian;

/// Stands in for the career and fighting managers with the hooks the lesson hints use.
class LessonManager : public MissionManager {
  public:
    static void describe(engine::TypeBuilder<LessonManager>& type) {
        type.inherit<MissionManager>()
            .field("speedbtn", &LessonManager::speedbtn)
            .field("handAnim", &LessonManager::handAnim);
    }
    void BlastFun() override {}
    void failcall() override {}
    MissionRole role() const override { return plays; }
    void HandleInput(float value) override { handled.push_back(value); }
    Ref<SceneObject> lessonSpeedButton() const override { return speedbtn; }
    Ref<SceneObject> throttleHint() const override { return handAnim; }
    const levels::Level& level() const override {
        return ownLevel ? *ownLevel : MissionManager::level();
    }

    /// A level row of the manager's own, in place of the run's level number.
    const levels::Level* ownLevel = nullptr;

    MissionRole plays = MissionRole::Career;
    Ref<SceneObject> speedbtn;
    Ref<SceneObject> handAnim;
    std::vector<float> handled;
};

struct Hud {
    Ref<SceneObject> root;
    Ref<buttonscontroller> controller;
    Ref<SceneObject> btn1, btn2, btn3, btn4, bg;
    /// Child 0 of btn1, the lesson's hand hint.
    Ref<SceneObject> hint;
    Ref<engine::ui::Slider> slider;
    Ref<InputAxisScrollbar> scrollbar;
    Ref<TiltInput> tiltV, tiltH;
};

struct Aircraft {
    Ref<SceneObject> object;
    Ref<AeroplaneController> plane;
    Ref<AeroplaneUserControl4Axis> pilot;
};

class ControlsWorld : public ::testing::Test {
  protected:
    static constexpr float kStep = 0.02f;  // one physics tick per frame

    ControlsWorld() {
        engine::log::setEcho(false);
        engine::log::clear();
        registerFlightComponents();
        registerControlsComponents();
        engine::ui::registerComponents();
        engine::physics::registerComponents();
        engine::componentRegistry().add<LessonManager>("LessonManager");
        engine::resetInput();
        engine::resetDevice();
        engine::ui::installPointerInput(world);
        RunValues::levelno = 0;
        RunValues::islowmemory = false;
        rotateArea::isRotating = false;
    }
    ~ControlsWorld() override {
        RunValues::levelno = 0;
        RunValues::islowmemory = false;
        rotateArea::isRotating = false;
        engine::resetInput();
        engine::resetDevice();
        engine::log::setEcho(true);
    }

    static std::shared_ptr<SceneObject> box(const std::string& name, SceneObject& parent,
                                            Vec2 position, Vec2 size = {120.0f, 120.0f}) {
        auto made = SceneObject::create(name);
        made->setParent(&parent, false);
        auto rect = made->addComponent<engine::ui::RectBox>();
        rect->anchoredPosition = position;
        rect->sizeDelta = size;
        return made;
    }

    /// A button held while a finger is on it, bound to `down` and `up` of the controller.
    static Ref<SceneObject> holdButton(const std::string& name, SceneObject& parent, Vec2 position,
                                       const Ref<buttonscontroller>& controller,
                                       const std::string& down, const std::string& up) {
        auto made = box(name, parent, position);
        auto events = made->addComponent<engine::ui::PointerEvents>();
        events->pointerDown.bindings.push_back({Ref<engine::Behaviour>(controller), down, {}});
        events->pointerUp.bindings.push_back({Ref<engine::Behaviour>(controller), up, {}});
        return Ref<SceneObject>(made);
    }

    static Ref<TiltInput> tiltSource(const std::string& name, SceneObject& parent,
                                     const std::string& axisName, AxisOptions about) {
        auto made = SceneObject::create(name);
        made->setParent(&parent, false);
        Ref<TiltInput> tilt = made->addComponent<TiltInput>();
        tilt->mapping = {MappingType::NamedAxis, axisName};
        tilt->tiltAroundAxis = about;
        return tilt;
    }

    /// The HUD: buttons on the left, the throttle slider on the right, both tilt sources.
    /// `setUp` runs before it joins the world, for fields the first frame reads.
    Hud addHud(const std::function<void(Hud&)>& setUp = {}) {
        auto canvas = SceneObject::create("Canvas");
        canvas->addComponent<engine::ui::Canvas>();
        Hud hud;
        hud.root = Ref<SceneObject>(canvas);
        auto holder = SceneObject::create("Controls");
        holder->setParent(canvas.get(), false);
        hud.controller = holder->addComponent<buttonscontroller>();
        hud.controller->Controls = true;
        hud.btn1 = holdButton("btn1", *canvas, {-500, 100}, hud.controller, "UP_pointerDown",
                              "UP_pointerUp");
        hud.hint = Ref<SceneObject>(box("hand", *hud.btn1, {0, 0}, {40, 40}));
        hud.btn2 = holdButton("btn2", *canvas, {-500, -100}, hud.controller, "Down_pointerDown",
                              "Down_pointerUp");
        hud.btn3 = holdButton("btn3", *canvas, {-300, 0}, hud.controller, "Left_pointerDown",
                              "Left_pointerUp");
        hud.btn4 = holdButton("btn4", *canvas, {-100, 0}, hud.controller, "Right_pointerDown",
                              "Right_pointerUp");
        hud.bg = Ref<SceneObject>(box("bg", *canvas, {-300, 0}, {10, 10}));

        auto throttle = box("Throttle", *canvas, {550, 0}, {80, 400});
        hud.slider = throttle->addComponent<engine::ui::Slider>();
        hud.slider->direction = engine::ui::SliderDirection::BottomToTop;
        hud.scrollbar = throttle->addComponent<InputAxisScrollbar>();
        hud.scrollbar->axis = "Vertical";
        hud.scrollbar->speedSlider = hud.slider;
        hud.slider->valueChanged.bindings.push_back(
            {Ref<engine::Behaviour>(hud.scrollbar), "HandleInput", {}});
        hud.controller->Throttle = Ref<SceneObject>(throttle);

        hud.tiltV = tiltSource("TiltSteerInputV", *canvas, "Mouse Y", AxisOptions::SidewaysAxis);
        hud.tiltH = tiltSource("TiltSteerInputH", *canvas, "Mouse X", AxisOptions::ForwardAxis);
        hud.controller->btn1 = hud.btn1;
        hud.controller->btn2 = hud.btn2;
        hud.controller->btn3 = hud.btn3;
        hud.controller->btn4 = hud.btn4;
        hud.controller->bg = hud.bg;
        hud.controller->tiltInputV = hud.tiltV;
        hud.controller->tiltInputH = hud.tiltH;
        if (setUp) {
            setUp(hud);
        }
        world.add(canvas);
        return hud;
    }

    /// A level aircraft at rest, flown by the player's pilot with the HUD's buttons.
    Aircraft addAircraft(const Hud& hud, const std::string& tag = "Player",
                         const Vec3& euler = Vec3(0.0f)) {
        auto root = SceneObject::create("Aircraft");
        root->setTag(tag);
        root->placement().setEulerAngles(euler);
        auto body = root->addComponent<engine::physics::Rigidbody>();
        body->useGravity = false;
        root->addComponent<engine::physics::BoxCollider>()->size = Vec3(2.0f, 1.0f, 4.0f);
        Aircraft made;
        made.object = Ref<SceneObject>(root);
        made.plane = root->addComponent<AeroplaneController>();
        // The HUD texts are the flight model's business and need a mission manager.
        made.plane->isAI = true;
        auto rotating = SceneObject::create("RotatingBody");
        rotating->setParent(root.get(), false);
        made.plane->planeRotatingBody = Ref<SceneObject>(rotating);
        made.pilot = root->addComponent<AeroplaneUserControl4Axis>();
        made.pilot->buttonscontroller = hud.controller;
        world.add(root);
        return made;
    }

    /// Clears the world and the input between the cases of a table.
    void removeAll(const Hud& hud, const Aircraft& aircraft) {
        world.destroyNow(*aircraft.object);
        world.destroyNow(*hud.root);
        engine::resetInput();
    }

    Ref<LessonManager> addManager(MissionRole role) {
        auto holder = SceneObject::create(role == MissionRole::Career ? "Career" : "Fighting");
        Ref<LessonManager> manager = holder->addComponent<LessonManager>();
        manager->plays = role;
        auto speedbtn = SceneObject::create("speedbtn");
        speedbtn->setParent(holder.get(), false);
        for (const char* name : {"off", "on", "hint"}) {
            auto child = SceneObject::create(name);
            child->setParent(speedbtn.get(), false);
            child->hide();
        }
        speedbtn->hide();
        manager->speedbtn = Ref<SceneObject>(speedbtn);
        auto hand = SceneObject::create("handAnim");
        hand->setParent(holder.get(), false);
        manager->handAnim = Ref<SceneObject>(hand);
        world.add(holder);
        return manager;
    }

    /// One frame: the input boundary, this frame's events, then the frame itself.
    void step(const std::function<void(engine::Input&)>& feed = {}) {
        engine::input().beginFrame();
        if (feed) {
            feed(engine::input());
        }
        world.runFrame(kStep);
    }
    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            step();
        }
    }
    void runSeconds(float seconds) { runFrames(static_cast<int>(seconds / kStep + 0.5f)); }
    /// Long enough for the throttle slider's search, which polls every 0.1 s, to find the
    /// aircraft added after it.
    void settle() { runSeconds(0.12f); }

    static Vec2 centre(const Ref<SceneObject>& object) { return engine::ui::screenCenter(*object); }

    /// The acceleration of a device tilted by `degrees` about one axis from standing upright
    /// (gravity along its -y).
    static glm::vec3 tilted(AxisOptions about, float degrees) {
        const float radians = degrees * kRadiansPerDegree;
        const float along = std::sin(radians);
        const float down = -std::cos(radians);
        return about == AxisOptions::ForwardAxis ? glm::vec3(along, down, 0.0f)
                                                 : glm::vec3(0.0f, down, along);
    }

    static std::size_t errorLines() { return engine::log::count(engine::log::Level::Error); }
    static void expectNoErrors() {
        for (const engine::log::Line& line : engine::log::lines()) {
            EXPECT_NE(line.level, engine::log::Level::Error) << line.module << ": " << line.text;
        }
    }

    engine::ScopedStore store;
    engine::ScopedAnalytics analytics;
    engine::World world;
    engine::physics::PhysicsWorld physics{world, {.gravity = Vec3(0.0f)}};
};

}  // namespace contrail::testing
