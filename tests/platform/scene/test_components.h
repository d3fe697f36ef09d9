// Component classes that exist only for the scene loader's tests and fuzzer: one field of every
// kind the registry knows (records nested in records included), a class with operations of every
// argument type, and a subclass.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/component_type.h"
#include "platform/core/pose.h"

namespace engine::scene::testing {

enum class Mode { Idle, Cruise, Boost };

// Each method stores its argument in a field here, so a test can call one by name and then read
// what arrived.
class Receiver : public Behaviour {
  public:
    Ref<SceneObject> home;
    int hits = 0;
    std::string command;
    float value = 0.0f;
    bool state = false;
    int count = 0;

    void hit() { ++hits; }
    void setCommand(std::string text) { command = std::move(text); }
    void setValue(float newValue) { value = newValue; }
    void setState(bool on) { state = on; }
    void setCount(int newCount) { count = newCount; }

    static void describe(TypeBuilder<Receiver>& type) {
        // Only home is a field; hits and the other recorded values can be reached by name only
        // through the methods.
        type.field("home", &Receiver::home)
            .method("hit", &Receiver::hit)
            .method("setCommand", &Receiver::setCommand)
            .method("setValue", &Receiver::setValue)
            .method("setState", &Receiver::setState)
            .method("setCount", &Receiver::setCount);
    }
};

class LoudReceiver : public Receiver {
  public:
    // Adds nothing of its own: home and the five methods come from Receiver's description through
    // inherit.
    static void describe(TypeBuilder<LoudReceiver>& type) { type.inherit<Receiver>(); }
};

/// A record holding a reference, so copies must remap inside records too.
struct Leg {
    Vec3 point{0.0f};
    // Not zero, so a leg whose speed was never set (10) differs from one set to 0.
    float speed = 10.0f;
    Ref<SceneObject> marker;

    static void describe(RecordBuilder<Leg>& record) {
        record.field("point", &Leg::point)
            .field("speed", &Leg::speed)
            .field("marker", &Leg::marker);
    }
};

// Holds legs both directly and in a list, so when a Route is itself a field, a marker sits two
// records deep, at route.start.marker and route.legs[i].marker.
struct Route {
    std::string name = "unnamed";
    Leg start;
    std::vector<Leg> legs;

    static void describe(RecordBuilder<Route>& record) {
        record.field("name", &Route::name)
            .field("start", &Route::start)
            .field("legs", &Route::legs);
    }
};

class Probe : public Behaviour {
  public:
    bool flag = false;
    // 7, like 1.5 and "unset" below, is neither zero nor empty, so a field left alone can be told
    // from one written as zero.
    int count = 7;
    float speed = 1.5f;
    Mode mode = Mode::Idle;
    std::string label = "unset";
    Vec2 size{0.0f};
    Vec3 offset{0.0f};
    Vec4 tint{1.0f};
    Ref<SceneObject> target;
    Ref<SceneObject> spawn;
    Ref<Receiver> receiver;
    std::vector<int> counts;
    std::vector<float> speeds;
    std::vector<std::string> names;
    std::vector<Vec3> points;
    std::vector<Ref<SceneObject>> waypoints;
    std::vector<Ref<Receiver>> receivers;
    Event onPress;
    Route route;
    std::vector<Leg> legs;
    std::vector<Pose> starts;

    /// Kept within [0, 360) by its setter; a scene reaches it as the property "heading".
    float heading() const { return heading_; }
    void setHeading(float degrees) {
        // The inner fmod keeps the sign of its input, so 360 is added before the second one: -90
        // stays -90, becomes 270 and remains 270, while 725 gives 5, then 365, then 5 again. A
        // tiny negative angle whose sum rounds to 360 ends as 0. An infinite angle gives NaN.
        heading_ = std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f);
    }
    const Route& plan() const { return route; }
    void setPlan(const Route& value) {
        // Writes the same member that the field "route" names, but only this path adds to
        // planChanges, which tells a setter call from a direct write.
        route = value;
        ++planChanges;
    }
    int planChanges = 0;

    static void describe(TypeBuilder<Probe>& type) {
        type.field("flag", &Probe::flag)
            .field("count", &Probe::count)
            .field("speed", &Probe::speed)
            .field("mode", &Probe::mode)
            .field("label", &Probe::label)
            .field("size", &Probe::size)
            .field("offset", &Probe::offset)
            .field("tint", &Probe::tint)
            .field("target", &Probe::target)
            .field("spawn", &Probe::spawn)
            .field("receiver", &Probe::receiver)
            .field("counts", &Probe::counts)
            .field("speeds", &Probe::speeds)
            .field("names", &Probe::names)
            .field("points", &Probe::points)
            .field("waypoints", &Probe::waypoints)
            .field("receivers", &Probe::receivers)
            .field("onPress", &Probe::onPress)
            .field("route", &Probe::route)
            .field("legs", &Probe::legs)
            .field("starts", &Probe::starts)
            .property("heading", &Probe::heading, &Probe::setHeading)
            .property("plan", &Probe::plan, &Probe::setPlan);
    }

  private:
    float heading_ = 0.0f;
};

inline void registerTestComponents() {
    // Leg and Route get no entry of their own: they are reached through Probe's fields.
    componentRegistry().add<Receiver>("Receiver");
    componentRegistry().add<LoudReceiver>("LoudReceiver");
    componentRegistry().add<Probe>("Probe");
}

}  // namespace engine::scene::testing
