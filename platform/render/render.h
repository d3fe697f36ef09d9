// The rendering layer in one include: cameras, mesh renderers and materials, particles, lines,
// the sun and the environment, animators and simple animations, the mesh and texture
// libraries. Call registerComponents() once before any scene loads.
#pragma once

#include "platform/render/animation.h"
#include "platform/render/camera.h"
#include "platform/render/image.h"
#include "platform/render/lighting.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"

namespace engine::render {

/// Registers Camera, MeshRenderer, ParticleEffect, Animator, PoseDriver, LegacyAnimation,
/// LineRenderer, Light and Environment with the component registry. Harmless to repeat.
void registerComponents();

}  // namespace engine::render
