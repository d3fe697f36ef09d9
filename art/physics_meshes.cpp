#include "art/physics_meshes.h"

#include "art/scenery.h"
#include "platform/render/mesh.h"

namespace contrail::art {

std::shared_ptr<const engine::physics::TriangleMesh> physicsMesh(std::string_view name) {
    const auto mesh = engine::render::meshes().find(name);
    if (mesh == nullptr) {
        return nullptr;
    }
    // The physics world caches what it reads, so a copy per collider build is cheap enough.
    auto out = std::make_shared<engine::physics::TriangleMesh>();
    out->vertices = mesh->positions;
    out->indices = mesh->indices;
    return out;
}

std::shared_ptr<const engine::physics::HeightField> physicsHeightField(std::string_view name) {
    return name == "scenery/terrain" ? terrainHeightField() : nullptr;
}

void installPhysicsMeshes() {
    engine::physics::setMeshProvider(physicsMesh);
    engine::physics::setHeightFieldProvider(physicsHeightField);
}

}  // namespace contrail::art
