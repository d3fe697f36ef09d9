/*
 * Turns one AircraftTable and the matching art::AircraftInfo into the text of a JSON object tree.
 * aircraftTemplateJson finds the model, checks what the wheels stand on and lets TemplateBuilder
 * assemble the root's components and children from small helpers that shape numbers, vectors and
 * components. Objects in the tree refer to each other by path strings such as "Trainer/PlaneBody",
 * so a child's name and the paths to it must change together. Json keeps keys in insertion order,
 * which makes the order of statements part of the output. Failures travel up as engine::Error.
 */
#include "tools/aircraft_templates/aircraft_template.h"

#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "art/aircraft.h"

namespace contrail::tools {

namespace {

using Json = nlohmann::ordered_json;

// Metres per second squared; turns an aircraft's mass into the weight that addWheels sizes the
// springs for.
constexpr double kGravity = 9.81;

// Six decimals keep the files free of float noise (0.9 × 8.3 is 7.470000000000001 in binary);
// whole numbers are written as integers.
Json number(double value) {
    // Also cleans up values that passed through a float: 0.1f widens to about 0.1000000015 and
    // comes out as 0.1.
    const double rounded = std::round(value * 1e6) / 1e6;
    // The 1e9 bound keeps the cast within the range of int64 and sends infinity to the other
    // branch; NaN fails the first comparison. The cast also turns -0.0 into plain 0, as when a
    // zero coordinate is negated.
    if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e9) {
        return static_cast<std::int64_t>(rounded);
    }
    return rounded;
}

// Positions, rotations and sizes go through here, so their parts are rounded like single numbers.
Json vec(double x, double y, double z) {
    return Json::array({number(x), number(y), number(z)});
}

Json vec(const engine::Vec3& v) {
    return vec(v.x, v.y, v.z);
}

// A null `fields` means the component has no settings, and the "fields" key is left out. An empty
// object is not null and would be written as an empty "fields".
Json component(const char* type, Json fields = nullptr) {
    Json made = {{"class", type}};
    if (!fields.is_null()) {
        made["fields"] = std::move(fields);
    }
    return made;
}

// Keys in `extra` are added after "mesh" and replace a key of the same name. It must be a JSON
// object, since update throws for other types; the default empty object adds nothing.
Json meshRenderer(const std::string& mesh, Json extra = Json::object()) {
    Json fields = {{"mesh", mesh}};
    fields.update(extra);
    return component("MeshRenderer", std::move(fields));
}

bool startsWith(const std::string& text, const char* prefix) {
    // Searching backwards from position 0 can match only at the start, so the rest of the text is
    // not scanned.
    return text.rfind(prefix, 0) == 0;
}

// Names are compared exactly and the first match wins. The pointer leads into info.parts and holds
// as long as that vector is unchanged; a missing part gives nullptr, which callers use to ask
// whether the model has a feature.
const art::AircraftPart* findPart(const art::AircraftInfo& info, const std::string& object) {
    for (const art::AircraftPart& part : info.parts) {
        if (part.object == object) {
            return &part;
        }
    }
    return nullptr;
}

// Builds the template for one aircraft. It keeps references to the table and the model facts, so
// both must outlive it; the Json it returns owns its data.
class TemplateBuilder {
  public:
    TemplateBuilder(const AircraftTable& table, const art::AircraftInfo& info)
        : t_(table), info_(info) {}

