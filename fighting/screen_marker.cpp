/*
 * Projects a world point onto the main camera's screen and draws a marker texture there. In each
 * interface pass ScreenMarker scales its size to pixels with referencePixels, gets the spot from
 * screenAnchor, and draws nothing when no spot comes back.
 */
#include "fighting/screen_marker.h"

#include "platform/device/device.h"
#include "platform/render/camera.h"
#include "platform/ui/immediate.h"

namespace contrail {

std::optional<engine::Vec2> screenAnchor(const engine::Vec3& world, float margin) {
    const engine::Ref<engine::render::Camera> camera = engine::render::Camera::main();
    if (!camera) {
        return std::nullopt;
    }
    const engine::Vec3 p = camera->worldToScreenPoint(world);
    const auto W = static_cast<float>(engine::device().screenWidth());
    const auto H = static_cast<float>(engine::device().screenHeight());
    // The depth test comes first because a point behind the camera can still project to an x and y
    // inside the screen.
    if (p.z <= camera->nearClip || p.x < -margin || p.y < -margin || p.x > W + margin ||
        p.y > H + margin) {
        return std::nullopt;
    }
    return engine::Vec2(p.x, p.y);
}

float referencePixels() {
    return static_cast<float>(engine::device().screenHeight()) / 720.0f;
}

void ScreenMarker::describe(engine::TypeBuilder<ScreenMarker>& type) {
    type.field("texture", &ScreenMarker::texture)
        .field("size", &ScreenMarker::size)
        .field("color", &ScreenMarker::color);
}

void ScreenMarker::onInterfacePass() {
    // On a screen 1080 pixels high s is 72 × 1.5 = 108, and the margin of 54 keeps the marker
    // drawn until its whole square has left the screen.
    const float s = size * referencePixels();
    const std::optional<engine::Vec2> at = screenAnchor(placement().position(), s / 2);
    if (!at || texture.empty()) {
        return;
    }
    engine::ui::setDrawTint(color);
    engine::ui::drawTexture({at->x - s / 2, at->y - s / 2, s, s}, texture);
    engine::ui::setDrawTint({1.0f, 1.0f, 1.0f, 1.0f});
}

}  // namespace contrail
