/*
 * Builds the pieces of a gameplay scene as JSON: small builders make components, objects and
 * widgets, and larger functions join them into aircraft, HUD, panels, canvas and manager. Aircraft
 * start from template files, while the world and the flight controls are taken from the test
 * flight scene and adapted. Pieces find each other by object paths and ids written as text, so a
 * name given in one function is repeated in others. canvasPart comes after the HUD, pilot and
 * panels, because it joins them and then corrects the paths inside them.
 */
#include "tools/gameplay/scene_parts.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "art/scenery.h"

namespace contrail::gameplay {

// Height of the ground under a scene point. The art's terrain is stretched three times sideways
// but not upwards, so x and z are divided by 3 and the height is returned as it is. The edge at
// 1.5 terrain sizes maps to half a size in the art's own coordinates.
float groundHeight(float x, float z) {
    // Beyond the island's grid lies the open sea (the art would go on at its shallows' depth).
    constexpr float kHalf = 1.5f * art::kTerrainSize;
    if (std::fabs(x) > kHalf || std::fabs(z) > kHalf) {
        return kWaterLevel;
    }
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

// Leaves "fields" out when there are none, so a bare component such as RectMask is just its class.
// Code that later sets a field through operator[] creates the entry on demand.
Json component(const char* cls, Json fields) {
    Json c = {{"class", cls}};
    if (!fields.empty()) {
        c["fields"] = std::move(fields);
    }
    return c;
}

// Empty lists are left out of the result. Readers therefore have to allow for a missing
// "components" or "children", as findIn does, while push_back on the missing entry starts a new
// array.
Json object(const std::string& name, Json components, Json children) {
    Json o = {{"name", name}};
    if (!components.empty()) {
        o["components"] = std::move(components);
    }
    if (!children.empty()) {
        o["children"] = std::move(children);
    }
    return o;
}

// Takes and returns the object by value, so it can wrap any builder call in place. It hides this
// object alone and leaves the flags of its children as they were.
Json inactive(Json o) {
    o["active"] = false;
    return o;
}

// Sets the whole placement, replacing an earlier one. Angles are in degrees and stored as pitch,
// heading, roll, with roll fixed at 0: a heading of 180 and no pitch gives (0, 180, 0).
Json placed(Json o, const Spot& at, float heading, float pitch) {
    o["placement"] = {{"position", vec(at.x, at.y, at.z)}, {"rotation", vec(pitch, heading, 0)}};
    return o;
}

// One name serves as both object and class because managerObject calls its object after the
// manager's class. A manager put on an object of another name could not be reached this way.
Json managerRef(const char* name) {
    return {{"object", name}, {"class", name}};
}
// A click is a list of calls, here with a single entry. The extra pair of braces makes that entry
// an object inside the array.
Json call(const Json& manager, const char* method) {
    return Json::array({{{"target", manager}, {"method", method}}});
}
// All text commands go to the one method canvasbtn, which gets the word as its argument, so a new
// command needs a matching word there and not a new method.
Json command(const Json& manager, const char* text) {
    return Json::array({{{"target", manager}, {"method", "canvasbtn"}, {"argument", text}}});
}

Json rect(Json anchorMin, Json anchorMax, Json pivot, Json position, Json size) {
    return component("RectBox", {{"anchorMin", std::move(anchorMin)},
                                 {"anchorMax", std::move(anchorMax)},
                                 {"pivot", std::move(pivot)},
                                 {"anchoredPosition", std::move(position)},
                                 {"sizeDelta", std::move(size)}});
}
// A box of fixed size hung from one point of its parent, given as fractions from the bottom-left
// corner. The pivot is the middle, so x and y place the centre: the FLY button's (1, 0, -110, 60,
// 180, 72) ends 20 units from the right edge and 24 above the bottom.
Json box(float ax, float ay, float x, float y, float w, float h) {
    return rect(vec2(ax, ay), vec2(ax, ay), vec2(0.5f, 0.5f), vec2(x, y), vec2(w, h));
}
// Anchors on opposite corners with no extra size make the box follow its parent, whatever the
// parent's size.
Json fill() {
    return rect(vec2(0, 0), vec2(1, 1), vec2(0.5f, 0.5f), vec2(0, 0), vec2(0, 0));
}
Json image(const char* color, const char* sprite, bool pointer) {
    return component("Image", {{"color", color}, {"receivesPointer", pointer}, {"sprite", sprite}});
}
Json label(const std::string& text, int size, const char* color, int alignment) {
    return component(
        "Text", {{"text", text}, {"fontSize", size}, {"color", color}, {"alignment", alignment}});
}

Json textObject(const std::string& name, Json where, const std::string& text, int size,
                const char* color, int alignment) {
    return object(name, Json::array({std::move(where), label(text, size, color, alignment)}));
}

// The image has to receive the pointer for the button to be hit. The caption is a child called
// "Label"; a button whose caption changes with its state is made with an empty one, and its caller
// then replaces the children with one text per state.
Json button(const std::string& name, Json where, const std::string& caption, Json click,
            const char* color) {
    return object(name,
                  Json::array({std::move(where), image(color, "ui/button", true),
                               component("Button", {{"click", std::move(click)}})}),
                  Json::array({textObject("Label", fill(), caption, 26)}));
}

Json panel(const std::string& name, float w, float h, const std::string& title, Json children,
           float x, int titleSize) {
    // The title goes in front of the given children, so `children` has to be an array, even if an
    // empty one: insert throws on other JSON types. A width of w - 40 leaves 20 units free at
    // either side.
    children.insert(children.begin(), textObject("Title", box(0.5f, 1, 0, -44, w - 40, 60), title,
                                                 titleSize, "#ffd860"));
    // Panels start hidden. The box stays the first component, which the briefing relies on when it
    // swaps its own box for a lower one.
    return inactive(object(name, Json::array({box(0.5f, 0.5f, x, 0, w, h), image("#0e3358f0")}),
                           std::move(children)));
}

namespace {

/// The ad overlay's rectangle banner is 300×250 density-independent pixels, two canvas units
/// each, in the bottom-left corner; it shows with every mission panel but the briefing.
constexpr float kRectBannerWidth = 600.0f;

/// Panels that show with the rectangle banner fit the narrowest canvas right of it: a 4:3
/// tablet's is 1108 units wide, so 508 are free.
constexpr float kSidePanelWidth = 460.0f;

/// A panel in the middle of the canvas right of the rectangle banner: its centre is half the
/// banner's width right of the screen's. Its title is a size smaller, so that "DOUBLE YOUR
/// COINS" keeps to one line.
Json sidePanel(const std::string& name, float h, const std::string& title, Json children) {
    // The centre lies 305 units right of the canvas's, so the panel spans 75 to 535. On the 1108
    // wide canvas the banner ends 46 right of the centre and the screen 554, which leaves gaps of
    // 29 and 19. The free strip's centre is 300 right on wider canvases too, as both its ends are
    // measured from the canvas edges.
    return panel(name, kSidePanelWidth, h, title, std::move(children),
                 kRectBannerWidth * 0.5f + 5.0f, 36);
}

}  // namespace
// ---------------------------------------------------------------------------------------------
// Reading the inputs
// ---------------------------------------------------------------------------------------------

engine::Result<Json> readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        return engine::Error{fmt::format("{}: cannot be read", file.string())};
    }
    // The parser throws on malformed text. Catching it here turns that into an error value with
    // the file's name, so a broken file is reported in the same way as an unreadable one.
    try {
        return Json::parse(in);
    } catch (const Json::exception& error) {
        return engine::Error{fmt::format("{}: {}", file.string(), error.what())};
    }
}

