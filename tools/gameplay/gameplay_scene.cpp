#include "tools/gameplay/gameplay_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "art/scenery.h"
#include "levels/level_table.h"

namespace contrail::gameplay {

namespace {

using Json = nlohmann::ordered_json;

constexpr float kPi = 3.14159265f;

// ---------------------------------------------------------------------------------------------
// The compact tables
// ---------------------------------------------------------------------------------------------

// Templates by plane index and the root names they carry.
constexpr std::array<const char*, 5> kPlaneTemplates = {"trainer", "airliner", "medic", "jet",
                                                        "seaplane"};

struct Spot {
    float x, y, z;
};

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

// The seaplane's flights (8 and 17) start on the water north of the island, on the runway's
// extended line, heading south: off the water, up to the rings and down the final.
constexpr float kWaterLevel = -85.0f;

Course seaplaneCourse(int level) {
    const float out = level == 8 ? 12000.0f : 13000.0f;
    return {{0, kWaterLevel, out}, 180.0f,       {{0, 160, 6000}, kFinalRings[0], kFinalRings[1]},
            kLandingCentre,        kLandingSize, true};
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
    if (row.plane == 4) {
        return seaplaneCourse(level);
    }
    if (row.careerSwitch != levels::CareerSwitch::None) {
        return refuellingCourse(level);
    }
    if (row.start == levels::StartKind::EngineRunning) {
        return approachCourse(level);
    }
    return circuitCourse(row.plane == 1 ? 1.4f : 1.0f);
}

// Heights over the ground never below this, so a ring is never buried in a hill.
constexpr float kRingClearance = 40.0f;
constexpr float kRingScale = 3.0f;

// The ground is the art's island at three times its size (as the test flight lays it).
float groundHeight(float x, float z) {
    return art::terrainHeight(x / 3.0f, z / 3.0f);
}

// ---------------------------------------------------------------------------------------------
// Small builders
// ---------------------------------------------------------------------------------------------

Json vec(float x, float y, float z) {
    return Json::array({x, y, z});
}
Json vec2(float x, float y) {
    return Json::array({x, y});
}

Json component(const char* cls, Json fields = Json::object()) {
    Json c = {{"class", cls}};
    if (!fields.empty()) {
        c["fields"] = std::move(fields);
    }
    return c;
}

Json object(const std::string& name, Json components = Json::array(),
            Json children = Json::array()) {
    Json o = {{"name", name}};
    if (!components.empty()) {
        o["components"] = std::move(components);
    }
    if (!children.empty()) {
        o["children"] = std::move(children);
    }
    return o;
}

Json inactive(Json o) {
    o["active"] = false;
    return o;
}

Json placed(Json o, const Spot& at, float heading = 0.0f, float pitch = 0.0f) {
    o["placement"] = {{"position", vec(at.x, at.y, at.z)}, {"rotation", vec(pitch, heading, 0)}};
    return o;
}

const Json kManager = {{"object", "Gamemanager"}, {"class", "Gamemanager"}};

Json call(const char* method) {
    return Json::array({{{"target", kManager}, {"method", method}}});
}
Json command(const char* text) {
    return Json::array({{{"target", kManager}, {"method", "canvasbtn"}, {"argument", text}}});
}

Json rect(Json anchorMin, Json anchorMax, Json pivot, Json position, Json size) {
    return component("RectBox", {{"anchorMin", std::move(anchorMin)},
                                 {"anchorMax", std::move(anchorMax)},
                                 {"pivot", std::move(pivot)},
                                 {"anchoredPosition", std::move(position)},
                                 {"sizeDelta", std::move(size)}});
}
// A box pinned to a point of its parent: anchor (ax, ay), centre offset, size.
Json box(float ax, float ay, float x, float y, float w, float h) {
    return rect(vec2(ax, ay), vec2(ax, ay), vec2(0.5f, 0.5f), vec2(x, y), vec2(w, h));
}
Json fill() {
    return rect(vec2(0, 0), vec2(1, 1), vec2(0.5f, 0.5f), vec2(0, 0), vec2(0, 0));
}
Json image(const char* color, const char* sprite = "ui/panel", bool pointer = false) {
    return component("Image", {{"color", color}, {"receivesPointer", pointer}, {"sprite", sprite}});
}
Json label(const std::string& text, int size, const char* color = "#ffffff", int alignment = 4) {
    return component(
        "Text", {{"text", text}, {"fontSize", size}, {"color", color}, {"alignment", alignment}});
}

Json textObject(const std::string& name, Json where, const std::string& text, int size,
                const char* color = "#ffffff", int alignment = 4) {
    return object(name, Json::array({std::move(where), label(text, size, color, alignment)}));
}

// A button with a label, bound to `click`.
Json button(const std::string& name, Json where, const std::string& caption, Json click,
            const char* color = "#ff9b2ae8") {
    return object(name,
                  Json::array({std::move(where), image(color, "ui/button", true),
                               component("Button", {{"click", std::move(click)}})}),
                  Json::array({textObject("Label", fill(), caption, 26)}));
}

// A centred panel with a title.
Json panel(const std::string& name, float w, float h, const std::string& title, Json children) {
    children.insert(children.begin(),
                    textObject("Title", box(0.5f, 1, 0, -44, w - 40, 60), title, 40, "#ffd860"));
    return inactive(object(name, Json::array({box(0.5f, 0.5f, 0, 0, w, h), image("#0e3358f0")}),
                           std::move(children)));
}

// ---------------------------------------------------------------------------------------------
// Reading the inputs
// ---------------------------------------------------------------------------------------------

engine::Result<Json> readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        return engine::Error{fmt::format("{}: cannot be read", file.string())};
    }
    try {
        return Json::parse(in);
    } catch (const Json::exception& error) {
        return engine::Error{fmt::format("{}: {}", file.string(), error.what())};
    }
}

