/*
 * Builds the scene of the fighting mission as JSON text: two armed aircraft, the HUD, the levels
 * with their targets, the start places and the manager. For each level, targetsOf and fightingLine
 * turn the level table's row into a list of targets and a straight flight line, and levelPart sets
 * targets and scenery along it. The parts refer to one another by text alone, a path such as
 * Levels/Level3/Target1 or an id such as #name.gun, so a changed name must change in each place
 * that spells it out. fightingSceneText arms the aircraft first, because the HUD and start heights
 * depend on them.
 */
#include "tools/gameplay/fighting_scene.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "levels/level_table.h"
#include "tools/gameplay/scene_parts.h"

namespace contrail::gameplay {

namespace {

// ---------------------------------------------------------------------------------------------
// The compact tables
// ---------------------------------------------------------------------------------------------

// The runway's start: the engine-off levels take off from it along +z.
constexpr Spot kRunwayStart{0.0f, 0.12f, -1380.0f};
// Far enough along the runway's line for a take-off and climb before the first target.
constexpr float kRunwayFirstTarget = 4200.0f;
// Beyond kLockRange, so an air start leaves 1300 - 950 = 350 units of flight before the first
// target can be locked: about 5 seconds in the trainer and 4 in the jet.
constexpr float kAirFirstTarget = 1300.0f;
// Height over the highest ground under a flight line.
constexpr float kClearance = 120.0f;
// The line height of the engine-off levels, where their balloons float. It is fixed: fightingLine
// returns before it samples the ground for them.
constexpr float kRunwayLineHeight = 140.0f;
// Seconds of flight between targets: a missile launcher locks again 9 s after a launch.
constexpr float kSecondsApart = 11.0f;
// Cruise speeds the pilots fly, units per second.
constexpr float kTrainerSpeed = 68.0f;
// With kSecondsApart this puts a jet's targets 990 apart, just over the lock range, while the
// trainer's stand 748 apart.
constexpr float kJetSpeed = 90.0f;
// The launcher's lock range.
constexpr float kLockRange = 950.0f;
// Goes on the placement of the finished balloon, so the sizes in balloon() are those before
// scaling.
constexpr float kBalloonScale = 3.5f;

// Where the air-start levels fly: a line over each kind of ground, and its briefing.
struct Ground {
    const char* name;
    Spot origin;  // y unused: the line's height follows the ground under it
    // Degrees, 0 along +z and 90 along +x, as along() reads them.
    float heading;
    // Only the opening of the briefing; briefingOf adds the target count, the time and the weapons
    // hint on a line below it.
    const char* briefing;
};

// The order matters: groundOf picks by level number, so moving an entry moves its levels to other
// ground.
constexpr std::array<Ground, 6> kGrounds = {{
    {"DesertBase",
     {-6200, 0, -7400},
     40,
     "Captain, the enemy has dug in at a desert base.\nDestroy its guns, tanks and trucks."},
    {"City",
     {-850, 0, -4600},
     0,
     "Captain, enemy units have moved into the city.\nHit them and spare the buildings."},
    {"Coast",
     {7600, 0, -7000},
     0,
     "Captain, the enemy is landing on the coast.\nStop them before they move inland."},
    {"Mountains",
     {-7600, 0, 2600},
     90,
     "Captain, enemy guns hold the mountain pass.\nKeep your height and take them out."},
    {"ConvoyRoad",
     {3200, 0, -8200},
     5,
     "Captain, an enemy convoy is on the road north.\nStop every truck of it."},
    {"Harbour",
     {7400, 0, 6400},
     270,
     "Captain, enemy ships and depots crowd the harbour.\nSink their supplies."},
}};

// The engine-off levels' line: north along the runway's line from the airfield.
constexpr const char* kAirfieldBriefing =
    "Captain, enemy raiders are north of the airfield.\nStart the engine, take off and stop "
    "them.";

// A balloon floats at the line's height; the other three stand on the ground. The kind also
// decides which weapon a target is meant for.
enum class Kind { Gunner, Truck, Tank, Balloon };

struct Target {
    Kind kind;
    /// 0 for none.
    int health;
};

// False means a take-off from the runway. The answer sets the line's origin and height, the
// distance to the first target, the start height and the briefing, so these have to agree on it.
bool airStart(int level) {
    return levels::level(MissionRole::Fighting, level).start == levels::StartKind::EngineRunning;
}

// Levels count from 1 and the six grounds repeat: level 8 gives 7 % 6 = 1, the City. Engine-off
// levels use up their number too, so the ground they would have had is passed over.
const Ground& groundOf(int level) {
    return kGrounds[static_cast<std::size_t>(level - 1) % kGrounds.size()];
}

// The level's targets in the order the line meets them. The count grows from 2 to 6 and the
// targets get tougher; a level gets only what its weapons can reach (balloons for the gun,
// ground targets for missiles, both when it carries both).
std::vector<Target> targetsOf(int level) {
    const levels::Level& row = levels::level(MissionRole::Fighting, level);
    // Whole-number division, so a target is added every fifth level: 2 for levels 1 to 5, 3 for
    // levels 6 to 10. It is at least 2, which the "last target" sums below rely on when they
    // subtract 1.
    const int count = 2 + (level - 1) / 5;
    // Every hit takes 20; a target tagged "Enemy" goes with the hit after its health is gone.
    const int balloonHealth = level > 12 ? 40 : 20;
    // For gunners and tanks only; a truck has 30 at any level. With hits of 20, 60 is used up by
    // three hits and the fourth destroys the target.
    const int groundHealth = level > 15 ? 80 : 60;
    std::vector<Target> targets;
    for (int i = 0; i < count; ++i) {
        // Without missiles each target is a balloon. With both weapons the odd places are
        // balloons, so the first target is on the ground, and level 1 has no balloons at all. With
        // missiles alone none is a balloon.
        const bool air = !row.fightingMissiles || (row.fightingGun && i % 2 == 1 && level > 1);
        if (air) {
            targets.push_back({Kind::Balloon, balloonHealth});
            continue;
        }
        // Adding the level shifts the order from one level to the next. Level 7 with both weapons
        // has three targets: 7 % 3 = 1 is a truck, the second is a balloon, and 9 % 3 = 0 is a
        // gunner.
        switch ((level + i) % 3) {
            case 0:
                targets.push_back({Kind::Gunner, groundHealth});
                break;
            case 1:
                targets.push_back({Kind::Truck, 30});
                break;
            default:
                targets.push_back({Kind::Tank, groundHealth});
                break;
        }
    }
    return targets;
}

// Gun emplacements off the line from level 10 on; they come after the level's own targets.
int flankersOf(int level) {
    // One for levels 10 to 15, two for 16 to 21, and so on. The test for level 10 is needed
    // because the division rounds towards zero: level 9 would give 1 + (-1) / 6 = 1.
    return level >= 10 ? 1 + (level - 10) / 6 : 0;
}

// Sets only the spacing of the targets, not how fast the plane flies. Plane 3 is the jet; any
// other index counts as the trainer.
float cruiseSpeed(int level) {
    return levels::level(MissionRole::Fighting, level).plane == 3 ? kJetSpeed : kTrainerSpeed;
}

float firstTarget(int level) {
    return airStart(level) ? kAirFirstTarget : kRunwayFirstTarget;
}

// Distance along the line of the target at `index`, from 0. In the trainer after an air start,
// index 2 lies at 1300 + 2 * 68 * 11 = 2796. Indexes past the level's own targets are valid and
// give the places of the flanking guns.
float targetDistance(int level, std::size_t index) {
    return firstTarget(level) + static_cast<float>(index) * cruiseSpeed(level) * kSecondsApart;
}

// The point `distance` along the line and `side` to its right, or to its left when negative. At
// heading 90 the distance runs along +x and a positive side along -z. The height is left at 0 for
// the caller to fill in.
Spot along(const FightingLine& line, float distance, float side = 0.0f) {
    const float h = line.heading * kPi / 180.0f;
    return {line.originX + std::sin(h) * distance + std::cos(h) * side, 0.0f,
            line.originZ + std::cos(h) * distance - std::sin(h) * side};
}

// Ground below zero counts as zero, so nothing is set lower than that level.
float groundAt(const Spot& at) {
    return std::max(groundHeight(at.x, at.z), 0.0f);
}

}  // namespace

// Gives the same line for a level at each call, which lets levelPart and startsPart work it out
// separately and still agree. Origin and heading must be set before the sampling loop, since
// along() reads them.
FightingLine fightingLine(int level) {
    FightingLine line;
    const std::size_t count = targetsOf(level).size() + static_cast<std::size_t>(flankersOf(level));
    // Runs 1500 past the last target or flanking gun. Three targets and one gun in the trainer
    // after an air start give 1300 + 3 * 748 + 1500 = 5044. It must be known before the loop
    // below, which samples up to it.
    line.length = targetDistance(level, count - 1) + 1500.0f;
    if (!airStart(level)) {
        line.originX = kRunwayStart.x;
        line.originZ = kRunwayStart.z;
        line.height = kRunwayLineHeight;
        return line;
    }
    const Ground& ground = groundOf(level);
    line.originX = ground.origin.x;
    line.originZ = ground.origin.z;
    line.heading = ground.heading;
    float highest = 0.0f;
    // Looks at the ground every 50 units in three tracks, a strip wide enough for the flanking
    // guns at 140 but not for the buildings at 300. Whatever rises between two samples has to fit
    // within kClearance.
    for (float d = 0.0f; d <= line.length; d += 50.0f) {
        for (float side : {-150.0f, 0.0f, 150.0f}) {
            highest = std::max(highest, groundAt(along(line, d, side)));
        }
    }
    // A whole number: highest ground of 37.4 gives 157.4 and a line at 157. Since `highest` starts
    // at 0, the line is never under 120.
    line.height = std::round(highest + kClearance);
    return line;
}

namespace {

// ---------------------------------------------------------------------------------------------
// Targets and scenery
// ---------------------------------------------------------------------------------------------

Json sparks() {
    return component("BulletHitEffect", {{"sparks", {{"template", "fighting/sparks"}}}});
}

// `above`: metres over the target's origin where its bar floats once it is hurt.
Json health(int full, float above, bool wreck = false) {
    // The wreck's template is written only on request; without it the field is absent rather than
    // empty.
    Json fields = {{"maxHealth", full}, {"barHeight", above}};
    if (wreck) {
        fields["destroyedObject"] = {{"template", "fighting/truck_wreck"}};
    }
    return component("HealthbarAi", std::move(fields));
}

// `path` must be the full scene path this object will have, because FireOut and MuzzlePoint name
// its children through it. Renaming Aim, Turret or Barrels means changing those strings too. The
// same builder serves the targets and the flanking guns.
Json gunner(const std::string& name, const std::string& path, int full) {
    Json o = object(
        name,
        Json::array(
            {component("MeshRenderer", {{"mesh", "weapons/gun_base"}}),
             component("BoxCollider", {{"center", vec(0, 1.5f, 0)}, {"size", vec(6, 3, 6)}}),
             health(full, 5.0f), sparks(),
             component("FireAi", {{"Bullets", {{"template", "fighting/enemy_bullet"}}},
                                  {"SemiAuto", true},
                                  {"FireOut", path + "/Aim"},
                                  {"MuzzlePoint", path + "/Turret/Barrels"},
                                  {"MuzzleFX", {{"template", "fighting/muzzle_flash"}}},
                                  {"SoundGunFire", "weapons/gun_fire"}}),
             component("AudioSource",
                       {{"playOnAwake", false}, {"spatial", true}, {"minDistance", 40}})}),
        Json::array(
            {placed(
                 object(
                     "Turret",
                     Json::array({component("MeshRenderer", {{"mesh", "weapons/gun_turret"}})}),
                     Json::array({placed(
                         object("Barrels", Json::array({component(
                                               "MeshRenderer", {{"mesh", "weapons/gun_barrel"}})})),
                         {0, 1.25f, 0.2f})})),
                 {0, 0.8f, 0}),
             placed(object("Aim"), {0, 0, 3})}));
    o["tag"] = "Enemy";
    return o;
}

// With `full` at 0 the truck gets no health component, which is how the convoy past the last
// target is made. Its tag differs from the "Enemy" of the other targets.
Json truck(const std::string& name, int full) {
    Json components = Json::array(
        {component("MeshRenderer", {{"mesh", "vehicles/truck"}}),
         component("BoxCollider", {{"center", vec(0, 1.5f, 0)}, {"size", vec(3, 3, 8)}})});
    if (full > 0) {
        components.push_back(health(full, 5.0f, true));
    }
    components.push_back(sparks());
    Json o = object(name, std::move(components));
    o["tag"] = "Truck";
    return o;
}

// A standing fuel tank, not a vehicle. Its box is centred at half its height, 3.1 of 6.2, so the
// object's origin lies on the ground.
Json tank(const std::string& name, int full) {
    Json o = object(name, Json::array({component("MeshRenderer", {{"mesh", "targets/fuel_tank"}}),
                                       component("BoxCollider", {{"center", vec(0, 3.1f, 0)},
                                                                 {"size", vec(9, 6.2f, 9)}}),
                                       health(full, 8.5f), sparks()}));
    o["tag"] = "Enemy";
    return o;
}

// Its box is given no centre, unlike those of the ground targets, which are raised by half their
// height because they stand on their origin.
Json balloon(const std::string& name, int full) {
    Json o = object(name, Json::array({component("MeshRenderer", {{"mesh", "targets/balloon"}}),
                                       component("BoxCollider", {{"size", vec(6.4f, 7.6f, 9.2f)}}),
                                       health(full, 5.5f), sparks()}));
    o["tag"] = "Enemy";
    return o;
}

// `colour` may be any number from 0 up, as it wraps round the three meshes. levelPart passes level
// + i, so level 1 has blue, yellow, red and blue again.
Json car(const std::string& name, int colour) {
    static constexpr std::array<const char*, 3> kCars = {"vehicles/car_red", "vehicles/car_blue",
                                                         "vehicles/car_yellow"};
    Json o = object(name,
                    Json::array({component("MeshRenderer",
                                           {{"mesh", kCars[static_cast<std::size_t>(colour) % 3]}}),
                                 component("BoxCollider", {{"center", vec(0, 0.8f, 0)},
                                                           {"size", vec(2, 1.6f, 4.4f)}})}));
    o["tag"] = "Cars";
    return o;
}

// `kind` wraps to meshes 1 to 6: level 5 passes 5, 6 and 7 and gets buildings 6, 1 and 2.
Json building(const std::string& name, int kind) {
    Json o = object(
        name,
        Json::array(
            {component("MeshRenderer", {{"mesh", fmt::format("city/building_{}", kind % 6 + 1)}}),
             component("BoxCollider", {{"center", vec(0, 10, 0)}, {"size", vec(16, 20, 16)}})}));
    o["tag"] = "Building";
    return o;
}

struct LevelParts {
    Json container;
    // Full scene paths of the objects that count as targets. They go into the manager's record for
    // the level, and their number into the briefing.
    std::vector<std::string> targets;
};

LevelParts levelPart(int level) {
    const FightingLine line = fightingLine(level);
    // Must match where fightingSceneText hangs the container, under the object named "Levels"; the
    // gunners' references and the target list are built on it.
    const std::string root = fmt::format("Levels/Level{}", level);
    LevelParts parts{inactive(object(fmt::format("Level{}", level))), {}};
    Json& children = parts.container["children"];
    const std::vector<Target> targets = targetsOf(level);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const Target& t = targets[i];
        const std::string name = fmt::format("Target{}", i + 1);
        Spot at = along(line, targetDistance(level, i));
        // Facing back along the line, so a gunner looks at the aircraft coming in.
        const float facing = line.heading + 180.0f;
        Json o;
        switch (t.kind) {
            case Kind::Gunner:
                o = gunner(name, root + "/" + name, t.health);
                at.y = groundAt(at);
                break;
            case Kind::Truck:
                o = truck(name, t.health);
                at.y = groundAt(at);
                break;
            case Kind::Tank:
                o = tank(name, t.health);
                at.y = groundAt(at);
                break;
            case Kind::Balloon:
                o = balloon(name, t.health);
                // On the flight line itself, so the height does not follow the ground under the
                // balloon.
                at.y = line.height;
                break;
        }
        // Each target shows on the minimap until it is gone.
        o["components"].push_back(component("MinimapMarker", {{"color", "#ff4030"}, {"size", 22}}));
        o = placed(std::move(o), at, facing);
        if (t.kind == Kind::Balloon) {
            // Done after placed(), which gives the object its placement.
            o["placement"]["scale"] = vec(kBalloonScale, kBalloonScale, kBalloonScale);
        }
        children.push_back(std::move(o));
        parts.targets.push_back(root + "/" + name);
    }
    // The map's destination marker at the last target.
    Spot last = along(line, targetDistance(level, targets.size() - 1));
    // Measured to the last of the level's own targets; flanking guns further on do not move the
    // marker.
    last.y = groundAt(last);
    children.push_back(placed(object("MinimapMarker"), last));

