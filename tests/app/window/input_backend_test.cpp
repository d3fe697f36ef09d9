// SDL events as a phone or a desktop sends them, pushed through SDL's own queue, reach
// engine::input() through the backend and then the interface controls.
#include "app/window/input_backend.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/device/device.h"
#include "platform/ui/ui.h"

namespace engine::window {
namespace {

constexpr glm::ivec2 kScreen{1280, 720};

SDL_Event finger(Uint32 type, SDL_FingerID id, glm::vec2 pixels) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = pixels.x / kScreen.x;
    e.tfinger.y = 1.0f - pixels.y / kScreen.y;  // SDL's origin is the top-left corner
    e.tfinger.pressure = 1.0f;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode code) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = code;
    return e;
}

class InputBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
            GTEST_SKIP() << "SDL events unavailable: " << SDL_GetError();
        }
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        log::setEcho(false);
        resetInput();
        resetDevice();
        ui::registerComponents();
        ui::installPointerInput(world);
        canvas = world.createObject("Canvas");
        canvas->addComponent<ui::Canvas>();

        // The throttle on the left (x 210..270, y 210..510), a button on the right.
        Ref<SceneObject> throttle = box("Throttle", {-400.0f, 0.0f}, {60.0f, 300.0f});
        slider = throttle->addComponent<ui::Slider>();
        slider->direction = ui::SliderDirection::BottomToTop;
        Ref<SceneObject> fire = box("Fire", {300.0f, 0.0f}, {120.0f, 80.0f});
        button = fire->addComponent<ui::Button>();
        fire->addComponent<ui::Image>();
        for (auto* event : {&button->press, &button->release, &button->click}) {
            const std::string name = event == &button->press     ? "press"
                                     : event == &button->release ? "release"
                                                                 : "click";
            event->addListener([this, name](const FieldValue&) { notes.push_back(name); });
        }
        shortcut = fire->addComponent<ui::KeyShortcut>();
        shortcut->key = "space";
    }
    void TearDown() override {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        resetInput();
        resetDevice();
        log::setEcho(true);
    }

    Ref<SceneObject> box(std::string name, Vec2 position, Vec2 size) {
        Ref<SceneObject> made = world.createObject(std::move(name), canvas.get());
        Ref<ui::RectBox> rect = made->addComponent<ui::RectBox>();
        rect->anchoredPosition = position;
        rect->sizeDelta = size;
        return made;
    }

    /// One frame: the boundary, these events through SDL's queue and the backend, the frame.
    void frame(std::initializer_list<SDL_Event> events, float seconds = 1.0f / 60.0f) {
        Input& in = input();
        in.beginFrame();
        for (SDL_Event e : events) {
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) {
            backend.handle(e, in, kScreen, kScreen);
        }
        backend.update(in, seconds);
        world.runFrame(seconds);
    }

    InputBackend backend{InputBackendDef{.useDevices = false}};
    World world;
    Ref<SceneObject> canvas;
    Ref<ui::Slider> slider;
    Ref<ui::Button> button;
    Ref<ui::KeyShortcut> shortcut;
    std::vector<std::string> notes;
};

TEST_F(InputBackendTest, AThrottleDragAndAHeldButtonWorkAtOnce) {
    frame({finger(SDL_FINGERDOWN, 70, {240.0f, 240.0f})});
    const float start = slider->value();
    EXPECT_NEAR(start, 0.1f, 0.02f);  // a press jumps the value to the finger
    // The first finger is also the primary pointer, as a phone reports it.
    EXPECT_TRUE(input().pointer().held);

    float y = 240.0f;
    for (int i = 0; i < 5; ++i) {
        y += 40.0f;
        frame({finger(SDL_FINGERMOTION, 70, {240.0f, y})});
    }
    EXPECT_NEAR(slider->value(), (y - 210.0f) / 300.0f, 0.02f);

    // A second finger on the button while the first keeps the throttle; SDL's own mouse echo
    // of that touch is not a second press.
    SDL_Event echo{};
    echo.type = SDL_MOUSEBUTTONDOWN;
    echo.button.which = SDL_TOUCH_MOUSEID;
    echo.button.button = SDL_BUTTON_LEFT;
    echo.button.x = 940;
    echo.button.y = 360;
    frame({finger(SDL_FINGERDOWN, 71, {940.0f, 360.0f}), echo});
    ASSERT_EQ(input().touches().size(), 2u);
    EXPECT_EQ(input().touches()[1].id, 1);
    EXPECT_EQ(notes, (std::vector<std::string>{"press"}));
    frame({finger(SDL_FINGERMOTION, 70, {240.0f, y + 60.0f})});
    frame({});
    EXPECT_GT(slider->value(), 0.9f);
    EXPECT_EQ(notes, (std::vector<std::string>{"press"}));  // still held

    frame({finger(SDL_FINGERUP, 71, {940.0f, 360.0f}), finger(SDL_FINGERUP, 70, {240.0f, 500.0f})});
    EXPECT_EQ(notes, (std::vector<std::string>{"press", "release", "click"}));
    EXPECT_FALSE(input().pointer().held);
}

TEST_F(InputBackendTest, AKeyShortcutKeyClicksItsButton) {
    frame({key(SDL_KEYDOWN, SDLK_SPACE)});
    EXPECT_TRUE(input().keyHeld(Key::Space));
    EXPECT_EQ(notes, (std::vector<std::string>{"press"}));
    frame({key(SDL_KEYUP, SDLK_SPACE)});
    EXPECT_EQ(notes, (std::vector<std::string>{"press", "release", "click"}));
    // The phone's back key arrives as Escape.
    frame({key(SDL_KEYDOWN, SDLK_AC_BACK)});
    EXPECT_TRUE(input().keyWentDown(Key::Escape));
}

TEST_F(InputBackendTest, TiltKeysTiltTheVirtualDeviceAndItEasesBackToLevel) {
    auto roll = [] {
        const glm::vec3 a = input().acceleration();
        return std::atan2(a.x, -a.y) * 57.29578f;
    };
    auto pitch = [] {
        const glm::vec3 a = input().acceleration();
        return std::atan2(a.z, -a.y) * 57.29578f;
    };
    frame({});
    EXPECT_EQ(input().acceleration(), glm::vec3(0.0f, -1.0f, 0.0f));  // held level, upright

    frame({key(SDL_KEYDOWN, SDLK_l), key(SDL_KEYDOWN, SDLK_i)}, 0.05f);
    EXPECT_GT(roll(), 5.0f);
    EXPECT_LT(roll(), 25.0f);  // eased, not a jump
    for (int i = 0; i < 20; ++i) {
        frame({}, 0.05f);
    }
    EXPECT_NEAR(roll(), 30.0f, 0.5f);
    EXPECT_GT(pitch(), 25.0f);  // I lowers the nose: the pitch source reads positive

    frame({key(SDL_KEYUP, SDLK_l), key(SDL_KEYUP, SDLK_i)}, 0.05f);
    for (int i = 0; i < 40; ++i) {
        frame({}, 0.05f);
    }
    EXPECT_EQ(input().acceleration(), glm::vec3(0.0f, -1.0f, 0.0f));

    // At rest the backend leaves the acceleration alone, so a scripted tilt stays.
    input().setAcceleration({0.3f, -0.9f, 0.0f});
    frame({});
    EXPECT_EQ(input().acceleration(), glm::vec3(0.3f, -0.9f, 0.0f));
}

}  // namespace
}  // namespace engine::window