namespace {

// The entry of `object[list]` whose `key` is `value`; none when the list is missing.
const Json* findIn(const Json& object, const char* list, const char* key, std::string_view value) {
    const auto found = object.find(list);
    if (found == object.end()) {
        return nullptr;
    }
    // The first match wins. An entry without the key counts as having an empty value, so it is
    // passed over when a real name is sought. The pointer leads into the list itself and goes
    // stale once that list grows.
    for (const Json& entry : *found) {
        if (entry.value(key, "") == value) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

const Json* findComponent(const Json& object, std::string_view cls) {
    return findIn(object, "components", "class", cls);
}
// Shares the search with the const overload. as_const is what selects that overload, since without
// it this function would call itself for ever; casting the const away again is allowed because the
// caller's object was not const.
Json* findComponent(Json& object, std::string_view cls) {
    return const_cast<Json*>(findComponent(std::as_const(object), cls));
}

const Json* findChild(const Json& object, std::string_view name) {
    return findIn(object, "children", "name", name);
}
// Works like the component search above: the const overload looks, and the result is handed back
// as writable because the object came in writable.
Json* findChild(Json& object, std::string_view name) {
    return const_cast<Json*>(findChild(std::as_const(object), name));
}

// Renames every id of a template copy ("gearAudio" to "Trainer.gearAudio") so five aircraft can
// share one scene file, and turns references to them with it.
void prefixIds(Json& node, const std::string& prefix) {
    if (node.is_object()) {
        // Only a string under the key "id" is renamed as a definition. The walk then goes on
        // through every value, including the new id, which stays as it is because it has no
        // leading '#'.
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
        // A leading '#' marks both references and colours, so length tells them apart: "#ffd860"
        // has 7 characters and "#30303000" has 9, and both are left alone, while "#gearAudio" has
        // 10 and gains the prefix. Template ids must therefore not be six or eight characters
        // long. Text with a dot in it is left alone as well, so a reference that already has a
        // prefix does not get a second one.
        const std::string text = node.get<std::string>();
        if (text.size() > 1 && text[0] == '#' && text.find('.') == std::string::npos &&
            text.size() != 7 && text.size() != 9) {
            node = "#" + prefix + "." + text.substr(1);
        }
    }
}

namespace {

// A camera beside the aircraft, looking at it: a still shot.
Json stillCamera(const char* name, float x, float y, float z) {
    // Both angles point from the camera back to the origin, with heading 0 along +z and a positive
    // pitch looking down. From (22, 5, -14) the heading is about -57.5 degrees and the pitch about
    // 10.9.
    const float heading = std::atan2(-x, -z) * 180.0f / kPi;
    const float pitch = std::atan2(y, std::hypot(x, z)) * 180.0f / kPi;
    Json camera = object(
        name, Json::array({component(
                  "Camera",
                  {{"fieldOfView", 50}, {"nearClip", 0.5}, {"farClip", 12000}, {"depth", 5}})}));
    return inactive(placed(std::move(camera), {x, y, z}, heading, pitch));
}

}  // namespace

// The ray layers of the engine's wheels (all but its ignore-ray layer 2), less the water's.
constexpr int kWheelGroundLayers = static_cast<int>(~((1u << 2) | (1u << kWaterLayer)));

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
        // Twelve steps give thirteen keys, 2.5 seconds apart. The last repeats the first position
        // one full turn later, so the loop closes without a jump.
        constexpr int kSteps = 12;
        constexpr float kRound = 30.0f;  // seconds for one round
        for (int i = 0; i <= kSteps; ++i) {
            const float angle = 2.0f * kPi * static_cast<float>(i) / kSteps - 2.4f;
            // The height is a share of the distance and swings between 0.10 and 0.34 of it, twice
            // in a round. At a distance of 26 the camera moves between about 2.6 and 8.8 units up.
            // Since the wave fits the circle a whole number of times, the height closes the loop
            // too.
            const float height = 0.22f + 0.12f * std::sin(2.0f * angle);
            keys.push_back({{"time", kRound * static_cast<float>(i) / kSteps},
                            {"position", vec(distance * std::sin(angle), distance * height,
                                             distance * std::cos(angle))}});
        }
    } else {
        // Each row is a time in seconds, then x, y and z as multiples of the distance, with +z
        // ahead of the nose. At a distance of 26 the sweep starts at (7.8, 1.3, 33.8) and ends
        // after 12 seconds at (0, 8.6, -28.6), straight behind the tail.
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
    // The track finds its camera by the full path from the aircraft's root. The cut scene
    // therefore has to hang under that aircraft's CrashDetector with this very name, and a rename
    // of any of them has to be repeated here.
    const std::string path = root + "/CrashDetector/" + name;
    Json camera =
        object("Camera",
               Json::array({component(
                   "Camera",
                   {{"fieldOfView", 50}, {"nearClip", 0.5}, {"farClip", 12000}, {"depth", 5}})}));
    // Hiding the cut scene hides its camera with it, so the camera itself stays active and appears
    // as soon as the cut scene is switched on. Only the circling shot loops.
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

// Turns template `index` into a scene aircraft: ids get the aircraft's name, links to the camera,
// runway and pilot are filled in, and cut scenes and the collision check are added. The index also
// picks the camera distance and the parking place, and has to be 0 to 4 because the tables are
// read without a range check.
engine::Result<Json> aircraft(const std::filesystem::path& assets, int index) {
    auto file = readJson(assets / "templates" / "aircraft" /
                         (std::string(kPlaneTemplates[static_cast<std::size_t>(index)]) + ".json"));
    if (!file) {
        return engine::Error{file.error()};
    }
    Json root = file.value()["root"];
    const std::string name = root["name"];
    prefixIds(root, name);
    // The camera, gear and pilot links are set where the template has the component and skipped
    // where it has not, so an aircraft without landing gear still loads.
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
    // The detector is required, as the cut scenes hang under it. This pointer leads into the
    // root's children, so it has to be used up before the airliner's extra parts are appended:
    // growing that list can move its entries.
    Json* detector = findChild(root, "CrashDetector");
    if (detector == nullptr) {
        return engine::Error{fmt::format("aircraft template {} has no CrashDetector",
                                         kPlaneTemplates[static_cast<std::size_t>(index)])};
    }
    // The new list replaces any children the template gave the detector. Both paths share one
    // distance, so a single table entry sets the room kept in the circle and in the sweep.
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
        // The angles are worked out for a target at the origin, then the camera is moved by the
        // fire's own offset (8, -1.5, 0): 22 + 8 = 30 and 5 - 1.5 = 3.5. It thus looks straight at
        // the fire. If the fire moves, this position has to move by the same amount.
        Json fireCamera = stillCamera("FireCamera", 22, 5, -14);
        fireCamera["placement"]["position"] = vec(30, 3.5f, -14);
        root["children"].push_back(std::move(fireCamera));
    }
    if (index != kSeaplaneIndex) {
        // Wheels do not float: a land plane's wheels sink through the water until its hull
        // meets it, which wrecks it. The seaplane's floats stand on it.
        for (Json& part : root["children"]) {
            // Just the aircraft's direct children are searched, so a wheel nested deeper would
            // keep the mask from its template.
            if (Json* wheel =
                    part.contains("components") ? findComponent(part, "WheelCollider") : nullptr) {
                (*wheel)["fields"]["layerMask"] = kWheelGroundLayers;
            }
        }
    }
    // The two paths repeat the names given to the cut scenes above, so they have to change
    // together.
    Json fields = {{"isSeaPLane", index == kSeaplaneIndex},
                   {"cutScene", name + "/CrashDetector/CutScene1"},
                   {"cutScene_2", name + "/CrashDetector/CutScene2"}};
    root["components"].push_back(component("CollisionCheck", std::move(fields)));
    // Parked apart and hidden; set-up shows the level's aircraft on its start.
    root["active"] = false;
    // Aircraft stand 60 units apart along x, from -400 for index 0 to -640 for index 4. The height
    // is kept from the template, which therefore needs a placement with a position.
    root["placement"]["position"] = vec(-400.0f - 60.0f * static_cast<float>(index),
                                        root["placement"]["position"][1].get<float>(), -1200.0f);
    return root;
}
// ---------------------------------------------------------------------------------------------
// The scene's parts
// ---------------------------------------------------------------------------------------------

Json hudPart(const Json& testCanvas, const Json& manager) {
    // The HUD starts as a copy of the test flight's canvas children, and the mission's own widgets
    // are added after them. It is hidden as a whole, so widgets without a flag of their own appear
    // together with it.
    Json hud = inactive(object("HUD", Json::array({fill()})));
    for (const Json& child : testCanvas["children"]) {
        Json copy = child;
        // pilotPart looks for the same object and class to pick up what is removed here. If the
        // two tests differed, the scene would have two controllers or none.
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
    // The mission card hangs from the top-left corner, 24 in and 96 down. It is 128 high and so
    // ends at 224, which leaves 12 units above the attitude dial at 236. Both are centred 144
    // units from the left edge.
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
    // Attitude indicator under the instruments.
    children.push_back(object(
        "Attitude",
        // The dial clips its pitch line, which would run out over the mission texts in a dive.
        Json::array({rect(vec2(0, 1), vec2(0, 1), vec2(0, 1), vec2(84, -236), vec2(120, 120)),
                     image("#0e3358a0", "ui/circle"), component("RectMask")}),
        Json::array(
            {object("Pitch", Json::array({box(0.5f, 0.5f, 0, 0, 90, 6), image("#ffffff", "")})),
             object("Roll", Json::array({box(0.5f, 0.5f, 0, 0, 110, 3), image("#ffd860", "")}))})));
    // Engine, gear and double-speed buttons beside the throttle, clear of its track.
    constexpr float kBesideThrottle = -262.0f;
    // The three buttons are measured from the bottom-right corner at heights 330, 250 and 170.
    // With 64 units of height each, that leaves gaps of 16.
    Json engine = button("EngineStartBtn", box(1, 0, kBesideThrottle, 330, 150, 64), "",
                         call(manager, "Engine"));
    // These two texts replace the empty caption. Both start hidden, so the button has no words
    // until one of them is switched on.
    engine["children"] = Json::array({inactive(textObject("Off", fill(), "ENGINE", 26, "#ffdddd")),
                                      inactive(textObject("On", fill(), "ENGINE ON", 22))});
    children.push_back(std::move(engine));
    children.push_back(button("Gear", box(1, 0, kBesideThrottle, 250, 150, 64), "GEAR",
                              call(manager, "GearsBtn"), "#3a7bd5e8"));
    // The whole button is hidden at first. Once shown it reads "2X", since that text alone is
    // active; the "on" text and the hint dot have to be switched on separately.
    Json speed = inactive(button("speedbtn", box(1, 0, kBesideThrottle, 170, 150, 64), "",
                                 call(manager, "DoubleSpeed"), "#3a7bd5e8"));
    speed["children"] = Json::array(
        {textObject("Normal", fill(), "2X", 28),
         inactive(textObject("Fast", fill(), "2X ON", 26, "#ffd860")),
         inactive(object(
             "Hint", Json::array({box(0, 0.5f, -30, 0, 40, 40), image("#ffd860", "ui/circle")})))});
    children.push_back(std::move(speed));
    children.push_back(
        button("Pause", box(1, 1, -56, -56, 64, 64), "II", command(manager, "pause"), "#3a7bd5e8"));
    // Two buttons share one place, and just one should be active at a time. Each is named after
    // the state it shows, so its click asks for the opposite: MusicOn calls musicOff.
    children.push_back(button("MusicOn", box(1, 1, -170, -56, 140, 64), "MUSIC",
                              call(manager, "musicOff"), "#3a7bd5e8"));
    children.push_back(inactive(button("MusicOff", box(1, 1, -170, -56, 140, 64), "MUSIC OFF",
                                       call(manager, "musicOn"), "#777777e8")));
    children.push_back(inactive(object(
        // Low enough to clear the minimap beside the mission panel on every screen shape.
        "SmallInstruction", Json::array({box(0.5f, 1, 0, -305, 760, 90), image("#000000a0")}),
        Json::array({textObject("Text", fill(), "", 28)}))));
    // The lesson's pointers at the throttle.
    for (const char* hint : {"ThrottleHint", "ThrottleHint2"}) {
        children.push_back(inactive(object(
            hint, Json::array({box(1, 0.5f, -150, 0, 44, 44), image("#ffd860", "ui/circle")}))));
    }
    // The ring's praise, shown for a moment at each ring.
    for (Json popup : {textObject("Praise", box(0.5f, 0.5f, 0, 200, 400, 60), "", 44, "#ffd860"),
                       textObject("Bonus", box(0.5f, 0.5f, 0, 150, 400, 50), "", 36, "#ffffff")}) {
        // The loop variable is a copy because the entries of a braced list are const. That lets
        // the popup component be added and the object be moved into the HUD.
        popup["components"].push_back(component("PraisePopup"));
        children.push_back(inactive(std::move(popup)));
    }
    return hud;
}

// Lifts the button controller out of the test flight's controls into an object of its own that is
// not hidden. Without a controller it still returns a bare "Pilot", so the path Canvas/Pilot
// exists either way.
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
                        // "Canvas/" is 7 characters long, so "Canvas/Throttle" becomes
                        // "Canvas/HUD/Throttle". Only fields that are plain strings are changed
                        // here; paths nested deeper are corrected later by canvasPart, whose
                        // patterns no longer match the ones already moved.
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

// Returns the panels as a list for the canvas, all of them hidden. Their names and those of their
// texts are the paths that sharedManagerFields hands to the manager, so a rename here needs the
// same change there.
Json panelsPart(const Json& manager, const std::string& finalTitle, const std::string& finalText) {
    Json panels = Json::array();
    // The briefing stands low on the screen, so the intro's aircraft shows above it.
    Json briefing =
        panel("Briefing", 980, 300, "MISSION",
              Json::array(
                  {textObject("Text", box(0.5f, 0.5f, -100, -22, 740, 200), "", 28, "#ffffff", 1),
                   button("Fly", box(1, 0, -110, 60, 180, 72), "FLY", call(manager, "userCall"))}));
    // The first component is the box made by `panel`. Its replacement hangs from the bottom edge:
    // with the centre 166 up and a height of 300, the panel ends 16 units above the edge.
    briefing["components"][0] = box(0.5f, 0, 0, 166, 980, 300);
    panels.push_back(std::move(briefing));
    panels.push_back(sidePanel("PreComplete", 220, "",
                               Json::array({textObject("Text", fill(), "", 36, "#ffffff")})));
    panels.push_back(sidePanel("Pause", 420, "PAUSED",
                               Json::array({button("Resume", box(0.5f, 0.5f, 0, 60, 300, 72),
                                                   "RESUME", command(manager, "resume")),
                                            button("Restart", box(0.5f, 0.5f, 0, -30, 300, 72),
                                                   "RESTART", command(manager, "restart")),
                                            button("Home", box(0.5f, 0.5f, 0, -120, 300, 72),
                                                   "HOME", command(manager, "home"))})));
    // Three answers side by side in a narrow panel: 134 units each with 8 between.
    panels.push_back(sidePanel(
        "Complete", 480, "MISSION COMPLETE",
        Json::array(
            {textObject("LevelBonusLabel", box(0.5f, 0.5f, -85, 110, 250, 48), "Level bonus", 30),
             textObject("LevelBonus", box(0.5f, 0.5f, 130, 110, 150, 48), "0", 34, "#ffd860"),
             textObject("TotalLabel", box(0.5f, 0.5f, -85, 56, 250, 48), "Total coins", 30),
             textObject("Total", box(0.5f, 0.5f, 130, 56, 150, 48), "0", 34, "#ffd860"),
             button("Reward", box(0.5f, 0.5f, 0, -26, 360, 66), "DOUBLE COINS",
                    command(manager, "reward"), "#3fb950e8"),
             button("Next", box(0.5f, 0, 142, 60, 134, 70), "NEXT", command(manager, "next")),
             button("Replay", box(0.5f, 0, 0, 60, 134, 70), "REPLAY", command(manager, "replay")),
             button("Home", box(0.5f, 0, -142, 60, 134, 70), "HOME", command(manager, "home"))})));
    // The reward card opens over the complete one: as tall, so none of its buttons peek out.
    panels.push_back(sidePanel(
        "Reward", 480, "DOUBLE YOUR COINS",
        Json::array({textObject("Text", box(0.5f, 0.5f, 0, 30, 420, 80),
                                "Watch a short video to double the coins of this mission.", 26),
                     button("Watch", box(0.5f, 0, 100, 60, 180, 70), "WATCH",
                            call(manager, "ShowRewardedVideo"), "#3fb950e8"),
                     button("Close", box(0.5f, 0, -100, 60, 180, 70), "CLOSE",
                            call(manager, "DoubleCoinsClose"))})));
    // The reason is left blank here because it depends on how the flight ended; the manager
    // reaches it through its Failtext link.
    panels.push_back(sidePanel(
        "Fail", 380, "MISSION FAILED",
        Json::array(
            {textObject("Reason", box(0.5f, 0.5f, 0, 40, 420, 80), "", 34, "#ff8080"),
             button("Restart", box(0.5f, 0, 100, 60, 180, 70), "RESTART",
                    command(manager, "restart")),
             button("Home", box(0.5f, 0, -100, 60, 180, 70), "HOME", command(manager, "home"))})));
    // This is the one panel whose title and text come from the caller, so each scene can have its
    // own ending.
    panels.push_back(sidePanel(
        "Final", 340, finalTitle,
        Json::array(
            {textObject("Text", box(0.5f, 0.5f, 0, 30, 420, 120), finalText, 30),
             button("Home", box(0.5f, 0, 0, 60, 220, 70), "HOME", command(manager, "home"))})));
    // The bar's fill has the same box as its track and starts at 0, so a full amount covers the
    // track exactly. A change to one size has to be made to both.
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
    // The cover receives the pointer, so while it shows it takes the touches meant for what lies
    // beneath.
    panels.push_back(
        inactive(object("Black", Json::array({fill(), image("#000000ff", "", true)}))));
    return panels;
}

// Sorts the test flight's objects: the canvas is set aside for canvasPart, sea, scenery and camera
// are adapted, the flight and its HUD manager are dropped, and the rest is copied in its old
// order.
engine::Result<TestFlightParts> testFlightParts(const std::filesystem::path& assetsDir) {
    auto test = readJson(assetsDir / "scenes" / "TestFlight.json");
    if (!test) {
        return engine::Error{test.error()};
    }
    TestFlightParts parts;
    Json& objects = parts.objects;
    for (const Json& o : test.value()["objects"]) {
        const std::string name = o["name"];
        if (name == "Canvas") {
            parts.canvas = o;
        } else if (name == "Sea") {
            Json sea = o;
            // The water wrecks every aircraft but the seaplane.
            for (Json& part : sea["children"]) {
                part["tag"] = "CrashCollider";
                // This is the layer that the land planes' wheels leave out of their mask, so those
                // wheels sink while other colliders can still meet the water.
                part["layer"] = kWaterLayer;
            }
            objects.push_back(std::move(sea));
        } else if (name == "Scenery") {
            Json scenery = o;
            for (Json& part : scenery["children"]) {
                // Every part of the scenery needs a first component with a mesh name, as the
                // conversion to text throws without one. Parts that are not city buildings go
                // through unchanged.
                const std::string mesh = part["components"][0]["fields"]["mesh"];
                if (!mesh.starts_with("city/building_")) {
                    continue;
                }
                // The prefix "city/building_" is 14 characters long, so the rest is the building's
                // number: "city/building_3" asks for the size of building 3.
                const engine::Vec3 size = art::buildingSize(std::stoi(mesh.substr(14)));
                part["tag"] = "Building";
                // The collider's centre is lifted by half the height because the building stands
                // on its origin: one 40 high gets its centre at 20 and covers 0 to 40.
                part["components"].push_back(component(
                    "BoxCollider",
                    {{"center", vec(0, size.y / 2, 0)}, {"size", vec(size.x, size.y, size.z)}}));
            }
            objects.push_back(std::move(scenery));
        } else if (name == "MainCamera") {
            // The shake moves a lens inside the rig, so it never fights the chase camera.
            Json rig = o;
            Json lens = object("Lens", Json::array({component("CameraShake")}));
            // The rig's list is emptied and dealt out again. PlaneCamera has to stay on the rig
            // because the aircraft look for it on the object MainCamera; anything but the two
            // chase parts moves to the lens.
            rig["components"] = Json::array();
            for (const Json& c : o["components"]) {
                const bool onRig =
                    c["class"] == "PlaneCamera" || c["class"] == "CameraGroundClearance";
                (onRig ? rig : lens)["components"].push_back(c);
            }
            rig["children"] = Json::array({std::move(lens)});
            objects.push_back(std::move(rig));
        } else if (name != "TestFlight" && name != "HUD manager") {
            objects.push_back(o);
        }
    }
    // The canvas is still null when no object of that name was found. Stopping here gives a clear
    // message before the HUD and pilot builders read its children.
    if (parts.canvas.is_null()) {
        return engine::Error{"TestFlight.json: no Canvas to take the controls from"};
    }
    return parts;
}

Json canvasPart(const Json& testCanvas, const Json& parts) {
    Json canvas = object("Canvas", testCanvas["components"]);
    for (const Json& p : parts) {
        canvas["children"].push_back(p);
    }
    // Bindings and links of the test flight's controls now point into the HUD or the pilot.
    std::string canvasText = canvas.dump();
    // Works on the compact dump, where a path is a quoted string with no spaces around it. The
    // search goes on behind the inserted text, so a replacement is not scanned again.
    auto replaceAll = [&](const std::string& from, const std::string& to) {
        for (std::size_t at = canvasText.find(from); at != std::string::npos;
             at = canvasText.find(from, at + to.size())) {
            canvasText.replace(at, from.size(), to);
        }
    };
    replaceAll("\"object\":\"Canvas/Controls\"", "\"object\":\"Canvas/Pilot\"");
    // The closing quote separates the controls object itself, whose controller is now the pilot,
    // from paths to its children, which go on with a slash and move under the HUD.
    replaceAll("\"Canvas/Controls\"", "\"Canvas/Pilot\"");
    // Every part of the test flight's canvas moved under the HUD, whatever parts it gains.
    replaceAll("\"Canvas/Controls/", "\"Canvas/HUD/Controls/");
    for (const Json& child : testCanvas["children"]) {
        const std::string part = child["name"].get<std::string>();
        if (part != "Controls") {
            // The pattern has no closing quote, so it catches the part and everything below it. A
            // path that has been moved starts with "Canvas/HUD/" and is not moved twice, even if
            // one part's name begins with another's.
            replaceAll("\"Canvas/" + part, "\"Canvas/HUD/" + part);
        }
    }
    return Json::parse(canvasText);
}

// The manager's links to the scene, as paths. The two helpers separate widgets inside the HUD from
// panels beside it. The names have to match those given in hudPart and panelsPart, apart from the
// instruments and the throttle, which come from the test flight's canvas.
Json sharedManagerFields() {
    auto hud = [](const std::string& path) { return "Canvas/HUD/" + path; };
    auto canvas = [](const std::string& path) { return "Canvas/" + path; };
    return {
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
        {"levels", "Levels"},
        {"SmallinstructionPanel", hud("SmallInstruction")},
        {"smallinstructiontext", hud("SmallInstruction/Text")},
        {"LargeinstructionPanel", canvas("Briefing")},
        {"LargeinstructionPanelText", canvas("Briefing/Text")},
        {"EngineStartBtn", hud("EngineStartBtn")},
        {"speedslider", hud("Throttle")},
        {"speedbtn", hud("speedbtn")},
        {"buttonscontroller", canvas("Pilot")},
        {"mainCamera", "MainCamera"},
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
        {"rewardBtn", canvas("Complete/Reward")},
        {"handAnim", hud("ThrottleHint")},
        {"musicon", hud("MusicOn")},
        {"musicoff", hud("MusicOff")},
        {"audio", "#effects"},
        {"gearsound", "gear_motor"},
        {"buttonSound", "click"},
        {"airStartSpeed", 70},
    };
}

// The object takes the name of its manager class, which is what managerRef counts on. It also
// carries two audio sources: looping music, and a silent one kept for effects.
Json managerObject(const char* cls, Json fields) {
    Json music =
        component("AudioSource", {{"clip", "music_loop"}, {"loop", true}, {"volume", 0.2}});
    Json effects = component("AudioSource", {{"playOnAwake", false}});
    // With two sources on one object the class name alone cannot tell them apart, so the second
    // gets an id, and the shared field "audio" refers to it as "#effects". Aircraft ids carry a
    // prefix and do not clash with it.
    effects["id"] = "effects";
    return object(cls, Json::array({std::move(music), std::move(effects),
                                    component(cls, std::move(fields))}));
}

}  // namespace contrail::gameplay
