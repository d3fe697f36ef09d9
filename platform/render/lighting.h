// Light and Environment: the sun (a directional light along its object's forward axis) and the
// sky, ground, fog and ambient colours. Without either component the world is lit as a bright
// clear day; the first live one of each counts.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/component_type.h"
#include "platform/render/live_list.h"

namespace engine::render {

class Light : public Behaviour {
  public:
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    /// Darkness of the aircraft's shadow on the ground, 0..1, when the preset has shadows.
    float shadowStrength = 0.5f;
    /// World height of the ground plane that takes the shadows of meshes with castShadows.
    float shadowHeight = 0.0f;

    /// The direction the light travels, in the world (the object's forward axis).
    Vec3 direction() const;

    /// The first live light, or null: then the default sun shines.
    static Light* sun();
    static void describe(TypeBuilder<Light>& type);

  protected:
    void onEnabled() override { live_.add(this); }
    void onDisabled() override { live_.remove(this); }

  public:
    ~Light() override { live_.remove(this); }

  private:
    static inline LiveList<Light> live_;
};

enum class FogMode {
    Off,
    Linear,       ///< none at fogStart, full at fogEnd
    Exponential,  ///< 1 - exp(-density * distance)
};

class Environment : public Behaviour {
  public:
    Color zenithColor{0.25f, 0.50f, 0.90f, 1.0f};
    Color horizonColor{0.70f, 0.82f, 0.95f, 1.0f};
    /// Below the horizon, where no ground is drawn.
    Color groundColor{0.35f, 0.40f, 0.33f, 1.0f};
    Color ambientColor{0.45f, 0.50f, 0.58f, 1.0f};
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.70f, 0.82f, 0.95f, 1.0f};
    float fogStart = 200.0f;
    /// Capped by the quality preset's draw distance, so things fade out before they are clipped.
    float fogEnd = 1000.0f;
    float fogDensity = 0.002f;

    /// The first live environment, or null: then the defaults above apply.
    static Environment* current();
    /// The values used when no Environment is live.
    static const Environment& defaults();
    static void describe(TypeBuilder<Environment>& type);

  protected:
    void onEnabled() override { live_.add(this); }
    void onDisabled() override { live_.remove(this); }

  public:
    ~Environment() override { live_.remove(this); }

  private:
    static inline LiveList<Environment> live_;
};

}  // namespace engine::render