    // The root is raised by the ground height, so child positions are measured from the aircraft's
    // origin and the ground lies at y = -groundHeight. Only planeBody can fail, and its error ends
    // the build before any other child is made.
    engine::Result<Json> build() {
        Json root = {{"name", t_.object},
                     {"tag", "Player"},
                     {"placement", {{"position", vec(0, info_.groundHeight, 0)}}}};
        root["components"] = rootComponents();
        auto body = planeBody();
        if (!body) {
            return engine::Error{body.error()};
        }
        Json children = Json::array();
        children.push_back(std::move(body).value());
        // The name must stay "ExplodedBody", because the flight component finds this object by its
        // path. It starts inactive, unlike PlaneBody.
        children.push_back({{"name", "ExplodedBody"},
                            {"active", false},
                            {"components", {meshRenderer(part("ExplodedBody").mesh)}}});
        addColliders(children);
        addWheels(children);
        addCameras(children);
        addEffects(children);
        children.push_back({{"name", "CrashDetector"}});
        // The tests for Afterburner and SeaSplash repeat those in rootComponents: the flight
        // component holds a path to these objects exactly when they are created here.
        if (const art::AircraftPart* afterburner = findPart(info_, "Afterburner")) {
            children.push_back(afterburnerObject(*afterburner));
        }
        if (const art::AircraftPart* splash = findPart(info_, "SeaSplash")) {
            children.push_back(seaSplashObject(*splash));
        }
        root["children"] = std::move(children);
        return Json{{"root", std::move(root)}};
    }

  private:
    // Gives a shared default part when the model has none of that name, so callers need no null
    // check. The reference stays valid either way, to the model's own part or to the static one.
    const art::AircraftPart& part(const std::string& object) const {
        static const art::AircraftPart none;
        const art::AircraftPart* found = findPart(info_, object);
        return found != nullptr ? *found : none;
    }
    std::string path(const std::string& child) const { return t_.object + "/" + child; }
    bool hasGear() const { return findPart(info_, "GearFront") != nullptr; }

    // Where the front and the right main wheel touch: the gear legs, or the floats.
    engine::Vec3 frontContact() const {
        // Without floats the GearFront part is known to exist, since aircraftTemplateJson checks
        // this before building. The y of a contact is not used for the wheels; addWheels works out
        // their height itself.
        return t_.floats ? engine::Vec3(0.0f, 0.0f, static_cast<float>(t_.floats->frontZ))
                         : part("GearFront").position;
    }
    engine::Vec3 mainContact() const {
        // Describes the right side only; addWheels mirrors x for the left wheel. The z also places
        // the gear camera, so moving the floats or the gear moves that view too.
        return t_.floats ? engine::Vec3(static_cast<float>(t_.floats->mainX), 0.0f,
                                        static_cast<float>(t_.floats->mainZ))
                         : part("GearRight").position;
    }

