// The HUD's minimap: a round map, drawn in its RectBox through the immediate drawing, that shows
// the aircraft at its centre and every visible MinimapMarker around it (a level's destination),
// pinned to the rim when beyond its range. Positions are plain numbers, so tests check them
// headless; the interface renderer draws the commands.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"
#include "platform/ui/layout.h"

namespace engine::ui {

/// Put on a world object that the minimap should show. A mission finds its destination as the
/// first marker in the scene that is active (`World::findComponent<MinimapMarker>()`), so
/// markers inside hidden level containers are neither found nor drawn.
class MinimapMarker : public Behaviour {
  public:
    static void describe(TypeBuilder<MinimapMarker>& type);
    ~MinimapMarker() override;

    /// Every enabled marker, in the order they were enabled.
    static const std::vector<MinimapMarker*>& visible();

    /// @name Fields
    std::string icon = "hud/minimap_marker";
    Color color{1.0f, 0.8f, 0.1f, 1.0f};
    /// Reference units of the minimap's canvas.
    float size = 30.0f;

  protected:
    void onEnabled() override;
    void onDisabled() override;
};

/// A point of the map in screen pixels.
struct MinimapBlip {
    Vec2 center{0.0f};
    /// Beyond the range: drawn on the rim, in its direction.
    bool onRim = false;
};

class Minimap : public Behaviour {
  public:
    static void describe(TypeBuilder<Minimap>& type);

    /// The object at the centre: `follow`, else the first active object tagged "Player".
    Ref<SceneObject> centreObject() const;
    /// Where a world position shows inside `rect` (screen pixels), around the centre object.
    MinimapBlip blipFor(const Rect& rect, const Vec3& world) const;
    /// The marker's blip in the minimap's own rectangle, or nothing when there is no centre.
    std::optional<MinimapBlip> blipFor(const MinimapMarker& marker) const;

    /// @name Fields
    /// The aircraft; empty follows the first active object tagged "Player".
    Ref<SceneObject> follow;
    /// World units from the centre to the rim.
    float range = 3000.0f;
    /// The aircraft's heading points up (the map turns); off keeps world +z up.
    bool headingUp = true;
    std::string background = "ui/round_button";
    Color backgroundColor{0.05f, 0.12f, 0.2f, 0.55f};
    std::string aircraftIcon = "hud/minimap_plane";
    Color aircraftColor{1.0f, 1.0f, 1.0f, 1.0f};
    /// Reference units of the canvas.
    float aircraftSize = 34.0f;

  protected:
    void onInterfacePass() override;

  private:
    mutable Ref<SceneObject> found_;
};

}  // namespace engine::ui
