// The interface drawer seen through the pixels it leaves: texts land legibly where their
// alignment puts them, fill images cover the fraction they are filled to, masks cut children at
// their rectangle, and a turned image turns about its pivot.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/device/device.h"
#include "platform/render/interface/font.h"
#include "platform/ui/ui.h"
#include "tests/app/window/window_fixture.h"

namespace engine::window::testing {
namespace {

// Canvases here are laid out in the window's own pixels.
class InterfaceDraw : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        device().setScreenSize(window->drawableSize());
        ui::registerComponents();
    }
    void TearDown() override { WindowTest::TearDown(); }
    Ref<SceneObject> addCanvas(World& world) {
        Ref<SceneObject> canvas = world.createObject("Canvas");
        canvas->addComponent<ui::Canvas>()->referenceResolution = Vec2(window->drawableSize());
        return canvas;
    }

    // A 120 x 40 button in the middle of the screen.
    void addButton(World& world) {
        Ref<SceneObject> canvas = addCanvas(world);
        Ref<SceneObject> button = world.createObject("Button", canvas.get());
        button->addComponent<ui::RectBox>()->sizeDelta = {120.0f, 40.0f};
        button->addComponent<ui::Image>()->sprite = "ui/button";
        button->addComponent<ui::Button>();
    }
};

TEST_F(InterfaceDraw, TextDrawsLegibleGlyphsInsideItsRectangleOnly) {
    const ui::Rect box{40.0f, 60.0f, 240.0f, 80.0f};
    render::TextStyle style;
    style.pixelSize = 32.0f;
    style.alignment = ui::TextAlignment::MiddleCenter;
    style.effect = render::TextEffect::None;
    beginBlack();
    drawer->drawText(box, "HELLO", style);
    endAndRead();

    const Count all = brightPixels(box);
    EXPECT_EQ(all.outside, 0);
    // Five capitals at 32 px: strokes, not a blot and not nothing.
    EXPECT_GT(all.inside, 300);
    EXPECT_LT(all.inside, all.insideTotal / 4);

    // Centred: the left and right thirds of the box stay dark, the middle holds the word.
    const Count left = brightPixels({box.x, box.y, 50.0f, box.height});
    const Count right = brightPixels({box.x + box.width - 50.0f, box.y, 50.0f, box.height});
    EXPECT_EQ(left.inside, 0);
    EXPECT_EQ(right.inside, 0);
    // Glyphs sit between the baseline and the cap height: none in the top and bottom quarter.
    EXPECT_EQ(brightPixels({box.x, box.y + box.height - 18.0f, box.width, 18.0f}).inside, 0);
    EXPECT_EQ(brightPixels({box.x, box.y, box.width, 18.0f}).inside, 0);
}

TEST_F(InterfaceDraw, WrappedTextBreaksIntoLinesThatStayInTheBox) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"fly through every ring", 120.0f, {"fly through", "every ring"}},
        {"land  with\nthe gear down", 400.0f, {"land  with", "the gear down"}},
        // A word wider than the line is cut between letters.
        {"supercalifragilistic", 60.0f, {}},
    };
    std::vector<render::TextLine> lines;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        drawer->font().breakLines(text, 20, c.width, lines);
        std::string joined;
        for (const render::TextLine& line : lines) {
            EXPECT_LE(line.width, c.width);
            joined += text.substr(line.begin, line.end - line.begin);
            if (!c.lines.empty()) {
                EXPECT_EQ(text.substr(line.begin, line.end - line.begin),
                          c.lines[&line - lines.data()]);
            }
        }
        if (c.lines.empty()) {
            EXPECT_GE(lines.size(), 3u);
            EXPECT_EQ(joined, text);
        } else {
            EXPECT_EQ(lines.size(), c.lines.size());
        }
    }

    const ui::Rect box{20.0f, 20.0f, 120.0f, 160.0f};
    render::TextStyle style;
    style.pixelSize = 20.0f;
    style.effect = render::TextEffect::None;
    beginBlack();
    drawer->drawText(box, "fly through every ring", style);
    endAndRead();
    EXPECT_EQ(brightPixels(box).outside, 0);
}

