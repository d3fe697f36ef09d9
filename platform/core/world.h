// World: the running game. It owns the scene's root objects, runs the frame in a fixed order,
// schedules delayed calls and routines, creates objects from templates, destroys objects and
// replaces scenes, at once or after a background load. One world is current at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/frame_system.h"
#include "platform/core/result.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace engine {

/// A scene being built in slices, so the frame loop keeps running during a background load.
class SceneBuildJob {
  public:
    virtual ~SceneBuildJob() = default;
    /// Does one bounded slice of work; returns the progress 0..1, 1 once the scene is built.
    virtual Result<float> step() = 0;
    /// The built root objects, detached; called once after step() returned 1.
    virtual std::vector<std::shared_ptr<SceneObject>> takeRoots() = 0;
};

/// Where scenes come from by name (the scene-file loader, or a test).
class SceneSource {
  public:
    virtual ~SceneSource() = default;
    virtual Result<std::unique_ptr<SceneBuildJob>> open(std::string_view sceneName) = 0;
};

/// A background scene load. Progress runs 0..1 while the scene builds; with activation allowed,
/// the built scene replaces the current one at the end of that frame and the load is done.
class SceneLoad {
  public:
    const std::string& sceneName() const { return sceneName_; }
    float progress() const { return progress_; }
    /// True once the loaded scene has replaced the old one (or the load failed).
    bool isDone() const { return done_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    bool activationAllowed() const { return activationAllowed_; }
    void setActivationAllowed(bool allowed) { activationAllowed_ = allowed; }

  private:
    friend class World;
    std::string sceneName_;
    std::unique_ptr<SceneBuildJob> job_;
    std::vector<std::shared_ptr<SceneObject>> roots_;
    float progress_ = 0.0f;
    bool built_ = false;
    bool done_ = false;
    bool activationAllowed_ = true;
    std::string error_;
};

class World {
  public:
    /// Becomes the current world until destroyed (the previous one is current again then).
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The current world; one is made on first use if none exists.
    static World& current();

    Time& time() { return time_; }

    /// @name The frame
    /// Runs one frame: input systems, event systems, background loads, physics ticks (each the
    /// behaviours' physics ticks, then the physics systems), first frames, frame ticks, delayed
    /// calls, routines, after-frame ticks, late systems, draw systems, the interface pass,
    /// interface systems, then destruction and scene replacement. `unscaledDeltaSeconds` is real
    /// time since the last frame.
    void runFrame(float unscaledDeltaSeconds);
    /// Adds `system` at the end of its stage. One already there under the same name is replaced:
    /// in its place when the stage is the same, otherwise it moves to the end of the new stage.
    void addSystem(FrameSystem system);
    /// False when no system has that name.
    bool removeSystem(std::string_view name);
    bool hasSystem(std::string_view name) const;
    /// The systems' names in the order a frame runs them.
    std::vector<std::string> systemNames() const;
    /// The behaviours' interface passes; the frame runs it between the draw and interface stages.
    void runInterfacePass();
    /// @name Contacts, delivered by the physics layer to every live behaviour of the object
    void dispatchTriggerEntered(SceneObject& object, const Contact& other);
    void dispatchCollisionEntered(SceneObject& object, const Contact& other);

    /// @name Objects
    /// Attaches a detached object tree to the running scene; its callbacks start at once.
    Ref<SceneObject> add(std::shared_ptr<SceneObject> root);
    /// A new empty object in the running scene, under `parent` when given.
    Ref<SceneObject> createObject(std::string name, SceneObject* parent = nullptr);
    /// A deep copy of `original` and its subtree; references inside point into the copy.
    /// Under `parent` it keeps the original's local placement.
    Ref<SceneObject> instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    Ref<SceneObject> instantiate(const SceneObject& original, const Vec3& position,
                                 const Quat& rotation, SceneObject* parent = nullptr);
    /// A detached deep copy, for templates and tests; no callbacks run.
    static std::shared_ptr<SceneObject> copyTree(const SceneObject& original);
    /// Destroys at the end of this frame, or after `delaySeconds` of game time.
    void destroy(SceneObject& object, float delaySeconds = 0.0f);
    void destroy(Behaviour& behaviour, float delaySeconds = 0.0f);
    /// Destroys at once: disabled and destroyed callbacks run before this returns.
    void destroyNow(SceneObject& object);
    void destroyNow(Behaviour& behaviour);