    // What stands about: a burning wreck before the first target, gunners off the line past the
    // targets from level 10 on, cars on the roadside, buildings beside the line, and a convoy of
    // trucks without health past the last target.
    const float first = targetDistance(level, 0);
    // 60 to the right of the line; after an air start it lies 1300 - 260 = 1040 from the start.
    Spot wreck = along(line, first - 260.0f, 60.0f);
    wreck.y = groundAt(wreck);
    Json burnt = placed(object("Wreck"), wreck, line.heading + 70.0f);
    burnt["template"] = "fighting/truck_wreck";
    children.push_back(std::move(burnt));
    // The guns take the distance indexes that follow the targets, the same count fightingLine uses
    // for the length. They stand 140 off the line, the first to the right and the next to the
    // left, with a health of 60 that does not grow with the level.
    for (int i = 0; i < flankersOf(level); ++i) {
        const std::string name = fmt::format("Flank{}", i + 1);
        Spot at = along(line, targetDistance(level, targets.size() + static_cast<std::size_t>(i)),
                        i % 2 == 0 ? 140.0f : -140.0f);
        at.y = groundAt(at);
        children.push_back(placed(gunner(name, root + "/" + name, 60), at, line.heading + 180.0f));
        // A gun off the line is a target of its own only where the missiles can reach it.
        if (levels::level(MissionRole::Fighting, level).fightingMissiles) {
            parts.targets.push_back(root + "/" + name);
        }
    }
    // On the left side, from 150 to 420 past the first target.
    for (int i = 0; i < 4; ++i) {
        Spot at = along(line, first + 150.0f + 90.0f * static_cast<float>(i), -90.0f);
        at.y = groundAt(at);
        children.push_back(placed(car(fmt::format("Car{}", i + 1), level + i), at, line.heading));
    }
    // At 500, 800 and 1100 past the first target, right, left and right. No heading is passed, so
    // they do not turn with the line.
    for (int i = 0; i < 3; ++i) {
        Spot at = along(line, first + 500.0f + 300.0f * static_cast<float>(i),
                        i % 2 == 0 ? 300.0f : -300.0f);
        at.y = groundAt(at);
        children.push_back(placed(building(fmt::format("Building{}", i + 1), level + i), at));
    }
    // The length already ends 1500 past the last target or gun, so the first truck is 1900 beyond
    // it. Being 8 long and 20 apart, the trucks leave gaps of 12. They are not added to the target
    // list.
    for (int i = 0; i < 3; ++i) {
        Spot at = along(line, line.length + 400.0f + 20.0f * static_cast<float>(i), 12.0f);
        at.y = groundAt(at);
        children.push_back(placed(truck(fmt::format("Convoy{}", i + 1), 0), at, line.heading));
    }
    return parts;
}

// `rootHeights` is indexed by plane and must be filled from the aircraft beforehand. The objects
// are named LevelN because the records refer to them as Starts/LevelN.
Json startsPart(const std::vector<float>& rootHeights) {
    Json starts = object("Starts");
    for (int level = 1; level <= levels::kLevelCount; ++level) {
        const FightingLine line = fightingLine(level);
        const int plane = levels::level(MissionRole::Fighting, level).plane;
        Spot at{line.originX, line.height, line.originZ};
        if (!airStart(level)) {
            // On the runway the plane's root stands its own height above the surface; in the air
            // the line's height is used as it is.
            at.y = kRunwayStart.y + rootHeights[static_cast<std::size_t>(plane)];
        }
        starts["children"].push_back(
            placed(object(fmt::format("Level{}", level)), at, line.heading));
    }
    return starts;
}

// `targets` is the count from levelPart, flanking guns included where they count, not the one from
// targetsOf. The time limit is cut to whole seconds.
std::string briefingOf(int level, std::size_t targets) {
    const levels::Level& row = levels::level(MissionRole::Fighting, level);
    const std::string where = airStart(level) ? groundOf(level).briefing : kAirfieldBriefing;
    const char* weapons = row.fightingGun && row.fightingMissiles
                              ? "Use the gun on balloons and missiles on the ground."
                          : row.fightingGun
                              ? "Guns only: hold the fire button on each balloon."
                              : "Missiles only: lock on, then press the missile button.";
    return fmt::format("{}\n{} targets, {} seconds. {}", where, targets,
                       static_cast<int>(row.fightingTimeLimit), weapons);
}

// ---------------------------------------------------------------------------------------------
// The armed aircraft
// ---------------------------------------------------------------------------------------------

// Gun, missile rail and health for an aircraft root named `name` (ids "<name>.gun",
// "<name>.launcher").
void arm(Json& root, const std::string& name) {
    // The rail is found by path and the sound by id, so `name` must be the root's own name, and
    // the Rail child and the audio id set below must keep these spellings.
    Json launcher = component("carFire", {{"myMissile", {{"template", "fighting/missile"}}},
                                          {"lockImage", {{"template", "fighting/lock_marker"}}},
                                          {"point", name + "/Rail"},
                                          {"Radius", kLockRange},
                                          {"audio", "#" + name + ".weaponAudio"},
                                          {"m", "weapons/missile_launch"}});
    launcher["id"] = name + ".launcher";
    Json audio = component("AudioSource", {{"playOnAwake", false}});
    audio["id"] = name + ".weaponAudio";
    root["components"].push_back(std::move(launcher));
    root["components"].push_back(std::move(audio));

    Json gun =
        component("Gun", {{"Bullets", {{"template", "fighting/bullet"}}},
                          {"MuzzleFX", {{"template", "fighting/muzzle_flash"}}},
                          {"NormalCamera", {{"object", "MainCamera/Lens"}, {"class", "Camera"}}},
                          {"SemiAuto", true},
                          {"FireOut", name + "/Gun/Left"},
                          {"FireOut2", name + "/Gun/Right"},
                          {"MuzzlePoint", name + "/Gun/Left"},
                          {"MuzzlePoint2", name + "/Gun/Right"},
                          {"CrosshairImg", "hud/crosshair"},
                          {"CrosshairZoom", "hud/crosshair_zoom"},
                          {"ZoomFOVLists", Json::array({35, 20})},
                          {"SoundGunFire", "weapons/gun_fire"}});
    gun["id"] = name + ".gun";
    root["children"].push_back(placed(object("Rail"), {0, -1.0f, 2.0f}));
    // The gun sits on a child with its own audio source, apart from the launcher's on the root.
    // Left and Right are the muzzles its fields name by path, 2 to either side and 3 ahead.
    root["children"].push_back(object(
        "Gun", Json::array({std::move(gun), component("AudioSource", {{"playOnAwake", false}})}),
        Json::array(
            {placed(object("Left"), {-2.0f, 0, 3.0f}), placed(object("Right"), {2.0f, 0, 3.0f})})));
    // Enemy bullets strike the object of the collider they meet: the wings carry the tag and
    // the health, so the fuselage stays the crash detector's.
    if (Json* wings = findChild(root, "Wings")) {
        (*wings)["tag"] = "Player";
        (*wings)["components"].push_back(
            component("HealthbarAi", {{"maxHealth", 400}, {"showHealth", "Canvas/HUD/Health"}}));
    }
}

// ---------------------------------------------------------------------------------------------
// HUD additions and the manager
// ---------------------------------------------------------------------------------------------

Json weaponsHud(const std::vector<std::string>& roots) {
    // One set of buttons serves both aircraft: each press is sent to the gun or launcher of each
    // root in the list. The roots must have been through arm(), which gives those components their
    // ids.
    Json press = Json::array(), release = Json::array(), launch = Json::array();
    for (const std::string& root : roots) {
        press.push_back({{"target", "#" + root + ".gun"}, {"method", "DownBtnPress"}});
        release.push_back({{"target", "#" + root + ".gun"}, {"method", "UpBtnPress"}});
        launch.push_back({{"target", "#" + root + ".launcher"}, {"method", "ShootOnButton"}});
    }
    Json parts = Json::array();
    parts.push_back(object(
        "Fire",
        Json::array(
            {box(1, 0, -380, 130, 150, 150), image("#e04030d0", "ui/round_button", true),
             component("Button", {{"press", std::move(press)}, {"release", std::move(release)}})}),
        Json::array({textObject("Label", fill(), "FIRE", 30)})));
    Json missile =
        object("Missile",
               Json::array(
                   {box(1, 0, -380, 300, 120, 120), image("#ffd040ff", "ui/round_button", true),
                    component("LegacyAnimation", {{"motion", 2}, {"speed", 2}, {"amplitude", 0.1}}),
                    component("Button", {{"click", std::move(launch)}})}),
               Json::array({textObject("Label", fill(), "MISSILE", 22, "#202020")}));
    missile["tag"] = "carmissile";
    parts.push_back(std::move(missile));
    parts.push_back(inactive(object("MissileHint", Json::array({box(1, 0, -460, 300, 40, 40),
                                                                image("#ffd860", "ui/circle")}))));
    // Beside the mission panel (level, time, distance), where the career's minimap stands.
    parts.push_back(object(
        "Minimap",
        Json::array({rect(vec2(0, 1), vec2(0, 1), vec2(0, 1), vec2(280, -96), vec2(160, 160)),
                     component("Minimap", {{"range", 2500}, {"backgroundColor", "#0e3358b0"}})})));
    // Under the speed readout, in the middle, where a glance away from the target finds them.
    parts.push_back(textObject("Remaining", box(0.5f, 1, 0, -114, 200, 40), "", 32));
    // Larger than the bar by 4 each way, so it shows as a border round it.
    parts.push_back(
        object("HealthFrame", Json::array({box(0.5f, 1, 0, -152, 204, 26), image("#00000080")})));
    // The name is part of a reference: arm() points the wings' health at Canvas/HUD/Health.
    parts.push_back(object("Health", Json::array({box(0.5f, 1, 0, -152, 200, 22),
                                                  component("Image", {{"color", "#40d040e0"},
                                                                      {"sprite", "ui/panel"},
                                                                      {"receivesPointer", false},
                                                                      {"fillMethod", 1}})})));
    return parts;
}

// `records` must be in level order, the first for level 1. The HUD paths repeat the names given in
// weaponsHud.
Json managerPart(const std::vector<std::string>& planeRoots, const Json& records) {
    auto hud = [](const std::string& path) { return "Canvas/HUD/" + path; };
    Json planes = Json::array();
    for (const std::string& root : planeRoots) {
        // An index with no aircraft becomes null instead of being dropped, so the jet keeps place
        // 3 in the list.
        planes.push_back(root.empty() ? Json() : Json(root));
    }
    Json fields = sharedManagerFields();
    // Merged over the shared fields, so a key present in both takes the value given here.
    fields.update({
        {"planes", std::move(planes)},
        {"showRemainingAeroplane", hud("Remaining")},
        {"handAnimMizzile", hud("MissileHint")},
        {"fireBtn", hud("Fire")},
        {"mizileBtn", hud("Missile")},
        {"Blast", "weapons/explosion"},
        {"impact", "weapons/impact"},
        {"clappinsound", "fx/applause"},
        {"version", 1},
        {"aerplanedata", records},
    });
    return managerObject("FightingManager", std::move(fields));
}

}  // namespace