    // Makes the components of the root object. Those that act on children hold path strings, and
    // the children themselves are added later by build, so a wrong name would not be noticed here.
    Json rootComponents() const {
        Json list = Json::array();
        list.push_back(component("Rigidbody", {{"mass", number(t_.mass)},
                                               {"drag", number(t_.drag)},
                                               {"angularDrag", number(t_.angularDrag)},
                                               {"maxAngularVelocity", 3},
                                               {"automaticCenterOfMass", false},
                                               {"centerOfMass", vec(0, 0, t_.centerOfMassZ)}}));
        list.push_back(component("Animator"));
        // Written out by hand because component() has no place for an "id". LandingGear refers to
        // this source as "#gearAudio", so the two names must match.
        list.push_back({{"class", "AudioSource"},
                        {"id", "gearAudio"},
                        {"fields",
                         {{"clip", "gear_motor"},
                          {"playOnAwake", false},
                          {"volume", number(0.8)},
                          {"minDistance", 5},
                          {"maxDistance", 200}}}});

        // The table supplies the values that differ between aircraft; the literals further down
        // are shared by all of them. PlaneBody is named twice, once as the body and once as the
        // part that rotates.
        Json flight = {{"m_MaxEnginePower", number(t_.maxEnginePower)},
                       {"m_Lift", number(t_.lift)},
                       {"m_ZeroLiftSpeed", number(t_.zeroLiftSpeed)},
                       {"m_RollEffect", number(t_.rollEffect)},
                       {"m_PitchEffect", number(t_.pitchEffect)},
                       {"m_BankedTurnEffect", number(t_.bankedTurnEffect)},
                       {"m_YawEffect", number(0.2)},
                       {"m_AerodynamicEffect", number(0.02)},
                       {"m_AutoTurnPitch", number(0.5)},
                       {"m_AutoRollLevel", number(0.2)},
                       {"m_AutoPitchLevel", number(0.2)},
                       {"m_ThrottleChangeSpeed", number(0.3)},
                       {"m_DragIncreaseFactor", number(0.001)},
                       {"PlaneBody", path("PlaneBody")},
                       {"ExplodedBody", path("ExplodedBody")},
                       {"Explosioneffect", path("Explosioneffect")},
                       {"speedeffect", path("speedeffect")},
                       {"planeRotatingBody", path("PlaneBody")},
                       {"GearCamera", path("GearCamera")},
                       {"PropellerPlane", hasPropeller()}};
        // The part in the model decides, not the aircraft's kind. The path names F16Combustion,
        // the object that afterburnerObject makes from the Afterburner part.
        if (findPart(info_, "Afterburner") != nullptr) {
            flight["IsF16"] = true;
            flight["F16Combustion"] = path("F16Combustion");
        }
        if (findPart(info_, "SeaSplash") != nullptr) {
            flight["IsSeaplane"] = true;
            flight["SeaSplash"] = path("SeaSplash");
        }
        list.push_back(component("AeroplaneController", std::move(flight)));
        list.push_back(component("LandingGear", {{"tyreOpenCamera", path("GearCamera")},
                                                 {"audioSource", "#gearAudio"},
                                                 {"tyreOpenClip", "gear_motor"}}));
        // Engine pitch limits are written only when the table sets them, and each is tested alone.
        // The trainer sets neither and gets just the two sounds; the jet adds 0.6 and 2.4.
        Json sound = {{"m_EngineSound", "engine_prop"}, {"m_WindSound", "wind"}};
        if (t_.engineMinPitch) {
            sound["m_EngineMinThrottlePitch"] = number(*t_.engineMinPitch);
        }
        if (t_.engineMaxPitch) {
            sound["m_EngineMaxThrottlePitch"] = number(*t_.engineMaxPitch);
        }
        list.push_back(component("AeroplaneAudio", std::move(sound)));
        list.push_back(
            component("AeroplaneUserControl4Axis", {{"maxRollAngle", 80}, {"maxPitchAngle", 80}}));
        // The driven part may be a model part or a body marker, as both become children of
        // PlaneBody. For the jet the path is "A8/PlaneBody/Compressor".
        if (!t_.drivenPropeller.empty()) {
            Json spin = {{"m_PropellorModel", path("PlaneBody/" + t_.drivenPropeller)}};
            const std::string blur = blurOf(t_.drivenPropeller);
            // The blur is optional: its fields are written only if the model has the matching
            // part, so the path does not point at a missing object.
            if (findPart(info_, blur) != nullptr) {
                spin["m_PropellorBlur"] = path("PlaneBody/" + blur);
                spin["m_PropellorBlurTextures"] = {"", "fx/propeller_blur_1", "fx/propeller_blur_2",
                                                   "fx/propeller_blur_3"};
            }
            list.push_back(component("AeroplanePropellerAnimator", std::move(spin)));
        }
        return list;
    }

    static std::string blurOf(const std::string& propeller) {
        // The 9 is the length of "Propeller", so the suffix is carried over: "PropellerLeft" gives
        // "PropellerBlurLeft" and "Propeller" gives "PropellerBlur". "Compressor" gives an empty
        // name, for which the caller looks up no usable part.
        return startsWith(propeller, "Propeller") ? "PropellerBlur" + propeller.substr(9) : "";
    }

    // Looks at the model's part names, not at drivenPropeller, so a driven "Compressor" does not
    // count as a propeller by itself.
    bool hasPropeller() const {
        for (const art::AircraftPart& p : info_.parts) {
            if (startsWith(p.object, "Propeller")) {
                return true;
            }
        }
        return false;
    }

    // A rotation of exactly zero is left out to keep the file short; the position is written even
    // when it is zero.
    static Json placement(const art::AircraftPart& p) {
        Json made = {{"position", vec(p.position)}};
        if (p.rotation != engine::Vec3(0.0f)) {
            made["rotation"] = vec(p.rotation);
        }
        return made;
    }