    /// @name Finding (the running scene and kept objects; not templates)
    /// The first object of that name that is active in the hierarchy.
    Ref<SceneObject> findByName(std::string_view name) const;
    /// An object by its path from a root, "Canvas/Panel/Play", active or not.
    Ref<SceneObject> findByPath(std::string_view path) const;
    /// The first active object with that tag.
    Ref<SceneObject> findByTag(std::string_view tag) const;
    std::vector<Ref<SceneObject>> findAllByTag(std::string_view tag) const;
    /// The first behaviour of class T on an active object.
    template <typename T>
    Ref<T> findComponent() const {
        for (const auto& root : roots_) {
            if (Ref<T> found = root->componentInChildren<T>()) {
                return found;
            }
        }
        return {};
    }
    template <typename T>
    std::vector<Ref<T>> findComponents() const {
        std::vector<Ref<T>> found;
        for (const auto& root : roots_) {
            auto more = root->componentsInChildren<T>();
            found.insert(found.end(), more.begin(), more.end());
        }
        return found;
    }
    const std::vector<std::shared_ptr<SceneObject>>& roots() const { return roots_; }

    /// @name Scenes
    void setSceneSource(SceneSource* source) { sceneSource_ = source; }
    /// Name of the running scene ("" before the first).
    const std::string& sceneName() const { return sceneName_; }
    /// Builds the scene now; it replaces the running one at the end of this frame (at once
    /// when called outside a frame).
    Result<void> loadScene(std::string_view name);
    /// Starts a background load; it builds a slice each frame.
    std::shared_ptr<SceneLoad> loadSceneInBackground(std::string_view name,
                                                     bool allowActivation = true);
    /// Replaces the scene with ready-made roots, like loadScene.
    void replaceScene(std::string name, std::vector<std::shared_ptr<SceneObject>> roots);
    bool inFrame() const { return inFrame_; }

    /// Behaviours that currently receive ticks (enabled, on active objects).
    std::size_t liveBehaviourCount() const { return liveCount_; }
    std::size_t pendingCallCount() const;
    std::size_t runningRoutineCount() const;

  private:
    friend class Behaviour;
    friend class SceneObject;

    struct DelayedCall {
        Behaviour* owner;
        std::weak_ptr<const void> alive;
        std::string name;
        double due;
        float interval;
        bool repeating;
        bool cancelled;
        std::function<void()> call;
    };
    struct RunningRoutine {
        std::uint64_t id;
        Behaviour* owner;
        std::weak_ptr<const void> alive;
        Routine::Handle handle;
        bool stopRequested;
        bool running;
    };
    struct PendingDestroy {
        Ref<SceneObject> object;
        Ref<Behaviour> behaviour;
        double due;
    };

    // Lifecycle of behaviours.
    void adopt(Behaviour& behaviour);
    void attachTree(SceneObject& root);
    void activationChanged(SceneObject& root);
    void createAll(SceneObject& object);
    void refreshAll(SceneObject& object);
    void refresh(Behaviour& behaviour);
    void makeLive(Behaviour& behaviour);
    void makeDormant(Behaviour& behaviour);
    void destroyTree(SceneObject& object);
    void destroyBehaviourOnly(Behaviour& behaviour);
    void detach(SceneObject& object);
    void compactLive();

    // Frame steps.
    void runSystems(FrameStage stage, float seconds);
    void stepBackgroundLoads();
    void runFirstFrames();
    void runTick(Behaviour::Tick tick);
    void runDelayedCalls();
    void runRoutines();
    void runDestruction();
    void swapSceneIfPending();

    // Delayed calls and routines, used by Behaviour.
    void addCall(Behaviour& owner, std::string name, float delay, float interval, bool repeating,
                 std::function<void()> call);
    void cancelCalls(const Behaviour& owner, std::string_view name, bool all);
    bool hasCall(const Behaviour& owner, std::string_view name, bool any) const;
    RoutineHandle startRoutine(Behaviour& owner, Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopRoutinesOf(const Behaviour& owner);
    bool isRoutineRunning(RoutineHandle handle) const;
    /// Resumes and reports whether the routine is finished.
    bool resume(std::size_t index);

    template <typename F>
    void guarded(Behaviour& behaviour, const char* callback, F&& call);

    Time time_;
    World* previous_ = nullptr;
    std::vector<std::shared_ptr<SceneObject>> roots_;
    std::vector<Behaviour*> live_;
    std::size_t liveCount_ = 0;
    std::vector<Ref<Behaviour>> pendingFirstFrame_;
    std::vector<DelayedCall> calls_;
    std::vector<RunningRoutine> routines_;
    std::uint64_t nextRoutineId_ = 1;
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<std::shared_ptr<SceneLoad>> backgroundLoads_;
    std::string sceneName_;
    bool sceneSwapPending_ = false;
    std::string nextSceneName_;
    std::vector<std::shared_ptr<SceneObject>> nextSceneRoots_;
    std::vector<std::shared_ptr<SceneLoad>> activatingLoads_;
    SceneSource* sceneSource_ = nullptr;
    struct SystemEntry {
        FrameSystem system;
        std::uint64_t id;
    };
    /// Kept sorted by stage, in arrival order within one.
    std::vector<SystemEntry> systems_;
    std::uint64_t nextSystemId_ = 1;
    bool inFrame_ = false;
};

/// The current world.
inline World& world() {
    return World::current();
}

}  // namespace engine