TEST_F(InterfaceDraw, FillImagesCoverTheFractionTheyAreFilledTo) {
    struct Case {
        ui::FillMethod method;
        float amount;
        int origin;
        const char* name;
    };
    const Case cases[] = {
        {ui::FillMethod::Horizontal, 0.25f, 0, "horizontal from the left"},
        {ui::FillMethod::Horizontal, 0.6f, 1, "horizontal from the right"},
        {ui::FillMethod::Vertical, 0.5f, 0, "vertical from the bottom"},
        {ui::FillMethod::Radial, 0.25f, 2, "radial, a quarter from the top"},
        {ui::FillMethod::Radial, 0.7f, 0, "radial, most from the bottom"},
        {ui::FillMethod::None, 0.3f, 0, "no fill draws it whole"},
    };
    World world;
    Ref<SceneObject> canvas = addCanvas(world);
    Ref<SceneObject> object = world.createObject("Bar", canvas.get());
    Ref<ui::RectBox> box = object->addComponent<ui::RectBox>();
    box->sizeDelta = {160.0f, 120.0f};
    Ref<ui::Image> image = object->addComponent<ui::Image>();
    const ui::Rect rect = ui::screenRect(*object);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image->fillMethod = c.method;
        image->setFillAmount(c.amount);
        image->fillOrigin = c.origin;
        drawWorldAndRead(world);
        const Count count = brightPixels(rect);
        const float expected = c.method == ui::FillMethod::None ? 1.0f : c.amount;
        EXPECT_NEAR(static_cast<float>(count.inside) / count.insideTotal, expected, 0.02f);
        EXPECT_EQ(count.outside, 0);
    }
    // The fill grows from its origin: from the right, the left part stays dark.
    image->fillMethod = ui::FillMethod::Horizontal;
    image->fillOrigin = 1;
    image->setFillAmount(0.5f);
    window->beginFrame();
    drawer->drawWorld(world, window->drawableSize());
    frame = window->readPixels();
    EXPECT_EQ(brightPixels({rect.x, rect.y, rect.width * 0.45f, rect.height}).inside, 0);
}

TEST_F(InterfaceDraw, AMaskCutsItsChildrenAtItsRectangleAndTheNextObjectIsNotCut) {
    World world;
    Ref<SceneObject> canvas = addCanvas(world);
    // A dial with a long white bar run up past its top, as a ladder in a steep climb.
    Ref<SceneObject> dial = world.createObject("Dial", canvas.get());
    dial->addComponent<ui::RectBox>()->sizeDelta = {120.0f, 120.0f};
    Ref<ui::RectMask> mask = dial->addComponent<ui::RectMask>();
    Ref<SceneObject> bar = world.createObject("Bar", dial.get());
    Ref<ui::RectBox> barBox = bar->addComponent<ui::RectBox>();
    barBox->sizeDelta = {90.0f, 6.0f};
    barBox->anchoredPosition = {0.0f, 30.0f};
    bar->addComponent<ui::Image>();
    // A sibling drawn after the dial, far from it: no mask applies to it.
    Ref<SceneObject> other = world.createObject("Other", canvas.get());
    Ref<ui::RectBox> otherBox = other->addComponent<ui::RectBox>();
    otherBox->sizeDelta = {20.0f, 20.0f};
    otherBox->anchoredPosition = {120.0f, 0.0f};
    other->addComponent<ui::Image>();
    const ui::Rect dialRect = ui::screenRect(*dial);
    const ui::Rect otherRect = ui::screenRect(*other);
    const auto draw = [&] { drawWorldAndRead(world); };

    draw();
    EXPECT_NEAR(brightPixels(dialRect).inside, 90 * 6, 90);
    EXPECT_EQ(brightPixels(otherRect).inside, 20 * 20);

    barBox->anchoredPosition = {0.0f, 60.0f};  // half past the top edge
    draw();
    EXPECT_NEAR(brightPixels(dialRect).inside, 90 * 3, 90);
    EXPECT_EQ(brightPixels(dialRect).outside, 20 * 20);
    EXPECT_EQ(brightPixels(otherRect).inside, 20 * 20);

    barBox->anchoredPosition = {0.0f, 80.0f};  // a dive off the dial
    draw();
    EXPECT_EQ(brightPixels(dialRect).inside, 0);
    EXPECT_EQ(brightPixels(dialRect).outside, 20 * 20);

    mask->setEnabled(false);
    draw();
    EXPECT_EQ(brightPixels(dialRect).outside, 90 * 6 + 20 * 20);
}

