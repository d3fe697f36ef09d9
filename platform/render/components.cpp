/*
 * Supplies the calculations and lookups behind the render components, along with the field and
 * type names they are registered under. Both screen mappings start from pixelRect and take their
 * aspect from that rectangle, so a point projected to a pixel and a ray cast through that pixel
 * agree. Camera, Light and Environment choose a current instance from their live lists, which hold
 * plain pointers and may be empty.
 */
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/device/device.h"
#include "platform/render/render.h"

namespace engine::render {

// ---------------------------------------------------------------------------------------------
// Camera

Ref<Camera> Camera::main() {
    // Remembers the first camera as a fallback while the search goes on, so a tagged camera wins
    // wherever it stands in the list. If several are tagged, the earliest in the list is returned.
    Camera* first = nullptr;
    for (Camera* camera : live_.items()) {
        if (camera->object().hasTag("MainCamera")) {
            return Ref<Camera>(camera);
        }
        if (first == nullptr) {
            first = camera;
        }
    }
    return first != nullptr ? Ref<Camera>(first) : Ref<Camera>();
}

Mat4 Camera::viewMatrix() const {
    const Placement& at = object().placement();
    const Vec3 eye = at.position();
    // Left-handed view: forward becomes +z, which is why worldToScreenPoint can return view.z as
    // the distance in front.
    return glm::lookAtLH(eye, eye + at.forward(), at.up());
}

float Camera::effectiveFarClip() const {
    // The projection divides by far minus near, so the two must differ. Near 0.3 with far 0.1
    // yields 0.31.
    return std::max(farClip, nearClip + 0.01f);
}

Mat4 Camera::projectionMatrix(float aspect) const {
    // The tangent of half the angle is 0 at 0 degrees and unbounded at 180, hence the clamp.
    // screenPointToRay uses the same limits; change both together or picking will no longer match
    // the picture.
    const float fov = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f));
    return glm::perspectiveLH_NO(fov, aspect > 0.0f ? aspect : 1.0f, std::max(nearClip, 1e-4f),
                                 effectiveFarClip());
}

glm::ivec4 Camera::pixelRect(glm::ivec2 screen) const {
    const Vec4 v = glm::clamp(viewport, Vec4(0.0f), Vec4(1.0f));
    const int x = static_cast<int>(std::lround(v.x * screen.x));
    const int y = static_cast<int>(std::lround(v.y * screen.y));
    // The size is cut to what remains beyond the corner: x 0.75 with width 0.5 on a 1000-pixel
    // screen gives x = 750 and w = 250.
    const int w = static_cast<int>(std::lround(std::min(v.z, 1.0f - v.x) * screen.x));
    const int h = static_cast<int>(std::lround(std::min(v.w, 1.0f - v.y) * screen.y));
    return {x, y, std::max(w, 0), std::max(h, 0)};
}

namespace {
glm::ivec2 orDeviceScreen(glm::ivec2 screen) {
    // Both sides must be positive; the default {0, 0}, or a size with just one side set, takes the
    // device's screen instead.
    return screen.x > 0 && screen.y > 0 ? screen : device().screenSize();
}
}  // namespace

Vec3 Camera::worldToScreenPoint(const Vec3& world, glm::ivec2 screen) const {
    const glm::ivec4 rect = pixelRect(orDeviceScreen(screen));
    // In this rectangle z is the width and w the height. The aspect is the viewport's, not the
    // screen's: the left half of 1920 x 1080 gives 960 / 1080, about 0.89.
    const float aspect = rect.w > 0 ? static_cast<float>(rect.z) / rect.w : 1.0f;
    const Vec4 view = viewMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = projectionMatrix(aspect) * view;
    // clip.w equals the distance along forward, so it nears 0 for points level with the camera,
    // and the substitute avoids dividing by zero. Behind the camera it is negative, which mirrors
    // x and y; callers should check the result's z before using the pixel.
    const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    const Vec2 ndc = Vec2(clip) / w;
    // Maps -1..1 onto the rectangle: ndc.x 0.5 in a viewport 1000 wide starting at 0 gives 750.
    return {rect.x + (ndc.x * 0.5f + 0.5f) * rect.z, rect.y + (ndc.y * 0.5f + 0.5f) * rect.w,
            view.z};
}

