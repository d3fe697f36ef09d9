/*
 * Checks that keys and gamepad inputs drive a button, toggle or slider as a pointer would, and
 * that bindings turn into readable text. Most tests send a key or virtual input change through
 * step(), let further frames pass with plain step() calls, then look at the recorded notes or the
 * control's value. The number of frames matters for sliders, whose movement depends on how long
 * the input is held.
 */
#include <gtest/gtest.h>

#include "platform/ui/key_shortcut.h"
#include "tests/platform/ui/ui_fixture.h"

namespace engine::ui {
namespace {

class KeyShortcutTest : public UiTest {
  protected:
    KeyShortcutTest() {
        buttonObject = box("Fire", {0.0f, 0.0f}, {120.0f, 60.0f});
        button = buttonObject->addComponent<Button>();
        bindNote(button->press, "press");
        bindNote(button->release, "release");
        bindNote(button->click, "click");
        shortcut = buttonObject->addComponent<KeyShortcut>();
        shortcut->key = "space";
        shortcut->gamepadButton = "a";
    }
    // Sends one key change in a frame of its own. The key then stays down over later steps until a
    // matching call with false.
    void key(Key which, bool down) {
        step([&](Input& in) { down ? in.keyDown(which) : in.keyUp(which); });
    }

    Ref<SceneObject> buttonObject;
    Ref<Button> button;
    Ref<KeyShortcut> shortcut;
};

TEST_F(KeyShortcutTest, HoldingTheKeyPressesTheButtonAndReleasingClicksIt) {
    key(Key::Space, true);
    EXPECT_EQ(recorder->notes, notes({"press"}));
    EXPECT_TRUE(shortcut->held());
    step();
    step();  // held frames fire nothing more
    EXPECT_EQ(recorder->notes, notes({"press"}));
    key(Key::Space, false);
    EXPECT_EQ(recorder->notes, notes({"press", "release", "click"}));
    EXPECT_FALSE(shortcut->held());
}

TEST_F(KeyShortcutTest, TheGamepadButtonWorksLikeTheKey) {
    // The pad is driven through named virtual inputs, and gamepadInputName() turns the binding's
    // short name into the one used there.
    step([](Input& in) { in.virtualInput().pressButton(gamepadInputName("a")); });
    step([](Input& in) { in.virtualInput().releaseButton(gamepadInputName("a")); });
    EXPECT_EQ(recorder->notes, notes({"press", "release", "click"}));
}

TEST_F(KeyShortcutTest, AGreyedOutOrHiddenControlIsNotClicked) {
    button->setInteractable(false);
    key(Key::Space, true);
    key(Key::Space, false);
    EXPECT_TRUE(recorder->notes.empty());

    // Hidden while held: let go, as a lost finger is, with no click.
    button->setInteractable(true);
    key(Key::Space, true);
    // No frame runs between hiding and the key going up, so the next step has to deal with both at
    // once.
    buttonObject->hide();
    key(Key::Space, false);
    EXPECT_EQ(recorder->notes, notes({"press", "release"}));
    EXPECT_FALSE(shortcut->held());
}

// The label has no control of its own, so the shortcut has to look up through its parents, where
// it finds the toggle.
TEST_F(KeyShortcutTest, AShortcutOnALabelPressesTheControlAboveIt) {
    Ref<SceneObject> toggleObject = box("Sound", {300.0f, 0.0f}, {60.0f, 60.0f});
    Ref<Toggle> toggle = toggleObject->addComponent<Toggle>();
    Ref<SceneObject> labelObject = box("Label", {0.0f, 0.0f}, {60.0f, 20.0f}, toggleObject.get());
    labelObject->addComponent<KeyShortcut>()->key = "m";
    key(Key::M, true);
    key(Key::M, false);
    EXPECT_TRUE(toggle->isOn());
}

TEST_F(KeyShortcutTest, SliderKeysMoveTheValueAtTheirSpeed) {
    Ref<SceneObject> throttleObject = box("Throttle", {-400.0f, 0.0f}, {60.0f, 300.0f});
    Ref<Slider> slider = throttleObject->addComponent<Slider>();
    Ref<KeyShortcut> keys = throttleObject->addComponent<KeyShortcut>();
    keys->key = "w";
    keys->lowerKey = "s";
    keys->gamepadButton = "righttrigger";
    keys->speed = 1.0f;  // the whole range in a second; frames are 0.02 s

    key(Key::W, true);
    for (int i = 0; i < 9; ++i) {
        step();
    }
    // The frame of the key press moves the slider too: 1 + 9 frames of 0.02 s at full speed give
    // 0.2 of the range.
    EXPECT_NEAR(slider->value(), 0.2f, 1e-4f);
    key(Key::W, false);
    // The frame in which the key goes up adds no movement.
    EXPECT_NEAR(slider->value(), 0.2f, 1e-4f);

    key(Key::S, true);
    // With the press this makes 21 frames, or 0.42 of the range, more than the 0.2 there is to
    // lose.
    for (int i = 0; i < 20; ++i) {
        step();
    }
    EXPECT_EQ(slider->value(), 0.0f);  // clamped at the bottom
    key(Key::S, false);

    // A trigger pressed halfway moves it at half speed.
    step([](Input& in) { in.virtualInput().setAxis(gamepadInputName("righttrigger"), 0.5f); });
    for (int i = 0; i < 9; ++i) {
        step();
    }
    // Ten frames of 0.02 s at an axis value of 0.5 give 0.1, counted from the 0 where the lower
    // key left it.
    EXPECT_NEAR(slider->value(), 0.1f, 1e-4f);

    // Whole-number sliders still step when a frame's movement is below one.
    step([](Input& in) { in.virtualInput().setAxis(gamepadInputName("righttrigger"), 0.0f); });
    slider->wholeNumbers = true;
    slider->setMaximum(10.0f);
    // Starts again from a whole number, since the trigger left the value near 0.1.
    slider->setValue(0.0f);
    key(Key::W, true);
    for (int i = 0; i < 9; ++i) {
        step();
    }
    // Each of the ten frames is worth only 0.2 of a step. Rounding every frame by itself would
    // leave the slider at 0, so the fractions have to add up from frame to frame.
    EXPECT_EQ(slider->value(), 2.0f);  // 10 steps a second for 0.2 s
}

TEST(KeyShortcutText, BindingsReadAsAPlayerWouldReadThem) {
    struct Case {
        const char* key;
        const char* pad;
        const char* lowerKey;
        const char* lowerPad;
        const char* expected;
    };
    // A slash joins key and pad, a comma sets the lowering pair apart, and an empty name leaves no
    // separator behind. A key name that is not known gives no text at all.
    const Case cases[] = {
        {"space", "", "", "", "Space"},
        {"g", "y", "", "", "G / pad Y"},
        {"", "rightshoulder", "", "", "pad RB"},
        {"w", "righttrigger", "s", "lefttrigger", "W / pad RT, S / pad LT"},
        {"nosuchkey", "", "", "", ""},
    };
    for (const Case& c : cases) {
        // Made without an object or a world, because the text depends on the four names alone.
        KeyShortcut shortcut;
        shortcut.key = c.key;
        shortcut.gamepadButton = c.pad;
        shortcut.lowerKey = c.lowerKey;
        shortcut.lowerGamepadButton = c.lowerPad;
        EXPECT_EQ(shortcut.bindingText(), c.expected) << c.key << " " << c.pad;
    }
}

}  // namespace
}  // namespace engine::ui