    // Makes the PlaneBody object with the moving parts as its children, followed by the table's
    // markers. The prefix of a part's name decides which components it gets.
    engine::Result<Json> planeBody() const {
        Json children = Json::array();
        for (const art::AircraftPart& p : info_.parts) {
            // These four have their own place in the tree: PlaneBody is the parent built here, and
            // build puts the other three directly under the root.
            if (p.object == "PlaneBody" || p.object == "ExplodedBody" ||
                p.object == "Afterburner" || p.object == "SeaSplash") {
                continue;
            }
            Json child = {{"name", p.object}, {"placement", placement(p)}};
            Json components = Json::array();
            // Must be tested before "Propeller", since blur names start with that word too and
            // would otherwise get a spinning solid mesh instead of a blended, double-sided one.
            if (startsWith(p.object, "PropellerBlur")) {
                components.push_back(meshRenderer(p.mesh, {{"blend", 1}, {"doubleSided", true}}));
            } else if (startsWith(p.object, "Propeller")) {
                components.push_back(meshRenderer(p.mesh));
                // The driven propeller is turned by AeroplanePropellerAnimator on the root, so it
                // gets no animation of its own. On the medic, PropellerLeft is driven and a
                // propeller of another name spins by this clip.
                if (p.object != t_.drivenPropeller) {
                    components.push_back(component("LegacyAnimation", {{"clip", "spin"},
                                                                       {"motion", 0},
                                                                       {"axis", vec(0, 1, 0)},
                                                                       {"speed", 2400}}));
                }
            } else if (startsWith(p.object, "Fan")) {
                components.push_back(meshRenderer(p.mesh));
                components.push_back(component("helpingFunction"));
            } else if (startsWith(p.object, "Gear")) {
                // Each gear part gets its own driver, all following the same parameter, so the
                // legs move together.
                components.push_back(meshRenderer(p.mesh));
                components.push_back(gearPose(p));
            } else {
                // A part with an unknown prefix stops the generator, so a new kind of part in a
                // model cannot silently drop out of the template.
                return engine::Error{"aircraft '" + t_.kind + "': no place in the template for " +
                                     "the part '" + p.object + "'"};
            }
            child["components"] = std::move(components);
            children.push_back(std::move(child));
        }
        for (const BodyMarker& marker : t_.bodyMarkers) {
            Json child = {{"name", marker.name}};
            // A marker at the origin gets no placement: "Floats" has only a name, while the jet's
            // "Compressor" is written with position [0, 0, 2].
            if (marker.x != 0.0 || marker.y != 0.0 || marker.z != 0.0) {
                child["placement"] = {{"position", vec(marker.x, marker.y, marker.z)}};
            }
            // Needs both the floats value and the exact marker name. Other drivers are made only
            // for parts whose names start with "Gear".
            if (t_.floats && marker.name == "Floats") {
                // The floats are the seaplane's gear: they stay put, but they take the gear's
                // time to "move" and then end the gear's close-up as the legs of the others do.
                const engine::Vec3 at(static_cast<float>(marker.x), static_cast<float>(marker.y),
                                      static_cast<float>(marker.z));
                child["components"] = Json::array({gearDriver(at, at, vec(0, 0, 0))});
            }
            children.push_back(std::move(child));
        }
        return Json{{"name", "PlaneBody"},
                    {"components", {meshRenderer(part("PlaneBody").mesh)}},
                    {"children", std::move(children)}};
    }

    // The raised pose is the modelled pose moved up by gearLift and tilted by -80 degrees about x.
    // A trainer leg modelled at y = -0.8 is raised to -0.35, as its gearLift is 0.45.
    Json gearPose(const art::AircraftPart& p) const {
        const engine::Vec3 at = p.position;
        return gearDriver(at, engine::Vec3(at.x, static_cast<float>(at.y + t_.gearLift), at.z),
                          vec(-80, 0, 0));
    }