// Renames every id of a template copy ("gearAudio" to "Trainer.gearAudio") so five aircraft can
// share one scene file, and turns references to them with it.
void prefixIds(Json& node, const std::string& prefix) {
    if (node.is_object()) {
        if (auto id = node.find("id"); id != node.end() && id->is_string()) {
            *id = prefix + "." + id->get<std::string>();
        }
        for (auto& [key, value] : node.items()) {
            prefixIds(value, prefix);
        }
    } else if (node.is_array()) {
        for (Json& element : node) {
            prefixIds(element, prefix);
        }
    } else if (node.is_string()) {
        const std::string text = node.get<std::string>();
        if (text.size() > 1 && text[0] == '#' && text.find('.') == std::string::npos &&
            text.size() != 7 && text.size() != 9) {
            node = "#" + prefix + "." + text.substr(1);
        }
    }
}

Json* findComponent(Json& object, const char* cls) {
    for (Json& c : object["components"]) {
        if (c["class"] == cls) {
            return &c;
        }
    }
    return nullptr;
}

Json* findChild(Json& object, const char* name) {
    for (Json& c : object["children"]) {
        if (c["name"] == name) {
            return &c;
        }
    }
    return nullptr;
}

// A camera beside the aircraft, looking at it: a still shot.
Json stillCamera(const char* name, float x, float y, float z) {
    const float heading = std::atan2(-x, -z) * 180.0f / kPi;
    const float pitch = std::atan2(y, std::hypot(x, z)) * 180.0f / kPi;
    Json camera = object(
        name, Json::array({component(
                  "Camera",
                  {{"fieldOfView", 50}, {"nearClip", 0.5}, {"farClip", 12000}, {"depth", 5}})}));
    return inactive(placed(std::move(camera), {x, y, z}, heading, pitch));
}

// How far the intro cameras keep from each aircraft (by plane index): the airliner's wings
// need twice the trainer's room.
constexpr std::array<float, 5> kIntroDistance = {26.0f, 52.0f, 34.0f, 28.0f, 30.0f};