TEST_F(InterfaceDraw, ATurnedImageTurnsCounterClockwiseAboutItsPivot) {
    World world;
    Ref<SceneObject> canvas = addCanvas(world);
    // A pointer 80 long and 10 wide whose pivot is its left end, at the screen's centre.
    Ref<SceneObject> pointer = world.createObject("Pointer", canvas.get());
    Ref<ui::RectBox> box = pointer->addComponent<ui::RectBox>();
    box->sizeDelta = {80.0f, 10.0f};
    box->pivot = {0.0f, 0.5f};
    pointer->addComponent<ui::Image>();
    const Vec2 centre = Vec2(window->drawableSize()) * 0.5f;
    const ui::Rect above{centre.x - 5.0f, centre.y, 10.0f, 80.0f};
    const ui::Rect right{centre.x, centre.y - 5.0f, 80.0f, 10.0f};
    const auto draw = [&] { drawWorldAndRead(world); };

    draw();
    EXPECT_EQ(brightPixels(right).inside, 80 * 10);
    EXPECT_EQ(brightPixels(above).inside, 5 * 5) << "only the corner they share";

    pointer->placement().setLocalEulerAngles(Vec3(0.0f, 0.0f, 90.0f));
    draw();
    EXPECT_NEAR(brightPixels(above).inside, 80 * 10, 20);
    EXPECT_NEAR(brightPixels(above).outside, 0, 20) << "nothing below the pivot or beside it";
}

TEST_F(InterfaceDraw, ControlsAndTextsOfACanvasGoOutInFewDrawCalls) {
    // Buttons with labels laid out in rows as on a screen, and a slider: the draw calls are as
    // many for twenty buttons as for one.
    const auto drawCalls = [&](int buttons) {
        World world;
        Ref<SceneObject> canvas = addCanvas(world);
        for (int i = 0; i < buttons; ++i) {
            Ref<SceneObject> button = world.createObject("Button", canvas.get());
            Ref<ui::RectBox> box = button->addComponent<ui::RectBox>();
            box->sizeDelta = {50.0f, 26.0f};
            box->anchoredPosition = {(i % 5) * 60.0f - 120.0f, (i / 5) * 36.0f - 20.0f};
            button->addComponent<ui::Image>()->sprite = "ui/button";
            button->addComponent<ui::Button>();
            Ref<SceneObject> label = world.createObject("Label", button.get());
            label->addComponent<ui::Text>()->text = "OK";
        }
        Ref<SceneObject> slider = world.createObject("Slider", canvas.get());
        Ref<ui::RectBox> box = slider->addComponent<ui::RectBox>();
        box->sizeDelta = {200.0f, 20.0f};
        box->anchoredPosition = {0.0f, -80.0f};
        slider->addComponent<ui::Slider>();
        window->beginFrame();
        drawer->drawWorld(world, window->drawableSize());
        return drawer->lastDrawCalls();
    };
    const int one = drawCalls(1);
    EXPECT_EQ(drawCalls(20), one);
    EXPECT_GT(drawer->lastQuads(), 20 * 9);
    // Plain colour, filtered shapes and exact glyphs, a few layers deep (a shadow, the
    // control, its label; the slider's track, fill and handle).
    EXPECT_LE(one, 12);
}

TEST_F(InterfaceDraw, AButtonCastsItsShadowOnlyInThePresetsThatAffordIt) {
    World world;
    addButton(world);
    // Just under the button's bottom edge, where its shadow falls on a white screen.
    const glm::ivec2 size = window->drawableSize();
    const int x = size.x / 2;
    const int y = size.y / 2 + 20 + 3;  // rows run top first
    const auto underneath = [&](int preset) {
        device().setQualityIndex(preset);
        drawWorldAndRead(world, Vec3(1.0f));
        return frame.at(x, y)[0];
    };
    const std::vector<QualityPreset>& presets = defaultQualityPresets();
    for (std::size_t i = 0; i < presets.size(); ++i) {
        SCOPED_TRACE(presets[i].name);
        const auto shade = underneath(static_cast<int>(i));
        if (presets[i].interfaceShadows) {
            EXPECT_LT(shade, 250);
        } else {
            EXPECT_EQ(shade, 255);
        }
    }
    EXPECT_FALSE(presets.front().interfaceShadows);
    EXPECT_TRUE(presets.back().interfaceShadows);
    device().setQualityIndex(2);
}

