// Camera: a view into the world. Every enabled camera on an active object draws, lowest depth
// first, into its viewport rectangle; Camera::main() is the one tagged "MainCamera" (else the
// first enabled). Helpers map world points to screen pixels and screen pixels to rays.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"
#include "platform/render/live_list.h"

namespace engine::render {

enum class ClearMode {
    Sky,         ///< the environment's sky gradient
    SolidColor,  ///< backgroundColor
    DepthOnly,   ///< keeps what earlier cameras drew; for overlays
};

/// A half line from `origin` along the unit vector `direction`.
struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};
    Vec3 point(float distance) const { return origin + direction * distance; }
};

class Camera : public Behaviour {
  public:
    /// Vertical, degrees.
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    /// Capped by the quality preset's draw distance.
    float farClip = 1000.0f;
    /// Higher draws later, on top.
    float depth = 0.0f;
    ClearMode clearMode = ClearMode::Sky;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    /// Fractions of the screen: x, y of the bottom-left corner, then width and height.
    Vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};

    /// The enabled camera tagged "MainCamera", else the first enabled camera; empty if none.
    static Ref<Camera> main();
    /// Every enabled camera on an active object, in enabling order.
    static const std::vector<Camera*>& all() { return live_.items(); }

    /// @name Matrices; aspect is width / height of the viewport in pixels
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
    /// The far clip actually used: farClip, kept a little beyond nearClip. The quality preset's
    /// draw distance limits small meshes instead, so the ground still reaches the horizon.
    float effectiveFarClip() const;

    /// @name Screen mapping, in pixels with the origin bottom-left (as input reports touches)
    /// `screen` defaults to the device's screen size. The result's z is the distance in front
    /// of the camera along its forward axis: negative for points behind it.
    Vec3 worldToScreenPoint(const Vec3& world, glm::ivec2 screen = {0, 0}) const;
    /// The ray from the camera through a pixel.
    Ray screenPointToRay(const Vec2& pixel, glm::ivec2 screen = {0, 0}) const;
    /// The pixel rectangle (x, y, width, height) of this camera's viewport on `screen`.
    glm::ivec4 pixelRect(glm::ivec2 screen) const;

    static void describe(TypeBuilder<Camera>& type);

  protected:
    void onEnabled() override { live_.add(this); }
    void onDisabled() override { live_.remove(this); }

  public:
    ~Camera() override { live_.remove(this); }

  private:
    static inline LiveList<Camera> live_;
};

}  // namespace engine::render
