// Component classes that exist only for the scene loader's tests and fuzzer: one field of every
// kind the registry knows, a class with operations of every argument type, and a subclass.
#pragma once

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/component_type.h"

namespace engine::scene::testing {

enum class Mode { Idle, Cruise, Boost };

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
    static void describe(TypeBuilder<LoudReceiver>& type) { type.inherit<Receiver>(); }
};

class Probe : public Behaviour {
  public:
    bool flag = false;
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
            .field("onPress", &Probe::onPress);
    }
};

inline void registerTestComponents() {
    componentRegistry().add<Receiver>("Receiver");
    componentRegistry().add<LoudReceiver>("LoudReceiver");
    componentRegistry().add<Probe>("Probe");
}

}  // namespace engine::scene::testing
