// A world with the interface registered, the real pointer step installed and one full-screen
// canvas, plus helpers that feed engine::input() one frame at a time as a backend would.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace engine::ui {

/// Writes down what the scene's bindings call, as a game behaviour bound to controls would.
class Recorder : public Behaviour {
  public:
    static void describe(TypeBuilder<Recorder>& type) {
        type.method("note", &Recorder::note)
            .method("value", &Recorder::value)
            .method("state", &Recorder::state);
    }
    void note(std::string what) { notes.push_back(std::move(what)); }
    void value(float v) { values.push_back(v); }
    void state(bool on) { states.push_back(on); }

    std::vector<std::string> notes;
    std::vector<float> values;
    std::vector<bool> states;
};

class UiTest : public ::testing::Test {
  protected:
    UiTest() {
        log::setEcho(false);
        log::clear();
        registerComponents();
        componentRegistry().add<Recorder>("UiTestRecorder");
        resetInput();
        resetDevice();
        dispatcher = &installPointerInput(world);
        canvas = world.createObject("Canvas");
        canvas->addComponent<Canvas>();
        recorder = world.createObject("Recorder")->addComponent<Recorder>();
    }
    ~UiTest() override {
        resetInput();
        resetDevice();
        log::setEcho(true);
    }

    /// A box under `parent` (the canvas by default), pinned at the canvas centre + `position`.
    Ref<SceneObject> box(std::string name, Vec2 position, Vec2 size,
                         SceneObject* parent = nullptr) {
        Ref<SceneObject> made = world.createObject(std::move(name), parent ? parent : canvas.get());
        Ref<RectBox> rect = made->addComponent<RectBox>();
        rect->anchoredPosition = position;
        rect->sizeDelta = size;
        return made;
    }
    /// Binds an event to the recorder's note with a fixed text.
    void bindNote(Event& event, std::string text) {
        event.bindings.push_back({Ref<Behaviour>(recorder), "note", FieldValue{std::move(text)}});
    }

    /// One frame: the boundary, this frame's events, then the frame itself.
    void step(const std::function<void(Input&)>& feed = {}) {
        input().beginFrame();
        if (feed) {
            feed(input());
        }
        world.runFrame(0.02f);
    }
    void tap(Vec2 at) {
        step([&](Input& in) { in.pointerDown(at); });
        step([&](Input& in) { in.pointerUp(at); });
    }

    World world;
    PointerDispatcher* dispatcher = nullptr;
    Ref<SceneObject> canvas;
    Ref<Recorder> recorder;
};

inline std::vector<std::string> notes(std::initializer_list<const char*> list) {
    return {list.begin(), list.end()};
}

}  // namespace engine::ui
