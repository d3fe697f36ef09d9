// LineRenderer: a polyline of constant width and colour, drawn as camera-facing ribbons after
// the particles. Game code sets the points each frame (a missile's lock line, a tow rope).
#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/component_type.h"
#include "platform/render/live_list.h"
#include "platform/render/material.h"

namespace engine::render {

class LineRenderer : public Behaviour {
  public:
    std::vector<Vec3> positions;
    /// World units across.
    float width = 0.1f;
    Color color{1.0f};
    /// Off: positions are in this object's local space.
    bool useWorldSpace = true;
    /// Joins the last point back to the first.
    bool loop = false;
    /// Transparent or Additive; Opaque draws as Transparent.
    BlendMode blend = BlendMode::Transparent;

    void setPositionCount(int count) { positions.resize(count < 0 ? 0 : count); }
    int positionCount() const { return static_cast<int>(positions.size()); }
    /// Out of range is ignored.
    void setPosition(int index, const Vec3& position);
    /// The point in world space.
    Vec3 worldPoint(int index) const;

    static const std::vector<LineRenderer*>& all() { return live_.items(); }
    static void describe(TypeBuilder<LineRenderer>& type);

  protected:
    void onEnabled() override { live_.add(this); }
    void onDisabled() override { live_.remove(this); }

  public:
    ~LineRenderer() override { live_.remove(this); }

  private:
    static inline LiveList<LineRenderer> live_;
};

}  // namespace engine::render
