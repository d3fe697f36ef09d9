// Generated scenery: the airfield (runway, lights, taxiway, apron, terminal, tower, hangar), the
// island terrain with its height function and height field, the sea, city buildings and a block
// layout, the carrier, checkpoint rings, vehicles, gun emplacements, weapons, clouds and trees.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/colliders.h"
#include "platform/render/mesh.h"

namespace contrail::art {

/// @name The island terrain
/// The terrain object goes at terrainOrigin(): its mesh, like a TerrainCollider's grid, starts
/// at the object's origin and spreads along +x and +z. The sea goes at (0, kSeaLevel, 0).
inline constexpr float kTerrainSize = 6400.0f;
inline constexpr int kTerrainCells = 64;
inline constexpr float kSeaLevel = -2.0f;
engine::Vec3 terrainOrigin();
/// Height of the terrain's surface (as its triangles draw it) at a world point; x and z
/// outside the grid clamp to its edge.
float terrainHeight(float x, float z);
/// The grid the collider needs: rows along z, columns along x, heights local to the object.
std::shared_ptr<const engine::physics::HeightField> terrainHeightField();
/// The terrain is also drawn as kTerrainTiles × kTerrainTiles tiles (row along z, column along
/// x), placed like the whole mesh, each in kTerrainLevels levels of detail: level L uses every
/// 2^L-th grid vertex. Every level has skirts hanging from its edges to hide the seams between
/// neighbours at different levels.
inline constexpr int kTerrainTiles = 4;
inline constexpr int kTerrainLevels = 3;
/// "scenery/terrain/<row>_<col>", with "/lod<L>" for the coarser levels.
std::string terrainTileName(int row, int col, int level);

/// A flat rectangle on the terrain at height 0, for runways: centre and half sizes in x and z.
struct Airfield {
    std::string name;
    engine::Vec2 center{0.0f};
    engine::Vec2 halfSize{0.0f};
};
/// "main" around the origin (the runway along z), and "field" to the north-west.
const std::vector<Airfield>& airfields();

/// @name Sizes callers place and collide against
inline constexpr float kRunwayLength = 1000.0f;
inline constexpr float kRunwayWidth = 45.0f;
/// Top of the runway and taxiway slabs over their origin.
inline constexpr float kRunwayTop = 0.12f;
inline constexpr float kRingRadius = 10.0f;

/// One building of a city block, to be placed (and given a box collider of `size`).
struct CityItem {
    std::string mesh;
    engine::Vec3 position{0.0f};
    /// Degrees about y.
    float heading = 0.0f;
    /// Footprint and height, before the heading turns it.
    engine::Vec3 size{0.0f};
};
/// A block of `columns` by `rows` lots, 40 m apart, centred on `center`; the same seed gives
/// the same block.
std::vector<CityItem> cityBlock(const engine::Vec3& center, int columns, int rows,
                                std::uint32_t seed);
/// Footprint and height of "city/building_<n>", n from 1 to kBuildingKinds.
inline constexpr int kBuildingKinds = 6;
engine::Vec3 buildingSize(int kind);

/// Every scenery mesh under its library name.
std::vector<std::pair<std::string, engine::render::MeshData>> buildSceneryMeshes();

}  // namespace contrail::art
