// The building blocks both mission scenes share: small JSON builders, the test flight's world
// (island, sea, runway, scenery, chase camera) and canvas, the aircraft from their templates with
// their crash detectors, and the HUD, pilot and panels wired to a mission manager by name.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/result.h"

namespace contrail::gameplay {

using Json = nlohmann::ordered_json;

inline constexpr float kPi = 3.14159265f;

/// Templates by plane index.
inline constexpr std::array<const char*, 5> kPlaneTemplates = {"trainer", "airliner", "medic",
                                                               "jet", "seaplane"};

inline constexpr int kSeaplaneIndex = 4;
/// The layer of the sea's collider, which the land planes' wheels pass through.
inline constexpr int kWaterLayer = 4;

struct Spot {
    float x, y, z;
};

/// The sea's surface (the test flight's), world y.
inline constexpr float kWaterLevel = -85.0f;

/// The ground: the art's island at three times its size (as the test flight lays it), and the
/// sea's surface beyond it.
float groundHeight(float x, float z);

/// @name Small builders
Json vec(float x, float y, float z);
Json vec2(float x, float y);
Json component(const char* cls, Json fields = Json::object());
Json object(const std::string& name, Json components = Json::array(),
            Json children = Json::array());
Json inactive(Json o);
Json placed(Json o, const Spot& at, float heading = 0.0f, float pitch = 0.0f);
/// A reference to the mission manager's component on the object of the same name.
Json managerRef(const char* name);
/// A button binding: the manager's `method`, or its `canvasbtn` with `text`.
Json call(const Json& manager, const char* method);
Json command(const Json& manager, const char* text);
Json rect(Json anchorMin, Json anchorMax, Json pivot, Json position, Json size);
/// A box pinned to a point of its parent: anchor (ax, ay), centre offset, size.
Json box(float ax, float ay, float x, float y, float w, float h);
Json fill();
Json image(const char* color, const char* sprite = "ui/panel", bool pointer = false);
Json label(const std::string& text, int size, const char* color = "#ffffff", int alignment = 4);
Json textObject(const std::string& name, Json where, const std::string& text, int size,
                const char* color = "#ffffff", int alignment = 4);
/// A button with a label, bound to `click`.
Json button(const std::string& name, Json where, const std::string& caption, Json click,
            const char* color = "#ff9b2ae8");
/// A panel with a title of `titleSize`, hidden, `x` canvas units right of the screen's centre.
Json panel(const std::string& name, float w, float h, const std::string& title, Json children,
           float x = 0.0f, int titleSize = 40);

/// @name Inputs
engine::Result<Json> readJson(const std::filesystem::path& file);
/// The first component of class `cls`, or child named `name`, of `object`; null when none.
const Json* findComponent(const Json& object, std::string_view cls);
Json* findComponent(Json& object, std::string_view cls);
const Json* findChild(const Json& object, std::string_view name);
Json* findChild(Json& object, std::string_view name);
/// Renames every id of a template copy with `prefix` ("gearAudio" to "Trainer.gearAudio") and
/// turns the references to them with it, so copies of one template share a scene file.
void prefixIds(Json& node, const std::string& prefix);
/// The aircraft of plane index `index` from its template: ids prefixed with its root's name,
/// wired to the chase camera, the runway marker and the pilot's controls, with its crash
/// detector and two cut-scene cameras, hidden and parked beside the runway.
engine::Result<Json> aircraft(const std::filesystem::path& assets, int index);

/// @name The scene's shared parts
/// The test flight's world objects, made ready for a mission (sea and buildings that wreck an
/// aircraft, a shaking lens in the camera rig), and its canvas.
struct TestFlightParts {
    Json objects = Json::array();
    Json canvas;
};
engine::Result<TestFlightParts> testFlightParts(const std::filesystem::path& assetsDir);

/// The HUD: the test flight's instruments and controls, the mission texts, attitude
/// indicator, engine, gear, speed, pause and music buttons, the small instruction and popups.
Json hudPart(const Json& testCanvas, const Json& manager);
/// The test flight's buttons controller, outside the HUD so it runs while the HUD is hidden.
Json pilotPart(const Json& testCanvas);
/// Briefing, pre-complete, pause, complete, reward, fail, final, loading, tutorial and black.
Json panelsPart(const Json& manager, const std::string& finalTitle, const std::string& finalText);
/// The canvas with `parts` under it, the test flight's bindings pointed into the HUD and pilot.
Json canvasPart(const Json& testCanvas, const Json& parts);
/// The mission manager's fields that point into the parts above (HUD, pilot, panels), its
/// effects source and the sounds both modes share; each scene adds its own fields to them.
Json sharedManagerFields();
/// The manager object: its music and effects sources and the manager of class `cls`.
Json managerObject(const char* cls, Json fields);

}  // namespace contrail::gameplay
