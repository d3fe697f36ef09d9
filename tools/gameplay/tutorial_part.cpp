#include "tools/gameplay/tutorial_part.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace contrail::gameplay {

namespace {

constexpr const char* kPanel = "Canvas/Tutorial";

// The arrow: the sprite points right; its pivot is the tip, so a step's spot is where the tip
// stands and its turn is the way it points.
constexpr float kArrowLength = 110.0f;
constexpr float kArrowWidth = 80.0f;
// Between the tip and the control it points at.
constexpr float kArrowGap = 10.0f;

// Turns (Euler z, degrees) that make the arrow point each way.
constexpr float kPointRight = 0.0f;
constexpr float kPointDown = 270.0f;

const Json& required(const Json* found, const std::string& what) {
    if (found == nullptr) {
        // The HUD is built by our own generator: a missing part is a fault of this program.
        throw std::logic_error(fmt::format("the HUD has no {}", what));
    }
    return *found;
}

const Json& rectOf(const Json& object) {
    const Json* box = findComponent(object, "RectBox");
    if (box == nullptr) {
        throw std::logic_error(fmt::format("{} has no RectBox", object["name"].get<std::string>()));
    }
    return (*box)["fields"];
}

float at(const Json& pair, int index) {
    return pair[static_cast<std::size_t>(index)].get<float>();
}

// Where a control pinned to a point stands: the point (anchor) and its centre's offset from it,
// reference units; a control inside a holder pinned to a point is measured from the holder's.
struct Place {
    Json anchor;
    float x, y, w, h;
};

Place placeOf(const Json& control, const Json* holder = nullptr) {
    const Json& c = rectOf(control);
    const float w = at(c["sizeDelta"], 0);
    const float h = at(c["sizeDelta"], 1);
    float x = at(c["anchoredPosition"], 0) + (0.5f - at(c["pivot"], 0)) * w;
    float y = at(c["anchoredPosition"], 1) + (0.5f - at(c["pivot"], 1)) * h;
    if (holder == nullptr) {
        return {c["anchorMin"], x, y, w, h};
    }
    const Json& o = rectOf(*holder);
    const float ow = at(o["sizeDelta"], 0);
    const float oh = at(o["sizeDelta"], 1);
    x += at(o["anchoredPosition"], 0) - at(o["pivot"], 0) * ow + at(c["anchorMin"], 0) * ow;
    y += at(o["anchoredPosition"], 1) - at(o["pivot"], 1) * oh + at(c["anchorMin"], 1) * oh;
    return {o["anchorMin"], x, y, w, h};
}

// A still copy of an interface object as it shows: its rectangle, images and texts (and a
// slider's look), none of which takes the pointer or acts; hidden parts are left out.
Json picture(const Json& object) {
    Json copy = {{"name", object["name"]}};
    Json components = Json::array();
    for (const Json& c : object["components"]) {
        const std::string cls = c["class"];
        if (cls == "RectBox" || cls == "Text" || cls == "RectMask") {
            components.push_back(c);
        } else if (cls == "Image") {
            Json image = c;
            image["fields"]["receivesPointer"] = false;
            components.push_back(std::move(image));
        } else if (cls == "Slider") {
            Json slider = c;
            slider["fields"].erase("valueChanged");
            components.push_back(std::move(slider));
        }
    }
    copy["components"] = std::move(components);
    if (object.contains("children")) {
        for (const Json& child : object["children"]) {
            if (child.value("active", true)) {
                copy["children"].push_back(picture(child));
            }
        }
    }
    return copy;
}

struct Step {
    const char* info;
    Place target;
    /// The way the arrow points at the target, and from which side it comes.
    float turn;
    /// Where along the target's side the tip stands, −0.5 to 0.5 of its length (0 the middle).
    float along = 0.0f;
};

// The tip's spot beside the target for an arrow that points `turn`.
std::pair<float, float> tipOf(const Step& step) {
    const Place& p = step.target;
    if (step.turn == kPointRight) {
        return {p.x - p.w * 0.5f - kArrowGap, p.y + step.along * p.h};
    }
    if (step.turn == kPointDown) {
        return {p.x + step.along * p.w, p.y + p.h * 0.5f + kArrowGap};
    }
    throw std::logic_error("a tutorial arrow points right or down");
}

Json renamed(Json object, const char* name) {
    object["name"] = name;
    return object;
}

// The steps stand beside the arrow on the unturned panel, so their own turn and their turn in
// the world agree: the first step (whose local rotation the arrow takes) and the later ones
// (whose world rotation it takes) are placed alike.
Json stepObject(int index, const Step& step) {
    const auto [x, y] = tipOf(step);
    const std::string name = fmt::format("Step{}", index);
    Json spot = object(
        name, Json::array({rect(step.target.anchor, step.target.anchor, vec2(1.0f, 0.5f),
                                vec2(x, y), vec2(kArrowLength, kArrowWidth)),
                           component("Tutorial", {{"arrowPos", fmt::format("{}/{}", kPanel, name)},
                                                  {"info", step.info}})}));
    spot["placement"] = {{"rotation", vec(0, 0, step.turn)}};
    return spot;
}

Json panelOf(const Json& hud, const Json& manager) {
    const Json& controlsHolder = required(findChild(hud, "Controls"), "Controls");
    const auto inControls = [&](const char* name) -> const Json& {
        return required(findChild(controlsHolder, name), fmt::format("Controls/{}", name));
    };
    Json engine = required(findChild(hud, "EngineStartBtn"), "EngineStartBtn");
    // In the lesson the button shows its engine-off look.
    Json* off = findChild(engine, "Off");
    required(off, "EngineStartBtn/Off");
    (*off)["active"] = true;
    const Json& throttle = required(findChild(hud, "Throttle"), "Throttle");
    const Json& gear = required(findChild(hud, "Gear"), "Gear");
    const Json& pause = required(findChild(hud, "Pause"), "Pause");

    // The pitch and roll buttons stand in a holder of the HUD's; their pictures in a copy of it.
    Json holder = object("Controls", Json::array({component("RectBox", rectOf(controlsHolder))}));
    holder["children"] = Json::array(
        {renamed(picture(inControls("btn1")), "Pull"), renamed(picture(inControls("btn2")), "Push"),
         object("Roll", Json::array(),
                Json::array({renamed(picture(inControls("btn3")), "Left"),
                             renamed(picture(inControls("btn4")), "Right")}))});
    // The last step's mark, where to tap to begin: just above the briefing, which is pinned to
    // the screen's bottom.
    Json begin =
        object("Begin", Json::array({box(0.5f, 0, 0, 376, 90, 90), image("#ffd86040", "ui/circle"),
                                     label("TAP", 28, "#ffd860")}));

    const std::vector<Step> steps = {
        {"Welcome, Captain! Tap ENGINE to start the engine.", placeOf(engine), kPointRight},
        {"Swipe the THROTTLE up to gather speed and take off.", placeOf(throttle), kPointRight,
         0.3f},
        {"Hold PULL to lift the nose and climb.", placeOf(inControls("btn1"), &controlsHolder),
         kPointRight},
        {"Hold PUSH to lower the nose.", placeOf(inControls("btn2"), &controlsHolder), kPointDown},
        {"LEFT and RIGHT bank the plane to turn, from the next lesson on.",
         placeOf(inControls("btn4"), &controlsHolder), kPointDown},
        {"Tap GEAR to raise or lower the landing gear.", placeOf(gear), kPointRight},
        {"Tap II to pause the flight.", placeOf(pause), kPointRight},
        {"Tap anywhere to begin!", placeOf(begin), kPointRight},
    };
    const std::vector<std::string> shown = {"Engine",        "Throttle",      "Controls/Pull",
                                            "Controls/Push", "Controls/Roll", "Gear",
                                            "Pause",         "Begin"};

    Json children = Json::array();
    children.push_back(renamed(picture(engine), "Engine"));
    children.push_back(picture(throttle));
    children.push_back(std::move(holder));
    children.push_back(picture(gear));
    children.push_back(picture(pause));
    children.push_back(std::move(begin));
    Json stepRefs = Json::array();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        children.push_back(stepObject(static_cast<int>(i), steps[i]));
        stepRefs.push_back(
            {{"object", fmt::format("{}/Step{}", kPanel, i)}, {"class", "Tutorial"}});
    }
    children.push_back(
        object("Info", Json::array({box(0.5f, 1, 0, -110, 680, 130), image("#0e3358f0")}),
               Json::array({textObject("Text", box(0.5f, 0.5f, 0, 0, 640, 116), "", 36)})));
    const auto [tipX, tipY] = tipOf(steps[0]);
    Json arrow = object(
        "Arrow", Json::array({rect(steps[0].target.anchor, steps[0].target.anchor, vec2(1.0f, 0.5f),
                                   vec2(tipX, tipY), vec2(kArrowLength, kArrowWidth)),
                              image("#ffd860", "ui/arrow")}));
    children.push_back(std::move(arrow));
    // Over everything: a tap on a picture (the throttle's slider) lands here, not on the picture.
    children.push_back(object("TapCatcher", Json::array({fill(), image("#00000000", "", true)})));