    // Follows "GearState" between down (`down`) and up (`up`, turned by `upRotation`), and ends
    // the gear's close-up when it gets there.
    Json gearDriver(const engine::Vec3& down, const engine::Vec3& up, Json upRotation) const {
        // Points at the LandingGear component on the root by object name and class. Both
        // end-of-move lists hold one call to it: hide_tyreCamera_close when the gear is up,
        // hide_tyreCamera_open when it is down.
        const Json gear = {{"object", t_.object}, {"class", "LandingGear"}};
        return component(
            "PoseDriver",
            {{"parameter", "GearState"},
             {"threshold", 0},
             {"offPosition", vec(down)},
             {"offRotation", vec(0, 0, 0)},
             {"onPosition", vec(up)},
             {"onRotation", std::move(upRotation)},
             {"speed", number(0.6)},
             {"reachedOn", {{{"target", gear}, {"method", "hide_tyreCamera_close"}}}},
             {"reachedOff", {{{"target", gear}, {"method", "hide_tyreCamera_open"}}}}});
    }

    // Adds three boxes that grow with the model's span and length, while widths, heights and
    // offsets come from the table. For a length of 10 the tail box is centred at z = -4.2 and 1.2
    // deep, so it reaches from -3.6 to -4.8, just short of the fuselage's end at -5.
    void addColliders(Json& children) const {
        const double span = info_.wingspan;
        const double length = info_.length;
        auto box = [](Json center, Json size) {
            return component("BoxCollider", {{"center", std::move(center)},
                                             {"size", std::move(size)},
                                             {"friction", number(0.4)}});
        };
        // Centred at z = 0 with the full length, which fits a model whose origin lies halfway
        // along it. Of the three boxes only this one carries the CrashCollider tag.
        children.push_back({{"name", "Fuselage"},
                            {"tag", "CrashCollider"},
                            {"components",
                             {box(vec(0, t_.fuselageCenterY, 0),
                                  vec(t_.fuselageWidth, t_.fuselageHeight, length))}}});
        // Spans the full wingspan as one box, 0.3 thick, with the table's chord as its depth.
        children.push_back(
            {{"name", "Wings"},
             {"components",
              {box(vec(0, t_.wingCenterY, t_.wingCenterZ), vec(span, 0.3, t_.wingChord))}}});
        // The fin and tailplane: a third of the span wide at the last tenth of the length.
        children.push_back({{"name", "Tail"},
                            {"components",
                             {box(vec(0, t_.tailCenterY, -0.42 * length),
                                  vec(0.35 * span, 0.25, 0.12 * length))}}});
    }

    // Adds one front and two main wheels. They share one height: the radius plus 0.4 of the
    // suspension travel above the ground line, which for the trainer is 0.35 + 0.24 = 0.59.
    void addWheels(Json& children) const {
        // The body rests at its ground height with the springs 60 % extended; each of the three
        // wheels carries a third of the weight and is critically damped.
        const double y = -info_.groundHeight + t_.wheelRadius + 0.4 * t_.suspensionDistance;
        // A third of the weight moves such a spring by a tenth of its travel. Trainer: 10 × 9.81 /
        // (0.3 × 0.6) = 545, and a load of 32.7 shifts it by 0.06 of 0.6. The travel is a divisor
        // and must be above zero.
        const double spring = t_.mass * kGravity / (0.3 * t_.suspensionDistance);
        // Critical damping is 2√(k·m) with a third of the mass per wheel; the trainer gets 2√(545
        // × 10 / 3), about 85.2. It follows the spring, so a change of mass or travel adjusts
        // both.
        const double damper = 2.0 * std::sqrt(spring * t_.mass / 3.0);
        // Captures by reference and appends to `children`, so the order of the calls below is the
        // order in the file. Both pitch effect limits of the trigger get the table's pitchEffect,
        // the value the flight component also uses.
        auto wheel = [&](const char* name, double x, double z, bool helper) {
            Json components = Json::array();
            components.push_back(
                component("WheelCollider", {{"radius", number(t_.wheelRadius)},
                                            {"suspensionDistance", number(t_.suspensionDistance)},
                                            {"spring", number(spring)},
                                            {"damper", number(damper)},
                                            {"targetPosition", number(0.5)},
                                            {"mass", number(0.05)},
                                            {"forwardStiffness", 1},
                                            {"sidewaysStiffness", number(1.5)}}));
            components.push_back(
                component("WheelTrigger", {{"PitchEffect_min", number(t_.pitchEffect)},
                                           {"PitchEffect_max", number(t_.pitchEffect)}}));
            // Only the front wheel asks for this extra component.
            if (helper) {
                components.push_back(component("helpingFunction"));
            }
            children.push_back({{"name", name},
                                {"placement", {{"position", vec(x, y, z)}}},
                                {"components", std::move(components)}});
        };
        const engine::Vec3 front = frontContact();
        const engine::Vec3 main = mainContact();
        wheel("WheelFront", front.x, front.z, true);
        // The left wheel mirrors the right one in x. The seaplane's wheels stand at x = -1.9 and
        // 1.9 with z = -1.0, and its front wheel on the centre line at z = 2.6.
        wheel("WheelLeft", -main.x, main.z, false);
        wheel("WheelRight", main.x, main.z, false);
    }

