// Behaviour: the base of every component that lives on a scene object, game classes included.
// The world calls the protected callbacks in the order of the frame (see docs/core.md); a
// callback that throws (a missing reference, say) ends with one error line and nothing else.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/contact.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace engine {

class SceneObject;
class Placement;
class ComponentType;
class World;

class Behaviour : public Referenceable {
  public:
    Behaviour() = default;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;
    ~Behaviour() override = default;

    /// The object this behaviour sits on. Valid for the behaviour's whole life.
    SceneObject& object() const { return *object_; }
    Placement& placement() const;

    bool enabled() const { return enabled_; }
    /// Fires the enabled or disabled callback once when the effective state changes.
    void setEnabled(bool enabled);
    /// Enabled, on an object that is active in the hierarchy of the running world.
    bool isLive() const { return live_; }

    /// The registered type, or null for a class that was never registered.
    const ComponentType* type() const { return type_; }
    /// Registered class name, or the C++ name.
    std::string typeName() const;

    /// @name Delayed calls, keyed by (behaviour, name), run on game time
    /// They keep running while the behaviour is disabled or its object hidden; they end with
    /// the behaviour. A new call under a pending name is added beside it, as a second call.
    void callLater(std::string name, float delaySeconds, std::function<void()> call);
    /// First call after `delaySeconds`, then every `intervalSeconds` (at most once a frame).
    void callRepeating(std::string name, float delaySeconds, float intervalSeconds,
                       std::function<void()> call);
    void cancelCall(std::string_view name);
    void cancelAllCalls();
    bool isCallPending(std::string_view name) const;
    bool isAnyCallPending() const;

    /// @name Routines
    /// Runs the routine at once up to its first wait. Routines stop when this behaviour is
    /// destroyed or its object is hidden; disabling the behaviour alone leaves them running.
    RoutineHandle startRoutine(Routine routine);
    /// Stops the routine if it still runs; clears the handle.
    void stopRoutine(RoutineHandle& handle);
    void stopAllRoutines();
    bool isRoutineRunning(RoutineHandle handle) const;

  protected:
    /// @name Callbacks
    /// Once, when the object first is active in the running world (even if disabled).
    virtual void onCreated() {}
    virtual void onEnabled() {}
    /// Once, before the first physics or frame tick after the first enabling.
    virtual void onFirstFrame() {}
    /// Every fixed step of 0.02 game seconds.
    virtual void onPhysicsTick() { skip(kPhysicsTick); }
    virtual void onFrameTick() { skip(kFrameTick); }
    /// After every frame tick, delayed call and routine of the frame.
    virtual void onAfterFrame() { skip(kAfterFrame); }
    /// While the interface is drawn, for immediate-mode drawing.
    virtual void onInterfacePass() { skip(kInterfacePass); }
    virtual void onDisabled() {}
    /// Once, when destroyed, if onCreated ran.
    virtual void onDestroyed() {}
    virtual void onTriggerEntered(const Contact& /*other*/) {}
    virtual void onCollisionEntered(const Contact& /*other*/) {}

  private:
    friend class World;
    friend class SceneObject;
    friend class ComponentType;

    enum Tick : unsigned {
        kPhysicsTick = 1u << 0,
        kFrameTick = 1u << 1,
        kAfterFrame = 1u << 2,
        kInterfacePass = 1u << 3,
    };
    // The base implementations mark themselves unneeded, so the world stops calling a tick
    // that a class does not override.
    void skip(Tick tick) { skippedTicks_ |= tick; }
    bool wants(Tick tick) const { return (skippedTicks_ & tick) == 0; }

    SceneObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;
    unsigned skippedTicks_ = 0;
    std::size_t liveIndex_ = 0;
};

}  // namespace engine
