// MeshRenderer: draws a mesh from the mesh library with its own material. The behaviour's
// enabled flag hides just the drawing; the object's active flag hides the object and its
// children. An object that has no rigid body and never moves counts as static scenery.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/component_type.h"
#include "platform/render/live_list.h"
#include "platform/render/material.h"

namespace engine::render {

// The material is a base rather than a member so that the scene can set its fields directly.
class MeshRenderer : public Behaviour, public Material {
  public:
    /// Name in the mesh library; empty or unknown draws nothing.
    std::string mesh;
    /// Throws the sun's flattened shadow onto the ground plane (Light::shadowHeight) in presets
    /// with shadows: meant for the few moving things that need one, such as the flown aircraft.
    bool castShadows = false;
    /// Coarser levels of detail: lodMeshes[i] is drawn instead of `mesh` once the nearest point
    /// of the mesh's bounds is lodDistances[i] or more from the camera (engine units, rising).
    std::vector<std::string> lodMeshes;
    std::vector<float> lodDistances;

    /// This renderer's own material; changing it affects no other renderer.
    Material& material() { return *this; }
    const Material& material() const { return *this; }

    /// @name Material properties by name, as game code reads and writes them
    void setColor(std::string_view property, const Color& value) {
        setColorProperty(property, value);
    }
    Color color(std::string_view property = "_Color") const { return colorProperty(property); }
    /// "_MainTex" (or an empty name) is the main texture; other names are ignored.
    void setTexture(std::string_view property, std::string textureName);
    const std::string& texture() const { return mainTexture; }

    static const std::vector<MeshRenderer*>& all() { return live_.items(); }
    static std::size_t liveRevision() { return live_.revision(); }

    static void describe(TypeBuilder<MeshRenderer>& type);

  protected:
    void onEnabled() override { live_.add(this); }
    void onDisabled() override { live_.remove(this); }

  public:
    ~MeshRenderer() override { live_.remove(this); }

  private:
    static inline LiveList<MeshRenderer> live_;
};

}  // namespace engine::render