    // Places the three views relative to the origin. GearCamera sits 0.4 of the ground height
    // below it: with a ground height of 2 that is y = -0.8, still 1.2 above the ground. Its depth
    // of 2 is higher than CompleteCamera's 1.
    void addCameras(Json& children) const {
        const double span = info_.wingspan;
        const double length = info_.length;
        // A tagged marker without a Camera component. Behind the aircraft is negative z, hence the
        // minus sign before chaseDistance.
        children.push_back({{"name", "Followcam"},
                            {"tag", "Followcam"},
                            {"placement",
                             {{"position", vec(0, t_.chaseHeight, -t_.chaseDistance)},
                              {"rotation", vec(11, 0, 0)}}}});
        // Ahead and to the right, looking back at the aircraft as it stops.
        children.push_back(
            {{"name", "CompleteCamera"},
             {"active", false},
             {"placement",
              {{"position", vec(0.8 * span, 0.25 * length, 0.9 * length)},
               {"rotation", vec(10, 220, 0)}}},
             {"components", {component("Camera", {{"fieldOfView", 50}, {"depth", 1}})}}});
        // Low beside the main wheels, in a corner of the screen while the gear moves.
        children.push_back(
            {{"name", "GearCamera"},
             {"active", false},
             {"placement",
              {{"position",
                vec(0.35 * span, -0.4 * info_.groundHeight, mainContact().z + 0.15 * length)},
               {"rotation", vec(15, 235, 0)}}},
             {"components",
              {component("Camera", {{"fieldOfView", 45},
                                    {"depth", 2},
                                    {"viewport",
                                     {number(0.68), number(0.62), number(0.3), number(0.34)}}})}}});
    }

    // Adds the two effects that every aircraft has, both inactive at first. Their names must match
    // the paths in the flight component, including the lower-case "speedeffect".
    void addEffects(Json& children) const {
        const double span = info_.wingspan;
        const double length = info_.length;
        // Scales with the aircraft: for a length of 10 the particles start at size 3.5 within a
        // radius of 2.
        children.push_back({{"name", "Explosioneffect"},
                            {"active", false},
                            {"components",
                             {component("ParticleEffect", {{"emissionRate", 120},
                                                           {"lifetime", number(1.6)},
                                                           {"startSpeed", 9},
                                                           {"startSize", number(0.35 * length)},
                                                           {"endSizeFactor", number(2.5)},
                                                           {"startColor", "#ffb040"},
                                                           {"endColor", "#40302000"},
                                                           {"shape", 1},
                                                           {"radius", number(0.2 * length)},
                                                           {"gravity", number(-0.1)},
                                                           {"blend", 2},
                                                           {"seed", 7}})}}});
        // Starts ahead of the nose, at 1.2 lengths from the origin, and is turned by 180 degrees
        // about y to face back towards the aircraft. The radius of 0.6 spans reaches past the wing
        // tips, which lie at 0.5.
        children.push_back(
            {{"name", "speedeffect"},
             {"active", false},
             {"placement", {{"position", vec(0, 0, 1.2 * length)}, {"rotation", vec(0, 180, 0)}}},
             {"components",
              {component("ParticleEffect", {{"emissionRate", 60},
                                            {"lifetime", number(0.35)},
                                            {"startSpeed", 60},
                                            {"startSize", number(0.15)},
                                            {"endSizeFactor", number(0.5)},
                                            {"startColor", "#ffffffb0"},
                                            {"endColor", "#ffffff00"},
                                            {"shape", 0},
                                            {"coneAngle", 4},
                                            {"radius", number(0.6 * span)},
                                            {"simulationSpace", 1},
                                            {"blend", 2},
                                            {"seed", 3}})}}});
    }