Ray Camera::screenPointToRay(const Vec2& pixel, glm::ivec2 screen) const {
    const glm::ivec4 rect = pixelRect(orDeviceScreen(screen));
    const float aspect = rect.w > 0 ? static_cast<float>(rect.z) / rect.w : 1.0f;
    // The inverse of the mapping in worldToScreenPoint: pixel 750 of 1000 gives 0.5. Pixels
    // outside the viewport are not clamped and give rays outside the view; an empty rectangle
    // gives the centre.
    const Vec2 ndc{rect.z > 0 ? (pixel.x - rect.x) / rect.z * 2.0f - 1.0f : 0.0f,
                   rect.w > 0 ? (pixel.y - rect.y) / rect.w * 2.0f - 1.0f : 0.0f};
    const float halfHeight = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
    // Builds the direction on the plane one unit ahead, where half the height is tan(fov / 2): 1
    // at 90 degrees. After normalizing, local.z is the cosine of the angle to forward, so nearClip
    // / local.z is the length along the ray to the near plane. Near 0.3 with local.z 0.6 gives
    // 0.5.
    const Vec3 local = glm::normalize(Vec3(ndc.x * halfHeight * aspect, ndc.y * halfHeight, 1.0f));
    const Placement& at = object().placement();
    Ray ray;
    ray.direction = glm::normalize(at.rotation() * local);
    // From the near plane, so nothing between the eye and the picture is hit.
    ray.origin = at.position() + ray.direction * (nearClip / local.z);
    return ray;
}

void Camera::describe(TypeBuilder<Camera>& type) {
    type.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("depth", &Camera::depth)
        .field("clearMode", &Camera::clearMode)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("viewport", &Camera::viewport);
}

// ---------------------------------------------------------------------------------------------
// Material and MeshRenderer

Color Material::colorProperty(std::string_view name) const {
    if (name == "_Color") {
        return color;
    }
    if (name == "_EmissionColor") {
        return emissionColor;
    }
    for (const auto& [key, value] : otherColors) {
        if (key == name) {
            return value;
        }
    }
    // An unknown name reads as zero, just like a stored zero colour; hasColorProperty tells them
    // apart.
    return Color(0.0f);
}

void Material::setColorProperty(std::string_view name, const Color& value) {
    // These two names go to their own fields and never into otherColors. All three property
    // methods test them first, so a new dedicated name must be added to each.
    if (name == "_Color") {
        color = value;
        return;
    }
    if (name == "_EmissionColor") {
        emissionColor = value;
        return;
    }
    // Overwrites an existing entry before considering an append, so each name is stored once.
    for (auto& [key, stored] : otherColors) {
        if (key == name) {
            stored = value;
            return;
        }
    }
    otherColors.emplace_back(std::string(name), value);
}

bool Material::hasColorProperty(std::string_view name) const {
    if (name == "_Color" || name == "_EmissionColor") {
        return true;
    }
    return std::any_of(otherColors.begin(), otherColors.end(),
                       [&](const auto& entry) { return entry.first == name; });
}

