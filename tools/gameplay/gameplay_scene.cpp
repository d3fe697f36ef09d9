#include "tools/gameplay/gameplay_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "levels/level_table.h"
#include "tools/gameplay/city_part.h"
#include "tools/gameplay/scene_parts.h"
#include "tools/gameplay/tutorial_part.h"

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
    /// The start stands on a surface (a deck, the water): the aircraft's own height above it
    /// is added, as on the runway.
    bool onSurface = false;
    /// Turns the destination about the vertical; at 0 its marker stands up the runway, north.
    float destinationHeading = 0.0f;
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

// The north field: an airstrip on a rock out at sea north-west of the island, cut off from
// the island's runway by water, so the destination there is reached only by flying. Its strip
// runs south, towards the island; the engine-off flights take off from it, fly the rings down
// to the island's long final and land southwards on its runway.
constexpr Spot kNorthField{-1500.0f, 0.12f, 11000.0f};  // the strip's middle
constexpr float kNorthFieldLength = 2000.0f;
constexpr float kNorthFieldWidth = 60.0f;

// The airliner turns for the final later and wider than the medical aircraft, so the ring on
// its turn lies further east.
Course transferCourse(bool airliner) {
    const float startZ = kNorthField.z + kNorthFieldLength * 0.5f - 120.0f;
    return {{kNorthField.x, kNorthField.y, startZ},
            180.0f,
            {{-1010, 200, 8800},
             airliner ? Spot{-275, 206, 7200} : Spot{-529, 195, 7200},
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

// The difficult courses (levels 16 and 25): an air start south of the city, the rings over and
// between its towers, and a landing northwards on the runway, touching down in its south part.
// The destination box covers the roll-out from 300 short of the touchdown, where the strip
// named "LandingRunways" begins, and its marker stands over the touchdown.
Course cityCourse(int level) {
    const CityFlight flight = cityFlight(level);
    return {flight.start, flight.startHeading,
            flight.rings, {kNorthTouchdown.x, kLandingCentre.y, kNorthTouchdown.z + 350.0f},
            kLandingSize, false,
            180.0f};
}

// The escort (levels 6 and 18): take-off and a climb straight out to the first ring behind the
// presidential aircraft; from there the player's jet (its dummy, flown by the AI pilot) follows
// it north through the other rings to a gate in the air.
constexpr Spot kEscortLead{0, 175, 4700};
constexpr Spot kEscortWingman{-45, 165, 4480};
constexpr float kEscortGateZ = 11500.0f;

Course escortCourse() {
    return {kRunwayStart,
            0.0f,
            {{0, 150, 3700}, {-45, 175, 7000}, {-45, 185, 9500}},
            {-45, 190, kEscortGateZ},
            {300, 200, 60}};
}

// The refuelling (levels 13 and 21): an air start behind the tanker, which waits until the
// player passes the first ring right behind it; then the player's trainer (its dummy) flies in
// formation under the tanker's tail, through the other rings and on alone to a gate.
struct Refuelling {
    float height;
    float ringZ;
    float gateZ;
};
Refuelling refuellingOf(int level) {
    return level == 13 ? Refuelling{260, 3100, 8400} : Refuelling{300, 2700, 9200};
}

Course refuellingCourse(int level) {
    const Refuelling r = refuellingOf(level);
    return {{0, r.height, r.ringZ - 2200},
            0.0f,
            {{0, r.height, r.ringZ},
             {0, r.height + 2, r.ringZ + 2100},
             {0, r.height + 2, r.ringZ + 3900}},
            {0, r.height + 2, r.gateZ},
            {300, 200, 60}};
}

// The aircraft carrier of level 9, out at sea north of the island on the runway's extended
// line, bow south: the art's ship at three times its size, so the jet's take-off run fits its
// deck.
constexpr Spot kCarrierAt{0.0f, -85.0f, 14000.0f};
constexpr float kCarrierHeading = 180.0f;
constexpr float kCarrierScale = 3.0f;
// The deck's top in the art's units above the waterline, and its stern.
constexpr float kDeckTop = 18.6f;
constexpr float kDeckStern = -135.0f;

// Off the carrier's deck to the south, straight for the island's runway and its long final.
Course carrierCourse() {
    return {{kCarrierAt.x, kCarrierAt.y + kDeckTop * kCarrierScale,
             kCarrierAt.z - (kDeckStern + 12.0f) * kCarrierScale},
            kCarrierHeading,
            {{0, 180, 4300}, kFinalRings[0], kFinalRings[1]},
            kLandingCentre,
            kLandingSize,
            true};
}

// The seaplane's flights (8 and 17) end on the water: off the open sea, through the rings down
// a lane on the water lit by a row of lights, to a harbour walled in by breakwaters, where the
// seaplane touches down and taxis in to its jetty. Level 8's harbour lies off the island's
// north shore, landing westwards; level 17's off its east coast, landing northwards.
struct SeaLane {
    Spot touchdown;  // on the water
    float heading;   // the way the landing goes
};
SeaLane seaLaneOf(int level) {
    return level == 8 ? SeaLane{{3400, kWaterLevel, 10800}, 270.0f}
                      : SeaLane{{10800, kWaterLevel, -3400}, 0.0f};
}
// The start lies this far up the lane from the touchdown, heading down it.
constexpr float kSeaStartOut = 6500.0f;
// The destination lies on the water past the touchdown, beyond where the roll-out ends, so the
// seaplane taxis on to it: from 700 to 1150 along the lane, short of the quay, and low enough
// that only an aircraft on the water enters it.
constexpr float kSeaDestinationAlong = 925.0f;
constexpr Spot kSeaDestinationSize{80.0f, 6.0f, 450.0f};

// A point `along` the lane from its touchdown (negative: before it), `right` of it, `up` over
// the water.
Spot onLane(const SeaLane& lane, float along, float right = 0.0f, float up = 0.0f) {
    const float h = lane.heading * kPi / 180.0f;
    return {lane.touchdown.x + along * std::sin(h) + right * std::cos(h), lane.touchdown.y + up,
            lane.touchdown.z + along * std::cos(h) - right * std::sin(h)};
}

Course seaplaneCourse(int level) {
    const SeaLane lane = seaLaneOf(level);
    // The climb-out, the cruise, and the last two on the 3.5-degree glide path to the water,
    // as the runway's final has them.
    return {onLane(lane, -kSeaStartOut),
            lane.heading,
            {onLane(lane, -5400, 0, 160), onLane(lane, -3700, 0, 185), onLane(lane, -1850, 0, 113),
             onLane(lane, -850, 0, 52)},
            onLane(lane, kSeaDestinationAlong, 0, kSeaDestinationSize.y * 0.5f),
            kSeaDestinationSize,
            true,
            lane.heading - 180.0f};
}

Course courseOf(int level) {
    const levels::Level& row = levels::level(MissionRole::Career, level);
    if (level == 1) {
        return lessonCourse();
    }
    if (row.careerSwitch == levels::CareerSwitch::Escort) {
        return escortCourse();
    }
    if (level == 9) {
        return carrierCourse();
    }
    if (level == 16 || level == 25) {
        return cityCourse(level);
    }
    if (row.plane == 4) {
        return seaplaneCourse(level);
    }
    if (row.careerSwitch != levels::CareerSwitch::None) {
        return refuellingCourse(level);
    }
    if (row.start == levels::StartKind::EngineRunning) {
        return approachCourse(level);
    }
    return transferCourse(row.plane == 1);
}

// Heights over the ground never below this, so a ring is never buried in a hill.
constexpr float kRingClearance = 40.0f;
constexpr float kRingScale = 3.0f;

// Turns every path under the template's root ("A8/PlaneBody") into one under `path`.
void movePaths(Json& node, const std::string& from, const std::string& to) {
    if (node.is_object() || node.is_array()) {
        for (auto& [key, value] : node.items()) {
            movePaths(value, from, to);
        }
    } else if (node.is_string()) {
        const std::string text = node.get<std::string>();
        if (text == from) {
            node = to;
        } else if (text.starts_with(from + "/")) {
            node = to + text.substr(from.size());
        }
    }
}

// How an aircraft that no player flies goes: its path and what it does at the end.
struct AiFlight {
    std::vector<Spot> path;
    float speed;
    int atEnd;  // PathEnd: 0 loop, 1 land, 2 stop
};

// A copy of an aircraft template flown by the AI pilot, at `path` in the scene (the last part
// is its name). Only a dummy of the player's aircraft keeps the "Player" tag, so it alone counts
// at rings and the destination; a frozen one waits until the mission releases it. A dummy
// carries the chase camera the player watches it through.
engine::Result<Json> aiAircraft(const std::filesystem::path& assets, const char* templateName,
                                const std::string& path, const Spot& at, float heading, bool frozen,
                                bool dummy, const AiFlight& flight) {
    auto file = readJson(assets / "templates" / "aircraft" / (std::string(templateName) + ".json"));
    if (!file) {
        return engine::Error{file.error()};
    }
    Json root = file.value()["root"];
    const std::string name = path.substr(path.rfind('/') + 1);
    movePaths(root, root["name"].get<std::string>(), path);
    prefixIds(root, name);
    root["name"] = name;
    if (!dummy) {
        root.erase("tag");
    }
    Json& components = root["components"];
    components.erase(
        std::remove_if(components.begin(), components.end(),
                       [](const Json& c) { return c["class"] == "AeroplaneUserControl4Axis"; }),
        components.end());
    if (Json* gear = findComponent(root, "LandingGear")) {
        (*gear)["fields"]["runwayLanding"] = "RunwayMarker";
    }
    if (Json* body = findComponent(root, "Rigidbody"); body != nullptr && frozen) {
        (*body)["fields"]["isKinematic"] = true;
    }
    Json points = Json::array();
    for (const Spot& p : flight.path) {
        points.push_back(vec(p.x, p.y, p.z));
    }
    components.insert(components.begin(),
                      component("AeroplaneAiControl", {{"path", std::move(points)},
                                                       {"speed", flight.speed},
                                                       {"launchSpeed", flight.speed},
                                                       {"atEnd", flight.atEnd}}));
    if (dummy) {
        Json camera = object(
            "ChaseCamera",
            Json::array({component(
                "Camera",
                {{"fieldOfView", 55}, {"nearClip", 0.5}, {"farClip", 12000}, {"depth", 3}})}));
        root["children"].push_back(placed(std::move(camera), {3, 7, -30}, -3.0f, 8.0f));
    }
    root["active"] = false;
    return placed(std::move(root), at, heading);
}

// The carrier: hull and deck, the deck a runway for the wheels (not a landing runway: its name
// lacks "LandingRunways", so the roll is not frozen after the take-off).
Json carrierPart() {
    Json deck =
        object("CarrierDeck",
               Json::array({component("MeshRenderer", {{"mesh", "scenery/carrier_deck"},
                                                       {"mainTexture", "ground/carrier_deck"}}),
                            component("BoxCollider", {{"center", vec(0, kDeckTop - 0.3f, 0)},
                                                      {"size", vec(64, 0.6f, 273)}})}));
    Json carrier =
        object("Carrier", Json::array({component("MeshRenderer", {{"mesh", "scenery/carrier"}})}),
               Json::array({std::move(deck)}));
    carrier = placed(std::move(carrier), kCarrierAt, kCarrierHeading);
    carrier["placement"]["scale"] = vec(kCarrierScale, kCarrierScale, kCarrierScale);
    return carrier;
}

// The north field: a rock block rising from the sea with the runway's strip on its top, the
// strip a runway for the wheels whose name lacks "LandingRunways" (take-off only).
Json northFieldPart() {
    constexpr float kRockWidth = 140.0f, kRockLength = kNorthFieldLength + 200.0f;
    constexpr float kRockFoot = kWaterLevel - 10.0f;
    // The rock's mesh is a unit block standing on its foot.
    Json rock = object("Rock", Json::array({component("MeshRenderer", {{"mesh", "scenery/rock"}}),
                                            component("BoxCollider", {{"center", vec(0, 0.5f, 0)},
                                                                      {"size", vec(1, 1, 1)}})}));
    rock["placement"] = {{"position", vec(0, kRockFoot, 0)},
                         {"scale", vec(kRockWidth, -kRockFoot, kRockLength)}};
    Json strip =
        object("Strip", Json::array({component("MeshRenderer", {{"mesh", "scenery/runway"},
                                                                {"mainTexture", "ground/runway"},
                                                                {"castShadows", false}})}));
    strip["placement"] = {{"position", vec(0, 0.1f, 0)},
                          {"scale", vec(kNorthFieldWidth / 45.0f, 1, kNorthFieldLength / 1000.0f)}};
    Json wheels = object(
        "NorthStrip",
        Json::array({component("TerrainCollider",
                               {{"rows", 2},
                                {"columns", 2},
                                {"cellSize", Json::array({kNorthFieldWidth, kNorthFieldLength})},
                                {"heights", Json::array({0, 0, 0, 0})},
                                {"friction", 0.8}})}));
    wheels["placement"] = {
        {"position", vec(-kNorthFieldWidth * 0.5f, 0, -kNorthFieldLength * 0.5f)}};
    return placed(object("NorthField", Json::array(),
                         Json::array({std::move(rock), std::move(strip), std::move(wheels)})),
                  kNorthField);
}

// A block of the terminal's mesh (30 by 15 by 126 with its box), stretched to `width` by
// `height` by `length` from its foot at `at`, in `color`; a "Building" when `wall`.
Json stretchedBlock(const std::string& name, const Spot& at, float width, float height,
                    float length, const char* color, bool wall) {
    Json components =
        Json::array({component("MeshRenderer", {{"mesh", "scenery/terminal"}, {"color", color}})});
    if (wall) {
        components.push_back(
            component("BoxCollider", {{"center", vec(0, 7.5f, 0)}, {"size", vec(30, 15, 126)}}));
    }
    Json block = object(name, std::move(components));
    if (wall) {
        block["tag"] = "Building";
    }
    block["placement"] = {{"position", vec(at.x, at.y, at.z)},
                          {"scale", vec(width / 30.0f, height / 15.0f, length / 126.0f)}};
    return block;
}

// A seaplane harbour at the end of its lane, laid out along the lane (z the way the landing
// goes, 0 at the touchdown, the water's surface at y 0): two breakwaters and a quay wall in
// the rock's colour round a basin that the lane runs into, a red tower on the long
// breakwater's head that the pilot sees from afar, a jetty into the basin and a boathouse on
// the quay. The walls wreck an aircraft as a building does.
Json harbourPart(const std::string& name, const SeaLane& lane, bool towerOnTheRight) {
    // The long breakwater, its tower and the boathouse on the tower's side, the jetty across.
    const float side = towerOnTheRight ? 1.0f : -1.0f;
    constexpr float kFoot = -10.0f, kTop = 6.0f;  // the walls' foot under and top over the water
    constexpr const char* kRock = "#8c8270";
    Json parts = Json::array({
        stretchedBlock("BreakwaterLong", {95 * side, kFoot, 775}, 20, kTop - kFoot, 950, kRock,
                       true),
        stretchedBlock("BreakwaterShort", {-95 * side, kFoot, 925}, 20, kTop - kFoot, 650, kRock,
                       true),
        stretchedBlock("Quay", {0, kFoot, 1300}, 210, kTop - kFoot, 100, kRock, true),
        stretchedBlock("Jetty", {-45 * side, kFoot, 1150}, 12, 11.5f, 200, "#7a5c3e", false),
    });
    // The water of the lane and the basin, a hair over the sea: the seaplane's runway, named
    // as runways are, so touching down on it levels and steadies the seaplane as the runway
    // does an aircraft on wheels. Water for the rest: it wrecks the others, whose wheels pass
    // through it.
    Json water = object("LandingRunwaysWater",
                        Json::array({component("BoxCollider", {{"center", vec(0, -0.48f, -125)},
                                                               {"size", vec(170, 1, 2750)},
                                                               {"friction", 0.05}})}));
    water["tag"] = "CrashCollider";
    water["layer"] = kWaterLayer;
    parts.push_back(std::move(water));
    // Four times the airfield's tower, red, so it stands out over the sea: a mesh this big is
    // drawn from kilometres out, even at the low qualities.
    Json tower = object("Tower", Json::array({component("MeshRenderer", {{"mesh", "scenery/tower"},
                                                                         {"color", "#ff5a4a"}})}));
    tower = placed(std::move(tower), {95 * side, kTop, 330}, 180.0f);
    tower["placement"]["scale"] = vec(4, 4, 4);
    parts.push_back(std::move(tower));
    Json boathouse = object(
        "Boathouse", Json::array({component("MeshRenderer",
                                            {{"mesh", "scenery/hangar"}, {"color", "#d8e4f0"}})}));
    parts.push_back(placed(std::move(boathouse), {20 * side, kTop, 1300}, 180.0f));
    return placed(object(name, Json::array(), std::move(parts)), lane.touchdown, lane.heading);
}

// The lane the seaplane lands on, shown with its level: a row of lights on the water along both
// edges with green ends, from before the touchdown into the harbour, and orange buoys beside
// it. It stands at the touchdown, heading the way the landing goes.
Json seaLanePart(int level) {
    const SeaLane lane = seaLaneOf(level);
    constexpr float kWidth = 70.0f, kFrom = -700.0f, kTo = 1150.0f;
    Json lights =
        object("Lights", Json::array({component("MeshRenderer", {{"mesh", "scenery/runway_lights"},
                                                                 {"lit", false},
                                                                 {"castShadows", false}})}));
    // Stretched up, the lights stand out of the water as posts.
    lights["placement"] = {{"position", vec(0, 0, (kFrom + kTo) * 0.5f)},
                           {"scale", vec(kWidth / 45.0f, 8, (kTo - kFrom) / 1000.0f)}};
    Json children = Json::array({std::move(lights)});
    int buoy = 0;
    for (float along = kFrom; along <= kTo; along += 150.0f) {
        for (float side : {-1.0f, 1.0f}) {
            Json b =
                object(fmt::format("Buoy{}", ++buoy),
                       Json::array({component("MeshRenderer", {{"mesh", "targets/balloon"},
                                                               {"color", "#ff8a2a"},
                                                               {"emissionColor", "#6a2800"}})}));
            b["placement"] = {{"position", vec(side * (kWidth * 0.5f + 14.0f), 1.5f, along)},
                              {"scale", vec(0.8f, 0.8f, 0.8f)}};
            children.push_back(std::move(b));
        }
    }
    return placed(object("Lane", Json::array(), std::move(children)), lane.touchdown, lane.heading);
}

// A flat red bar made of the apron's slab, `size` wide (x), `depth` deep (z), for the crosses.
Json crossBar(const std::string& name, const Spot& at, float width, float depth,
              float roll = 0.0f) {
    Json bar = object(name, Json::array({component("MeshRenderer", {{"mesh", "scenery/apron"},
                                                                    {"color", "#ff3030"},
                                                                    {"emissionColor", "#b00000"},
                                                                    {"castShadows", false}})}));
    bar["placement"] = {{"position", vec(at.x, at.y, at.z)},
                        {"rotation", vec(0, 0, roll)},
                        {"scale", vec(width / 160.0f, 1, depth / 300.0f)}};
    return bar;
}

// The hospital beside the island's runway, east of its landing end, where the medical flights
// bring their patients: a white block (a "Building", as every wall that wrecks an aircraft) with
// red crosses on the wall facing the runway and on its helicopter pad, whose marker writes
// "ambulance" when an aircraft rolls over it.
Json hospitalPart() {
    constexpr Spot kAt{300, 0, 700};
    Json block = object(
        "Block",
        Json::array(
            {component("MeshRenderer", {{"mesh", "scenery/terminal"}, {"color", "#ffffff"}}),
             component("BoxCollider", {{"center", vec(0, 7.5f, 0)}, {"size", vec(30, 15, 126)}})}));
    block["tag"] = "Building";
    Json pad = placed(object("Pad",
                             Json::array({component("MeshRenderer", {{"mesh", "scenery/apron"},
                                                                     {"castShadows", false}})}),
                             Json::array({crossBar("CrossA", {0, 0.08f, 0}, 16, 5),
                                          crossBar("CrossB", {0, 0.08f, 0}, 5, 16)})),
                      {-90, 0.03f, 0});
    pad["placement"]["scale"] = vec(0.3f, 1, 0.3f);
    // Scaled with the pad: the crosses keep their size in world units over its slab.
    for (Json& bar : pad["children"]) {
        Json& scale = bar["placement"]["scale"];
        scale = vec(scale[0].get<float>() / 0.3f, 1, scale[2].get<float>() / 0.3f);
    }
    Json marker = placed(
        object(
            "AmbulanceMarker",
            Json::array({component("BoxCollider", {{"isTrigger", true}, {"size", vec(48, 10, 90)}}),
                         component("AmbulanceTrigger")})),
        {-90, 5, 0});
    return placed(object("Hospital", Json::array(),
                         Json::array({std::move(block), std::move(pad), std::move(marker),
                                      crossBar("WallCrossA", {-12.3f, 9, 0}, 10, 3, 90),
                                      crossBar("WallCrossB", {-12.3f, 9, 0}, 3, 10, 90)})),
                  kAt);
}

// The escort of levels 6 and 18, shared by both, and the escort on the way back (7, 19), which
// keeps circling near the start until the mission sends it home.
engine::Result<Json> escortPart(const std::filesystem::path& assets) {
    Json escort = object("Escort");
    const std::vector<Spot> north = {{0, 180, 7000},     {0, 190, 9500},     {0, 195, 12500},
                                     {1500, 200, 15500}, {4000, 200, 16000}, {5500, 200, 13000}};
    auto lead = aiAircraft(assets, "airliner", "Escort/Protocol", kEscortLead, 0.0f, true, false,
                           {north, 85, 0});
    std::vector<Spot> wing = {{-45, 175, 7000},
                              {-45, 185, 9500},
                              {-45, 190, kEscortGateZ},
                              {-45, 190, 14000},
                              {-1500, 190, 17000}};
    auto dummy =
        aiAircraft(assets, "jet", "Escort/Dummy", kEscortWingman, 0.0f, false, true, {wing, 85, 0});
    // Around the air start of the return flights (north of the runway, heading south).
    auto back = aiAircraft(
        assets, "airliner", "Escort/Returning", {120, 330, 8000}, 180.0f, false, false,
        {{{120, 320, 5500}, {2200, 320, 3500}, {4000, 330, 6500}, {2200, 330, 9500}}, 80, 0});
    for (auto* part : {&lead, &dummy, &back}) {
        if (!*part) {
            return engine::Error{part->error()};
        }
        escort["children"].push_back(std::move(*part).value());
    }
    return escort;
}

// The tanker and the trainer's dummy of a refuelling level, inside its container: the tanker
// frozen ahead of the player's start (shown with the level), the dummy hidden under its tail.
// Well within the trainer's power, so it keeps station under the tanker from the release on
// instead of sagging back while its engine is at full stretch.
constexpr float kRefuellingSpeed = 64.0f;

engine::Result<Json> refuellingPart(const std::filesystem::path& assets, int level, Json& into) {
    const Refuelling r = refuellingOf(level);
    const std::string container = fmt::format("Levels/Level{}", level);
    const float leadZ = r.ringZ + 420;
    auto tanker = aiAircraft(assets, "airliner", fmt::format("{}/Tanker{}", container, level),
                             {0, r.height + 14, leadZ}, 0.0f, true, false,
                             {{{0, r.height + 14, r.ringZ + 4400},
                               {1400, r.height + 40, r.ringZ + 7400},
                               {4000, r.height + 60, r.ringZ + 9000}},
                              kRefuellingSpeed,
                              0});
    // Close enough under the tail that the player sees the tanker's boom over the trainer.
    auto dummy = aiAircraft(assets, "trainer", fmt::format("{}/Dummy{}", container, level),
                            {0, r.height + 2, leadZ - 22}, 0.0f, false, true,
                            {{{0, r.height + 2, r.ringZ + 2100},
                              {0, r.height + 2, r.ringZ + 3900},
                              {0, r.height + 2, r.gateZ},
                              {0, r.height + 2, r.gateZ + 3000}},
                             kRefuellingSpeed,
                             0});
    for (auto* part : {&tanker, &dummy}) {
        if (!*part) {
            return engine::Error{part->error()};
        }
        Json plane = std::move(*part).value();
        // The tanker shows with its level's container; the dummy waits for the switch.
        plane["active"] = part == &dummy ? false : true;
        into["children"].push_back(std::move(plane));
    }
    return Json();
}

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
               Json::array({component("MinimapMarker", {{"color", "#3fe060"}, {"size", 34}}),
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
    children.push_back(placed(std::move(destination), d, course.destinationHeading));
    return container;
}

Json startsPart(const std::vector<float>& rootHeights) {
    Json starts = object("Starts");
    for (int level = 1; level <= levels::kLevelCount; ++level) {
        const int plane = levels::level(MissionRole::Career, level).plane;
        const Course course = courseOf(level);
        Spot at = course.start;
        if (course.start.y == kRunwayStart.y || course.onSurface) {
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
    Json fields = sharedManagerFields();
    fields.update({
        {"tutorialPanel", canvas("Tutorial")},
        {"planes", std::move(planes)},
        {"PlaneStartTransform", std::move(starts)},
        {"blackscreen", canvas("Black")},
        {"Level5Combustion", "Airliner/EngineFire"},
        {"CombustionCamera", "Airliner/FireCamera"},
        {"level6ProtocolPlane", "Escort/Protocol"},
        {"level6DummyF16", "Escort/Dummy"},
        {"level7ProtocolPlane", "Escort/Returning"},
        {"level13fuelingPlane", "Levels/Level13/Tanker13"},
        {"level13Dummyplane", "Levels/Level13/Dummy13"},
        {"level21fuelingPlane", "Levels/Level21/Tanker21"},
        {"level21Dummyplane", "Levels/Level21/Dummy21"},
        {"cameraShake", "MainCamera/Lens"},
        {"CheckpointParticle", "CheckpointParticle"},
        {"handAnim2", hud("ThrottleHint2")},
        {"Blast", "blast"},
        {"impact", "chime"},
        {"clappinsound", "applause"},
        {"version", 1.0},
    });
    return managerObject("Gamemanager", std::move(fields));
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
    Json hud = hudPart(testCanvas, manager);
    // The map beside the mission texts: the aircraft at the centre, nose up, and the active
    // level's destination marker (on the rim while it is farther than the range).
    Json& hudChildren = hud["children"];
    const auto mission = std::find_if(hudChildren.begin(), hudChildren.end(),
                                      [](const Json& c) { return c["name"] == "Mission"; });
    hudChildren.insert(
        mission == hudChildren.end() ? hudChildren.end() : mission + 1,
        object("Minimap",
               Json::array(
                   {rect(vec2(0, 1), vec2(0, 1), vec2(0, 1), vec2(280, -96), vec2(160, 160)),
                    component("Minimap", {{"range", 4000}, {"backgroundColor", "#0e3358b0"}})})));
    auto tutorial = tutorialPanel(hud, manager);
    if (!tutorial) {
        return engine::Error{tutorial.error()};
    }
    if (auto bound = lessonHud(hud); !bound) {
        return engine::Error{bound.error()};
    }
    Json parts = Json::array({std::move(hud), pilotPart(testCanvas)});
    for (Json& p : panelsPart(manager, "CAREER COMPLETE",
                              "You have flown every mission. Well done, Captain!")) {
        // The career's tutorial panel, in the place of the empty one both scenes share.
        parts.push_back(p["name"] == "Tutorial" ? tutorial.value() : std::move(p));
    }
    objects.push_back(canvasPart(testCanvas, parts));

    objects.push_back(managerPart());
    objects.push_back(startsPart(rootHeights));
    Json levelsRoot = object("Levels");
    for (int level = 1; level <= levels::kLevelCount; ++level) {
        Json container = levelPart(level);
        if (level == 1) {
            container["children"].push_back(lessonObject());
        }
        const levels::CareerSwitch handOver =
            levels::level(MissionRole::Career, level).careerSwitch;
        if (levels::level(MissionRole::Career, level).plane == kSeaplaneIndex) {
            container["children"].push_back(seaLanePart(level));
        }
        if (handOver == levels::CareerSwitch::Tanker13 ||
            handOver == levels::CareerSwitch::Tanker21) {
            if (auto added = refuellingPart(assetsDir, level, container); !added) {
                return engine::Error{added.error()};
            }
        }
        levelsRoot["children"].push_back(std::move(container));
    }
    objects.push_back(std::move(levelsRoot));
    objects.push_back(
        object("CheckpointParticle",
               Json::array({component("ParticleEffect", {{"playOnAwake", false},
                                                         {"looping", false},
                                                         {"duration", 0.4},
                                                         {"emissionRate", 120},
                                                         {"startColor", "#ffe070"}})})));
    objects.push_back(carrierPart());
    objects.push_back(hospitalPart());
    objects.push_back(cityPart());
    objects.push_back(northFieldPart());
    objects.push_back(harbourPart("NorthHarbour", seaLaneOf(8), false));
    objects.push_back(harbourPart("EastHarbour", seaLaneOf(17), true));
    auto escort = escortPart(assetsDir);
    if (!escort) {
        return engine::Error{escort.error()};
    }
    objects.push_back(std::move(escort).value());
    return scene.dump(1) + "\n";
}

}  // namespace contrail::gameplay
