/*
 * Checks how sliders, toggles and toggle groups turn pointer input and direct calls into values
 * and events. The tests send input through step() or tap(), or call the setters, then compare what
 * the fixture's recorder collected with the control's state. Bindings have to be in place before
 * the action under test, since the recorder learns of a change only through the event.
 */
#include <gtest/gtest.h>

#include "tests/platform/ui/ui_fixture.h"

namespace engine::ui {
namespace {

class SliderTest : public UiTest {
  protected:
    SliderTest() {
        // 400 pixels wide, from x = 440 to x = 840, range 0..10.
        track = box("Slider", {0.0f, 0.0f}, {400.0f, 40.0f});
        slider = track->addComponent<Slider>();
        slider->setMaximum(10.0f);
        // Bound after the maximum is set, so the setup itself leaves nothing in the recorder.
        slider->valueChanged.bindings.push_back({Ref<Behaviour>(recorder), "value", {}});
    }
    // Presses at the first x, moves to each later one in a step of its own and releases at the
    // last, so that no position is merged with the next. An empty list would send only a release
    // at x = 0.
    void drag(std::initializer_list<float> xs) {
        bool first = true;
        float last = 0.0f;
        for (float x : xs) {
            step([&](Input& in) {
                if (first) {
                    in.pointerDown({x, 360.0f});
                } else {
                    in.pointerMove({x, 360.0f});
                }
            });
            first = false;
            last = x;
        }
        step([&](Input& in) { in.pointerUp({last, 360.0f}); });
    }
    Ref<SceneObject> track;
    Ref<Slider> slider;
};

TEST_F(SliderTest, DraggingSetsTheValueAlongTheTrackAndClampsAtItsEnds) {
    // A press jumps, the drag follows, past either end the value stays at the end and a
    // position that gives the same value again fires nothing.
    drag({540.0f, 640.0f, 900.0f, 1000.0f, 740.0f, 300.0f});
    // At 40 pixels to a unit the value is (x - 440) / 40, so 540 gives 2.5 and 740 gives 7.5. Both
    // 900 and 1000 clamp to 10, which is recorded once.
    EXPECT_EQ(recorder->values, (std::vector<float>{2.5f, 5.0f, 10.0f, 7.5f, 0.0f}));
    EXPECT_EQ(slider->value(), 0.0f);
}

TEST_F(SliderTest, WholeNumbersAndReversedDirectionRoundTheDraggedValue) {
    slider->wholeNumbers = true;
    // The value now counts from the right end, (840 - x) / 40, so x = 560 gives 7.
    slider->direction = SliderDirection::RightToLeft;
    drag({560.0f, 570.0f, 600.0f});  // 7, 6.75 -> 7 again, 6
    EXPECT_EQ(recorder->values, (std::vector<float>{7.0f, 6.0f}));
}

TEST_F(SliderTest, SettingTheValueClampsAndFiresOnlyOnAChange) {
    slider->setValue(4.0f);
    slider->setValue(4.0f);
    slider->setValue(12.0f);
    slider->setValue(30.0f);
    // Moves the value from 10 to 1 unrecorded, which leaves the new maximum something to pull
    // down: 1 becomes 0.5, and that change does fire.
    slider->setValueWithoutNotify(1.0f);
    slider->setMaximum(0.5f);  // pulls the value down with it
    EXPECT_EQ(recorder->values, (std::vector<float>{4.0f, 10.0f, 0.5f}));
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 1.0f);
}

TEST_F(SliderTest, AValueFromTheSceneIsClampedSilentlyWhenCreated) {
    std::shared_ptr<SceneObject> loaded = SceneObject::create("Loaded");
    auto made = std::static_pointer_cast<Slider>(componentRegistry().find("Slider")->create());
    const ComponentType& type = *componentRegistry().find("Slider");
    ASSERT_TRUE(type.field("value")->set(*made, FieldValue{7.0f}));
    ASSERT_TRUE(type.field("maxValue")->set(*made, FieldValue{5.0f}));
    // Bound before the object joins the world, so an event fired by the clamp from 7 to 5 would be
    // caught.
    made->valueChanged.bindings.push_back({Ref<Behaviour>(recorder), "value", {}});
    loaded->addBehaviour(made);
    world.add(loaded);
    EXPECT_EQ(made->value(), 5.0f);
    EXPECT_TRUE(recorder->values.empty());
}

TEST_F(SliderTest, ALockedSliderIgnoresThePointer) {
    slider->setInteractable(false);
    drag({540.0f, 800.0f});
    EXPECT_TRUE(recorder->values.empty());
}

TEST_F(UiTest, ATapFlipsAToggleAndItsEventCarriesTheNewState) {
    Ref<SceneObject> music = box("Music", {0.0f, 0.0f}, {60.0f, 60.0f});
    Ref<Toggle> toggle = music->addComponent<Toggle>();
    toggle->valueChanged.bindings.push_back({Ref<Behaviour>(recorder), "state", {}});

    tap(screenCenter(*music));
    tap(screenCenter(*music));
    toggle->setIsOn(false);  // already off: no event
    toggle->setIsOn(true);
    toggle->interactable = false;
    tap(screenCenter(*music));

    EXPECT_EQ(recorder->states, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(toggle->isOn());
}

TEST_F(UiTest, AToggleGroupKeepsOneOn) {
    Ref<ToggleGroup> group = canvas->addComponent<ToggleGroup>();
    std::vector<Ref<Toggle>> quality;
    std::vector<Ref<SceneObject>> objects;
    for (int i = 0; i < 3; ++i) {
        objects.push_back(box("Quality" + std::to_string(i), {i * 100.0f, 0.0f}, {80.0f, 80.0f}));
        quality.push_back(objects.back()->addComponent<Toggle>());
        quality.back()->group = group;
        bindNote(quality.back()->valueChanged, std::to_string(i));
    }
    quality[0]->setIsOn(true);
    tap(screenCenter(*objects[2]));
    tap(screenCenter(*objects[2]));  // the one that is on cannot be switched off

    // The notes name the toggle, not its state: the first "0" is toggle 0 going on, the second is
    // the group switching it off, and that comes before toggle 2 reports itself.
    EXPECT_EQ(recorder->notes, notes({"0", "0", "2"}));
    EXPECT_FALSE(quality[0]->isOn());
    EXPECT_TRUE(quality[2]->isOn());

    group->allowSwitchOff = true;
    tap(screenCenter(*objects[2]));
    EXPECT_FALSE(quality[2]->isOn());
}

}  // namespace
}  // namespace engine::ui