    Json controls = Json::array();
    for (const std::string& name : shown) {
        controls.push_back(fmt::format("{}/{}", kPanel, name));
    }
    const Json self = {{"object", kPanel}, {"class", "TutorialManager"}};
    return object("Tutorial",
                  Json::array({fill(), image("#000000b8", "", true),
                               component("TutorialManager",
                                         {{"tutorialManager", std::move(stepRefs)},
                                          {"controls", std::move(controls)},
                                          {"tutorialArrows", fmt::format("{}/Arrow", kPanel)},
                                          {"tutorialText", fmt::format("{}/Info/Text", kPanel)},
                                          {"manager", manager}}),
                               component("TutorialGate", {{"tutorial", self}})}),
                  std::move(children));
}

}  // namespace

engine::Result<Json> tutorialPanel(const Json& hud, const Json& manager) {
    try {
        return panelOf(hud, manager);
    } catch (const std::logic_error& fault) {
        return engine::Error{fmt::format("the tutorial panel: {}", fault.what())};
    }
}

Json lessonObject() {
    return object(
        "Lesson",
        Json::array(
            {component("Level1Tutorial",
                       {{"throttleSwipeAnimObject", "Canvas/HUD/ThrottleHint"},
                        {"buttonscontroller",
                         {{"object", "Canvas/Pilot"}, {"class", "buttonscontroller"}}}}),
             component("LessonCues",
                       {{"lesson", {{"object", kLessonPath}, {"class", "Level1Tutorial"}}}})}));
}

