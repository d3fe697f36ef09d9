#include "tools/gameplay/gameplay_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "levels/level_table.h"
#include "tools/gameplay/scene_parts.h"

namespace contrail::gameplay {

namespace {

// ---------------------------------------------------------------------------------------------
// The compact tables
// ---------------------------------------------------------------------------------------------

// The runway's start, where every level of this first layout takes off (heading +z).
constexpr Spot kRunwayStart{0.0f, 0.12f, -1380.0f};
// The landing part of the runway: a destination box sitting on it, low enough that an aircraft
// climbing out over it has left it before it is entered.
constexpr Spot kLandingCentre{0.0f, 2.6f, 800.0f};
constexpr Spot kLandingSize{70.0f, 5.0f, 1300.0f};

struct Course {
    Spot start;
    float startHeading;
    std::vector<Spot> rings;
    Spot destination;
    Spot destinationSize;
};

// The flying lesson: four rings straight out from the runway along the trainer's own climb at
// full throttle, then a gate in the air.
Course lessonCourse() {
    return {kRunwayStart,
            0.0f,
            {{0, 90, 300}, {0, 140, 1100}, {0, 190, 1900}, {0, 230, 2600}},
            {0, 250, 3400},
            {300, 200, 60}};
}

// The last two rings of every landing, on the final's glide path (3.5 degrees down to a
// touchdown 1150 north of the runway's middle), where every aircraft flies the same line.
constexpr Spot kFinalRings[2] = {{0, 113, 3000}, {0, 52, 2000}};

// Take-off, out along the runway's line drifting right, back round to a long final from the
// north through the rings and a landing southwards on the runway it left. `wide`
// stretches it for the heavier aircraft, whose turns are wider.
Course circuitCourse(float wide) {
    return {kRunwayStart,
            0.0f,
            {{0, 50, 900},
             {900 * wide, 120, 3500},
             {1500 * wide, 160, 6500},
             kFinalRings[0],
             kFinalRings[1]},
            kLandingCentre,
            kLandingSize};
}

// A start in the air on a long final from the north, engine running: the rings mark the glide
// path down to the runway, landing southwards. Levels start 0 to 600 further out, in four steps,
// so the levels that share an aircraft do not start on the same spot.
Course approachCourse(int level) {
    const float out = 7600.0f + 200.0f * static_cast<float>(level % 4);
    return {{0, 300, out},
            180.0f,
            {{0, 200, 5500}, kFinalRings[0], kFinalRings[1]},
            kLandingCentre,
            kLandingSize};
}

Course courseOf(int level) {
    const levels::Level& row = levels::level(MissionRole::Career, level);
    if (level == 1) {
        return lessonCourse();
    }
    if (row.start == levels::StartKind::EngineRunning) {
        return approachCourse(level);
    }
    return circuitCourse(row.plane == 1 ? 1.4f : 1.0f);
}

// Heights over the ground never below this, so a ring is never buried in a hill.
constexpr float kRingClearance = 40.0f;
constexpr float kRingScale = 3.0f;

Json ringObject(int number, const Spot& at, float heading) {
    Json ring = object(
        fmt::format("Ring{}", number),
        Json::array({component("MeshRenderer", {{"mesh", "scenery/ring"},
                                                {"mainTexture", "fx/ring_glow"},
                                                {"castShadows", false}}),
                     component("BoxCollider", {{"isTrigger", true}, {"size", vec(18, 18, 3)}}),
                     component("CheckPoint")}));
    ring = placed(std::move(ring), at, heading);
    ring["placement"]["scale"] = vec(kRingScale, kRingScale, kRingScale);
    return ring;
}

Json levelPart(int level) {
    const Course course = courseOf(level);
    Json container = inactive(object(fmt::format("Level{}", level)));
    Json& children = container["children"];
    for (std::size_t i = 0; i < course.rings.size(); ++i) {
        Spot at = course.rings[i];
        at.y = std::max(at.y, groundHeight(at.x, at.z) + kRingClearance);
        // Each ring faces the way from the one before it.
        const Spot from = i == 0 ? course.start : course.rings[i - 1];
        const float heading = std::atan2(at.x - from.x, at.z - from.z) * 180.0f / kPi;
        children.push_back(ringObject(static_cast<int>(i) + 1, at, heading));
    }
    const Spot& d = course.destination;
    const Spot& s = course.destinationSize;
    // A big green ring the player sees from afar: filling a gate in the air, or standing over
    // the runway's touchdown zone.
    const bool inTheAir = s.y > 50.0f;
    Json marker = placed(
        object("Marker",
               Json::array({component("DestinationMarker"),
                            component("MeshRenderer", {{"mesh", "scenery/ring_passed"},
                                                       {"mainTexture", "fx/ring_glow_passed"},
                                                       {"castShadows", false}})})),
        {0, inTheAir ? 0.0f : 40.0f, inTheAir ? 0.0f : 300.0f});
    const float markerScale = inTheAir ? 8.0f : 2.5f;
    marker["placement"]["scale"] = vec(markerScale, markerScale, markerScale);
    Json destination = object(
        "Destination",
        Json::array({component("BoxCollider", {{"isTrigger", true}, {"size", vec(s.x, s.y, s.z)}}),
                     component("Triggers")}),
        Json::array({std::move(marker)}));
    children.push_back(placed(std::move(destination), d));
    return container;
}

Json startsPart(const std::vector<float>& rootHeights) {
    Json starts = object("Starts");
    for (int level = 1; level <= levels::kLevelCount; ++level) {
        const int plane = levels::level(MissionRole::Career, level).plane;
        const Course course = courseOf(level);
        Spot at = course.start;
        if (course.start.y == kRunwayStart.y) {
            at.y += rootHeights[static_cast<std::size_t>(plane)];
        } else {
            at.y = std::max(at.y, groundHeight(at.x, at.z) + 2.0f * kRingClearance);
        }
        starts["children"].push_back(
            placed(object(fmt::format("Level{}", level)), at, course.startHeading));
    }
    return starts;
}

Json managerPart() {
    auto hud = [](const std::string& path) { return "Canvas/HUD/" + path; };
    auto canvas = [](const std::string& path) { return "Canvas/" + path; };
    Json planes = Json::array();
    for (const char* root : {"Trainer", "Airliner", "Medic", "A8", "Seaplane"}) {
        planes.push_back(root);
    }
    Json starts = Json::array();
    for (int level = 1; level <= levels::kLevelCount; ++level) {
        starts.push_back(fmt::format("Starts/Level{}", level));
    }
    Json fields = {
        {"SpeedText", hud("Instruments/SpeedText")},
        {"AltitudeText", hud("Instruments/AltitudeText")},
        {"hod", canvas("HUD")},
        {"pausepanel", canvas("Pause")},
        {"completepanel", canvas("Complete")},
        {"failpanel", canvas("Fail")},
        {"loadingpanel", canvas("Loading")},
        {"finalPanel", canvas("Final")},
        {"preCompletePanel", canvas("PreComplete")},
        {"rewardPanel", canvas("Reward")},
        {"tutorialPanel", canvas("Tutorial")},
        {"levels", "Levels"},
        {"SmallinstructionPanel", hud("SmallInstruction")},
        {"smallinstructiontext", hud("SmallInstruction/Text")},
        {"LargeinstructionPanel", canvas("Briefing")},
        {"LargeinstructionPanelText", canvas("Briefing/Text")},
        {"EngineStartBtn", hud("EngineStartBtn")},
        {"speedslider", hud("Throttle")},
        {"speedbtn", hud("speedbtn")},
        {"buttonscontroller", canvas("Pilot")},
        {"planes", std::move(planes)},
        {"PlaneStartTransform", std::move(starts)},
        {"mainCamera", "MainCamera"},
        {"blackscreen", canvas("Black")},
        {"Level5Combustion", "Airliner/EngineFire"},
        {"CombustionCamera", "Airliner/FireCamera"},
        {"level6ProtocolPlane", "Escort/Protocol"},
        {"level6DummyF16", "Escort/Dummy"},
        {"level7ProtocolPlane", "Escort/Returning"},
        {"level13fuelingPlane", "Tankers/Tanker13"},
        {"level13Dummyplane", "Tankers/Dummy13"},
        {"level21fuelingPlane", "Tankers/Tanker21"},
        {"level21Dummyplane", "Tankers/Dummy21"},
        {"cameraShake", "MainCamera/Lens"},
        {"pitch", hud("Attitude/Pitch")},
        {"roll", hud("Attitude/Roll")},
        {"timetext", hud("Mission/Time")},
        {"distanceDestination", hud("Mission/Distance")},
        {"leveltext", hud("Mission/Level")},
        {"Failtext", canvas("Fail/Reason")},
        {"PreComText", canvas("PreComplete/Text")},
        {"levelBonusText", canvas("Complete/LevelBonus")},
        {"totalBonusText", canvas("Complete/Total")},
        {"joyText", Json::array({hud("Praise"), hud("Bonus")})},
        {"fillBar", canvas("Loading/Fill")},
        {"CheckpointParticle", "CheckpointParticle"},
        {"rewardBtn", canvas("Complete/Reward")},
        {"handAnim", hud("ThrottleHint")},
        {"handAnim2", hud("ThrottleHint2")},
        {"musicon", hud("MusicOn")},
        {"musicoff", hud("MusicOff")},
        {"audio", "#effects"},
        {"Blast", "blast"},
        {"impact", "chime"},
        {"clappinsound", "applause"},
        {"gearsound", "gear_motor"},
        {"buttonSound", "click"},
        {"version", 1.0},
        {"airStartSpeed", 70},
    };
    Json music =
        component("AudioSource", {{"clip", "music_loop"}, {"loop", true}, {"volume", 0.2}});
    Json effects = component("AudioSource", {{"playOnAwake", false}});
    effects["id"] = "effects";
    return object("Gamemanager", Json::array({std::move(music), std::move(effects),
                                              component("Gamemanager", std::move(fields))}));
}

// Stand-ins for the escort, tanker and engine-fire pieces, frozen until their levels use them.
Json frozenBody(const std::string& name) {
    return inactive(object(
        name,
        Json::array({component("Rigidbody", {{"isKinematic", true}, {"useGravity", false}})})));
}

}  // namespace

engine::Result<std::string> sceneText(const std::filesystem::path& assetsDir) {
    auto test = testFlightParts(assetsDir);
    if (!test) {
        return engine::Error{test.error()};
    }
    Json scene = {{"objects", std::move(test.value().objects)}};
    Json& objects = scene["objects"];
    const Json& testCanvas = test.value().canvas;

    std::vector<float> rootHeights;
    for (int index = 0; index < 5; ++index) {
        auto plane = aircraft(assetsDir, index);
        if (!plane) {
            return engine::Error{plane.error()};
        }
        rootHeights.push_back(plane.value()["placement"]["position"][1].get<float>());
        objects.push_back(std::move(plane).value());
    }

    const Json manager = managerRef("Gamemanager");
    Json parts = Json::array({hudPart(testCanvas, manager), pilotPart(testCanvas)});
    for (Json& p : panelsPart(manager, "CAREER COMPLETE",
                              "You have flown every mission. Well done, Captain!")) {
        parts.push_back(std::move(p));
    }
    objects.push_back(canvasPart(testCanvas, parts));

    objects.push_back(managerPart());
    objects.push_back(startsPart(rootHeights));
    Json levelsRoot = object("Levels");
    for (int level = 1; level <= levels::kLevelCount; ++level) {
        levelsRoot["children"].push_back(levelPart(level));
    }
    objects.push_back(std::move(levelsRoot));
    objects.push_back(
        object("CheckpointParticle",
               Json::array({component("ParticleEffect", {{"playOnAwake", false},
                                                         {"looping", false},
                                                         {"duration", 0.4},
                                                         {"emissionRate", 120},
                                                         {"startColor", "#ffe070"}})})));
    objects.push_back(object(
        "Escort", Json::array(),
        Json::array({frozenBody("Protocol"), frozenBody("Dummy"), frozenBody("Returning")})));
    objects.push_back(object("Tankers", Json::array(),
                             Json::array({frozenBody("Tanker13"), frozenBody("Dummy13"),
                                          frozenBody("Tanker21"), frozenBody("Dummy21")})));
    return scene.dump(1) + "\n";
}

}  // namespace contrail::gameplay