    // Keeps the part's position and rotation but changes its name, since the flight component
    // looks for "F16Combustion". The Flame child is turned by 180 degrees about y relative to it,
    // and being a child it is inactive along with its parent.
    static Json afterburnerObject(const art::AircraftPart& p) {
        return {{"name", "F16Combustion"},
                {"active", false},
                {"placement", placement(p)},
                {"components", {meshRenderer(p.mesh, {{"blend", 2}, {"lit", false}})}},
                {"children",
                 {{{"name", "Flame"},
                   {"placement", {{"rotation", vec(0, 180, 0)}}},
                   {"components",
                    {component("ParticleEffect", {{"emissionRate", 160},
                                                  {"lifetime", number(0.25)},
                                                  {"startSpeed", 22},
                                                  {"startSize", number(0.9)},
                                                  {"endSizeFactor", number(0.3)},
                                                  {"startColor", "#fff0a0ff"},
                                                  {"endColor", "#ff502000"},
                                                  {"shape", 0},
                                                  {"coneAngle", 3},
                                                  {"radius", number(0.35)},
                                                  {"simulationSpace", 1},
                                                  {"blend", 2},
                                                  {"seed", 9}})}}}}}};
    }

    // Takes only the position from the part; the rotation is fixed here and a rotation in the
    // model is ignored. The spray's radius grows with the wingspan, 2.5 for a span of 10.
    Json seaSplashObject(const art::AircraftPart& p) const {
        return {{"name", "SeaSplash"},
                {"active", false},
                {"placement", {{"position", vec(p.position)}, {"rotation", vec(-60, 180, 0)}}},
                {"components",
                 {meshRenderer(p.mesh, {{"blend", 1}}),
                  component("ParticleEffect", {{"emissionRate", 90},
                                               {"lifetime", number(0.9)},
                                               {"startSpeed", 7},
                                               {"startSize", number(1.2)},
                                               {"endSizeFactor", number(2.2)},
                                               {"startColor", "#f4fbffd0"},
                                               {"endColor", "#d0e8ff00"},
                                               {"shape", 0},
                                               {"coneAngle", 35},
                                               {"radius", number(0.25 * info_.wingspan)},
                                               {"gravity", number(0.8)},
                                               {"blend", 1},
                                               {"seed", 5}})}}};
    }

    const AircraftTable& t_;
    const art::AircraftInfo& info_;
};

}  // namespace

// Checks come before building, because the builder relies on the model being known and on the
// wheels having a place to stand.
engine::Result<std::string> aircraftTemplateJson(const AircraftTable& table) {
    const art::AircraftInfo* info = art::findAircraft(table.kind);
    if (info == nullptr) {
        return engine::Error{"aircraft '" + table.kind + "': art has no such model"};
    }
    // Equal values mean trouble: both true is a model with a front leg and a table with floats,
    // both false leaves the wheels without a position.
    if (table.floats.has_value() == (findPart(*info, "GearFront") != nullptr)) {
        return engine::Error{"aircraft '" + table.kind +
                             "': wheels stand on the gear or on floats, exactly one of the two"};
    }
    // The builder is a temporary that ends with this statement; the result does not refer back to
    // it.
    auto built = TemplateBuilder(table, *info).build();
    if (!built) {
        return engine::Error{built.error()};
    }
    // Indents by one space per level and ends the file with a newline. Changing either rewrites
    // every template.
    return built.value().dump(1) + "\n";
}

// The kind serves both as the file name and as the key for art::findAircraft, so renaming it
// affects both.
std::string aircraftTemplatePath(const AircraftTable& table) {
    return "templates/aircraft/" + table.kind + ".json";
}

}  // namespace contrail::tools