engine::Result<void> lessonHud(Json& hud) {
    const Json cues = {{"object", kLessonPath}, {"class", "LessonCues"}};
    const auto bind = [&](const char* part, const char* cls, const char* event,
                          const char* method) -> engine::Result<void> {
        Json* control = findChild(hud, part);
        Json* behaviour = control == nullptr ? nullptr : findComponent(*control, cls);
        if (behaviour == nullptr) {
            return engine::Error{fmt::format("the HUD has no {} with a {}", part, cls)};
        }
        (*behaviour)["fields"][event].push_back({{"target", cues}, {"method", method}});
        return {};
    };
    // After the bindings already there, so the manager's own lesson hints are scheduled first.
    if (auto bound = bind("EngineStartBtn", "Button", "click", "EnginePressed"); !bound) {
        return bound;
    }
    if (auto bound = bind("Throttle", "Slider", "valueChanged", "ThrottleMoved"); !bound) {
        return bound;
    }
    Json* hint = findChild(hud, "ThrottleHint");
    if (hint == nullptr) {
        return engine::Error{"the HUD has no ThrottleHint"};
    }
    // Over the throttle's track (110 wide, 440 tall, its middle 30 below the screen's), from low
    // on it to high, as the finger should go.
    (*hint)["components"].push_back(component(
        "SwipeHint", {{"from", vec2(-105, -170)}, {"to", vec2(-105, 120)}, {"seconds", 1.4}}));
    return {};
}

}  // namespace contrail::gameplay
