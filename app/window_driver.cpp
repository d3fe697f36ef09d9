/*
 * Runs a game in a real window by acting as the runner's frame driver. open() creates the window
 * first, because the renderer and interface drawer need its size, framebuffer and context, and
 * registers with the runner last. In a frame, feedFrame() turns SDL events into input and pause
 * state and clears the surface, the world's draw calls back into drawInterface() through the
 * renderer, and presentFrame() swaps and waits for the next deadline. The destructor takes the
 * hooks out of the runner and its world before the renderer is destroyed.
 */
#include <epoxy/gl.h>
// epoxy before any SDL GL header.
#include "app/window_driver.h"

#include <SDL.h>

#include <algorithm>

#include "app/frame_loop.h"
#include "app/window/png.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/render/renderer.h"
#include "platform/ui/key_shortcut.h"
#include "platform/ui/pointer_input.h"

namespace engine::app {

namespace {

// Without vertical sync or a target, frames are held to this rate so a window never spins a
// core drawing frames nobody sees.
constexpr int kFallbackFrameRate = 60;

}  // namespace

WindowDriver::WindowDriver(Runner& runner, WindowDriverDef def)
    : runner_(runner), def_(std::move(def)), backend_(def_.input) {}

Result<std::unique_ptr<WindowDriver>> WindowDriver::open(Runner& runner, WindowDriverDef def) {
    std::unique_ptr<WindowDriver> driver(new WindowDriver(runner, std::move(def)));
    auto opened = window::Window::open(driver->def_.window);
    if (!opened) {
        return Error{opened.error()};
    }
    driver->window_ = std::move(opened).value();
    window::Window& window = *driver->window_;
    device().setScreenSize(window.drawableSize());

    render::RendererDef rendererDef;
    rendererDef.framebufferSize = window.drawableSize();
    rendererDef.outputFramebuffer = window.framebuffer();
    driver->renderer_ = std::make_unique<render::Renderer>(rendererDef);

    render::InterfaceRendererDef interfaceDef;
    interfaceDef.assetsDir = runner.assetsDir();
    // The game's accent for control fills: a warm orange that stands out against sky and ground.
    interfaceDef.theme.accentTop = Color{1.0f, 0.72f, 0.25f, 1.0f};
    interfaceDef.theme.accentBottom = Color{0.93f, 0.45f, 0.08f, 1.0f};
    auto drawer = render::InterfaceRenderer::create(interfaceDef);
    if (!drawer) {
        return Error{drawer.error()};
    }
    driver->interface_ = std::move(drawer).value();

    // The driver lives on the heap, so this pointer stays good when the unique_ptr is moved to the
    // caller. The runner gets it only after the last step that can fail; an early return above
    // would otherwise leave it holding a destroyed driver.
    WindowDriver* self = driver.get();
    driver->renderer_->install(runner.world());
    driver->renderer_->setInterfaceDrawer([self] { self->drawInterface(); });
    runner.setFrameDriver(self);
    return driver;
}

WindowDriver::~WindowDriver() {
    // Another driver may have registered since, and that one must stay.
    if (runner_.frameDriver() == this) {
        runner_.setFrameDriver(nullptr);
    }
    // The world must not call a renderer that is gone.
    render::Renderer::uninstall(runner_.world());
    // window_ is a member and is destroyed after this body, so its GL context still exists while
    // the two drawers go.
    interface_.reset();
    renderer_.reset();
}

void WindowDriver::handleWindowEvent(const void* sdlEvent, Input& input) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            device().requestQuit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            background_ = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            background_ = false;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != window_->id()) {
                break;
            }
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    device().requestQuit();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused_ = false;
                    // The releases of held keys go to another window once focus is lost; without
                    // this they would stay down.
                    backend_.releaseAll(input);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused_ = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimised_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimised_ = false;
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

// Works on the state left after the whole event queue, and only on a change: focus lost and
// regained within one frame sends no notice, and an ongoing pause is not announced again.
void WindowDriver::updatePause() {
    // A hidden test window is never shown, and says so once; that is not the player leaving.
    const bool away = !focused_ || (minimised_ && !def_.window.hidden) || background_;
    if (away != paused_) {
        paused_ = away;
        if (away) {
            log::info("window", "the game goes to the background");
            device().notifyPause();
        } else {
            log::info("window", "the game is back");
            device().notifyResume();
        }
    }
}