// A shadow's edges are drawn as strips of plain colour, each side with its own direction: on
// every side the shade must lighten going away from the button, to the white screen.
TEST_F(InterfaceDraw, AShadowLightensAwayFromTheButtonOnEverySide) {
    World world;
    addButton(world);
    device().setQualityIndex(static_cast<int>(defaultQualityPresets().size()) - 1);
    drawWorldAndRead(world, Vec3(1.0f));
    device().setQualityIndex(2);
    const glm::ivec2 middle = window->drawableSize() / 2;
    struct Side {
        const char* name;
        glm::ivec2 edge;  // the first pixel outside the button, rows top first
        glm::ivec2 away;
    };
    const Side sides[] = {{"below", middle + glm::ivec2(0, 20), {0, 1}},
                          {"above", middle - glm::ivec2(0, 21), {0, -1}},
                          {"left", middle - glm::ivec2(61, 0), {-1, 0}},
                          {"right", middle + glm::ivec2(60, 0), {1, 0}}};
    for (const Side& side : sides) {
        SCOPED_TRACE(side.name);
        int previous = 0;
        int darkest = 255;
        for (int step = 0; step < 30; ++step) {
            const glm::ivec2 at = side.edge + side.away * step;
            const int shade = frame.at(at.x, at.y)[0];
            EXPECT_GE(shade, previous) << "at step " << step;
            previous = shade;
            darkest = std::min(darkest, shade);
        }
        EXPECT_EQ(previous, 255);
        EXPECT_LT(darkest, 255);  // faint above: the shadow falls downwards
    }
}

// Shapes of different kinds go to different draw calls, which may be drawn out of the listed
// order only where they do not overlap: whatever is listed later still covers what is listed
// earlier.
TEST_F(InterfaceDraw, ALaterElementCoversAnEarlierOneWhateverEachIsMadeOf) {
    enum class Kind { Plain, Rounded, Label };
    struct Case {
        Kind under, cover, over;
        const char* name;
    };
    const Case cases[] = {
        {Kind::Plain, Kind::Rounded, Kind::Plain, "plain, rounded, plain"},
        {Kind::Rounded, Kind::Plain, Kind::Rounded, "rounded, plain, rounded"},
        {Kind::Label, Kind::Plain, Kind::Label, "label, plain, label"},
        {Kind::Label, Kind::Rounded, Kind::Label, "label, rounded, label"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Ref<SceneObject> canvas = addCanvas(world);
        const auto add = [&](Kind kind, Vec2 at, Vec2 size, Color color) {
            Ref<SceneObject> object = world.createObject("Element", canvas.get());
            Ref<ui::RectBox> box = object->addComponent<ui::RectBox>();
            box->anchoredPosition = at;
            box->sizeDelta = size;
            if (kind == Kind::Label) {
                Ref<ui::Text> text = object->addComponent<ui::Text>();
                text->text = "HI";
                text->fontSize = 30;
                text->color = color;
                text->alignment = ui::TextAlignment::MiddleCenter;
            } else {
                Ref<ui::Image> image = object->addComponent<ui::Image>();
                image->color = color;
                image->sprite = kind == Kind::Rounded ? "ui/rounded" : "";
            }
            return ui::screenRect(*object);
        };
        // White on the left, an opaque black cover over both halves, white again on the right.
        const ui::Rect left = add(c.under, {-50.0f, 0.0f}, {80.0f, 50.0f}, Color{1.0f});
        add(c.cover, {0.0f, 0.0f}, {240.0f, 110.0f}, Color{0.0f, 0.0f, 0.0f, 1.0f});
        const ui::Rect right = add(c.over, {50.0f, 0.0f}, {80.0f, 50.0f}, Color{1.0f});

        drawWorldAndRead(world);
        EXPECT_EQ(brightPixels(left).inside, 0);
        EXPECT_GT(brightPixels(right).inside, 150);
    }
}

}  // namespace
}  // namespace engine::window::testing