// An intro of the aircraft at `root`, under its crash detector: a camera on a path round the
// aircraft, always looking at it. The first circles it slowly where it stands (the ground
// starts' briefing); the second sweeps from ahead of the nose along its side up to the chase
// view behind it, where the flight camera takes over when the briefing closes.
Json introCutScene(const char* name, const std::string& root, float distance, bool circle) {
    Json keys = Json::array();
    if (circle) {
        constexpr int kSteps = 12;
        constexpr float kRound = 30.0f;  // seconds for one round
        for (int i = 0; i <= kSteps; ++i) {
            const float angle = 2.0f * kPi * static_cast<float>(i) / kSteps - 2.4f;
            const float height = 0.22f + 0.12f * std::sin(2.0f * angle);
            keys.push_back({{"time", kRound * static_cast<float>(i) / kSteps},
                            {"position", vec(distance * std::sin(angle), distance * height,
                                             distance * std::cos(angle))}});
        }
    } else {
        const std::array<std::array<float, 4>, 5> path = {{{0.0f, 0.3f, 0.05f, 1.3f},
                                                           {3.0f, 1.0f, 0.1f, 0.6f},
                                                           {6.0f, 1.1f, 0.2f, -0.4f},
                                                           {9.0f, 0.5f, 0.3f, -1.0f},
                                                           {12.0f, 0.0f, 0.33f, -1.1f}}};
        for (const auto& [time, x, y, z] : path) {
            keys.push_back(
                {{"time", time}, {"position", vec(distance * x, distance * y, distance * z)}});
        }
    }
    const std::string path = root + "/CrashDetector/" + name;
    Json camera =
        object("Camera",
               Json::array({component(
                   "Camera",
                   {{"fieldOfView", 50}, {"nearClip", 0.5}, {"farClip", 12000}, {"depth", 5}})}));
    return inactive(object(
        name,
        Json::array(
            {component("CutScene", {{"interpolation", 1},
                                    {"loop", circle},
                                    {"tracks", Json::array({{{"target", path + "/Camera"},
                                                             {"lookAt", root},
                                                             {"keys", std::move(keys)}}})}})}),
        Json::array({placed(std::move(camera), {0, 0, -distance})})));
}