std::optional<float> WindowDriver::feedFrame(Input& input) {
    const glm::ivec2 windowSize = window_->windowSize();
    const glm::ivec2 drawable = window_->drawableSize();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handleWindowEvent(&event, input);
        backend_.handle(event, input, windowSize, drawable);
    }
    updatePause();

    // Read again, as a resize may have been among the events just handled.
    const glm::ivec2 size = window_->drawableSize();
    if (size != device().screenSize()) {
        device().setScreenSize(size);
    }
    renderer_->setFramebufferSize(size);
    const bool vsync = device().verticalSync() && !def_.uncapped;
    // The driver is asked on the first frame, when its setting is unknown, and afterwards only
    // when the wish changes.
    if (!vsyncKnown_ || vsync != vsyncWanted_) {
        window_->setVerticalSync(vsync);
        vsyncWanted_ = vsync;
        vsyncKnown_ = true;
    }

    const Clock::time_point now = Clock::now();
    float seconds = 1.0f / kFallbackFrameRate;
    if (started_) {
        seconds = std::chrono::duration<float>(now - lastFrame_).count();
        // The first frame has no predecessor and counts as 1/60 s. Later ones are limited to 0.1
        // ms at least, so nothing divides by zero, and 0.25 s at most, so a 3 s stall advances the
        // game by a quarter second.
        seconds = std::clamp(seconds, 1e-4f, 0.25f);
    }
    lastFrame_ = now;
    started_ = true;

    // The input backend gets real time even with fixedDelta; only the returned step is left to the
    // runner then.
    backend_.update(input, seconds);
    window_->beginFrame(renderer_->ready());
    if (def_.fixedDelta) {
        return std::nullopt;
    }
    return seconds;
}

void WindowDriver::drawInterface() {
    // Read from the input, after every feed of the frame, so scripts reach them too.
    const Input& in = input();
    if (in.keyWentDown(Key::F1)) {
        help_.toggle();
    }
    if (in.keyWentDown(Key::F11)) {
        window_->setFullscreen(!window_->fullscreen());
    }
    pressed_.clear();
    const ui::PointerDispatcher& dispatcher = runner_.pointerDispatcher();
    if (Ref<SceneObject> held = dispatcher.pressedObject(ui::kMousePointerId)) {
        pressed_.push_back(held.get());
    }
    for (const Touch& touch : input().touches()) {
        if (Ref<SceneObject> held = dispatcher.pressedObject(touch.id)) {
            pressed_.push_back(held.get());
        }
    }
    World& world = runner_.world();
    for (const Ref<ui::KeyShortcut>& shortcut : world.findComponents<ui::KeyShortcut>()) {
        if (SceneObject* held = shortcut->heldControl()) {
            pressed_.push_back(held);
        }
    }
    const glm::ivec2 size = window_->drawableSize();
    interface_->drawWorld(world, size, pressed_);
    help_.draw(*interface_, world, size);
}

void WindowDriver::presentFrame() {
    window_->present();
    if (def_.uncapped) {
        return;
    }

    int rate = device().targetFrameRate();
    // With no target rate, working vertical sync already paces the loop in the swap, and the
    // method returns below without waiting.
    if (rate <= 0 && !window_->verticalSyncActive()) {
        rate = kFallbackFrameRate;
    }
    if (rate <= 0) {
        return;
    }
    // At rate 60 the period is 16.7 ms. With the last deadline at 100 ms, a frame done at 110
    // waits until 116.7; one done at 130 sets the deadline to 130 and does not wait. The first
    // frame does not wait either, as nextDeadline_ starts at the clock's epoch.
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    const Clock::time_point now = Clock::now();
    // A late frame starts a new schedule instead of rushing the next ones to catch up.
    nextDeadline_ = std::max(nextDeadline_ + period, now);
    if (nextDeadline_ > now) {
        waitUntil(nextDeadline_);
    }
}

Result<void> WindowDriver::saveScreenshot(const std::filesystem::path& file) {
    const render::ImageData image = window_->readPixels();
    if (auto written = window::writePng(file, image); !written) {
        return written;
    }
    log::info("window", "screenshot {} ({}x{})", file.string(), image.width, image.height);
    return {};
}

}  // namespace engine::app
