/*
 * Builds the text of the "Loading" and "Mainmenu" scenes as JSON, from the tables at the top and
 * the aircraft templates on disk. Small helpers make boxes, components and nodes; the panel
 * functions nest them into one canvas tree, and the scene functions add the 3D objects around it.
 * Nothing is written to disk here: menuScenes returns the texts by scene name. The parts find one
 * another by strings, either object paths such as "Canvas/Settings/Card/Sound/On" or ids such as
 * "#menu", so a renamed node must be renamed in menuController too.
 */
#include "tools/scenegen/menu_scenes.h"

#include <array>
#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace contrail::scenegen {

namespace {

using Json = nlohmann::ordered_json;

// ---------------------------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------------------------

/// The hangar's aircraft in plane-index order: template, name on the hangar, and the scale that
/// makes each fill the stand alike (the airliner is three times the trainer's span).
struct HangarModel {
    // File name without ".json" under templates/aircraft; hangarModel fails if that file can't be
    // read.
    const char* templateName;
    // Serves three uses at once: the label in the hangar, the name of the model's object on the
    // turntable, and the last part of its path in menuController's "cars". A slash in it would
    // break that path.
    const char* title;
    // Applied on all three axes, and also to the height at which the model stands, so a smaller
    // aircraft still rests on the stand.
    float scale;
};
// The order is a contract: the index goes to "carNumber", numbers the "Pick" and "Selected" nodes
// and orders the "cars" list. The loading scene takes its jet as entry 3, and storePanel centres
// its row on entry 2, so a new or moved entry means changing those too.
constexpr std::array<HangarModel, 5> kModels = {{
    {"trainer", "TRAINER", 1.0f},
    {"airliner", "AIRLINER", 0.36f},
    {"medic", "AIR AMBULANCE", 0.68f},
    {"jet", "FIGHTER JET", 0.9f},
    {"seaplane", "SEAPLANE", 0.8f},
}};

/// Coins of each day of the daily reward's cycle, day 1 first.
constexpr std::array<int, 7> kDailyCoins = {100, 200, 300, 400, 500, 750, 1000};

// Sets both how many buttons levelPanel makes and the "buttons" field of LevelScroll, so the two
// can't drift apart. The "25" in the texts of the mode cards is written out by hand and must be
// changed with it.
constexpr int kLevelButtons = 25;
// Distance between the centres of neighbouring level buttons. They are 300 wide, so 130 units stay
// free between two; on a 1280-wide canvas the neighbours of a centred button reach 580 from the
// middle, inside the 640 there are.
constexpr float kLevelSpacing = 430.0f;
constexpr const char* kRateUsUrl = "https://contrail.example.org/rate";

/// Colours of the interface.
constexpr const char* kPanel = "#0e2f52ee";
constexpr const char* kPanelLight = "#16487acc";
constexpr const char* kBlue = "#2f8cf0";
constexpr const char* kGreen = "#35b85a";
constexpr const char* kOrange = "#ff9f1c";
constexpr const char* kRed = "#e4483c";
constexpr const char* kGrey = "#5b6878";
constexpr const char* kWhite = "#ffffff";
constexpr const char* kGold = "#ffd23f";
// Eight-digit colours carry their opacity in the last two digits: b0 is 176 of 255, so the scene
// stays visible through the shade. Six-digit ones are opaque.
constexpr const char* kShade = "#04101fb0";

/// Text alignments by their index in the interface's enum.
constexpr int kUpperLeft = 0;
// The enum counts three columns to a row, so the middle row starts at 3.
constexpr int kMiddleLeft = 3;
constexpr int kMiddleCenter = 4;
constexpr int kMiddleRight = 5;

// ---------------------------------------------------------------------------------------------
// Building blocks
// ---------------------------------------------------------------------------------------------

Json vec(float x, float y) {
    return Json::array({x, y});
}

Json vec(float x, float y, float z) {
    return Json::array({x, y, z});
}

// Placement of an interface box in its parent. The anchors are fractions of the parent, (x, y)
// offsets the pivot from them, and w and h are added to the span between the anchors. With both
// anchors at one point the span is zero and w × h is the size itself; with anchors 0 to 1 a w of
// -30 makes the box 30 units narrower than its parent.
struct Box {
    float minX = 0.5f, minY = 0.5f, maxX = 0.5f, maxY = 0.5f;
    float pivotX = 0.5f, pivotY = 0.5f;
    float x = 0.0f, y = 0.0f, w = 100.0f, h = 100.0f;
};

/// A box pinned at an anchor point (fractions of the parent), offset by (x, y), of size w × h.
Box at(float ax, float ay, float x, float y, float w, float h) {
    // The pivot is set to the anchor as well, so the offset is measured from the matching edge or
    // corner of the box. At anchor (1, 1) with offset (-24, -30) the right edge lies 24 units
    // inside the parent and the top 30 units below its top, whatever the size.
    return Box{ax, ay, ax, ay, ax, ay, x, y, w, h};
}

/// A box that stretches over the parent, inset by `inset` units on every side.
Box fill(float inset = 0.0f) {
    // The inset comes off both sides, hence the doubling: 6 gives a size of -12 on each axis. A
    // negative inset makes the box larger than its parent, as the daily reward's blink uses.
    return Box{0.0f, 0.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.0f, 0.0f, -2.0f * inset, -2.0f * inset};
}

// The one place that turns a Box into the component's field names; positive y points up, so
// offsets down from a top anchor are negative.
Json rectBox(const Box& b) {
    return {{"class", "RectBox"},
            {"fields",
             {{"anchorMin", vec(b.minX, b.minY)},
              {"anchorMax", vec(b.maxX, b.maxY)},
              {"pivot", vec(b.pivotX, b.pivotY)},
              {"anchoredPosition", vec(b.x, b.y)},
              {"sizeDelta", vec(b.w, b.h)}}}};
}

// Pictures let taps through unless asked to take them, so labels and decorations laid over a
// button don't block it. The sprite key is left out when there is none, which gives a plain
// coloured area.
Json image(std::string_view color, std::string_view sprite = "", bool receivesPointer = false) {
    Json fields = {{"color", color}};
    if (!sprite.empty()) {
        fields["sprite"] = sprite;
    }
    fields["receivesPointer"] = receivesPointer;
    return {{"class", "Image"}, {"fields", fields}};
}

// A bar that is filled to `amount`, from 0 (empty) to 1 (full). It is the node that the loading
// bars and the hangar's stats are driven through, so their paths end at it and not at the track
// around it.
Json fillImage(std::string_view color, float amount) {
    return {{"class", "Image"},
            {"fields",
             {{"color", color},
              {"sprite", "ui/panel"},
              {"fillMethod", 1},
              {"fillAmount", amount},
              {"receivesPointer", false}}}};
}

// The alignment is one of the indices above; leaving out the last two arguments gives white text
// in the middle of its box.
Json text(std::string_view value, int size, int alignment = kMiddleCenter,
          std::string_view color = kWhite) {
    return {{"class", "Text"},
            {"fields",
             {{"text", value}, {"fontSize", size}, {"color", color}, {"alignment", alignment}}}};
}

// One binding of an event to a method, both given as text. Neither name is checked here, so a
// misspelt method or an id that no component carries still produces a scene.
Json call(std::string_view target, std::string_view method) {
    return {{"target", target}, {"method", method}};
}

// As above with a fixed argument, stored with the JSON type of what is passed. Callers pass int,
// so a level number is written as 7 and not as "7"; an index of another type is cast first.
template <typename Argument>
Json call(std::string_view target, std::string_view method, Argument argument) {
    return {{"target", target}, {"method", method}, {"argument", argument}};
}

// `bindings` must be an array even for a single call, so callers wrap theirs in Json::array. A
// bare braced object would end up as the value of "click" itself.
Json buttonComponent(Json bindings) {
    return {{"class", "Button"}, {"fields", {{"click", std::move(bindings)}}}};
}

// Makes one object of the scene tree. Components and children come in as braced lists and are
// brought to arrays first, because the rest of the file indexes into them and appends to them.
Json node(std::string_view name, Json components, Json children = Json::array(),
          bool active = true) {
    // A braced list of one element is an array to one compiler and a copy of the element to
    // another; both lists are arrays whatever the compiler made of them.
    if (!components.is_array()) {
        // Wrapping an existing object keeps it as the single element. Without this, a lone
        // component such as the ToggleGroup of "QualityGroup" could be written as an object where
        // a list belongs.
        components = Json::array({std::move(components)});
    }
    if (!children.is_array()) {
        children = Json::array({std::move(children)});
    }
    Json o = {{"name", name}};
    // Written for hidden objects alone, so a missing "active" means shown. Panels that wait for
    // the menu to open them pass false.
    if (!active) {
        o["active"] = false;
    }
    o["components"] = std::move(components);
    if (!children.empty()) {
        o["children"] = std::move(children);
    }
    return o;
}

/// A labelled button bound to `bindings`.
Json button(std::string_view name, const Box& box, std::string_view label, std::string_view color,
            Json bindings, int fontSize = 30, bool active = true) {
    // The image must receive the pointer, since it is the area that the tap lands on; the label
    // over it does not take part. The label stays 6 units inside the edges.
    return node(
        name, {rectBox(box), image(color, "ui/button", true), buttonComponent(std::move(bindings))},
        {node("Label", {rectBox(fill(6.0f)), text(label, fontSize)})}, active);
}

/// The ad overlay's rectangle banner is 300×250 density-independent pixels, two canvas units
/// each, in the bottom-left corner. The dialogs it shows with must keep their controls off it.
constexpr float kRectBannerWidth = 600.0f;

/// The top banner (320×50 density-independent pixels, centred) takes the top 100 canvas units
/// between 320 units left and right of the middle; headings start below it.
constexpr float kBelowTopBanner = -108.0f;

/// Cards that show beside the rectangle banner fit the narrowest canvas right of it: a 4:3
/// tablet's is 1108 units wide, so 508 are free.
constexpr float kSideCardWidth = 460.0f;

/// The card in the middle of the screen.
Box centred(float w, float h) {
    return at(0.5f, 0.5f, 0, 0, w, h);
}

/// The card in the middle of the canvas right of the rectangle banner, a narrow one: its centre
/// is half the banner's width right of the screen's.
Box besideTheBanner(float h) {
    // With the extra 5 units the centre is 305 right of the middle, so the card spans 75 to 535.
    // On the 1108-wide canvas the banner ends 46 right of the middle and the screen ends at 554,
    // which leaves 29 units on the left and 19 on the right.
    return at(0.5f, 0.5f, kRectBannerWidth * 0.5f + 5.0f, 0, kSideCardWidth, h);
}

/// A dialog card with a title line over a shade that takes every tap.
Json dialog(std::string_view name, const Box& card, std::string_view title, Json children,
            bool active = false, int titleSize = 40) {
    Json inside = Json::array();
    // The content goes one level down, into "Card", after the title. Paths to a dialog's controls
    // therefore read "Canvas/<dialog>/Card/<control>", and the card is child 0 of the returned
    // node; settingsPanel and menuController both depend on this.
    inside.push_back(node("Card", {rectBox(card), image(kPanel, "ui/panel")}, [&] {
        Json c = Json::array();
        // The title hangs from the card's top edge: 16 units down, 60 high and 15 in from each
        // side, so it ends 76 below the top. Content placed higher than that would run into it.
        c.push_back(node("Title", {rectBox(Box{0, 1, 1, 1, 0.5f, 1, 0, -16, -30, 60}),
                                   text(title, titleSize, kMiddleCenter, kGold)}));
        for (auto& child : children) {
            c.push_back(child);
        }
        return c;
    }()));
    // The shade fills the screen and takes the pointer, so the controls of the panel behind can't
    // be used while the dialog is open.
    return node(name, {rectBox(fill()), image(kShade, "", true)}, inside, active);
}

/// The two answers of a narrow dialog, side by side at its foot.
Json answer(std::string_view name, bool left, std::string_view label, std::string_view color,
            Json bindings, int fontSize = 30) {
    // The pivot is at the bottom centre, so the pair spans -200 to -10 and 10 to 200: a gap of 20
    // between them and 30 left at each edge of a 460-wide card.
    return button(name, at(0.5f, 0, left ? -105.0f : 105.0f, 44, 190, 80), label, color,
                  std::move(bindings), fontSize);
}

/// A back arrow at the panel's top-left corner.
Json backButton(std::string_view method = "Back", std::string_view target = "#menu") {
    // By default it calls "Back" on the menu, which holds for the mode, level and hangar panels
    // alike.
    return button("BackButton", at(0, 1, 30, -30, 150, 70), "BACK", kGrey,
                  Json::array({call(target, method)}), 28);
}

// ---------------------------------------------------------------------------------------------
// The 3D stand and the aircraft models
// ---------------------------------------------------------------------------------------------

/// The visible part of an aircraft template: the body and its parts, meshes only, so the
/// hangar shows the very aircraft the missions fly without their physics and controls.
engine::Result<Json> hangarModel(const std::filesystem::path& assetsDir, const HangarModel& model) {
    const std::filesystem::path file =
        assetsDir / "templates" / "aircraft" / (std::string(model.templateName) + ".json");
    std::ifstream in(file);
    if (!in) {
        return engine::Error{fmt::format("{}: cannot be read", file.string())};
    }
    // Parsing without exceptions: broken JSON gives a discarded value, and the check below turns
    // it into an error that names the file. Text that is valid but isn't an object fails the check
    // for "root" in the same way.
    Json source = Json::parse(in, nullptr, false);
    if (source.is_discarded() || !source.contains("root")) {
        return engine::Error{fmt::format("{}: not a template file", file.string())};
    }
    const Json& root = source["root"];
    // The height of the template's root above the ground. The root itself is dropped from the
    // copy, so its height has to be put back on the new parent; a template without a position
    // counts as 0.
    float groundHeight = 0.0f;
    if (root.contains("placement") && root["placement"].contains("position")) {
        groundHeight = root["placement"]["position"][1].get<float>();
    }
    // A std::function because the lambda calls itself. It copies the name, the placement, the mesh
    // renderers and the children, and leaves out the rest. An object without a mesh is kept, since
    // its placement still positions the parts below it. Objects need a "name" and components a
    // "class": both are read without a check for a missing key.
    std::function<Json(const Json&)> meshesOnly = [&](const Json& object) {
        Json copy = {{"name", object["name"]}};
        if (object.contains("placement")) {
            copy["placement"] = object["placement"];
        }
        Json components = Json::array();
        for (const Json& component : object.value("components", Json::array())) {
            if (component["class"] == "MeshRenderer") {
                components.push_back(component);
            }
        }
        copy["components"] = components;
        Json children = Json::array();
        for (const Json& child : object.value("children", Json::array())) {
            // The blur disc only shows while the propeller turns.
            if (child["name"].get<std::string>().find("PropellerBlur") == std::string::npos) {
                children.push_back(meshesOnly(child));
            }
        }
        if (!children.empty()) {
            copy["children"] = children;
        }
        return copy;
    };
    // The body is looked for among the root's direct children, and its siblings are left out. The
    // new parent carries the scale, so the lift must be scaled as well: a root 2 units high under
    // the airliner's 0.36 gives a height of 0.72.
    for (const Json& child : root.value("children", Json::array())) {
        if (child["name"] == "PlaneBody") {
            Json body = meshesOnly(child);
            return Json{{"name", model.title},
                        {"placement",
                         {{"position", vec(0, groundHeight * model.scale, 0)},
                          {"rotation", vec(0, 200, 0)},
                          {"scale", vec(model.scale, model.scale, model.scale)}}},
                        {"components", Json::array()},
                        {"children", Json::array({body})}};
        }
    }
    return engine::Error{fmt::format("{}: /root has no child \"PlaneBody\"", file.string())};
}

// A scene object with one mesh. Entries in `extra` are added to the renderer's fields after the
// mesh, so one with the same key would replace it.
Json meshObject(std::string_view name, std::string_view mesh, Json position, Json rotation,
                Json scale, Json extra = Json::object()) {
    Json fields = {{"mesh", mesh}};
    for (auto& [key, value] : extra.items()) {
        fields[key] = value;
    }
    return {{"name", name},
            {"placement", {{"position", position}, {"rotation", rotation}, {"scale", scale}}},
            {"components", Json::array({{{"class", "MeshRenderer"}, {"fields", fields}}})}};
}

// Sky, ambient light and fog, shared by both scenes. The fog has the colour of the horizon, so
// distant clouds and sea fade into the sky without an edge; change the two colours together.
Json environment() {
    return {{"name", "Environment"},
            {"components", Json::array({{{"class", "Environment"},
                                         {"fields",
                                          {{"zenithColor", "#3d7fd6"},
                                           {"horizonColor", "#cfe6ff"},
                                           {"groundColor", "#7d8a74"},
                                           {"ambientColor", "#8c9ab0"},
                                           {"fogMode", 1},
                                           {"fogColor", "#cfe6ff"},
                                           {"fogStart", 150},
                                           {"fogEnd", 900}}}}})}};
}

// The light that both scenes use; a change here shows on the title jet as well as in the hangar.
Json sun() {
    return {{"name", "Sun"},
            {"placement", {{"rotation", vec(50, 150, 0)}}},
            {"components",
             Json::array({{{"class", "Light"},
                           {"fields", {{"intensity", 1.1}, {"shadowStrength", 0.45}}}}})}};
}

/// The run's one ad manager; it keeps its own object across scenes and a later scene's copy
/// steps aside, so each scene that may come first holds one.
Json adsObject() {
    return {{"name", "Ads"}, {"components", Json::array({{{"class", "AdsManager"}}})}};
}

// ---------------------------------------------------------------------------------------------
// "Loading"
// ---------------------------------------------------------------------------------------------

engine::Result<std::string> loadingScene(const std::filesystem::path& assetsDir) {
    Json objects = Json::array();
    objects.push_back(environment());
    objects.push_back(sun());
    objects.push_back(
        {{"name", "Camera"},
         {"tag", "MainCamera"},
         {"placement", {{"position", vec(0, 3, -16)}, {"rotation", vec(-10, 0, 0)}}},
         {"components", Json::array({{{"class", "Camera"}, {"fields", {{"fieldOfView", 40}}}}})}});
    // Entry 3 of the table is the jet. A template that can't be used stops the whole scene, so no
    // half-built file is returned.
    auto jet = hangarModel(assetsDir, kModels[3]);
    if (!jet) {
        return engine::Error{jet.error()};
    }
    Json hero = jet.value();
    hero["name"] = "TitleJet";
    // In flight: the gear is up.
    Json& parts = hero["children"][0]["children"];
    // Erasing moves the later parts forward and returns the place of the next one, so the loop
    // steps on only when it keeps a part; an increment in the loop header would skip the part
    // after each erased one. Parts are matched by the start of their name, among the body's direct
    // children.
    for (auto part = parts.begin(); part != parts.end();) {
        part =
            part->at("name").get<std::string>().starts_with("Gear") ? parts.erase(part) : part + 1;
    }
    // Replaces the whole placement made for the hangar, its ground height and its scale of 0.9
    // included, because the jet is in the air here.
    hero["placement"] = {{"position", vec(4.5f, 7.0f, 6)},
                         {"rotation", vec(-12, 215, -28)},
                         {"scale", vec(0.55f, 0.55f, 0.55f)}};
    objects.push_back(hero);
    objects.push_back(
        meshObject("Cloud1", "scenery/cloud_1", vec(-160, 70, 520), vec(0, 30, 0), vec(1, 1, 1)));
    objects.push_back(
        meshObject("Cloud2", "scenery/cloud_2", vec(220, 40, 640), vec(0, 0, 0), vec(1, 1, 1)));

    // Children are drawn in order, later ones in front. That is why "Shadow" comes before "Name":
    // it is the same text, 4 units to the right and 4 down.
    Json canvasChildren = Json::array();
    canvasChildren.push_back(
        node("Title", {rectBox(at(0, 1, 70, -70, 900, 160))},
             {node("Shadow", {rectBox(Box{0, 0, 1, 1, 0, 1, 4, -4, 0, 0}),
                              text("CONTRAIL", 112, kUpperLeft, "#0b2545a0")}),
              node("Name", {rectBox(Box{0, 0, 1, 1, 0, 1, 0, 0, 0, 0}),
                            text("CONTRAIL", 112, kUpperLeft, kWhite)}),
              node("Tagline", {rectBox(Box{0, 0, 1, 0, 0, 1, 8, -6, 0, 44}),
                               text("FLY  ·  LAND  ·  FIGHT", 30, kUpperLeft, kGold)})}));
    canvasChildren.push_back(
        node("Loading", {rectBox(at(0.5f, 0, 0, 70, 760, 92))},
             {node("Caption", {rectBox(Box{0, 1, 1, 1, 0.5f, 0, 0, 4, 0, 40}),
                               text("LOADING...", 28, kMiddleCenter, kWhite)}),
              node("Track",
                   {rectBox(Box{0, 0, 1, 0, 0.5f, 0, 0, 8, 0, 34}), image("#0b2545c0", "ui/panel")},
                   {node("FillBar", {rectBox(fill(5.0f)), fillImage(kOrange, 0.0f)})})}));
    // Canvas units follow from the reference size and the match of 0.5, which weighs width and
    // height equally and so keeps the canvas area at 1280 × 720 units. A 4:3 screen gets the
    // square root of 921600 × 4/3, about 1108 units of width, and 831 of height.
    objects.push_back(
        node("Canvas",
             {{{"class", "Canvas"},
               {"fields", {{"referenceResolution", vec(1280, 720)}, {"matchWidthOrHeight", 0.5}}}}},
             canvasChildren));
    // The loader reaches its bar by this path, so it must follow the names given to the nodes
    // above.
    objects.push_back(
        {{"name", "Loader"},
         {"components",
          Json::array({{{"class", "Loading"},
                        {"fields", {{"fillbar", "Canvas/Loading/Track/FillBar"}}}}})}});
    objects.push_back(adsObject());
    // An indent of 1 and a closing newline are part of the result, since the check mode compares
    // the files byte by byte. The keys come out in the order they were added, so reordering fields
    // in the code changes the output too. Texts such as the tagline hold characters beyond ASCII,
    // and dump throws on invalid UTF-8, so this source must stay saved as UTF-8.
    return Json{{"objects", objects}}.dump(1) + "\n";
}

// ---------------------------------------------------------------------------------------------
// "Mainmenu"
// ---------------------------------------------------------------------------------------------

Json mainPanel() {
    Json children = Json::array();
    children.push_back(
        node("Title", {rectBox(at(0, 1, 60, kBelowTopBanner, 700, 100))},
             {node("Shadow", {rectBox(Box{0, 0, 1, 1, 0, 1, 4, -4, 0, 0}),
                              text("CONTRAIL", 84, kUpperLeft, "#0b2545a0")}),
              node("Name", {rectBox(Box{0, 0, 1, 1, 0, 1, 0, 0, 0, 0}),
                            text("CONTRAIL", 84, kUpperLeft, kWhite)}),
              node("Tagline", {rectBox(Box{0, 0, 1, 0, 0, 1, 6, -4, 0, 36}),
                               text("FLY  ·  LAND  ·  FIGHT", 26, kUpperLeft, kGold)})}));
    children.push_back(button("Play", at(0, 0.5f, 230, -10, 340, 120), "PLAY", kOrange,
                              Json::array({call("#menu", "play")}), 52));
    children.push_back(button("Settings", at(0, 0.5f, 140, -130, 160, 90), "SETTINGS", kBlue,
                              Json::array({call("#menu", "SettingPanel")}), 24));
    children.push_back(button("RateUs", at(0, 0.5f, 320, -130, 160, 90), "RATE US", kBlue,
                              Json::array({call("#menu", "RateUsPanel")}), 24));
    children.push_back(button("Exit", at(0, 0.5f, 230, -235, 340, 80), "EXIT", kGrey,
                              Json::array({call("#menu", "exit")}), 26));
    children.push_back(button("RemoveAds", at(1, 0, -110, 60, 180, 76), "REMOVE ADS", kRed,
                              Json::array({call("#menu", "storeOpen")}), 22));
    children.push_back(button("DailyReward", at(1, 0, -310, 60, 180, 76), "DAILY REWARD", kGreen,
                              Json::array({call("#daily", "ShowDailyReward")}), 22));
    // Of the four full-screen panels this is the one left active, so the menu opens on it. It has
    // no picture of its own, and the aircraft on the stand shows behind it.
    return node("Main", {rectBox(fill())}, children);
}

// The whole card is the button, and `mode` is what "SelectMode" receives: 0 for career, 1 for
// fighting.
Json modeCard(std::string_view name, float x, std::string_view title, std::string_view line,
              std::string_view color, int mode) {
    return node(
        name,
        {rectBox(at(0.5f, 0.5f, x, -40, 400, 300)), image(color, "ui/button", true),
         buttonComponent(Json::array({call("#menu", "SelectMode", mode)}))},
        {node("Label", {rectBox(Box{0, 0.5f, 1, 1, 0.5f, 0.5f, 0, 0, -30, -20}), text(title, 50)}),
         node("Line", {rectBox(Box{0, 0, 1, 0.5f, 0.5f, 0.5f, 0, 0, -50, -30}), text(line, 22)})});
}

Json modePanel() {
    // The cards are 400 wide and centred 220 to each side, which leaves 40 units between them.
    return node(
        "Mode", {rectBox(fill())},
        {node("Heading", {rectBox(at(0.5f, 1, 0, kBelowTopBanner, 800, 56)),
                          text("CHOOSE A MODE", 40, kMiddleCenter, kWhite)}),
         modeCard("Career", -220, "CAREER",
                  "25 flights: lessons, passengers, cargo, rescue, carrier landings", kBlue, 0),
         modeCard("Fighting", 220, "FIGHTING",
                  "25 missions: targets, guns and homing missiles against the clock", kRed, 1),
         backButton()},
        false);
}

// The numbers run from 1, in the node's name, on its label and as the argument of "Levels". Each
// button is written with "Lock" shown and "Current" hidden, level 1 included, so the file holds no
// progress: that state has to be set when the scene runs.
Json levelButton(int number) {
    // Button 1 stands at -860 in the row, button 3 at 0 and button 25 at 9460. The row itself
    // starts at 860, which puts button 1 in the middle of the screen; the two numbers must change
    // together.
    const float x = kLevelSpacing * static_cast<float>(number - 1) - 860.0f;
    return node(
        fmt::format("Level{}", number),
        {rectBox(at(0.5f, 0.5f, x, 0, 300, 300)), image(kBlue, "ui/button", true),
         buttonComponent(Json::array({call("#menu", "Levels", number)}))},
        {node("Label", {rectBox(fill(10.0f))},
              {node("Word",
                    {rectBox(Box{0, 0.6f, 1, 1, 0.5f, 0.5f, 0, 0, 0, 0}), text("LEVEL", 34)}),
               node("Number", {rectBox(Box{0, 0.1f, 1, 0.65f, 0.5f, 0.5f, 0, 0, 0, 0}),
                               text(fmt::format("{}", number), 100)})}),
         node("Lock", {rectBox(fill()), image("#1a2330d8", "ui/button")},
              {node("Shackle",
                    {rectBox(at(0.5f, 0.5f, 0, 38, 70, 80)), image("#c7ced8", "ui/round_button")},
                    {node("Hole", {rectBox(at(0.5f, 0.5f, 0, -8, 40, 56)),
                                   image("#1a2330", "ui/round_button")})}),
               node("Body",
                    {rectBox(at(0.5f, 0.5f, 0, -20, 110, 84)), image("#c7ced8", "ui/button")}),
               node("Caption", {rectBox(at(0.5f, 0, 0, 46, 300, 44)),
                                text("LOCKED", 28, kMiddleCenter, "#c7ced8")})}),
         node("Current", {rectBox(at(0.5f, 0, 0, -6, 220, 58)), image(kOrange, "ui/button")},
              {node("Label", {rectBox(fill()), text("PLAY", 32)})}, false)});
}

Json levelPanel() {
    Json levels = Json::array();
    for (int number = 1; number <= kLevelButtons; ++number) {
        levels.push_back(levelButton(number));
    }
    // "Levels" fills the row and holds nothing but the buttons, so its children can be counted off
    // as the levels. The row is the node that the scroll moves, and all the buttons move with it.
    Json row = node("Row", {rectBox(at(0.5f, 0.5f, 860, 0, 100, 340))},
                    {node("Levels", {rectBox(fill())}, levels)});
    // The viewport is a strip over the full width, 360 high. Its nearly transparent image is there
    // to receive the drags for LevelScroll. "Previous" and "Next" come after it, so they lie in
    // front of the strip, and they reach the scroll by its id "scroll".
    return node(
        "LevelList", {rectBox(fill())},
        {node("Heading", {rectBox(at(0.5f, 1, 0, kBelowTopBanner, 800, 56)),
                          text("SELECT A LEVEL", 40, kMiddleCenter, kWhite)}),
         node("Viewport",
              {rectBox(Box{0, 0.5f, 1, 0.5f, 0.5f, 0.5f, 0, 0, 0, 360}),
               image("#00000001", "", true),
               {{"class", "LevelScroll"},
                {"id", "scroll"},
                {"fields",
                 {{"content", "Canvas/LevelList/Viewport/Row"}, {"buttons", kLevelButtons}}}}},
              {row}),
         button("Previous", at(0, 0.5f, 24, 0, 76, 130), "◀", "#0e2f52d0",
                Json::array({call("#scroll", "Previous")}), 60),
         button("Next", at(1, 0.5f, -24, 0, 76, 130), "▶", "#0e2f52d0",
                Json::array({call("#scroll", "Next")}), 60),
         button("UnlockNext", at(0.5f, 0, 0, 55, 460, 70), "UNLOCK NEXT LEVEL  (VIDEO)", kGreen,
                Json::array({call("#menu", "RewardedVideo", 1)}), 24),
         backButton()},
        false);
}

// `name` is both the caption and the object's name, and menuController's paths contain it
// ("Canvas/Hangar/Stats/SPEED/Track/Fill"). Changing the wording on screen therefore means
// changing the path as well. The caption takes the upper half of the 56 units, the bar the lower.
Json statBar(std::string_view name, float y, float amount) {
    return node(
        name, {rectBox(at(0.5f, 1, 0, y, 380, 56))},
        {node("Caption", {rectBox(Box{0, 0.5f, 1, 1, 0.5f, 0.5f, 0, 0, 0, 0}),
                          text(name, 22, kMiddleLeft, "#cfe0f5")}),
         node("Track",
              {rectBox(Box{0, 0, 1, 0.5f, 0.5f, 0.5f, 0, 0, 0, -6}), image("#06182c", "ui/panel")},
              {node("Fill", {rectBox(fill(3.0f)), fillImage(kOrange, amount)})})});
}

Json storePanel() {
    Json thumbs = Json::array();
    // Kept apart from the thumbs so that all markers can be added first: the frame is 188 wide,
    // the thumb 176, and only the rim should show around the thumb drawn over it.
    Json markers = Json::array();
    const float spacing = 190.0f;
    for (std::size_t i = 0; i < kModels.size(); ++i) {
        // Entry 2, the middle one of five, lands at 0, so the row runs from -380 to 380. The 2.0
        // is half of the last index and must follow the number of models.
        const float x = (static_cast<float>(i) - 2.0f) * spacing;
        thumbs.push_back(button(
            fmt::format("Pick{}", i), at(0.5f, 0, x, 60, 176, 70), kModels[i].title, "#0e2f52e0",
            Json::array({call("#menu", "carNumber", static_cast<int>(i))}), 20));
        // One marker per aircraft, holding both its frame and its name in large letters, so
        // showing one marker and hiding the rest updates the two together. The first is shown at
        // the start, in step with the turntable, where the first model is the active one.
        markers.push_back(node(
            fmt::format("Selected{}", i), {rectBox(fill())},
            {node("Frame", {rectBox(at(0.5f, 0, x, 60, 188, 82)), image(kOrange, "ui/button")}),
             node("Name", {rectBox(at(0, 1, 34, -146, 640, 64)),
                           text(kModels[i].title, 46, kMiddleLeft, kWhite)})},
            i == 0));
    }
    Json children = Json::array();
    // Behind everything: a drag anywhere turns the orbit camera.
    children.push_back(
        node("TouchArea", {rectBox(fill()),
                           image("#00000001", "", true),
                           {{"class", "rotateArea"}, {"fields", {{"Camera", "HangarCamera"}}}}}));
    children.push_back(node("Heading", {rectBox(at(0, 1, 34, kBelowTopBanner, 300, 40)),
                                        text("HANGAR", 28, kMiddleLeft, kGold)}));
    for (auto& marker : markers) {
        children.push_back(marker);
    }
    // The values here are what the panel holds until the menu sets others: the three bars, "FREE"
    // as the price, and both "Buy" and "Select" shown. The price text starts 100 units in, clear
    // of the coin, which ends at 84.
    children.push_back(node(
        "Stats", {rectBox(at(1, 1, -30, -110, 440, 400)), image(kPanel, "ui/panel")},
        {statBar("HANDLING", -30, 0.66f), statBar("SPEED", -95, 0.33f),
         statBar("POWER", -160, 0.65f),
         node("Price", {rectBox(at(0.5f, 0, 0, 108, 380, 60))},
              {node("Coin", {rectBox(at(0, 0.5f, 40, 0, 44, 44)), image(kGold, "ui/round_button")}),
               node("Value", {rectBox(Box{0, 0, 1, 1, 0.5f, 0.5f, 50, 0, -100, 0}),
                              text("FREE", 40, kMiddleLeft, kGold)})}),
         button("Buy", at(0.5f, 0, -100, 20, 170, 80), "BUY", kGreen,
                Json::array({call("#menu", "buybtn")}), 32),
         button("Select", at(0.5f, 0, 100, 20, 170, 80), "FLY", kOrange,
                Json::array({call("#menu", "select")}), 34)}));
    // The argument tells the rewarded offers apart: 0 is the one for coins, while the level list
    // passes 1 for unlocking a level.
    children.push_back(button("FreeCoins", at(0, 0, 150, 160, 240, 70), "+200 COINS (VIDEO)",
                              kGreen, Json::array({call("#menu", "RewardedVideo", 0)}), 20));
    for (auto& thumb : thumbs) {
        children.push_back(thumb);
    }
    children.push_back(backButton());
    return node("Hangar", {rectBox(fill())}, children, false);
}

/// An on/off pair: only one shows; each one's tap calls the other state's operation.
Json switchPair(std::string_view name, const Box& box, std::string_view label,
                std::string_view onMethod, std::string_view offMethod) {
    // Both buttons take the same place, the right 55 % of the row, so showing both would hide one
    // under the other. The generated state is "On" shown. A tap only calls the manager, which is
    // given the paths of both buttons, and nothing in this binding swaps them.
    return node(name, {rectBox(box)},
                {node("Caption", {rectBox(Box{0, 0, 0.45f, 1, 0, 0.5f, 0, 0, 0, 0}),
                                  text(label, 24, kMiddleLeft)}),
                 button("On", Box{0.45f, 0, 1, 1, 0.5f, 0.5f, 0, 0, 0, 0}, "ON", kGreen,
                        Json::array({call("#menu", offMethod)}), 28),
                 button("Off", Box{0.45f, 0, 1, 1, 0.5f, 0.5f, 0, 0, 0, 0}, "OFF", kGrey,
                        Json::array({call("#menu", onMethod)}), 28, false)});
}

// One toggle with its own label. Toggles with the same group id form a set of choices, and the
// callers switch on exactly one in each set; an empty group leaves the key out, for a setting that
// stands alone such as "InvertPitch". The nearly transparent image makes the whole box, label
// included, take the tap.
Json toggle(std::string_view name, const Box& box, std::string_view label, std::string_view method,
            std::string_view group, bool on) {
    Json fields = {{"isOn", on}, {"valueChanged", Json::array({call("#menu", method)})}};
    if (!group.empty()) {
        fields["group"] = group;
    }
    // The label is shifted 30 to the right and made 60 narrower, so it starts 60 units in from the
    // left and still ends at the right edge.
    return node(
        name,
        {rectBox(box), image("#00000001", "", true), {{"class", "Toggle"}, {"fields", fields}}},
        {node("Label", {rectBox(Box{0, 0, 1, 1, 0.5f, 0.5f, 30, 0, -60, 0}),
                        text(label, 22, kMiddleLeft)})});
}

Json settingsPanel() {
    // The card is narrow (it shows beside the rectangle banner), so a row with several controls
    // puts its caption above them.
    constexpr float kRowWidth = 420.0f;
    // Rows of this height are placed 100 apart, which leaves 8 units between them.
    constexpr float kTallRow = 92.0f;
    // The lower 62 % of a tall row is for its controls, about 57 of the 92 units; the caption
    // starts at 64 %.
    const Box controlsArea{0, 0, 1, 0.62f, 0.5f, 0.5f, 0, 0, 0, 0};
    // Builds a row from its caption and a list of controls. The controls become direct children of
    // the row, so a path names them straight after it, as in "Controls/Tilt".
    auto tallRow = [&](std::string_view name, float y, std::string_view label, Json controls) {
        Json children =
            Json::array({node("Caption", {rectBox(Box{0, 0.64f, 1, 1, 0, 0.5f, 0, 0, 0, 0}),
                                          text(label, 22, kMiddleLeft, "#cfe0f5")})});
        for (auto& control : controls) {
            children.push_back(control);
        }
        return node(name, {rectBox(at(0.5f, 1, 0, y, kRowWidth, kTallRow))}, children);
    };
    // A horizontal share of the controls area, from 0 to 1, so two or three toggles can divide the
    // row without working out widths.
    auto part = [&](float from, float to) {
        return Box{from, controlsArea.minY, to, controlsArea.maxY, 0.5f, 0.5f, 0, 0, 0, 0};
    };
    Json children = Json::array();
    // Two switches share one row: each is 206 wide, centred 107 from the middle, so they cover
    // -210 to -4 and 4 to 210, the full 420 with a gap of 8.
    const float half = kRowWidth * 0.5f - 4.0f;
    children.push_back(switchPair("Sound", at(0.5f, 1, -kRowWidth * 0.25f - 2.0f, -84, half, 56),
                                  "SOUND", "soundOn", "soundOff"));
    children.push_back(switchPair("Music", at(0.5f, 1, kRowWidth * 0.25f + 2.0f, -84, half, 56),
                                  "MUSIC", "musicOn", "musicOff"));
    children.push_back(tallRow(
        "Controls", -150, "CONTROLS",
        Json::array(
            {toggle("Buttons", part(0, 0.5f), "BUTTONS", "buttonToggled", "#controlgroup", true),
             toggle("Tilt", part(0.5f, 1), "TILT", "tiltToggled", "#controlgroup", false)})));
    children.push_back(tallRow(
        "Quality", -250, "GRAPHICS",
        Json::array(
            {toggle("Low", part(0, 0.33f), "LOW", "lowToggled", "#qualitygroup", false),
             toggle("Medium", part(0.33f, 0.66f), "MED", "mediumToggled", "#qualitygroup", false),
             toggle("High", part(0.66f, 1), "HIGH", "highToggled", "#qualitygroup", true)})));
    // The slider starts at 100 in a range of 50 to 200, in whole steps. Its binding, like those of
    // the toggles, has no fixed argument.
    children.push_back(tallRow(
        "TiltSensitivity", -350, "TILT SENSITIVITY",
        Json::array({node("Slider", {rectBox(Box{0, 0, 1, 0.62f, 0.5f, 0.5f, 0, 0, -10, -14}),
                                     {{"class", "Slider"},
                                      {"fields",
                                       {{"minValue", 50},
                                        {"maxValue", 200},
                                        {"value", 100},
                                        {"wholeNumbers", true},
                                        {"valueChanged",
                                         Json::array({call("#menu", "TiltSensitivity")})}}}}})})));
    // The space is nearly used up: this row ends 508 below the card's top, and the buttons at the
    // foot begin at 516 (600 less 20 and 64). Another row needs a taller card.
    children.push_back(node("InvertPitch", {rectBox(at(0.5f, 1, 0, -452, kRowWidth, 56))},
                            {node("Caption", {rectBox(Box{0, 0, 0.5f, 1, 0, 0.5f, 0, 0, 0, 0}),
                                              text("INVERT PITCH", 22, kMiddleLeft, "#cfe0f5")}),
                             toggle("Toggle", Box{0.5f, 0, 1, 1, 0.5f, 0.5f, 0, 0, 0, 0},
                                    "SWAP UP/DOWN", "InvertPitch", "", false)}));
    children.push_back(button("Close", at(0.5f, 0, 105, 20, 190, 64), "DONE", kOrange,
                              Json::array({call("#menu", "Back")}), 28));
    // Shown where the player's region has a consent form: the choice can change at any time.
    children.push_back(button("Privacy", at(0.5f, 0, -105, 20, 190, 64), "PRIVACY", kBlue,
                              Json::array({call("#menu", "PrivacySettings")}), 26, false));
    // The groups are added to the finished dialog, because the card is made inside it and can be
    // reached only afterwards, as child 0. The height of 600 also fits a wide 20:9 phone, whose
    // canvas is about 644 units high.
    Json panel = dialog("Settings", besideTheBanner(600), "SETTINGS", children);
    // The two toggle groups live on the card, so each toggle's group is found by id.
    panel["children"][0]["components"].push_back(
        {{"class", "ToggleGroup"}, {"id", "controlgroup"}});
    // The card already carries the group for the controls, so the one for the quality toggles gets
    // an object of its own. It has no box, as there is nothing of it to draw.
    panel["children"][0]["children"].push_back(
        node("QualityGroup", {{{"class", "ToggleGroup"}, {"id", "qualitygroup"}}}));
    return panel;
}

Json dailyPanel() {
    Json days = Json::array();
    const float width = 130.0f;
    for (std::size_t i = 0; i < kDailyCoins.size(); ++i) {
        // Seven tiles, 144 apart, with day 4 in the middle: the centres run from -432 to 432 and
        // the outer edges reach 497, inside the card's 530. The 3.0 is half of the last index and
        // must change with the number of days.
        const float x = (static_cast<float>(i) - 3.0f) * (width + 14.0f);
        // The nodes count from 1, as the player sees the days, while the list of coins counts from
        // 0. "Blink" comes first so that its glow, 8 units larger than the tile on each side,
        // stays behind the caption, coin and amount; it is hidden until a day is to be pointed
        // out.
        days.push_back(node(
            fmt::format("Day{}", i + 1),
            {rectBox(at(0.5f, 0.5f, x, 20, width, 170)), image(kPanelLight, "ui/button")},
            {node("Blink",
                  {rectBox(fill(-8.0f)),
                   image("#ffd23f90", "ui/button"),
                   {{"class", "LegacyAnimation"},
                    {"fields", {{"motion", 2}, {"speed", 1.5}, {"amplitude", 0.05}}}}},
                  Json::array(), false),
             node("Caption", {rectBox(Box{0, 0.66f, 1, 1, 0.5f, 0.5f, 0, 0, 0, 0}),
                              text(fmt::format("DAY {}", i + 1), 24)}),
             node("Coin", {rectBox(at(0.5f, 0.5f, 0, 0, 46, 46)), image(kGold, "ui/round_button")}),
             node("Amount", {rectBox(Box{0, 0, 1, 0.34f, 0.5f, 0.5f, 0, 0, 0, 0}),
                             text(fmt::format("{}", kDailyCoins[i]), 28, kMiddleCenter, kGold)})}));
    }
    Json children = Json::array();
    children.push_back(node("Days", {rectBox(fill())}, days));
    children.push_back(
        node("Caption", {rectBox(at(0.5f, 0, 0, 150, 900, 50)), text("CLAIM YOUR REWARD", 30)}));
    // The daily reward has its own component with the id "daily", so "Claim" and "Close" call that
    // one and not the menu.
    children.push_back(button("Claim", at(0.5f, 0, 0, 70, 260, 80), "CLAIM", kGreen,
                              Json::array({call("#daily", "DailyReward_Claim_Btn_Click")}), 32));
    children.push_back(button("Close", at(1, 1, -50, -50, 70, 70), "X", kGrey,
                              Json::array({call("#daily", "DailyReward_Cancel_Btn_Click")}), 30));
    // Low enough to keep its title clear of the top banner on a phone.
    return dialog("DailyReward", at(0.5f, 0.5f, 0, -50, 1060, 500), "DAILY REWARD", children);
}

Json menuCanvas() {
    // The order of the children is the order of drawing: first the full-screen panels, then the
    // coin balance, then the dialogs, whose shades thus cover the balance too. A new panel has to
    // go in at the right place and not simply at the end.
    Json children = Json::array();
    children.push_back(mainPanel());
    children.push_back(modePanel());
    children.push_back(levelPanel());
    children.push_back(storePanel());
    // The balance shows over every panel.
    children.push_back(
        node("Coins", {rectBox(at(1, 1, -24, -30, 200, 64)), image(kPanel, "ui/panel")},
             {node("Coin", {rectBox(at(0, 0.5f, 36, 0, 40, 40)), image(kGold, "ui/round_button")}),
              node("Balance", {rectBox(Box{0, 0, 1, 1, 0.5f, 0.5f, 28, 0, -76, 0}),
                               text("0", 34, kMiddleRight, kGold)})}));
    children.push_back(settingsPanel());
    // Exit, rate us, the rewarded offer and settings show with the rectangle banner.
    children.push_back(
        dialog("Exit", besideTheBanner(330), "QUIT THE GAME?",
               {node("Question", {rectBox(at(0.5f, 0.5f, 0, 20, 400, 90)),
                                  text("Your coins and levels are saved.", 26)}),
                answer("Yes", true, "YES", kRed, Json::array({call("#menu", "Yes")}), 32),
                answer("No", false, "NO", kBlue, Json::array({call("#menu", "Back")}), 32)}));
    children.push_back(dialog(
        "RateUs", besideTheBanner(360), "ENJOYING THE FLIGHT?",
        {node("Question", {rectBox(at(0.5f, 0.5f, 0, 20, 400, 110)),
                           text("Tell other pilots: a rating helps us a lot.", 26)}),
         answer("Rate", true, "RATE US", kOrange, Json::array({call("#menu", "RateUs")}), 28),
         answer("Later", false, "LATER", kGrey, Json::array({call("#menu", "RateUsPanelClose")}),
                28)},
        false, 34));
    children.push_back(
        dialog("Reward", besideTheBanner(380), "FREE REWARD",
               {node("Question", {rectBox(at(0.5f, 0.5f, 0, 24, 400, 130)),
                                  text("DO YOU WANT TO WATCH VIDEO TO GET 200 COINS", 28)}),
                answer("Watch", true, "WATCH", kGreen,
                       Json::array({call("#menu", "ShowRewardedVideo")}), 30),
                answer("Close", false, "NO, THANKS", kGrey,
                       Json::array({call("#menu", "RewardedVideoClose")}), 24)}));
    // This card is centred and starts 320 left of the middle, while on a 1280-wide canvas the
    // rectangle banner reaches to 40 left of it. It must therefore not be shown together with that
    // banner.
    Json removeAds =
        dialog("Store", centred(640, 340), "REMOVE ADS",
               {node("Offer", {rectBox(at(0.5f, 0.5f, 0, 14, 540, 90)),
                               text("Play without banners and full-screen ads, for good.", 26)}),
                button("Buy", at(0.5f, 0, -130, 60, 220, 80), "BUY", kGreen,
                       Json::array({call("#menu", "BuyRemoveAds")}), 30),
                button("Close", at(0.5f, 0, 130, 60, 220, 80), "NOT NOW", kGrey,
                       Json::array({call("#menu", "storeClose")}), 28)});
    // node has no parameter for an id, so it is set afterwards. The menu finds this dialog as
    // "#storepanel", where the other panels are found by path.
    removeAds["id"] = "storepanel";
    children.push_back(removeAds);
    children.push_back(dailyPanel());
    // The last child, so it covers everything else, and its picture takes the taps so that nothing
    // behind can be pressed while a scene loads. The bar starts empty and the status has no text;
    // both are given to the menu to fill.
    children.push_back(node(
        "LoadingPanel", {rectBox(fill()), image("#06182cf4", "", true)},
        {node("Caption", {rectBox(at(0.5f, 0.5f, 0, 60, 900, 80)),
                          text("TAKING OFF...", 48, kMiddleCenter, kWhite)}),
         node("Track", {rectBox(at(0.5f, 0.5f, 0, -20, 700, 34)), image("#0b2545", "ui/panel")},
              {node("FillBar", {rectBox(fill(5.0f)), fillImage(kOrange, 0.0f)})}),
         node("Status",
              {rectBox(at(0.5f, 0.5f, 0, -90, 900, 50)), text("", 26, kMiddleCenter, "#cfe0f5")})},
        false));
    return node(
        "Canvas",
        {{{"class", "Canvas"},
          {"fields", {{"referenceResolution", vec(1280, 720)}, {"matchWidthOrHeight", 0.5}}}}},
        children);
}

Json menuController() {
    // Both lists run in the order of kModels, so one plane index picks the model on the turntable
    // and its marker in the hangar.
    Json cars = Json::array();
    Json selections = Json::array();
    for (std::size_t i = 0; i < kModels.size(); ++i) {
        cars.push_back(fmt::format("Stand/Turntable/{}", kModels[i].title));
        selections.push_back(fmt::format("Canvas/Hangar/Selected{}", i));
    }
    // Ties the manager's fields to the nodes built above; the strings must match those names
    // letter by letter, and nothing here checks them. Two pairs are easy to confuse: "store" is
    // the hangar panel while "StorePanel" is the dialog for removing ads, and "mainCamera" is the
    // hangar's camera while "menuCamera" is the one the menu starts with.
    const Json fields = {
        {"mainpanel", "Canvas/Main"},
        {"Settingpanel", "Canvas/Settings"},
        {"ExitPanel", "Canvas/Exit"},
        {"rateUsPanel", "Canvas/RateUs"},
        {"modePanel", "Canvas/Mode"},
        {"levelPanel", "Canvas/LevelList"},
        {"store", "Canvas/Hangar"},
        {"StorePanel", "#storepanel"},
        {"rewardPanel", "Canvas/Reward"},
        {"dailyRewardPanel", "Canvas/DailyReward"},
        {"LoadingPanel", "Canvas/LoadingPanel"},
        {"soundon", "Canvas/Settings/Card/Sound/On"},
        {"soundoff", "Canvas/Settings/Card/Sound/Off"},
        {"musicon", "Canvas/Settings/Card/Music/On"},
        {"musicoff", "Canvas/Settings/Card/Music/Off"},
        {"music", "Music"},
        {"removeadsbtn", "Canvas/Main/RemoveAds"},
        {"privacybtn", "Canvas/Settings/Card/Privacy"},
        {"mainCamera", "HangarCamera"},
        {"menuCamera", "MenuCamera"},
        {"Buybtn", "Canvas/Hangar/Stats/Buy"},
        {"selectbtn", "Canvas/Hangar/Stats/Select"},
        {"cars", cars},
        {"carSelection", selections},
        {"classicmodelevels", "Canvas/LevelList/Viewport/Row/Levels"},
        {"unlocklevelsbtn1", "Canvas/LevelList/UnlockNext"},
        {"scrolBar", "Canvas/LevelList/Viewport/Row"},
        {"BuyValuetext", "Canvas/Hangar/Stats/Price/Value"},
        {"TotalScoretext", "Canvas/Coins/Balance"},
        {"rewardText", "Canvas/Reward/Card/Question"},
        {"Handling", "Canvas/Hangar/Stats/HANDLING/Track/Fill"},
        {"Speed", "Canvas/Hangar/Stats/SPEED/Track/Fill"},
        {"Power", "Canvas/Hangar/Stats/POWER/Track/Fill"},
        {"button", "Canvas/Settings/Card/Controls/Buttons"},
        {"tilt", "Canvas/Settings/Card/Controls/Tilt"},
        {"low", "Canvas/Settings/Card/Quality/Low"},
        {"medium", "Canvas/Settings/Card/Quality/Medium"},
        {"high", "Canvas/Settings/Card/Quality/High"},
        {"tiltSensitivity", "Canvas/Settings/Card/TiltSensitivity/Slider"},
        {"invertPitch", "Canvas/Settings/Card/InvertPitch/Toggle"},
        {"impact", "click"},
        {"fillBar", "Canvas/LoadingPanel/Track/FillBar"},
        {"loadingStatus", "Canvas/LoadingPanel/Status"},
        {"levelHeading", "Canvas/LevelList/Heading"},
        {"version", 15},
        {"rateUsUrl", kRateUsUrl},
    };
    // Tile and blink of the same day share an index with its coins in "reward"; the three lists
    // are filled from one table, so their lengths agree.
    Json tiles = Json::array();
    Json blinks = Json::array();
    for (std::size_t i = 0; i < kDailyCoins.size(); ++i) {
        tiles.push_back(fmt::format("Canvas/DailyReward/Card/Days/Day{}", i + 1));
        blinks.push_back(fmt::format("Canvas/DailyReward/Card/Days/Day{}/Blink", i + 1));
    }
    // The ids "menu" and "daily" are what the buttons' "#menu" and "#daily" refer to. The daily
    // reward also gets the menu itself as its manager.
    return {{"name", "Menu"},
            {"components",
             Json::array(
                 {{{"class", "AudioSource"}, {"fields", {{"playOnAwake", false}, {"volume", 0.8}}}},
                  {{"class", "GuiManager"}, {"id", "menu"}, {"fields", fields}},
                  {{"class", "DailyRewardCheck"},
                   {"id", "daily"},
                   {"fields",
                    {{"manager", "#menu"},
                     {"reward", kDailyCoins},
                     {"bg", tiles},
                     {"Blink_img", blinks},
                     {"claimBtn", "Canvas/DailyReward/Card/Claim"},
                     {"rewardText", "Canvas/DailyReward/Card/Caption"}}}}})}};
}

engine::Result<std::string> mainMenuScene(const std::filesystem::path& assetsDir) {
    Json objects = Json::array();
    objects.push_back(environment());
    objects.push_back(sun());
    objects.push_back(
        meshObject("Apron", "scenery/apron", vec(0, 0, 0), vec(0, 90, 0), vec(1, 1, 1)));
    objects.push_back(meshObject("HangarBuilding", "scenery/hangar", vec(0, 0, 48), vec(0, 180, 0),
                                 vec(1, 1, 1)));
    // The sea lies 1.2 below the apron, since two surfaces at the same height would flicker
    // through each other.
    objects.push_back(
        meshObject("Sea", "scenery/sea", vec(0, -1.2f, 0), vec(0, 0, 0), vec(1, 1, 1)));
    objects.push_back(
        meshObject("Tower", "scenery/tower", vec(-70, 0, 110), vec(0, 30, 0), vec(1, 1, 1)));
    objects.push_back(
        meshObject("Cloud", "scenery/cloud_2", vec(60, 60, 260), vec(0, 0, 0), vec(1, 1, 1)));

    // Turns about the vertical axis and carries the aircraft, which are its direct children;
    // menuController names them by the path "Stand/Turntable/<title>".
    Json turntable = {
        {"name", "Turntable"},
        {"components",
         Json::array({{{"class", "LegacyAnimation"},
                       {"fields", {{"motion", 0}, {"axis", vec(0, 1, 0)}, {"speed", 10}}}}})},
        {"children", Json::array()}};
    // By reference, because the test for the first model below compares addresses; with a copy it
    // would not match, and all the aircraft would start hidden.
    for (const HangarModel& model : kModels) {
        auto made = hangarModel(assetsDir, model);
        if (!made) {
            // One template that can't be used fails the whole scene, as a missing model would
            // leave a path in "cars" without its object.
            return engine::Error{made.error()};
        }
        Json shown = made.value();
        shown["active"] = &model == &kModels[0];
        turntable["children"].push_back(shown);
    }
    // Has to come after the loop, since the turntable is copied in here and later additions to it
    // would be lost. The base is its sibling and not its parent: the base is stretched to 9 × 1.6
    // × 9, and a child would be stretched with it.
    objects.push_back(
        {{"name", "Stand"},
         {"placement", {{"position", vec(0, 0.5f, 0)}}},
         {"components", Json::array()},
         {"children", Json::array({meshObject("Base", "scenery/turntable", vec(0, 0, 0),
                                              vec(0, 0, 0), vec(9, 1.6f, 9)),
                                   turntable})}});
    // The menu's own view: the stand a little to the right of the buttons.
    objects.push_back(
        {{"name", "MenuCamera"},
         {"tag", "MainCamera"},
         {"placement", {{"position", vec(-7, 5.5f, -19)}, {"rotation", vec(12, 12, 0)}}},
         {"components", Json::array({{{"class", "Camera"}, {"fields", {{"fieldOfView", 42}}}}})}});
    // The hangar's orbit: the pivot turns about the stand, the lens looks at it from the side.
    objects.push_back(
        {{"name", "HangarCamera"},
         {"active", false},
         {"placement", {{"position", vec(0, 0.5f, 0)}, {"rotation", vec(0, 20, 0)}}},
         {"components", Json::array({{{"class", "DragCamera"},
                                      {"fields", {{"target", "Stand"}, {"xSpeed", 1.5}}}}})},
         {"children",
          Json::array(
              {{{"name", "Lens"},
                {"placement", {{"position", vec(2.5f, 5, -19)}, {"rotation", vec(12, 0, 0)}}},
                {"components",
                 Json::array({{{"class", "Camera"},
                               {"fields", {{"fieldOfView", 42}, {"depth", 1}}}}})}}})}});
    // An object of its own at the top level, found by the manager under the name "Music", so it
    // can be switched without touching the menu's other sounds. It starts playing with the scene.
    objects.push_back({{"name", "Music"},
                       {"components", Json::array({{{"class", "AudioSource"},
                                                    {"fields",
                                                     {{"clip", "menu_music"},
                                                      {"playOnAwake", true},
                                                      {"loop", true},
                                                      {"volume", 0.45}}}}})}});
    objects.push_back(menuCanvas());
    objects.push_back(menuController());
    objects.push_back(adsObject());
    return Json{{"objects", objects}}.dump(1) + "\n";
}

}  // namespace

// The keys are the scenes' names, which the caller uses as file names. Either both texts come back
// or an error does, so one failed scene keeps the other from being written alone.
engine::Result<std::map<std::string, std::string>> menuScenes(
    const std::filesystem::path& assetsDir) {
    std::map<std::string, std::string> scenes;
    auto loading = loadingScene(assetsDir);
    if (!loading) {
        return engine::Error{loading.error()};
    }
    scenes["Loading"] = std::move(loading).value();
    auto menu = mainMenuScene(assetsDir);
    if (!menu) {
        return engine::Error{menu.error()};
    }
    scenes["Mainmenu"] = std::move(menu).value();
    return scenes;
}

}  // namespace contrail::scenegen
