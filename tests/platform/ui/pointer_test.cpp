#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "tests/platform/ui/ui_fixture.h"

namespace engine::ui {
namespace {

Vec2 screenAt(Vec2 fromCentre) {
    return Vec2(640.0f, 360.0f) + fromCentre;
}

// One screen with every layering rule in it; each probe names what it expects on top.
TEST_F(UiTest, HitTestingFollowsDrawOrder) {
    // Two overlapping siblings: the later one lies on top where they overlap.
    Ref<SceneObject> first = box("First", {-300.0f, 0.0f}, {200.0f, 200.0f});
    first->addComponent<Button>();
    Ref<SceneObject> second = box("Second", {-200.0f, 0.0f}, {200.0f, 200.0f});
    second->addComponent<Button>();
    // A button on a panel image: the child lies over its parent, the panel's bare part
    // catches the pointer but has nothing to receive it.
    Ref<SceneObject> panel = box("Panel", {200.0f, 0.0f}, {300.0f, 300.0f});
    panel->addComponent<Image>();
    Ref<SceneObject> child = box("Child", {0.0f, 0.0f}, {100.0f, 100.0f}, panel.get());
    child->addComponent<Button>();
    // The child's label catches nothing by default; one that does hands over to the button.
    Ref<SceneObject> label = box("Label", {0.0f, 30.0f}, {80.0f, 20.0f}, child.get());
    label->addComponent<Text>()->receivesPointer = true;
    // A hidden button over the first one, and a disabled image over the second.
    Ref<SceneObject> hidden = box("Hidden", {-350.0f, 0.0f}, {50.0f, 50.0f});
    hidden->addComponent<Button>();
    hidden->hide();
    Ref<SceneObject> disabledImage = box("DisabledImage", {-150.0f, 0.0f}, {50.0f, 50.0f});
    disabledImage->addComponent<Image>()->setEnabled(false);
    // A see-through image lets the pointer reach what lies beneath.
    Ref<SceneObject> glass = box("Glass", {-350.0f, -80.0f}, {50.0f, 50.0f});
    glass->addComponent<Image>()->receivesPointer = false;
    // A greyed-out button over the panel's button blocks it and receives nothing.
    Ref<SceneObject> greyed = box("Greyed", {240.0f, -40.0f}, {60.0f, 60.0f});
    greyed->addComponent<Button>()->interactable = false;

    struct Probe {
        const char* name;
        Vec2 at;
        SceneObject* topmost;
        SceneObject* receiver;
    };
    const Probe probes[] = {
        {"first alone", screenAt({-380.0f, 0.0f}), first.get(), first.get()},
        {"overlap of siblings", screenAt({-250.0f, 0.0f}), second.get(), second.get()},
        {"under a hidden button", screenAt({-350.0f, 0.0f}), first.get(), first.get()},
        {"under a disabled image", screenAt({-150.0f, 0.0f}), second.get(), second.get()},
        {"under a see-through image", screenAt({-350.0f, -80.0f}), first.get(), first.get()},
        {"child over parent", screenAt({200.0f, -20.0f}), child.get(), child.get()},
        {"label hands over to its button", screenAt({200.0f, 30.0f}), label.get(), child.get()},
        {"bare panel", screenAt({100.0f, 100.0f}), panel.get(), nullptr},
        {"greyed-out button over a button", screenAt({240.0f, -40.0f}), greyed.get(), nullptr},
        {"bare screen", screenAt({0.0f, 300.0f}), nullptr, nullptr},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.name);
        EXPECT_EQ(topmostUnder(probe.at).get(), probe.topmost);
        EXPECT_EQ(hitTest(probe.at).get(), probe.receiver);
    }
}

TEST_F(UiTest, HigherCanvasesLieOnTopWhateverTheSceneOrder) {
    Ref<SceneObject> popup = world.createObject("Popup");
    popup->addComponent<Canvas>()->sortOrder = 5;
    Ref<SceneObject> dialog = box("Dialog", {0.0f, 0.0f}, {200.0f, 200.0f}, popup.get());
    dialog->addComponent<Button>();
    // Made later but on the lower canvas.
    Ref<SceneObject> under = box("Under", {0.0f, 0.0f}, {400.0f, 400.0f});
    under->addComponent<Button>();

    EXPECT_EQ(hitTest(screenAt({0.0f, 0.0f})).get(), dialog.get());
    popup->component<Canvas>()->setEnabled(false);
    EXPECT_EQ(hitTest(screenAt({0.0f, 0.0f})).get(), under.get());
}

class ButtonTest : public UiTest {
  protected:
    ButtonTest() {
        play = box("Play", {0.0f, 0.0f}, {200.0f, 100.0f});
        button = play->addComponent<Button>();
        bindNote(button->press, "press");
        bindNote(button->release, "release");
        bindNote(button->click, "click");
    }
    Ref<SceneObject> play;
    Ref<Button> button;
};

TEST_F(ButtonTest, ATapFiresPressReleaseAndClickOnceEach) {
    tap(screenCenter(*play));
    EXPECT_EQ(recorder->notes, notes({"press", "release", "click"}));
}

TEST_F(ButtonTest, AFingerTapEchoedAsThePointerCountsOnce) {
    // The backend reports the finger as a touch and again as the mouse pointer.
    const Vec2 at = screenCenter(*play);
    step([&](Input& in) {
        in.touchDown(3, at);
        in.pointerDown(at);
    });
    step([&](Input& in) {
        in.touchUp(3, at);
        in.pointerUp(at);
    });
    EXPECT_EQ(recorder->notes, notes({"press", "release", "click"}));
    // A tap that begins and ends within one frame is still a tap.
    recorder->notes.clear();
    step([&](Input& in) {
        in.touchDown(4, at);
        in.touchUp(4, at);
    });
    EXPECT_EQ(recorder->notes, notes({"press", "release", "click"}));
}

TEST_F(ButtonTest, ReleasingElsewhereOrCancelledLetsGoWithoutAClick) {
    const Vec2 at = screenCenter(*play);
    step([&](Input& in) { in.pointerDown(at); });
    step([&](Input& in) { in.pointerMove(at + Vec2(0.0f, 300.0f)); });
    step([&](Input& in) { in.pointerUp(at + Vec2(0.0f, 300.0f)); });
    EXPECT_EQ(recorder->notes, notes({"press", "release"}));

    recorder->notes.clear();
    step([&](Input& in) { in.touchDown(1, at); });
    step([&](Input& in) { in.touchCancel(1); });
    EXPECT_EQ(recorder->notes, notes({"press", "release"}));
}

TEST_F(ButtonTest, AButtonHiddenWhileHeldStillGetsItsRelease) {
    // A held pitch flag must not stick when the controls are swapped under the finger.
    const Vec2 at = screenCenter(*play);
    step([&](Input& in) { in.touchDown(0, at); });
    play->hide();
    step([&](Input& in) { in.touchUp(0, at); });
    EXPECT_EQ(recorder->notes, notes({"press", "release"}));
}

TEST_F(ButtonTest, ANonInteractableButtonFiresNothing) {
    button->interactable = false;
    tap(screenCenter(*play));
    EXPECT_TRUE(recorder->notes.empty());
}

TEST_F(UiTest, TwoFingersAtOnceThrottleDragAndHeldPitchButton) {
    Ref<SceneObject> throttle = box("Throttle", {-500.0f, 0.0f}, {80.0f, 400.0f});
    Ref<Slider> slider = throttle->addComponent<Slider>();
    slider->direction = SliderDirection::BottomToTop;
    std::vector<float> values;
    slider->valueChanged.addListener(
        [&](const FieldValue& v) { values.push_back(std::get<float>(v.data)); });
    Ref<SceneObject> up = box("UpButton", {500.0f, 0.0f}, {120.0f, 120.0f});
    Ref<PointerEvents> pitch = up->addComponent<PointerEvents>();
    bindNote(pitch->pointerDown, "up down");
    bindNote(pitch->pointerUp, "up up");

    // The slider runs from y = 160 to y = 560 on screen.
    const Vec2 throttleAt(140.0f, 260.0f);  // a quarter up
    const Vec2 upAt = screenCenter(*up);
    step([&](Input& in) {
        in.touchDown(0, throttleAt);
        in.pointerDown(throttleAt);  // the backend's echo of the first finger
    });
    step([&](Input& in) { in.touchDown(1, upAt); });
    for (float y : {360.0f, 460.0f, 560.0f}) {
        step([&](Input& in) {
            in.touchMove(0, {140.0f, y});
            in.pointerMove({140.0f, y});
        });
    }
    EXPECT_EQ(recorder->notes, notes({"up down"}));
    EXPECT_EQ(dispatcher->downCount(), 2u);
    step([&](Input& in) {
        in.touchUp(0, {140.0f, 560.0f});
        in.pointerUp({140.0f, 560.0f});
    });
    step([&](Input& in) { in.touchUp(1, upAt); });

    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(recorder->notes, notes({"up down", "up up"}));
    EXPECT_EQ(dispatcher->downCount(), 0u);
}

// Records drags the way a touch area behaviour of the game would receive them.
class DragArea : public Behaviour, public DragHandler {
  public:
    struct Seen {
        std::string what;
        int pointerId;
        Vec2 position;
        Vec2 delta;
    };
    void onBeginDrag(const PointerEventData& e) override {
        seen.push_back({"begin", e.pointerId, e.position, e.delta});
    }
    void onDrag(const PointerEventData& e) override {
        seen.push_back({"drag", e.pointerId, e.position, e.delta});
    }
    void onEndDrag(const PointerEventData& e) override {
        seen.push_back({"end", e.pointerId, e.position, e.delta});
    }
    std::vector<Seen> seen;
};

TEST_F(UiTest, DragEventsReachTheHandlerUnderThePointer) {
    Ref<SceneObject> area = box("TouchArea", {0.0f, 0.0f}, {600.0f, 400.0f});
    Ref<DragArea> drags = area->addComponent<DragArea>();
    // A button over part of the area keeps its own presses.
    Ref<SceneObject> gear = box("Gear", {250.0f, 150.0f}, {100.0f, 100.0f});
    gear->addComponent<Button>();

    const Vec2 start = screenAt({-100.0f, 0.0f});
    step([&](Input& in) { in.touchDown(7, start); });
    step([&](Input& in) { in.touchMove(7, start + Vec2(4.0f, 0.0f)); });  // under the threshold
    EXPECT_TRUE(drags->seen.empty());
    step([&](Input& in) { in.touchMove(7, start + Vec2(30.0f, 5.0f)); });
    // Leaving the area does not lose the drag: it belongs to where it began.
    step([&](Input& in) { in.touchMove(7, start + Vec2(500.0f, 5.0f)); });
    step([&](Input& in) { in.touchUp(7, start + Vec2(500.0f, 5.0f)); });

    ASSERT_EQ(drags->seen.size(), 4u);
    EXPECT_EQ(drags->seen[0].what, "begin");
    EXPECT_EQ(drags->seen[1].what, "drag");
    EXPECT_EQ(drags->seen[1].delta, Vec2(26.0f, 5.0f));
    EXPECT_EQ(drags->seen[2].what, "drag");
    EXPECT_EQ(drags->seen[2].delta, Vec2(470.0f, 0.0f));
    EXPECT_EQ(drags->seen[3].what, "end");
    for (const DragArea::Seen& seen : drags->seen) {
        EXPECT_EQ(seen.pointerId, 7);
    }

    // Dragging from the button does not reach the area beneath it.
    drags->seen.clear();
    const Vec2 onGear = screenCenter(*gear);
    step([&](Input& in) { in.pointerDown(onGear); });
    step([&](Input& in) { in.pointerMove(onGear - Vec2(100.0f, 100.0f)); });
    step([&](Input& in) { in.pointerUp(onGear - Vec2(100.0f, 100.0f)); });
    EXPECT_TRUE(drags->seen.empty());
}

class FaultyHandler : public Behaviour, public PointerHandler {
  public:
    void onPointerDown(const PointerEventData&) override { throw MissingReference("unset target"); }
};

TEST_F(UiTest, AFaultyHandlerEndsItsOwnCallOnly) {
    Ref<SceneObject> area = box("Faulty", {0.0f, 0.0f}, {100.0f, 100.0f});
    area->addComponent<FaultyHandler>();
    Ref<Button> button = area->addComponent<Button>();
    bindNote(button->press, "press");

    tap(screenCenter(*area));

    EXPECT_EQ(recorder->notes, notes({"press"}));
    EXPECT_TRUE(log::contains(log::Level::Error, "unset target"));
}

}  // namespace
}  // namespace engine::ui
