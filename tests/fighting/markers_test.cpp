// Marks drawn over the world: a hurt target's health bar floats above it, at the same screen
// size at any range, and is hidden when full, behind the camera or off screen; the lock marker
// keeps its screen size far away.

#include "fighting/screen_marker.h"
#include "fighting_fixture.h"
#include "platform/device/device.h"

namespace contrail::testing {
namespace {

class MarkersWorld : public FightingWorld {
  protected:
    MarkersWorld() {
        // Twice the reference height, so that a reference unit is two pixels.
        engine::device().setScreenSize({2560, 1440});
        camera = world.createObject("Camera")->addComponent<engine::render::Camera>();
        camera->object().setTag("MainCamera");
    }
    ~MarkersWorld() override { engine::resetDevice(); }

    /// The commands of one frame that draw `texture`.
    std::vector<engine::ui::DrawCommand> drawn(const std::string& texture) {
        runFrames(1);
        std::vector<engine::ui::DrawCommand> found;
        for (const auto& command : engine::ui::drawCommands()) {
            if (command.texture == texture) {
                found.push_back(command);
            }
        }
        return found;
    }

    Ref<engine::render::Camera> camera;
};

TEST_F(MarkersWorld, AHurtTargetShowsItsHealthAboveIt) {
    for (const float distance : {100.0f, 1000.0f}) {
        SCOPED_TRACE(distance);
        Ref<SceneObject> target = addTarget("Tank", "Enemy", Vec3(0, 0, distance));
        Ref<HealthbarAi> health = target->component<HealthbarAi>();
        health->barHeight = 5.0f;
        runFrames(1);
        health->HealthCount(25);
        const auto bar = drawn("ui/panel");
        ASSERT_EQ(bar.size(), 2u) << "a frame and its fill";
        const engine::ui::Rect& fill = bar[1].rect;
        EXPECT_NEAR(fill.width, 0.75f * 64 * 2, 1e-3f);
        EXPECT_NEAR(fill.height, 9 * 2, 1e-3f);
        EXPECT_NEAR(fill.x, 1280 - 64, 1e-3f) << "centred over the target, fill from the left";
        const float targetY = camera->worldToScreenPoint(target->placement().position()).y;
        EXPECT_GT(fill.y + fill.height / 2, targetY) << "above the target";
        EXPECT_GT(bar[0].rect.width, 64 * 2) << "the frame goes round the whole bar";
        world.destroy(*target);
        runFrames(1);
    }
}

TEST_F(MarkersWorld, TheHealthBarHidesWhenItHasNothingToShow) {
    struct Case {
        const char* what;
        Vec3 at;
        int damage;
        float barHeight;
    };
    const Case cases[] = {
        {"full health", {0, 0, 100}, 0, 5},
        {"behind the camera", {0, 0, -100}, 20, 5},
        {"off the side of the screen", {400, 0, 100}, 20, 5},
        {"no bar asked for (the player's is on the HUD)", {0, 0, 100}, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<SceneObject> target = addTarget("Target", "Enemy", c.at);
        Ref<HealthbarAi> health = target->component<HealthbarAi>();
        health->barHeight = c.barHeight;
        runFrames(1);
        health->HealthCount(c.damage);
        EXPECT_TRUE(drawn("ui/panel").empty());
        world.destroy(*target);
        runFrames(1);
    }
}

TEST_F(MarkersWorld, ATargetAtNoHealthShowsAnEmptyFrameUntilItGoes) {
    // The health reaches 0 with one hit; the target goes only with the next.
    Ref<SceneObject> target = addTarget("Balloon", "Enemy", Vec3(0, 0, 100), 20.0f);
    Ref<HealthbarAi> health = target->component<HealthbarAi>();
    health->barHeight = 5.0f;
    runFrames(1);
    health->HealthCount(20);
    EXPECT_EQ(drawn("ui/panel").size(), 1u) << "the frame without a fill";
}

TEST_F(MarkersWorld, TheLockMarkerKeepsItsScreenSizeAtAnyRange) {
    Ref<SceneObject> marked = world.createObject("Marked");
    Ref<ScreenMarker> marker = marked->addComponent<ScreenMarker>();
    for (const float distance : {50.0f, 2000.0f}) {
        SCOPED_TRACE(distance);
        marked->placement().setPosition(Vec3(0, 0, distance));
        const auto drawnMarker = drawn("hud/lock");
        ASSERT_EQ(drawnMarker.size(), 1u);
        EXPECT_NEAR(drawnMarker[0].rect.width, 72 * 2, 1e-3f);
        EXPECT_NEAR(drawnMarker[0].rect.x + drawnMarker[0].rect.width / 2, 1280, 1e-3f);
    }
    marked->hide();
    EXPECT_TRUE(drawn("hud/lock").empty()) << "a hidden marker (no lock) draws nothing";
}

}  // namespace
}  // namespace contrail::testing
