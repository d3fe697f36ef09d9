/*
 * Draws a round map by projecting world x and z, relative to a centre object, into pixels of the
 * minimap's rectangle. Markers enter a shared list when enabled and leave it when disabled or
 * destroyed; the interface pass walks that list and asks blipFor() for the place of each.
 */
#include "platform/ui/minimap.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/ui/immediate.h"

namespace engine::ui {

namespace {

std::vector<MinimapMarker*>& liveMarkers() {
    // The pointers do not own their markers, so a marker has to leave the list before its memory
    // goes.
    static std::vector<MinimapMarker*> markers;
    return markers;
}

void forget(MinimapMarker* marker) {
    auto& markers = liveMarkers();
    // Removing a marker that is not listed changes nothing, so disabling and then destroying one
    // is fine.
    markers.erase(std::remove(markers.begin(), markers.end(), marker), markers.end());
}

Rect around(Vec2 centre, float size) {
    return {centre.x - size * 0.5f, centre.y - size * 0.5f, size, size};
}

}  // namespace

void MinimapMarker::describe(TypeBuilder<MinimapMarker>& type) {
    type.field("icon", &MinimapMarker::icon)
        .field("color", &MinimapMarker::color)
        .field("size", &MinimapMarker::size);
}

MinimapMarker::~MinimapMarker() {
    forget(this);
}

const std::vector<MinimapMarker*>& MinimapMarker::visible() {
    return liveMarkers();
}

void MinimapMarker::onEnabled() {
    liveMarkers().push_back(this);
}

void MinimapMarker::onDisabled() {
    forget(this);
}

void Minimap::describe(TypeBuilder<Minimap>& type) {
    type.field("follow", &Minimap::follow)
        .field("range", &Minimap::range)
        .field("headingUp", &Minimap::headingUp)
        .field("background", &Minimap::background)
        .field("backgroundColor", &Minimap::backgroundColor)
        .field("aircraftIcon", &Minimap::aircraftIcon)
        .field("aircraftColor", &Minimap::aircraftColor)
        .field("aircraftSize", &Minimap::aircraftSize);
}

Ref<SceneObject> Minimap::centreObject() const {
    if (follow) {
        return follow;
    }
    // Kept while it stays active, so the search through the scene is not made every frame.
    if (!found_ || !found_->activeInHierarchy() || found_->tag() != "Player") {
        // The result may be empty, in which case the search is repeated at the next call.
        found_ = world().findByTag("Player");
    }
    return found_;
}

MinimapBlip Minimap::blipFor(const Rect& rect, const Vec3& world) const {
    MinimapBlip blip;
    const Vec2 middle = rect.min() + rect.size() * 0.5f;
    blip.center = middle;
    Ref<SceneObject> centre = centreObject();
    if (!centre) {
        return blip;
    }
    const Placement& at = centre->placement();
    const Vec3 offset = world - at.position();
    // Height is dropped: world x becomes map right and world z map up.
    Vec2 map(offset.x, offset.z);
    if (headingUp) {
        Vec3 ahead = at.forward();
        Vec2 forward(ahead.x, ahead.z);
        const float length = glm::length(forward);
        // Nose straight up or down: the last heading is as good as any; keep north up.
        forward = length > 1e-4f ? forward / length : Vec2(0.0f, 1.0f);
        // This is forward turned a quarter clockwise. Heading along +x, forward is (1, 0) and
        // right (0, -1), so a marker 100 units towards +x maps to (0, 100), straight up.
        const Vec2 right(forward.y, -forward.x);
        map = Vec2(glm::dot(map, right), glm::dot(map, forward));
    }
    const float radius = std::min(rect.width, rect.height) * 0.5f;
    // With a radius of 100 pixels and a range of 3000, a marker 1500 units away lies 50 pixels
    // out. The lower bound of 1 prevents a division by zero.
    Vec2 pixels = map * (radius / std::max(range, 1.0f));
    const float distance = glm::length(pixels);
    if (distance > radius) {
        // Shortening the vector keeps its direction: at 6000 units the 200 pixels above shrink to
        // 100, on the rim.
        pixels *= radius / distance;
        blip.onRim = true;
    }
    blip.center = middle + pixels;
    return blip;
}

std::optional<MinimapBlip> Minimap::blipFor(const MinimapMarker& marker) const {
    if (!centreObject()) {
        return std::nullopt;
    }
    const ScreenLayout layout = screenLayout(object());
    // The marker's icon stays wholly inside the map, rim included.
    const float inset = marker.size * layout.unit.x * 0.5f;
    Rect inner = layout.rect;
    inner.x += inset;
    inner.y += inset;
    inner.width = std::max(inner.width - 2.0f * inset, 0.0f);
    inner.height = std::max(inner.height - 2.0f * inset, 0.0f);
    return blipFor(inner, marker.placement().position());
}

void Minimap::onInterfacePass() {
    const ScreenLayout layout = screenLayout(object());
    const Rect& rect = layout.rect;
    const float side = std::min(rect.width, rect.height);
    const Vec2 middle = rect.min() + rect.size() * 0.5f;
    setDrawTint(backgroundColor);
    // Commands are drawn in call order, so the background comes first and the aircraft last, on
    // top of the markers.
    drawTexture(around(middle, side), background);
    if (!centreObject()) {
        // The tint outlives this call within the frame, so both ways out set it back to white for
        // whatever draws next.
        setDrawTint(Color(1.0f));
        return;
    }
    for (const MinimapMarker* marker : MinimapMarker::visible()) {
        if (std::optional<MinimapBlip> blip = blipFor(*marker)) {
            setDrawTint(marker->color);
            drawTexture(around(blip->center, marker->size * layout.unit.x), marker->icon);
        }
    }
    setDrawTint(aircraftColor);
    drawTexture(around(middle, aircraftSize * layout.unit.x), aircraftIcon);
    setDrawTint(Color(1.0f));
}

}  // namespace engine::ui
