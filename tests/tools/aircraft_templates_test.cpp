// The aircraft templates in assets/ are the generator's output from art's model facts and the
// aircraft tables, and the chase camera each one places shows its aircraft clear of the HUD.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "art/aircraft.h"
#include "platform/core/math.h"
#include "tools/aircraft_templates/aircraft_template.h"

namespace contrail::tools {
namespace {

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(AircraftTemplates, TheCheckedInTemplatesAreWhatTheGeneratorMakes) {
    const std::filesystem::path assets = std::filesystem::path(CONTRAIL_SOURCE_DIR) / "assets";
    ASSERT_EQ(aircraftTables().size(), 5u);
    for (const AircraftTable& table : aircraftTables()) {
        SCOPED_TRACE(table.kind);
        auto made = aircraftTemplateJson(table);
        ASSERT_TRUE(made) << made.error();
        EXPECT_TRUE(made.value() == readFile(assets / aircraftTemplatePath(table)))
            << aircraftTemplatePath(table)
            << " differs from the generator's output: run build/tools/aircraft_templates/"
               "make_aircraft_templates and check the result in";
    }
}

// Part positions come from art, so moving a wheel in the model moves the template's wheel.
TEST(AircraftTemplates, WheelsAndGearStandWhereArtPutsTheGear) {
    for (const AircraftTable& table : aircraftTables()) {
        if (table.floats) {
            continue;
        }
        SCOPED_TRACE(table.kind);
        const art::AircraftInfo* info = art::findAircraft(table.kind);
        ASSERT_NE(info, nullptr);
        const auto root = nlohmann::json::parse(aircraftTemplateJson(table).value())["root"];
        EXPECT_FLOAT_EQ(root["placement"]["position"][1].get<float>(), info->groundHeight);
        for (const art::AircraftPart& part : info->parts) {
            if (part.object.rfind("Gear", 0) != 0) {
                continue;
            }
            const std::string wheel = "Wheel" + part.object.substr(4);
            bool found = false;
            for (const auto& child : root["children"]) {
                if (child["name"] == wheel) {
                    found = true;
                    EXPECT_NEAR(child["placement"]["position"][0].get<float>(), part.position.x,
                                1e-5f);
                    EXPECT_NEAR(child["placement"]["position"][2].get<float>(), part.position.z,
                                1e-5f);
                }
            }
            EXPECT_TRUE(found) << wheel;
        }
    }
}

TEST(AircraftTemplates, ATableArtDoesNotKnowOrWithoutWheelsIsRefused) {
    AircraftTable unknown = aircraftTables().front();
    unknown.kind = "zeppelin";
    ASSERT_FALSE(aircraftTemplateJson(unknown));
    EXPECT_NE(aircraftTemplateJson(unknown).error().find("zeppelin"), std::string::npos);

    AircraftTable floatsAndGear = aircraftTables().front();
    floatsAndGear.floats = FloatContacts{1.0, 1.0, 0.0};
    EXPECT_FALSE(aircraftTemplateJson(floatsAndGear));
    AircraftTable nothing = aircraftTables().back();  // the seaplane, on floats
    nothing.floats.reset();
    EXPECT_FALSE(aircraftTemplateJson(nothing));
}

// From the chase camera's marker, as the test flight's camera (55 degrees high) sees it on a
// 1280 x 720 phone screen: no part of the body under one of the four control buttons or the
// throttle, and all of it below the centre of the view, where the aircraft heads.
TEST(AircraftTemplates, TheChaseCameraShowsTheAircraftClearOfTheControls) {
    constexpr float kFieldOfView = 55.0f;
    constexpr glm::vec2 kScreen(1280.0f, 720.0f);
    struct Rect {
        const char* name;
        glm::vec2 min, max;
    };
    // The test flight's HUD at this size.
    const Rect controls[] = {{"PUSH", {171, 409}, {289, 527}},
                             {"LEFT", {39, 486}, {157, 604}},
                             {"RIGHT", {303, 486}, {421, 604}},
                             {"PULL", {171, 563}, {289, 681}},
                             {"throttle", {1120, 170}, {1230, 610}}};
    const auto meshes = art::buildAircraftMeshes();
    for (const AircraftTable& table : aircraftTables()) {
        SCOPED_TRACE(table.kind);
        const auto root = nlohmann::json::parse(aircraftTemplateJson(table).value())["root"];
        engine::Vec3 position(0.0f), rotation(0.0f);
        for (const auto& child : root["children"]) {
            if (child["name"] == "Followcam") {
                for (int i = 0; i < 3; ++i) {
                    position[i] = child["placement"]["position"][i].get<float>();
                    rotation[i] = child["placement"]["rotation"][i].get<float>();
                }
            }
        }
        const engine::Quat turn = engine::quatFromEuler(rotation);
        // Left-handed, +z ahead, as the renderer draws.
        const engine::Mat4 view = glm::lookAtLH(position, position + turn * engine::Vec3(0, 0, 1),
                                                turn * engine::Vec3(0, 1, 0));
        const engine::Mat4 projection =
            glm::perspectiveLH_NO(glm::radians(kFieldOfView), kScreen.x / kScreen.y, 0.5f, 1000.0f);
        float top = kScreen.y;
        int covered = 0;
        for (const auto& [name, mesh] : meshes) {
            if (name != "aircraft/" + table.kind + "/body") {
                continue;
            }
            for (const engine::Vec3& p : mesh.positions) {
                const glm::vec4 clip = projection * view * glm::vec4(p, 1.0f);
                const glm::vec2 pixel((clip.x / clip.w + 1.0f) * 0.5f * kScreen.x,
                                      (1.0f - clip.y / clip.w) * 0.5f * kScreen.y);
                top = std::min(top, pixel.y);
                for (const Rect& rect : controls) {
                    if (glm::all(glm::greaterThan(pixel, rect.min)) &&
                        glm::all(glm::lessThan(pixel, rect.max))) {
                        ADD_FAILURE()
                            << "under " << rect.name << " at " << pixel.x << ", " << pixel.y;
                        if (++covered > 3) {
                            return;
                        }
                    }
                }
            }
        }
        EXPECT_GT(top, 0.5f * kScreen.y + 10.0f) << "the body reaches the centre of the view";
    }
}

}  // namespace
}  // namespace contrail::tools