// Returns the scene's text, or the first error met while loading the test flight's parts or an
// aircraft; no partial scene is returned.
engine::Result<std::string> fightingSceneText(const std::filesystem::path& assetsDir) {
    auto test = testFlightParts(assetsDir);
    if (!test) {
        return engine::Error{test.error()};
    }
    Json scene = {{"objects", std::move(test.value().objects)}};
    Json& objects = scene["objects"];
    // A reference into `test`, whose objects alone were moved out above, so `test` must live until
    // the canvas is built.
    const Json& testCanvas = test.value().canvas;

    // The fighting levels fly plane index 0 (the trainer) and 3 (the jet).
    std::vector<float> rootHeights(5, 0.0f);
    std::vector<std::string> planeRoots(5);
    std::vector<std::string> armed;
    for (int index : {0, 3}) {
        auto plane = aircraft(assetsDir, index);
        if (!plane) {
            return engine::Error{plane.error()};
        }
        Json root = std::move(plane).value();
        const std::string name = root["name"];
        // Arming, then reading the height, must come before the push below, which moves the root
        // away. The name is copied out first for the same reason.
        arm(root, name);
        rootHeights[static_cast<std::size_t>(index)] =
            root["placement"]["position"][1].get<float>();
        planeRoots[static_cast<std::size_t>(index)] = name;
        armed.push_back(name);
        objects.push_back(std::move(root));
    }
    // Keeps indexes 0 to 3, the last being the jet.
    planeRoots.resize(4);

    const Json manager = managerRef("FightingManager");
    Json hud = hudPart(testCanvas, manager);
    for (Json& child : hud["children"]) {
        // Only these two messages are made to hide by themselves after 1.5 seconds.
        if (child["name"] == "Praise" || child["name"] == "Bonus") {
            child["components"].push_back(component("TimedHide", {{"seconds", 1.5}}));
        }
    }
    // Needs the aircraft loop to have run: with `armed` empty the buttons would have nothing to
    // call.
    for (Json& part : weaponsHud(armed)) {
        hud["children"].push_back(std::move(part));
    }
    Json parts = Json::array({std::move(hud), pilotPart(testCanvas)});
    for (Json& p : panelsPart(manager, "ALL MISSIONS DONE",
                              "You have won every battle. Well done, Captain!")) {
        parts.push_back(std::move(p));
    }
    objects.push_back(canvasPart(testCanvas, parts));

    Json levelsRoot = object("Levels");
    Json records = Json::array();
    for (int level = 1; level <= levels::kLevelCount; ++level) {
        const levels::Level& row = levels::level(MissionRole::Fighting, level);
        // The record copies the target paths and counts them before the container is moved into
        // the tree, so the list and the objects come from the same call.
        LevelParts made = levelPart(level);
        records.push_back({{"aeroplane", made.targets},
                           {"planeStartTransform", fmt::format("Starts/Level{}", level)},
                           {"time", row.fightingTimeLimit},
                           {"enginePower", row.fightingEnginePower},
                           {"descriptiopn", briefingOf(level, made.targets.size())},
                           {"fire", row.fightingGun},
                           {"mizile", row.fightingMissiles}});
        levelsRoot["children"].push_back(std::move(made.container));
    }
    objects.push_back(managerPart(planeRoots, records));
    objects.push_back(startsPart(rootHeights));
    objects.push_back(std::move(levelsRoot));
    return scene.dump(1) + "\n";
}

}  // namespace contrail::gameplay