engine::Result<Json> aircraft(const std::filesystem::path& assets, int index) {
    auto file = readJson(assets / "templates" / "aircraft" /
                         (std::string(kPlaneTemplates[static_cast<std::size_t>(index)]) + ".json"));
    if (!file) {
        return engine::Error{file.error()};
    }
    Json root = file.value()["root"];
    const std::string name = root["name"];
    prefixIds(root, name);
    if (Json* controller = findComponent(root, "AeroplaneController")) {
        (*controller)["fields"]["planeCamera"] = {{"object", "MainCamera"},
                                                  {"class", "PlaneCamera"}};
    }
    if (Json* gear = findComponent(root, "LandingGear")) {
        (*gear)["fields"]["runwayLanding"] = "RunwayMarker";
    }
    if (Json* pilot = findComponent(root, "AeroplaneUserControl4Axis")) {
        (*pilot)["fields"]["buttonscontroller"] = "Canvas/Pilot";
    }
    Json* detector = findChild(root, "CrashDetector");
    if (detector == nullptr) {
        return engine::Error{fmt::format("aircraft template {} has no CrashDetector",
                                         kPlaneTemplates[static_cast<std::size_t>(index)])};
    }
    const float distance = kIntroDistance[static_cast<std::size_t>(index)];
    (*detector)["children"] = Json::array({introCutScene("CutScene1", name, distance, true),
                                           introCutScene("CutScene2", name, distance, false)});
    if (index == 1) {
        // The airliner carries the engine fire of its passenger flight and the camera that shows
        // it, beside the right wing's engine.
        Json fire = object("EngineFire",
                           Json::array({component("ParticleEffect", {{"emissionRate", 90},
                                                                     {"lifetime", 1.2},
                                                                     {"startSpeed", 3},
                                                                     {"startSize", 2.2},
                                                                     {"endSizeFactor", 3},
                                                                     {"startColor", "#ff8a20"},
                                                                     {"endColor", "#30303000"},
                                                                     {"shape", 0},
                                                                     {"coneAngle", 20},
                                                                     {"radius", 0.6},
                                                                     {"gravity", -0.3},
                                                                     {"blend", 2},
                                                                     {"seed", 11}})}));
        root["children"].push_back(inactive(placed(std::move(fire), {8, -1.5f, 0}, 180.0f)));
        Json fireCamera = stillCamera("FireCamera", 22, 5, -14);
        fireCamera["placement"]["position"] = vec(30, 3.5f, -14);
        root["children"].push_back(std::move(fireCamera));
    }
    Json fields = {{"isSeaPLane", index == 4},
                   {"cutScene", name + "/CrashDetector/CutScene1"},
                   {"cutScene_2", name + "/CrashDetector/CutScene2"}};
    root["components"].push_back(component("CollisionCheck", std::move(fields)));
    // Parked apart and hidden; set-up shows the level's aircraft on its start.
    root["active"] = false;
    root["placement"]["position"] = vec(-400.0f - 60.0f * static_cast<float>(index),
                                        root["placement"]["position"][1].get<float>(), -1200.0f);
    return root;
}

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
engine::Result<Json> refuellingPart(const std::filesystem::path& assets, int level, Json& into) {
    const Refuelling r = refuellingOf(level);
    const std::string container = fmt::format("Levels/Level{}", level);
    const float leadZ = r.ringZ + 420;
    auto tanker = aiAircraft(assets, "airliner", fmt::format("{}/Tanker{}", container, level),
                             {0, r.height + 14, leadZ}, 0.0f, true, false,
                             {{{0, r.height + 14, r.ringZ + 4400},
                               {1400, r.height + 40, r.ringZ + 7400},
                               {4000, r.height + 60, r.ringZ + 9000}},
                              72,
                              0});
    auto dummy = aiAircraft(assets, "trainer", fmt::format("{}/Dummy{}", container, level),
                            {0, r.height, leadZ - 75}, 0.0f, false, true,
                            {{{0, r.height + 2, r.ringZ + 2100},
                              {0, r.height + 2, r.ringZ + 3900},
                              {0, r.height + 2, r.gateZ},
                              {0, r.height + 2, r.gateZ + 3000}},
                             72,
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

// ---------------------------------------------------------------------------------------------
// The scene's parts
// ---------------------------------------------------------------------------------------------

Json hudPart(const Json& testCanvas) {
    Json hud = inactive(object("HUD", Json::array({fill()})));
    for (const Json& child : testCanvas["children"]) {
        Json copy = child;
        if (copy["name"] == "Controls") {
            // The controller itself lives outside the HUD (Canvas/Pilot): its first frame has to
            // run at set-up, while the HUD is still hidden.
            copy["components"].erase(
                std::remove_if(copy["components"].begin(), copy["components"].end(),
                               [](const Json& c) { return c["class"] == "buttonscontroller"; }),
                copy["components"].end());
        }
        hud["children"].push_back(std::move(copy));
    }
    Json& children = hud["children"];
    // Mission texts, top right.
    children.push_back(object(
        "Mission",
        Json::array({rect(vec2(0, 1), vec2(0, 1), vec2(0, 1), vec2(24, -96), vec2(240, 128)),
                     image("#0e3358c8")}),
        Json::array(
            {textObject("Level", box(0.5f, 1, 0, -22, 230, 36), "LEVEL : 1", 24),
             textObject("TimeLabel", box(0.5f, 1, -10, -62, 200, 36), "TIME", 22, "#9fc4e8", 3),
             textObject("Time", box(0.5f, 1, -10, -62, 200, 36), "000", 30, "#ffffff", 5),
             textObject("DistanceLabel", box(0.5f, 1, -10, -102, 200, 36), "DIST", 22, "#9fc4e8",
                        3),
             textObject("Distance", box(0.5f, 1, -10, -102, 200, 36), "00000", 30, "#ffffff",
                        5)})));
    // The map beside the mission texts: the aircraft at the centre, nose up, and the active
    // level's destination marker (on the rim while it is farther than the range).
    children.push_back(object(
        "Minimap",
        Json::array({rect(vec2(0, 1), vec2(0, 1), vec2(0, 1), vec2(280, -96), vec2(160, 160)),
                     component("Minimap", {{"range", 4000}, {"backgroundColor", "#0e3358b0"}})})));
    // Attitude indicator under the instruments.
    children.push_back(object(
        "Attitude",
        Json::array({rect(vec2(0, 1), vec2(0, 1), vec2(0, 1), vec2(84, -236), vec2(120, 120)),
                     image("#0e3358a0", "ui/circle")}),
        Json::array(
            {object("Pitch", Json::array({box(0.5f, 0.5f, 0, 0, 90, 6), image("#ffffff", "")})),
             object("Roll", Json::array({box(0.5f, 0.5f, 0, 0, 110, 3), image("#ffd860", "")}))})));
    // Engine, gear and double-speed buttons beside the throttle.
    Json engine = button("EngineStartBtn", box(1, 0, -200, 330, 150, 64), "", call("Engine"));
    engine["children"] = Json::array({inactive(textObject("Off", fill(), "ENGINE", 26, "#ffdddd")),
                                      inactive(textObject("On", fill(), "ENGINE ON", 22))});
    children.push_back(std::move(engine));
    children.push_back(
        button("Gear", box(1, 0, -200, 250, 150, 64), "GEAR", call("GearsBtn"), "#3a7bd5e8"));
    Json speed = inactive(
        button("speedbtn", box(1, 0, -200, 170, 150, 64), "", call("DoubleSpeed"), "#3a7bd5e8"));
    speed["children"] = Json::array(
        {textObject("Normal", fill(), "2X", 28),
         inactive(textObject("Fast", fill(), "2X ON", 26, "#ffd860")),
         inactive(object(
             "Hint", Json::array({box(0, 0.5f, -30, 0, 40, 40), image("#ffd860", "ui/circle")})))});
    children.push_back(std::move(speed));
    children.push_back(
        button("Pause", box(1, 1, -56, -56, 64, 64), "II", command("pause"), "#3a7bd5e8"));
    children.push_back(
        button("MusicOn", box(1, 1, -170, -56, 140, 64), "MUSIC", call("musicOff"), "#3a7bd5e8"));
    children.push_back(inactive(button("MusicOff", box(1, 1, -170, -56, 140, 64), "MUSIC OFF",
                                       call("musicOn"), "#777777e8")));
    children.push_back(inactive(object(
        "SmallInstruction", Json::array({box(0.5f, 1, 0, -250, 760, 90), image("#000000a0")}),
        Json::array({textObject("Text", fill(), "", 28)}))));
    // The lesson's pointers at the throttle.
    for (const char* hint : {"ThrottleHint", "ThrottleHint2"}) {
        children.push_back(inactive(object(
            hint, Json::array({box(1, 0.5f, -150, 0, 44, 44), image("#ffd860", "ui/circle")}))));
    }
    // The ring's praise, shown for a moment at each ring.
    for (Json popup : {textObject("Praise", box(0.5f, 0.5f, 0, 200, 400, 60), "", 44, "#ffd860"),
                       textObject("Bonus", box(0.5f, 0.5f, 0, 150, 400, 50), "", 36, "#ffffff")}) {
        popup["components"].push_back(component("PraisePopup"));
        children.push_back(inactive(std::move(popup)));
    }
    return hud;
}

Json pilotPart(const Json& testCanvas) {
    for (const Json& child : testCanvas["children"]) {
        if (child["name"] != "Controls") {
            continue;
        }
        for (const Json& c : child["components"]) {
            if (c["class"] == "buttonscontroller") {
                Json controller = c;
                for (auto& [field, value] : controller["fields"].items()) {
                    if (value.is_string()) {
                        std::string path = value.get<std::string>();
                        if (path.starts_with("Canvas/")) {
                            value = "Canvas/HUD/" + path.substr(7);
                        }
                    }
                }
                return object("Pilot", Json::array({fill(), std::move(controller)}));
            }
        }
    }
    return object("Pilot");
}

Json panelsPart() {
    Json panels = Json::array();
    // The briefing stands low on the screen, so the intro's aircraft shows above it.
    Json briefing = panel(
        "Briefing", 980, 300, "MISSION",
        Json::array({textObject("Text", box(0.5f, 0.5f, -100, -22, 740, 200), "", 28, "#ffffff", 1),
                     button("Fly", box(1, 0, -110, 60, 180, 72), "FLY", call("userCall"))}));
    briefing["components"][0] = box(0.5f, 0, 0, 166, 980, 300);
    panels.push_back(std::move(briefing));
    panels.push_back(panel("PreComplete", 700, 220, "",
                           Json::array({textObject("Text", fill(), "", 36, "#ffffff")})));
    panels.push_back(panel(
        "Pause", 520, 420, "PAUSED",
        Json::array(
            {button("Resume", box(0.5f, 0.5f, 0, 60, 300, 72), "RESUME", command("resume")),
             button("Restart", box(0.5f, 0.5f, 0, -30, 300, 72), "RESTART", command("restart")),
             button("Home", box(0.5f, 0.5f, 0, -120, 300, 72), "HOME", command("home"))})));
    panels.push_back(panel(
        "Complete", 640, 480, "MISSION COMPLETE",
        Json::array(
            {textObject("LevelBonusLabel", box(0.5f, 0.5f, -110, 110, 280, 48), "Level bonus", 30),
             textObject("LevelBonus", box(0.5f, 0.5f, 140, 110, 180, 48), "0", 34, "#ffd860"),
             textObject("TotalLabel", box(0.5f, 0.5f, -110, 56, 280, 48), "Total coins", 30),
             textObject("Total", box(0.5f, 0.5f, 140, 56, 180, 48), "0", 34, "#ffd860"),
             button("Reward", box(0.5f, 0.5f, 0, -26, 360, 66), "DOUBLE COINS", command("reward"),
                    "#3fb950e8"),
             button("Next", box(0.5f, 0, 190, 60, 190, 70), "NEXT", command("next")),
             button("Replay", box(0.5f, 0, 0, 60, 170, 70), "REPLAY", command("replay")),
             button("Home", box(0.5f, 0, -190, 60, 170, 70), "HOME", command("home"))})));
    panels.push_back(panel(
        "Reward", 560, 320, "DOUBLE YOUR COINS",
        Json::array({textObject("Text", box(0.5f, 0.5f, 0, 30, 500, 80),
                                "Watch a short video to double the coins of this mission.", 26),
                     button("Watch", box(0.5f, 0, 110, 60, 200, 70), "WATCH",
                            call("ShowRewardedVideo"), "#3fb950e8"),
                     button("Close", box(0.5f, 0, -110, 60, 200, 70), "CLOSE",
                            call("DoubleCoinsClose"))})));
    panels.push_back(
        panel("Fail", 600, 380, "MISSION FAILED",
              Json::array(
                  {textObject("Reason", box(0.5f, 0.5f, 0, 40, 540, 60), "", 34, "#ff8080"),
                   button("Restart", box(0.5f, 0, 120, 60, 200, 70), "RESTART", command("restart")),
                   button("Home", box(0.5f, 0, -120, 60, 200, 70), "HOME", command("home"))})));
    panels.push_back(panel(
        "Final", 640, 340, "CAREER COMPLETE",
        Json::array({textObject("Text", box(0.5f, 0.5f, 0, 30, 580, 100),
                                "You have flown every mission. Well done, Captain!", 30),
                     button("Home", box(0.5f, 0, 0, 60, 220, 70), "HOME", command("home"))})));
    panels.push_back(inactive(object(
        "Loading", Json::array({fill(), image("#0b1d33ff", "")}),
        Json::array(
            {textObject("Text", box(0.5f, 0.5f, 0, 40, 600, 60), "LOADING...", 40),
             object("Bar", Json::array({box(0.5f, 0.5f, 0, -30, 600, 24), image("#ffffff30", "")})),
             object("Fill", Json::array({box(0.5f, 0.5f, 0, -30, 600, 24),
                                         component("Image", {{"color", "#ffd860"},
                                                             {"receivesPointer", false},
                                                             {"fillMethod", 1},
                                                             {"fillAmount", 0}})}))}))));
    panels.push_back(inactive(object("Tutorial", Json::array({fill()}))));
    panels.push_back(
        inactive(object("Black", Json::array({fill(), image("#000000ff", "", true)}))));
    return panels;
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
    children.push_back(placed(std::move(destination), d));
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
        {"level13fuelingPlane", "Levels/Level13/Tanker13"},
        {"level13Dummyplane", "Levels/Level13/Dummy13"},
        {"level21fuelingPlane", "Levels/Level21/Tanker21"},
        {"level21Dummyplane", "Levels/Level21/Dummy21"},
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

}  // namespace

engine::Result<std::string> sceneText(const std::filesystem::path& assetsDir) {
    auto test = readJson(assetsDir / "scenes" / "TestFlight.json");
    if (!test) {
        return engine::Error{test.error()};
    }
    Json scene = {{"objects", Json::array()}};
    Json& objects = scene["objects"];
    Json testCanvas;
    for (const Json& o : test.value()["objects"]) {
        const std::string name = o["name"];
        if (name == "Canvas") {
            testCanvas = o;
        } else if (name == "Sea") {
            Json sea = o;
            // The water wrecks every aircraft but the seaplane.
            for (Json& part : sea["children"]) {
                part["tag"] = "CrashCollider";
                part["layer"] = 4;
            }
            objects.push_back(std::move(sea));
        } else if (name == "Scenery") {
            Json scenery = o;
            for (Json& part : scenery["children"]) {
                const std::string mesh = part["components"][0]["fields"]["mesh"];
                if (!mesh.starts_with("city/building_")) {
                    continue;
                }
                const engine::Vec3 size = art::buildingSize(std::stoi(mesh.substr(14)));
                part["tag"] = "Building";
                part["components"].push_back(component(
                    "BoxCollider",
                    {{"center", vec(0, size.y / 2, 0)}, {"size", vec(size.x, size.y, size.z)}}));
            }
            objects.push_back(std::move(scenery));
        } else if (name == "MainCamera") {
            // The shake moves a lens inside the rig, so it never fights the chase camera.
            Json rig = o;
            Json lens = object("Lens", Json::array({component("CameraShake")}));
            for (const Json& c : o["components"]) {
                if (c["class"] != "PlaneCamera") {
                    lens["components"].push_back(c);
                }
            }
            rig["components"] = Json::array({component("PlaneCamera")});
            rig["children"] = Json::array({std::move(lens)});
            objects.push_back(std::move(rig));
        } else if (name != "TestFlight" && name != "HUD manager") {
            objects.push_back(o);
        }
    }
    if (testCanvas.is_null()) {
        return engine::Error{"TestFlight.json: no Canvas to take the controls from"};
    }

    std::vector<float> rootHeights;
    for (int index = 0; index < 5; ++index) {
        auto plane = aircraft(assetsDir, index);
        if (!plane) {
            return engine::Error{plane.error()};
        }
        rootHeights.push_back(plane.value()["placement"]["position"][1].get<float>());
        objects.push_back(std::move(plane).value());
    }

    Json canvas = object("Canvas", testCanvas["components"]);
    canvas["children"].push_back(hudPart(testCanvas));
    canvas["children"].push_back(pilotPart(testCanvas));
    for (Json& p : panelsPart()) {
        canvas["children"].push_back(std::move(p));
    }
    // Bindings and links of the test flight's controls now point into the HUD or the pilot.
    std::string canvasText = canvas.dump();
    auto replaceAll = [&](const std::string& from, const std::string& to) {
        for (std::size_t at = canvasText.find(from); at != std::string::npos;
             at = canvasText.find(from, at + to.size())) {
            canvasText.replace(at, from.size(), to);
        }
    };
    replaceAll("\"object\":\"Canvas/Controls\"", "\"object\":\"Canvas/Pilot\"");
    replaceAll("\"Canvas/Controls\"", "\"Canvas/Pilot\"");
    // Every part of the test flight's canvas moved under the HUD, whatever parts it gains.
    replaceAll("\"Canvas/Controls/", "\"Canvas/HUD/Controls/");
    for (const Json& child : testCanvas["children"]) {
        const std::string part = child["name"].get<std::string>();
        if (part != "Controls") {
            replaceAll("\"Canvas/" + part, "\"Canvas/HUD/" + part);
        }
    }
    objects.push_back(Json::parse(canvasText));

    objects.push_back(managerPart());
    objects.push_back(startsPart(rootHeights));
    Json levelsRoot = object("Levels");
    for (int level = 1; level <= levels::kLevelCount; ++level) {
        Json container = levelPart(level);
        const levels::CareerSwitch handOver =
            levels::level(MissionRole::Career, level).careerSwitch;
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
    auto escort = escortPart(assetsDir);
    if (!escort) {
        return engine::Error{escort.error()};
    }
    objects.push_back(std::move(escort).value());
    return scene.dump(1) + "\n";
}

}  // namespace contrail::gameplay