void MeshRenderer::setTexture(std::string_view property, std::string textureName) {
    // An empty name means the main texture. Other property names are ignored, leaving the current
    // texture in place.
    if (property.empty() || property == "_MainTex") {
        mainTexture = std::move(textureName);
    }
}

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& type) {
    // Material's fields reached through the base, so scenes name them flat on the renderer.
    using R = MeshRenderer;
    // The casts are needed because a pointer to an inherited member has the base class's type,
    // even when written as &R::color.
    type.field("mesh", &R::mesh)
        .field("color", static_cast<Color R::*>(&Material::color))
        .field("emissionColor", static_cast<Color R::*>(&Material::emissionColor))
        .field("mainTexture", static_cast<std::string R::*>(&Material::mainTexture))
        .field("textureScale", static_cast<Vec2 R::*>(&Material::textureScale))
        .field("textureOffset", static_cast<Vec2 R::*>(&Material::textureOffset))
        .field("blend", static_cast<BlendMode R::*>(&Material::blend))
        .field("lit", static_cast<bool R::*>(&Material::lit))
        .field("doubleSided", static_cast<bool R::*>(&Material::doubleSided))
        .field("fogged", static_cast<bool R::*>(&Material::fogged))
        .field("castShadows", &R::castShadows)
        .field("lodMeshes", &R::lodMeshes)
        .field("lodDistances", &R::lodDistances);
}

// ---------------------------------------------------------------------------------------------
// LineRenderer

void LineRenderer::setPosition(int index, const Vec3& position) {
    // An index out of range is ignored; the list does not grow to fit it.
    if (index >= 0 && index < positionCount()) {
        positions[static_cast<std::size_t>(index)] = position;
    }
}

Vec3 LineRenderer::worldPoint(int index) const {
    if (index < 0 || index >= positionCount()) {
        // The origin is also a possible real point, so callers must check the index themselves to
        // notice a bad one.
        return Vec3(0.0f);
    }
    const Vec3& p = positions[static_cast<std::size_t>(index)];
    // Local points are transformed on each call, so the line follows its object; world-space
    // points stay put.
    return useWorldSpace ? p : object().placement().transformPoint(p);
}

void LineRenderer::describe(TypeBuilder<LineRenderer>& type) {
    type.field("positions", &LineRenderer::positions)
        .field("width", &LineRenderer::width)
        .field("color", &LineRenderer::color)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("loop", &LineRenderer::loop)
        .field("blend", &LineRenderer::blend);
}

// ---------------------------------------------------------------------------------------------
// Light and Environment

Vec3 Light::direction() const {
    return glm::normalize(object().placement().forward());
}

Light* Light::sun() {
    // Only the front light in the list counts as the sun. Callers must handle null when the list
    // is empty.
    return live_.items().empty() ? nullptr : live_.items().front();
}

void Light::describe(TypeBuilder<Light>& type) {
    type.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadowStrength", &Light::shadowStrength)
        .field("shadowHeight", &Light::shadowHeight);
}

Environment* Environment::current() {
    // Returns null rather than defaults() when the list is empty, so the fallback is left to the
    // caller.
    return live_.items().empty() ? nullptr : live_.items().front();
}

const Environment& Environment::defaults() {
    // Created on the first call and never deleted, so the reference stays valid even while other
    // statics are destroyed at exit.
    static const auto* values = new Environment();
    return *values;
}

void Environment::describe(TypeBuilder<Environment>& type) {
    type.field("zenithColor", &Environment::zenithColor)
        .field("horizonColor", &Environment::horizonColor)
        .field("groundColor", &Environment::groundColor)
        .field("ambientColor", &Environment::ambientColor)
        .field("fogMode", &Environment::fogMode)
        .field("fogColor", &Environment::fogColor)
        .field("fogStart", &Environment::fogStart)
        .field("fogEnd", &Environment::fogEnd)
        .field("fogDensity", &Environment::fogDensity);
}

// ---------------------------------------------------------------------------------------------

void registerComponents() {
    // Names are given as explicit strings, so renaming a class does not change the name it is
    // registered under.
    ComponentRegistry& registry = componentRegistry();
    registry.add<Camera>("Camera");
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<ParticleEffect>("ParticleEffect");
    registry.add<Animator>("Animator");
    registry.add<PoseDriver>("PoseDriver");
    registry.add<LegacyAnimation>("LegacyAnimation");
    registry.add<LineRenderer>("LineRenderer");
    registry.add<Light>("Light");
    registry.add<Environment>("Environment");
}

}  // namespace engine::render
