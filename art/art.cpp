/*
 * Builds the game's meshes and textures, hands them to the engine's shared libraries, adds the
 * weapon sounds, and tallies the outcome in a report. A refused item is recorded and the rest
 * still go in, so callers learn of failures from the report's errors. ensureRegistered wraps
 * registerAll so the work runs once.
 */
#include "art/art.h"

#include <chrono>

#include "art/aircraft.h"
#include "art/scenery.h"
#include "art/sounds.h"
#include "art/textures.h"
#include "platform/core/log.h"
#include "platform/render/image.h"
#include "platform/render/mesh.h"
#include "platform/ui/immediate.h"

namespace contrail::art {

BuildReport registerAll() {
    const auto start = std::chrono::steady_clock::now();
    BuildReport report;
    auto addMeshes = [&](std::vector<std::pair<std::string, engine::render::MeshData>> list) {
        for (auto& [name, mesh] : list) {
            // Counted before the move below can empty the mesh, so the total covers refused meshes
            // too.
            report.triangles += mesh.triangleCount();
            if (auto added = engine::render::meshes().add(name, std::move(mesh)); !added) {
                report.errors.push_back(name + ": " + added.error());
            } else {
                ++report.meshes;
            }
        }
    };
    addMeshes(buildAircraftMeshes());
    addMeshes(buildSceneryMeshes());
    for (auto& [name, image] : buildTextures()) {
        // Immediate drawing centres a texture at its own size (the gun's crosshair), so the
        // interface learns each size from here, where the textures are made.
        engine::ui::setTextureSize(name, {image.width, image.height});
        // Only the image is moved, after its size was read above; the name stays usable for the
        // error text.
        if (auto added = engine::render::textures().add(name, std::move(image)); !added) {
            report.errors.push_back(name + ": " + added.error());
        } else {
            ++report.textures;
        }
    }
    addWeaponSounds();
    report.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The clock has already stopped, so logging is not part of the reported time.
    for (const std::string& error : report.errors) {
        engine::log::error("art", "refused {}", error);
    }
    engine::log::info("art", "{} meshes ({} triangles) and {} textures in {:.1f} ms", report.meshes,
                      report.triangles, report.textures, report.milliseconds);
    return report;
}

const BuildReport& ensureRegistered() {
    // A function-local static runs registerAll on the first call only, even with several threads;
    // later calls return the same report.
    static const BuildReport first = registerAll();
    return first;
}

}  // namespace contrail::art
