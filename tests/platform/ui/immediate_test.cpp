#include <gtest/gtest.h>

#include "tests/platform/ui/ui_fixture.h"

namespace engine::ui {
namespace {

// A crosshair drawn the way the gun draws its own: a tinted texture centred on the screen at
// its own size, then a label in a style of its own.
class Crosshair : public Behaviour {
  public:
    bool zooming = false;

  protected:
    void onInterfacePass() override {
        const Vec2 screen(device().screenSize());
        const Vec2 size(textureSize("crosshair").value_or(glm::ivec2(0)));
        setDrawTint(Color(1.0f, 1.0f, 1.0f, 0.8f));
        drawTexture({screen.x / 2 - size.x / 2, screen.y / 2 - size.y / 2, size.x, size.y},
                    "crosshair");
        setDrawTint(Color(1.0f));
        if (zooming) {
            labelStyle().fontSize = 24;
            labelStyle().textColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
            drawLabel({700.0f, 340.0f, 200.0f, 30.0f}, "H 0 : V 0");
        }
    }
};

TEST_F(UiTest, InterfacePassDrawingIsListedForItsFrameOnly) {
    setTextureSize("crosshair", {64, 32});
    Ref<Crosshair> gun = world.createObject("Gun")->addComponent<Crosshair>();
    gun->zooming = true;
    step();

    const std::vector<DrawCommand>& drawn = drawCommands();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].kind, DrawCommand::Kind::Texture);
    EXPECT_EQ(drawn[0].texture, "crosshair");
    EXPECT_EQ(drawn[0].rect.min(), Vec2(608.0f, 344.0f));
    EXPECT_EQ(drawn[0].rect.size(), Vec2(64.0f, 32.0f));
    EXPECT_EQ(drawn[0].tint.w, 0.8f);
    EXPECT_EQ(drawn[1].kind, DrawCommand::Kind::Label);
    EXPECT_EQ(drawn[1].text, "H 0 : V 0");
    EXPECT_EQ(drawn[1].tint, Color(1.0f));
    EXPECT_EQ(drawn[1].style.fontSize, 24);

    // The next frame starts with an empty list and the default style again.
    gun->zooming = false;
    step();
    ASSERT_EQ(drawCommands().size(), 1u);
    EXPECT_EQ(labelStyle().fontSize, LabelStyle{}.fontSize);
    gun->setEnabled(false);
    step();
    EXPECT_TRUE(drawCommands().empty());
    EXPECT_FALSE(textureSize("missing").has_value());
}

}  // namespace
}  // namespace engine::ui
