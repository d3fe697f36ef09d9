// The minimap: the aircraft at the centre, the visible markers around it by their offset
// (heading up or north up), pinned to the rim beyond the range; markers in hidden containers
// are neither drawn nor found as the destination.
#include <gtest/gtest.h>

#include "tests/platform/ui/ui_fixture.h"

namespace engine::ui {
namespace {

class MinimapTest : public UiTest {
  protected:
    MinimapTest() {
        // A 200 px map at (1140, 560), showing 1000 units to the rim.
        map = box("Minimap", {500, 200}, {200, 200})->addComponent<Minimap>();
        map->range = 1000.0f;
        plane = world.createObject("Plane");
        plane->setTag("Player");
        plane->placement().setPosition(Vec3(100, 50, 200));
        plane->placement().setEulerAngles(Vec3(0, 90, 0));  // nose along +x
        // An earlier level's container, hidden: its marker must not count.
        Ref<SceneObject> level1 = world.createObject("Level 1");
        world.createObject("Destination", level1.get())->addComponent<MinimapMarker>();
        level1->hide();
        Ref<SceneObject> level2 = world.createObject("Level 2");
        near = world.createObject("Destination", level2.get());
        near->placement().setPosition(Vec3(100, 400, 700));  // 500 north, height ignored
        near->addComponent<MinimapMarker>();
        far = world.createObject("Far", level2.get());
        far->placement().setPosition(Vec3(100, 50, -5000));  // far south
        far->addComponent<MinimapMarker>()->color = Color(1, 0, 0, 1);
    }

    static void expectAt(const DrawCommand& command, Vec2 centre, float size) {
        EXPECT_NEAR(command.rect.x + command.rect.width / 2, centre.x, 1e-3f) << command.texture;
        EXPECT_NEAR(command.rect.y + command.rect.height / 2, centre.y, 1e-3f) << command.texture;
        EXPECT_NEAR(command.rect.width, size, 1e-3f) << command.texture;
    }

    Ref<Minimap> map;
    Ref<SceneObject> plane, near, far;
};

TEST_F(MinimapTest, DrawsTheAircraftAtTheCentreAndMarkersByTheirOffset) {
    // Marker icons (30 px) stay inside the map: 85 px from the centre to the rim for them.
    const float perUnit = 85.0f / 1000.0f;
    struct Case {
        const char* what;
        bool headingUp;
        Vec2 nearAt;
        Vec2 farAt;
    };
    const Case cases[] = {
        {"heading up: north is on the left", true, {1140 - 500 * perUnit, 560}, {1225, 560}},
        {"north up", false, {1140, 560 + 500 * perUnit}, {1140, 475}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map->headingUp = c.headingUp;
        step();
        const std::vector<DrawCommand>& drawn = drawCommands();
        ASSERT_EQ(drawn.size(), 4u);
        EXPECT_EQ(drawn[0].texture, "ui/round_button");
        expectAt(drawn[0], {1140, 560}, 200);
        EXPECT_EQ(drawn[1].texture, "hud/minimap_marker");
        expectAt(drawn[1], c.nearAt, 30);
        expectAt(drawn[2], c.farAt, 30);
        EXPECT_EQ(drawn[2].tint, Color(1, 0, 0, 1));
        EXPECT_EQ(drawn[3].texture, "hud/minimap_plane");
        expectAt(drawn[3], {1140, 560}, 34);
        EXPECT_FALSE(map->blipFor(*near->component<MinimapMarker>())->onRim);
        EXPECT_TRUE(map->blipFor(*far->component<MinimapMarker>())->onRim);
    }
}

TEST_F(MinimapTest, TheDestinationIsTheFirstVisibleMarkerAndTheMapFollowsItsAircraft) {
    EXPECT_EQ(&world.findComponent<MinimapMarker>()->object(), near.get());
    EXPECT_EQ(MinimapMarker::visible().size(), 2u);
    far->hide();
    EXPECT_EQ(MinimapMarker::visible().size(), 1u);

    // An explicit aircraft wins over the first "Player"; without any, only the map is drawn.
    Ref<SceneObject> other = world.createObject("Escort");
    other->placement().setPosition(Vec3(100, 50, 700));
    map->follow = other;
    step();
    ASSERT_EQ(drawCommands().size(), 3u);
    expectAt(drawCommands()[1], {1140, 560}, 30);
    map->follow.reset();
    plane->setTag("Untagged");
    step();
    EXPECT_EQ(drawCommands().size(), 1u);
    // Hiding the HUD hides the map.
    plane->setTag("Player");
    map->object().hide();
    step();
    EXPECT_TRUE(drawCommands().empty());
}

}  // namespace
}  // namespace engine::ui
