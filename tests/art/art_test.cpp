// Generated art, checked as data: every documented name is registered, meshes are well formed
// and wound outwards, sizes and pivots are where scenes expect them, the terrain's height
// function agrees with its mesh, and two builds are identical.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "art/aircraft.h"
#include "art/art.h"
#include "art/mesh_builder.h"
#include "art/physics_meshes.h"
#include "art/scenery.h"
#include "art/textures.h"
#include "platform/render/image.h"
#include "platform/render/mesh.h"

namespace contrail::art {
namespace {

using engine::render::ImageData;
using engine::render::MeshData;
using engine::render::meshes;
using engine::render::textures;

// Registers once for the whole file; registerAll is deterministic, so sharing it is safe.
class Art : public ::testing::Test {
  protected:
    // Runs before the first Art test and does not run for the plain TEST suites below. Those build
    // their own data or, as the Terrain test does, register on demand.
    static void SetUpTestSuite() { report_ = new BuildReport(registerAll()); }
    static void TearDownTestSuite() { delete report_; }
    // A missing name records a failure and gives back an empty mesh, so a caller's loop runs zero
    // times and the test goes on to the next name. The reference outlives the local result of
    // find, so it relies on the registry keeping the mesh alive.
    static const MeshData& mesh(const std::string& name) {
        const auto found = meshes().find(name);
        EXPECT_NE(found, nullptr) << name;
        static const MeshData empty;
        return found ? *found : empty;
    }
    static BuildReport* report_;
};
BuildReport* Art::report_ = nullptr;

// Unnormalised on purpose: the direction shows the winding and the length is twice the triangle's
// area, which callers use to spot slivers. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1), towards
// a viewer who sees them run counter-clockwise.
Vec3 faceNormal(const MeshData& m, std::size_t t) {
    const Vec3& a = m.positions[m.indices[t * 3]];
    const Vec3& b = m.positions[m.indices[t * 3 + 1]];
    const Vec3& c = m.positions[m.indices[t * 3 + 2]];
    return glm::cross(b - a, c - a);
}

// Positive for a closed surface wound outwards (the divergence theorem over the triangles).
double signedVolume(const MeshData& m) {
    // Each triangle spans a tetrahedron with the origin, and the signed volumes of the parts
    // outside the shape cancel. The corners (1,0,0), (0,1,0), (0,0,1) add 1/6. Doubles keep that
    // cancelling accurate for shapes far from the origin.
    double v = 0.0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::dvec3 a(m.positions[m.indices[i]]), b(m.positions[m.indices[i + 1]]),
            c(m.positions[m.indices[i + 2]]);
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

// Full extent along each axis, not half. For an aircraft body x is the span and z the length.
Vec3 size(const MeshData& m) {
    return m.boundsMax() - m.boundsMin();
}

TEST_F(Art, EveryDocumentedNameIsRegisteredWithoutErrors) {
    // The streamed message is evaluated only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(report_->errors.empty()) << report_->errors.front();
    const char* meshNames[] = {"aircraft/trainer/body",
                               "aircraft/trainer/wreck",
                               "aircraft/trainer/propeller",
                               "aircraft/trainer/propeller_blur",
                               "aircraft/trainer/gear_front",
                               "aircraft/trainer/gear_main",
                               "aircraft/airliner/body",
                               "aircraft/airliner/wreck",
                               "aircraft/airliner/fan",
                               "aircraft/airliner/gear_front",
                               "aircraft/airliner/gear_main",
                               "aircraft/medic/body",
                               "aircraft/medic/wreck",
                               "aircraft/medic/propeller",
                               "aircraft/medic/propeller_blur",
                               "aircraft/medic/gear_front",
                               "aircraft/medic/gear_main",
                               "aircraft/jet/body",
                               "aircraft/jet/wreck",
                               "aircraft/jet/afterburner",
                               "aircraft/jet/gear_front",
                               "aircraft/jet/gear_main",
                               "aircraft/seaplane/body",
                               "aircraft/seaplane/wreck",
                               "aircraft/seaplane/propeller",
                               "aircraft/seaplane/propeller_blur",
                               "aircraft/seaplane/splash",
                               "aircraft/tanker/body",
                               "aircraft/tanker/fan",
                               "aircraft/tanker/boom",
                               "aircraft/tanker/drogue",
                               "scenery/runway",
                               "scenery/runway_lights",
                               "scenery/taxiway",
                               "scenery/apron",
                               "scenery/terminal",
                               "scenery/tower",
                               "scenery/hangar",
                               "scenery/rock",
                               "scenery/terrain",
                               "scenery/sea",
                               "city/building_1",
                               "city/building_6",
                               "scenery/carrier",
                               "scenery/carrier_deck",
                               "scenery/ring",
                               "scenery/ring_passed",
                               "vehicles/truck",
                               "vehicles/car_red",
                               "vehicles/car_blue",
                               "vehicles/car_yellow",
                               "weapons/gun_base",
                               "weapons/gun_turret",
                               "weapons/gun_barrel",
                               "weapons/missile",
                               "weapons/bullet",
                               "scenery/cloud_1",
                               "scenery/cloud_3",
                               "scenery/tree_pine",
                               "scenery/tree_round",
                               "fx/speed_streaks"};
    // Some numbered sets are listed by two members, such as city/building_1 and city/building_6.
    // EXPECT keeps the loop going, so one run reports each missing name in the list.
    for (const char* name : meshNames) {
        EXPECT_TRUE(meshes().contains(name)) << name;
    }
    const char* textureNames[] = {"ground/runway",
                                  "ground/taxiway",
                                  "ground/grass",
                                  "ground/water",
                                  "ground/carrier_deck",
                                  "building/windows",
                                  "fx/propeller_blur_1",
                                  "fx/propeller_blur_2",
                                  "fx/propeller_blur_3",
                                  "fx/ring_glow",
                                  "fx/ring_glow_passed",
                                  "fx/particle",
                                  "fx/smoke",
                                  "fx/speed_streak",
                                  "hud/crosshair",
                                  "hud/lock",
                                  "hud/minimap_plane",
                                  "hud/minimap_marker",
                                  "ui/panel",
                                  "ui/button",
                                  "ui/round_button"};
    for (const char* name : textureNames) {
        EXPECT_TRUE(textures().contains(name)) << name;
    }
    // Every part an aircraft table names is a registered mesh.
    for (const AircraftInfo& info : aircraftInfo()) {
        for (const AircraftPart& part : info.parts) {
            EXPECT_TRUE(meshes().contains(part.mesh)) << info.kind << " " << part.object;
        }
    }
    // The build time is recorded and printed but not asserted, so a slow machine cannot fail the
    // test.
    RecordProperty("build_ms", std::to_string(report_->milliseconds));
    std::printf("art: %zu meshes, %zu triangles, %zu textures in %.1f ms\n", report_->meshes,
                report_->triangles, report_->textures, report_->milliseconds);
}

TEST_F(Art, MeshesAreWellFormedAndWoundOutwards) {
    for (const std::string& name : meshes().names()) {
        const MeshData& m = mesh(name);
        // Both ASSERTs must come before the triangle loop, which uses the raw indices to read
        // positions and normals without a bounds check. The first malformed mesh ends the test.
        ASSERT_TRUE(m.validate()) << name;
        ASSERT_EQ(m.normals.size(), m.positions.size()) << name;
        std::size_t degenerate = 0, disagreeing = 0;
        for (std::size_t t = 0; t < m.triangleCount(); ++t) {
            const Vec3 n = faceNormal(m, t);
            // A triangle this thin has no usable direction, so it is counted apart and not
            // compared with its stored normals.
            if (glm::length(n) < 1e-7f) {
                ++degenerate;
                continue;
            }
            // Stored normals must lie on the side the winding shows, or lighting turns inside out.
            const Vec3 stored = m.normals[m.indices[t * 3]] + m.normals[m.indices[t * 3 + 1]] +
                                m.normals[m.indices[t * 3 + 2]];
            // Smooth shading tilts the corner normals away from the face, so the test asks only
            // that their sum lies on the same side. A sum at a right angle to the face, or one
            // that cancels to zero, counts as disagreeing.
            disagreeing += glm::dot(stored, n) <= 0.0f ? 1 : 0;
        }
        for (const Vec3& n : m.normals) {
            ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f) << name;
        }
        // Integer division makes the allowance scale with the mesh: 250 triangles may hold 2
        // degenerate and 5 disagreeing ones, while a mesh of fewer than 50 may hold none of
        // either.
        EXPECT_LE(degenerate, m.triangleCount() / 100) << name;
        EXPECT_LE(disagreeing, m.triangleCount() / 50) << name;
    }
}

TEST_F(Art, ClosedModelsEncloseAPositiveVolume) {
    // Open or two-sided on purpose: discs, sprays, ground sheets, streaks and the deck lid.
    const std::vector<std::string> open{"propeller_blur",  "splash",          "fx/",
                                        "scenery/sea",     "scenery/terrain", "scenery/runway",
                                        "scenery/taxiway", "carrier_deck",    "drogue"};
    for (const std::string& name : meshes().names()) {
        // An entry matches anywhere in the name, so one can cover several meshes: scenery/runway
        // also leaves out scenery/runway_lights, and propeller_blur covers the disc of each
        // propeller aircraft. A new open mesh needs an entry here unless its name already contains
        // one.
        if (std::any_of(open.begin(), open.end(),
                        [&](const std::string& o) { return name.find(o) != std::string::npos; })) {
            continue;
        }
        // Catches a mesh that is inside out as a whole. If its winding and its stored normals were
        // flipped together they would still agree, and the test above would pass it.
        EXPECT_GT(signedVolume(mesh(name)), 0.0) << name;
    }
}

TEST(MeshBuilder, ConvexShapesFaceAwayFromTheirCentres) {
    struct Case {
        const char* what;
        std::function<void(MeshBuilder&)> build;
        // For a convex shape any point strictly inside will do, because each outward face has it
        // on its back side. The cone uses -0.75, a quarter of the way along its axis of length 3.
        Vec3 center;
    };
    const Case cases[] = {
        {"box", [](MeshBuilder& b) { b.box(Vec3(1, 2, 3), Vec3(2, 1, 4), Color(1)); },
         Vec3(1, 2, 3)},
        {"tilted cylinder",
         [](MeshBuilder& b) { b.cylinder(Vec3(0), Vec3(1, 2, -1), 0.5f, 0.3f, 9, Color(1)); },
         Vec3(0.5f, 1.0f, -0.5f)},
        {"cone", [](MeshBuilder& b) { b.cone(Vec3(0), Vec3(0, 0, -3), 1.0f, 7, Color(1)); },
         Vec3(0, 0, -0.75f)},
        {"sphere", [](MeshBuilder& b) { b.sphere(Vec3(2, 0, 0), Vec3(1, 2, 1), 8, 5, Color(1)); },
         Vec3(2, 0, 0)},
        {"loft with poles",
         [](MeshBuilder& b) {
             // The end sections shrink to zero size. A ring of collapsed quads there would leave
             // zero-area triangles, whose zero normal fails the strict comparison below, so the
             // loft has to close each pole without them.
             const Section s[] = {{-2, 0, 0, 0}, {-1, 1, 0.8f, 0}, {1, 1, 0.8f, 0}, {2, 0, 0, 0}};
             b.loft(s, 8, [](int, int) { return Color(1); });
         },
         Vec3(0)},
        {"reversed loft with caps",
         [](MeshBuilder& b) {
             // The sections run from 2 down to -2, against the order of the loft above, and must
             // still wind outwards. Both ends have a real size here, so the caps are checked as
             // well.
             const Section s[] = {{2, 1, 1, 0}, {-2, 0.6f, 0.6f, 0}};
             b.loft(s, 6, [](int, int) { return Color(1); });
         },
         Vec3(0)},
        {"wing panel",
         [](MeshBuilder& b) {
             b.panel({.root = Vec3(0),
                      .span = Vec3(4, 0, 0),
                      .rootChord = 2,
                      .tipChord = 2,
                      .thickness = 0.2f},
                     Color(1));
         },
         Vec3(2, 0, -0.7f)},
    };
    for (const Case& c : cases) {
        MeshBuilder b;
        c.build(b);
        const MeshData m = b.take();
        // Without this an empty mesh would pass, since the loop below would have nothing to check.
        ASSERT_GT(m.triangleCount(), 0u) << c.what;
        for (std::size_t t = 0; t < m.triangleCount(); ++t) {
            const Vec3 mid = (m.positions[m.indices[t * 3]] + m.positions[m.indices[t * 3 + 1]] +
                              m.positions[m.indices[t * 3 + 2]]) /
                             3.0f;
            // The vector from the inner point to the triangle's middle must lean the same way as
            // the face normal. A flipped triangle gives a negative product and a zero-area one
            // gives 0, so both fail.
            EXPECT_GT(glm::dot(faceNormal(m, t), mid - c.center), 0.0f)
                << c.what << " triangle " << t;
        }
    }
}

TEST_F(Art, AircraftHaveRealisticSizesAndLowTriangleCounts) {
    struct Case {
        const char* kind;
        float minSpan, maxSpan, minLength, maxLength;
    };
    const Case cases[] = {{"trainer", 9, 13, 7, 10},   {"airliner", 30, 40, 32, 42},
                          {"medic", 14, 20, 11, 17},   {"jet", 8, 12, 12, 18},
                          {"seaplane", 12, 16, 9, 13}, {"tanker", 35, 46, 38, 48}};
    for (const Case& c : cases) {
        const AircraftInfo* info = findAircraft(c.kind);
        ASSERT_NE(info, nullptr) << c.kind;
        // The order of the part table matters here: parts[0] is measured as the whole aircraft,
        // and an ExplodedBody is looked for at index 1 below.
        const Vec3 s = size(mesh(info->parts[0].mesh));
        EXPECT_GE(s.x, c.minSpan) << c.kind;
        EXPECT_LE(s.x, c.maxSpan) << c.kind;
        EXPECT_GE(s.z, c.minLength) << c.kind;
        EXPECT_LE(s.z, c.maxLength) << c.kind;
        // Ties the wingspan written in the table to the mesh, so a change to one without the other
        // shows up.
        EXPECT_NEAR(s.x, info->wingspan, 0.6f) << c.kind;
        std::size_t triangles = 0;
        for (const AircraftPart& part : info->parts) {
            // The exploded body has a limit of its own below, so it is left out of the sum for the
            // intact aircraft.
            triangles += part.object == "ExplodedBody" ? 0 : mesh(part.mesh).triangleCount();
        }
        EXPECT_LT(triangles, 3000u) << c.kind;
        if (info->parts.size() > 1 && info->parts[1].object == "ExplodedBody") {
            EXPECT_LT(mesh(info->parts[1].mesh).triangleCount(), 3000u) << c.kind;
        }
    }
}

TEST_F(Art, MovingPartsTurnAboutTheirOwnAxesAndGearHangsFromItsPivot) {
    for (const AircraftInfo& info : aircraftInfo()) {
        for (const AircraftPart& part : info.parts) {
            const MeshData& m = mesh(part.mesh);
            const Vec3 lo = m.boundsMin(), hi = m.boundsMax(), mid = (lo + hi) * 0.5f;
            const std::string what = info.kind + " " + part.object;
            // rfind with position 0 is a prefix test, so names with a suffix after Propeller, Fan
            // or Gear take the same branch as the bare word. Parts with other names get no check
            // here.
            if (part.object.rfind("Propeller", 0) == 0) {
                // Spins about local y: balanced about the axis, and as wide as its blur disc.
                Vec3 mean(0.0f);
                // The mean of the vertices shows whether the blades balance about the y axis, and
                // reach is the largest distance of a vertex from that axis, which is the
                // propeller's radius.
                float reach = 0.0f;
                for (const Vec3& p : m.positions) {
                    mean += p / static_cast<float>(m.positions.size());
                    reach = std::max(reach, std::hypot(p.x, p.z));
                }
                EXPECT_NEAR(mean.x, 0.0f, 0.02f) << what;
                EXPECT_NEAR(mean.z, 0.0f, 0.02f) << what;
                // Swaps the last path element, so aircraft/trainer/propeller leads to
                // aircraft/trainer/propeller_blur in the same folder.
                const std::string blur =
                    part.mesh.substr(0, part.mesh.rfind('/')) + "/propeller_blur";
                const Vec3 disc = size(mesh(blur));
                // The disc's x extent is a diameter, hence the doubled radius. The tolerance is 5
                // percent: a disc 2.0 wide accepts blades from 1.9 to 2.1 across, so the swap
                // between them does not change the apparent size.
                EXPECT_NEAR(reach * 2.0f, disc.x, 0.05f * disc.x) << what;
                // A quarter turn about x carries the local spin axis y onto z, the direction of
                // the aircraft's length.
                EXPECT_EQ(part.rotation, Vec3(90.0f, 0.0f, 0.0f)) << what;
            } else if (part.object.rfind("Fan", 0) == 0) {
                // Spins about local z.
                EXPECT_NEAR(mid.x, 0.0f, 0.05f) << what;
                EXPECT_NEAR(mid.y, 0.0f, 0.05f) << what;
            } else if (part.object.rfind("Gear", 0) == 0) {
                // The top of the leg lies at y = 0, so the part turns about its upper end and lo.y
                // is minus the leg's length. A pivot at -0.5 with lo.y at -1.2 puts the wheel at
                // -1.7, which must match a groundHeight of 1.7.
                EXPECT_NEAR(hi.y, 0.0f, 0.01f) << what;
                // With every leg down, the wheels reach the ground under the body's origin.
                EXPECT_NEAR(part.position.y + lo.y, -info.groundHeight, 0.03f) << what;
            }
        }
    }
}

TEST(Terrain, HeightFunctionFollowsTheMeshAndTheFieldsAreFlat) {
    const auto mesh = meshes().find("scenery/terrain");
    MeshData local;
    // This suite does not use the Art fixture, so when it runs alone nothing is registered yet.
    // The lookup after this block is dereferenced at once and depends on it.
    if (mesh == nullptr) {
        registerAll();
    }
    const MeshData& m = *meshes().find("scenery/terrain");
    const Vec3 origin = terrainOrigin();
    // Sample points inside triangles: find the one under each point and interpolate it.
    int checked = 0;
    // The 40 points run diagonally across the terrain, from (-3000, 2900) to about (2901, -2704)
    // in x and z. The uneven steps keep them from following the grid lines.
    for (int i = 0; i < 40; ++i) {
        const float x = -3000.0f + 151.3f * static_cast<float>(i);
        const float z = 2900.0f - 143.7f * static_cast<float>(i);
        // Mesh vertices are stored relative to the terrain's origin, so the world point is shifted
        // to match. From here on p.y holds a z coordinate.
        const Vec2 p(x - origin.x, z - origin.z);
        for (std::size_t t = 0; t < m.triangleCount(); ++t) {
            const Vec3 a = m.positions[m.indices[t * 3]], b = m.positions[m.indices[t * 3 + 1]],
                       c = m.positions[m.indices[t * 3 + 2]];
            const Vec2 v0(b.x - a.x, b.z - a.z), v1(c.x - a.x, c.z - a.z), v2(p.x - a.x, p.y - a.z);
            // Solves v2 = u * v0 + v * v1 in the ground plane by Cramer's rule. With a at (0,0), b
            // at (2,0), c at (0,2) and p at (0.5,1), den is 4, u is 0.25 and v is 0.5. Their sum
            // of 0.75 puts p inside. The sign of den divides out, so the winding does not matter.
            const float den = v0.x * v1.y - v1.x * v0.y;
            const float u = (v2.x * v1.y - v1.x * v2.y) / den,
                        v = (v0.x * v2.y - v2.x * v0.y) / den;
            if (u < 0.0f || v < 0.0f || u + v > 1.0f) {
                continue;
            }
            EXPECT_NEAR(terrainHeight(x, z), a.y + u * (b.y - a.y) + v * (c.y - a.y), 0.01f)
                << x << ", " << z;
            ++checked;
            // Stopping at the first hit counts a point on a shared edge once, which the exact
            // total below needs.
            break;
        }
    }
    // A point that lands in no triangle is skipped silently above. This total turns such a gap in
    // the mesh into a failure.
    EXPECT_EQ(checked, 40);
    for (const Airfield& field : airfields()) {
        for (const Vec2 corner :
             {field.center + field.halfSize, field.center - field.halfSize, field.center}) {
            // Two opposite corners and the centre stand for the whole field, which has to lie at
            // height 0.
            EXPECT_FLOAT_EQ(terrainHeight(corner.x, corner.y), 0.0f) << field.name;
        }
    }
    // An island: the sea all round the edge, hills inland.
    EXPECT_LT(terrainHeight(-3150.0f, 0.0f), kSeaLevel);
    EXPECT_LT(terrainHeight(3150.0f, 0.0f), kSeaLevel);
    EXPECT_LT(terrainHeight(0.0f, 3150.0f), kSeaLevel);
    EXPECT_GT(terrainHeight(-1700.0f, 300.0f), 150.0f);

    const auto field = physicsHeightField("scenery/terrain");
    ASSERT_NE(field, nullptr);
    // The sea is a registered mesh, yet it has no height field, so the lookup gives null for it.
    EXPECT_EQ(physicsHeightField("scenery/sea"), nullptr);
    // Guards the indexing below, which trusts rows and columns to describe the array.
    ASSERT_EQ(field->heights.size(), static_cast<std::size_t>(field->rows * field->columns));
    // Heights are stored row by row, with columns running along x and rows along z, so cellSize.y
    // is a step in z. In a field of 100 columns, row 9 and column 7 would be entry 907. Steps of 9
    // and 7 sample the grid instead of visiting each cell.
    for (int row = 0; row < field->rows; row += 9) {
        for (int col = 0; col < field->columns; col += 7) {
            const float x = origin.x + static_cast<float>(col) * field->cellSize.x;
            const float z = origin.z + static_cast<float>(row) * field->cellSize.y;
            EXPECT_NEAR(field->heights[static_cast<std::size_t>(row * field->columns + col)],
                        terrainHeight(x, z), 1e-3f);
        }
    }
}

TEST_F(Art, ATestFlightSceneStaysWithinTheTriangleBudget) {
    std::size_t triangles = 0;
    for (const char* name :
         {"scenery/terrain", "scenery/sea", "scenery/runway", "scenery/runway_lights",
          "scenery/taxiway", "scenery/apron", "scenery/terminal", "scenery/tower", "scenery/hangar",
          "scenery/ring", "scenery/ring", "scenery/ring", "scenery/cloud_1", "scenery/cloud_2",
          "scenery/cloud_3"}) {
        // A mesh counts once for each time the scene shows it, which is why the ring is listed
        // three times and the pine is added twenty times below.
        triangles += mesh(name).triangleCount();
    }
    // The City test gets 12 items from a 4 by 3 block, so a 10 by 6 block should add 60 here.
    for (const CityItem& item : cityBlock(Vec3(0.0f), 10, 6, 1)) {
        triangles += mesh(item.mesh).triangleCount();
    }
    // Each part in the table is added, including an exploded body if it lists one, so the
    // aircraft's share is on the high side.
    for (const AircraftPart& part : findAircraft("airliner")->parts) {
        triangles += mesh(part.mesh).triangleCount();
    }
    for (int i = 0; i < 20; ++i) {
        triangles += mesh("scenery/tree_pine").triangleCount();
    }
    EXPECT_LT(triangles, 60000u);
}

TEST(City, BlocksAreRepeatableAndLotsDoNotOverlap) {
    const auto block = cityBlock(Vec3(100.0f, 0.0f, -50.0f), 4, 3, 11);
    ASSERT_EQ(block.size(), 12u);
    // The same arguments must give the same block, compared exactly. The last argument selects the
    // variation, and the final check of this test changes it from 11 to 12.
    const auto again = cityBlock(Vec3(100.0f, 0.0f, -50.0f), 4, 3, 11);
    for (std::size_t i = 0; i < block.size(); ++i) {
        EXPECT_EQ(block[i].mesh, again[i].mesh);
        EXPECT_EQ(block[i].position, again[i].position);
        for (std::size_t j = i + 1; j < block.size(); ++j) {
            const Vec3 d = glm::abs(block[i].position - block[j].position);
            // Half the sum of the larger sides is the distance at which two lots are sure to be
            // apart on one axis. Sizes 10 and 14 give 12, so a gap of 12 along x passes even with
            // no gap along z. Using the larger side keeps this true for an item turned by a
            // quarter.
            const float reach = (std::max(block[i].size.x, block[i].size.z) +
                                 std::max(block[j].size.x, block[j].size.z)) *
                                0.5f;
            EXPECT_TRUE(d.x >= reach || d.z >= reach) << i << " and " << j;
        }
    }
    EXPECT_NE(cityBlock(Vec3(0.0f), 4, 3, 12)[0].position,
              cityBlock(Vec3(0.0f), 4, 3, 11)[0].position);
}

TEST(Textures, SpritesAreTransparentWhereEmptyAndBlursSmoothOut) {
    const auto built = buildTextures();
    // Returns a reference into built, which therefore has to outlive each use. An unknown name
    // records a failure and gives a transparent one-pixel image in its place.
    auto find = [&](const std::string& name) -> const ImageData& {
        for (const auto& [n, image] : built) {
            if (n == name) {
                return image;
            }
        }
        ADD_FAILURE() << name;
        static const ImageData none = ImageData::filled(1, 1, Color(0.0f));
        return none;
    };
    for (const auto& [name, image] : built) {
        EXPECT_TRUE(image.validate()) << name;
    }
    for (const char* sprite : {"hud/crosshair", "hud/lock", "ui/panel", "fx/particle"}) {
        const ImageData& image = find(sprite);
        // The w channel is alpha. A corner that is not nearly clear would show as a box around the
        // sprite.
        EXPECT_LT(image.pixel(0, 0).w, 0.05f) << sprite;
    }
    EXPECT_GT(find("hud/crosshair").pixel(64, 64).w, 0.9f);
    EXPECT_GT(find("ui/panel").pixel(48, 48).w, 0.99f);
    // Around a circle inside the disc, the later blur stages vary less: the blades smear out.
    auto spread = [&](int stage) {
        const ImageData& image = find("fx/propeller_blur_" + std::to_string(stage));
        float lo = 1.0f, hi = 0.0f;
        for (int i = 0; i < 64; ++i) {
            // 0.0982 is about a 64th of a full turn in radians, so the samples go once round. A
            // radius of 40 about (64, 64) reads pixels 24 to 104 on each axis.
            const float a = static_cast<float>(i) * 0.0982f;
            const float alpha = image
                                    .pixel(64 + static_cast<int>(40.0f * std::cos(a)),
                                           64 + static_cast<int>(40.0f * std::sin(a)))
                                    .w;
            lo = std::min(lo, alpha);
            hi = std::max(hi, alpha);
        }
        // Distinct blades with gaps between them give a range near 1, and an even smear gives one
        // near 0.
        return hi - lo;
    };
    // Compares the first stage with the last and asks for a margin of 0.1, so a tiny difference
    // does not count as smoothing.
    EXPECT_GT(spread(1), spread(kPropellerBlurCount) + 0.1f);
}

TEST(Determinism, TwoBuildsGiveTheSameBytes) {
    // Calls the builders directly, without the registry, so each pair comes from two separate runs
    // of the same code.
    const auto meshesA = buildAircraftMeshes(), meshesB = buildAircraftMeshes();
    const auto sceneryA = buildSceneryMeshes(), sceneryB = buildSceneryMeshes();
    const auto texturesA = buildTextures(), texturesB = buildTextures();
    // The loop over meshesA reads meshesB at the same index, so the counts have to match first.
    ASSERT_EQ(meshesA.size(), meshesB.size());
    auto same = [](const MeshData& a, const MeshData& b) {
        // Exact equality with no tolerance, so unseeded randomness or an unstable order of
        // vertices would show up here.
        return a.positions == b.positions && a.normals == b.normals && a.colors == b.colors &&
               a.uvs == b.uvs && a.indices == b.indices;
    };
    for (std::size_t i = 0; i < meshesA.size(); ++i) {
        EXPECT_TRUE(same(meshesA[i].second, meshesB[i].second)) << meshesA[i].first;
    }
    for (std::size_t i = 0; i < sceneryA.size(); ++i) {
        EXPECT_TRUE(same(sceneryA[i].second, sceneryB[i].second)) << sceneryA[i].first;
    }
    for (std::size_t i = 0; i < texturesA.size(); ++i) {
        EXPECT_EQ(texturesA[i].second.pixels, texturesB[i].second.pixels) << texturesA[i].first;
    }
}

TEST_F(Art, PhysicsMeshesComeFromTheLibraryByName) {
    const auto ring = physicsMesh("scenery/ring");
    ASSERT_NE(ring, nullptr);
    // Vertices and indices must match the drawn mesh exactly and in the same order, so a ring is
    // hit where it is seen.
    EXPECT_EQ(ring->vertices, mesh("scenery/ring").positions);
    EXPECT_EQ(ring->indices, mesh("scenery/ring").indices);
    // An unknown name gives null and not an empty mesh, so callers have to check before using the
    // result.
    EXPECT_EQ(physicsMesh("no/such/mesh"), nullptr);
}

}  // namespace
}  // namespace contrail::art
