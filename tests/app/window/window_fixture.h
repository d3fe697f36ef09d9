// A hidden window on SDL's offscreen driver (Mesa's software GL, no display needed) with the
// interface drawer, plus pixel counting over its frame. Tests skip when no context can be made.
#pragma once

#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "app/window/window.h"
#include "platform/core/log.h"
#include "platform/render/interface/interface_renderer.h"
#include "platform/ui/layout.h"

namespace engine::window::testing {

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before SDL starts; a display in the environment must not change what we draw.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        log::setEcho(false);
        WindowDef def;
        def.size = {320, 200};
        def.hidden = true;
        auto opened = Window::open(def);
        if (!opened) {
            GTEST_SKIP() << "no GL context on the offscreen driver: " << opened.error();
        }
        window = std::move(opened).value();
        auto made = render::InterfaceRenderer::create();
        if (!made) {
            GTEST_SKIP() << "no interface drawer: " << made.error();
        }
        drawer = std::move(made).value();
    }
    void TearDown() override {
        drawer.reset();
        window.reset();
        log::setEcho(true);
    }

    /// Clears the frame to black and starts a drawing pass.
    void beginBlack() {
        window->beginFrame();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        drawer->begin(window->drawableSize());
    }
    void endAndRead() {
        drawer->end();
        frame = window->readPixels();
    }
    /// Clears the frame to `background`, draws the world's interface over it and reads it back.
    void drawWorldAndRead(const World& world, const Vec3& background = Vec3(0.0f)) {
        window->beginFrame();
        glClearColor(background.x, background.y, background.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        drawer->drawWorld(world, window->drawableSize());
        frame = window->readPixels();
    }

    /// Pixels whose red channel is above `threshold` inside the rectangle (screen pixels,
    /// origin bottom-left), and the same outside it.
    struct Count {
        int inside = 0;
        int outside = 0;
        int insideTotal = 0;
    };
    Count brightPixels(const ui::Rect& rect, int threshold = 128) const {
        Count count;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const float sx = x + 0.5f;
                const float sy = frame.height - y - 0.5f;  // rows run top first
                const bool in = rect.contains({sx, sy});
                const bool bright = frame.at(x, y)[0] > threshold;
                count.insideTotal += in ? 1 : 0;
                (in ? count.inside : count.outside) += bright ? 1 : 0;
            }
        }
        return count;
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<render::InterfaceRenderer> drawer;
    render::ImageData frame;
};

}  // namespace engine::window::testing
