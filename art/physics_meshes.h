// Art for the physics: triangle meshes for mesh colliders, made from the mesh library's entries
// of the same name, and the island's height field ("scenery/terrain"). The app installs both
// providers once at start-up, after registerAll().
#pragma once

#include <memory>
#include <string_view>

#include "platform/physics/colliders.h"

namespace contrail::art {

/// The positions and indices of the mesh library's entry `name`; null when there is none.
std::shared_ptr<const engine::physics::TriangleMesh> physicsMesh(std::string_view name);
/// The island's height field for "scenery/terrain"; null for any other name.
std::shared_ptr<const engine::physics::HeightField> physicsHeightField(std::string_view name);

/// Hands both of the above to the physics as its mesh and height-field providers.
void installPhysicsMeshes();

}  // namespace contrail::art
