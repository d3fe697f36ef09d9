// The smallest use of the interface: a canvas, a button on it bound to a game operation, and a
// tap on the button's centre fed through engine::input() as the window backend would.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/ui_fixture.h"

namespace engine::ui {
namespace {

TEST_F(UiTest, HelloButton) {
    // A 200x80 button 300 reference units right of the screen centre.
    Ref<SceneObject> play = box("Play", {300.0f, 0.0f}, {200.0f, 80.0f});
    play->addComponent<Image>();
    Ref<Button> button = play->addComponent<Button>();
    bindNote(button->click, "play");

    const Vec2 centre = screenCenter(*play);
    EXPECT_EQ(centre, Vec2(940.0f, 360.0f));

    step([&](Input& in) { in.pointerDown(centre); });
    step([&](Input& in) { in.pointerUp(centre); });

    EXPECT_EQ(recorder->notes, notes({"play"}));
}

}  // namespace
}  // namespace engine::ui
