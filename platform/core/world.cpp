/*
 * Runs a tree of scene objects frame by frame: runFrame advances the clocks, then passes control
 * in a fixed order to systems, physics ticks, first frames, frame ticks, delayed calls, routines,
 * destruction and a pending scene swap. A behaviour is created once, and refresh moves it in and
 * out of live_, the list the ticks walk. Callbacks may change the very lists being walked, so
 * loops go by index or over copies, hold shared pointers, and mark entries first and compact them
 * later. Copied, created and loaded trees start through the same two steps: everything is created,
 * then enabled.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "platform/core/component_type.h"
#include "platform/core/log.h"

namespace engine {
namespace {

// Worlds nest like a stack: a new world stores the one before it in previous_, and its destructor
// puts that one back.
World* currentWorld = nullptr;

// Waits and delayed calls compare sums of float frame deltas with deadlines; without a little
// slack a 0.1 s wait at 0.02 s frames could end one frame late.
constexpr double kTimeSlack = 1e-6;

// The weak pointer is tested first because `owner` is a raw pointer that dangles once the
// behaviour is freed; the short circuit keeps it from being read then.
bool isAlive(const std::weak_ptr<const void>& alive, const Behaviour* owner) {
    return !alive.expired() && !owner->isDestroyed();
}

// Visits the tree parents first, each object's children in order, on a stack of its own so a
// tree of any depth is walked; `visit` returns whether to go into the object's children.
// Children are read afresh at each step, since callbacks on the way may change them.
template <typename Visit>
void forTree(SceneObject& root, const Visit& visit) {
    // The shared pointer keeps an object valid while it is on the stack, even when a callback
    // takes it out of its parent.
    struct Step {
        std::shared_ptr<SceneObject> object;
        std::size_t next = 0;
    };
    if (!visit(root)) {
        return;
    }
    std::vector<Step> stack;
    stack.push_back({std::static_pointer_cast<SceneObject>(root.shared_from_this()), 0});
    while (!stack.empty()) {
        Step& top = stack.back();
        const auto& children = top.object->children();
        if (top.next >= children.size()) {
            stack.pop_back();
            continue;
        }
        // The child is copied out and the index advanced before anything else happens: the visit
        // may change `children`, and push_back may move the stack, which leaves `top` dangling.
        std::shared_ptr<SceneObject> child = children[top.next++];
        if (visit(*child)) {
            stack.push_back({std::move(child), 0});
        }
    }
}

}  // namespace

// Follows whichever world is current at the moment of the call, so the reference should not be
// kept past a change of world.
Time& time() {
    return World::current().time();
}

World::World() : previous_(currentWorld) {
    currentWorld = this;
}

World::~World() {
    // Tear the scene down with callbacks, so behaviours release what they hold.
    while (!roots_.empty()) {
        // destroyNow takes the root out of roots_, which is what ends this loop. Since roots_ is
        // read again on each turn, roots added by a teardown callback are destroyed too.
        destroyNow(*roots_.back());
    }
    // A coroutine handle does not own its frame, so frames still held here have to be destroyed by
    // hand.
    for (RunningRoutine& routine : routines_) {
        if (routine.handle) {
            routine.handle.destroy();
        }
    }
    if (currentWorld == this) {
        currentWorld = previous_;
    }
}

World& World::current() {
    // The fallback is built on first need, and its constructor sets currentWorld, so the
    // dereference below finds a world.
    if (currentWorld == nullptr) {
        static World fallback;
    }
    return *currentWorld;
}

namespace {
// Holds a behaviour and its object alive through one of its callbacks, so a callback may destroy
// its own object (or behaviour) and still finish running.
struct KeepAlive {
    // Both must already be owned by a shared_ptr, and the behaviour must be attached to an object;
    // shared_from_this throws otherwise.
    explicit KeepAlive(Behaviour& behaviour)
        : behaviour(behaviour.shared_from_this()), object(behaviour.object().shared_from_this()) {}
    std::shared_ptr<Referenceable> behaviour;
    std::shared_ptr<Referenceable> object;
};
}  // namespace

template <typename F>
void World::guarded(Behaviour& behaviour, const char* callback, F&& call) {
    // Taken outside the try block so that the behaviour and its object are still there in the
    // handlers, which read the type name and the path.
    KeepAlive keep(behaviour);
    try {
        // An exception ends this one callback only: it is logged and swallowed, and the caller
        // goes on with the next behaviour.
        call();
    } catch (const std::exception& failure) {
        log::error(behaviour.typeName(), "{} of '{}' failed: {}", callback,
                   behaviour.object().path(), failure.what());
    } catch (...) {
        log::error(behaviour.typeName(), "{} of '{}' failed", callback, behaviour.object().path());
    }
}

// ---------------------------------------------------------------------------------------------
// The frame

void World::runFrame(float unscaledDeltaSeconds) {
    // While this is set, replaceScene only records the new scene, so the tree is not swapped under
    // a running callback.
    inFrame_ = true;
    // A stall of 2 s counts as 0.25 s, which limits the physics ticks needed to catch up to about
    // 13 at scale 1. Negative deltas count as 0.
    const float unscaled = std::clamp(unscaledDeltaSeconds, 0.0f, Time::kMaximumDelta);
    ++time_.frame_;
    time_.unscaledDelta_ = unscaled;
    time_.unscaledNow_ += unscaled;
    // Only game time is scaled. At scale 0 now_ stands still and no further physics tick comes
    // due, while frame ticks and unscaled waits go on.
    time_.delta_ = unscaled * time_.scale_;
    time_.now_ += time_.delta_;

    runSystems(FrameStage::kInput, time_.delta_);
    runSystems(FrameStage::kEvents, time_.delta_);
    stepBackgroundLoads();

    // Runs as many fixed steps as fit into the game time passed and carries the rest over. With a
    // step of 0.02 and frames of 0.05, the first frame ticks at 0.02 and 0.04; the second reaches
    // 0.10 and ticks at 0.06, 0.08 and 0.10.
    while (time_.physicsNow_ + time_.fixedStep_ <= time_.now_ + kTimeSlack) {
        time_.physicsNow_ += time_.fixedStep_;
        // Repeated before each tick because runTick skips behaviours that have not started; one
        // made live during a tick can so join the next. It runs before inPhysicsTick_ is set, so
        // onFirstFrame sees the frame's delta, not the fixed step.
        runFirstFrames();
        // Makes Time::delta() return the fixed step for the behaviours' tick and the physics
        // systems alike.
        time_.inPhysicsTick_ = true;
        runTick(Behaviour::kPhysicsTick);
        runSystems(FrameStage::kPhysics, time_.fixedStep_);
        time_.inPhysicsTick_ = false;
    }

    runFirstFrames();
    runTick(Behaviour::kFrameTick);
    // Delayed calls and routines run between onFrameTick and onAfterFrame, so the latter sees what
    // they changed in this frame.
    runDelayedCalls();
    runRoutines();
    runTick(Behaviour::kAfterFrame);
    runSystems(FrameStage::kLate, time_.delta_);
    runSystems(FrameStage::kDraw, time_.delta_);
    runInterfacePass();
    runSystems(FrameStage::kInterface, time_.delta_);
    // Destruction comes after drawing, so an object given to destroy() during a tick still gets
    // the rest of the frame's callbacks. It also comes before the swap, which then deals with what
    // is left.
    runDestruction();
    swapSceneIfPending();
    inFrame_ = false;
}

void World::runInterfacePass() {
    runTick(Behaviour::kInterfacePass);
}

// ---------------------------------------------------------------------------------------------
// Frame systems

std::string_view frameStageName(FrameStage stage) {
    switch (stage) {
        case FrameStage::kInput:
            return "input";
        case FrameStage::kEvents:
            return "events";
        case FrameStage::kPhysics:
            return "physics";
        case FrameStage::kLate:
            return "late";
        case FrameStage::kDraw:
            return "draw";
        case FrameStage::kInterface:
            return "interface";
    }
    // Reached by a value that has no case above, as the switch has no default.
    return "unknown";
}

// Keeps systems_ sorted by stage, and by time of adding within a stage; runSystems depends on that
// order. Names are unique: adding a known name replaces that system.
void World::addSystem(FrameSystem system) {
    auto same = std::find_if(systems_.begin(), systems_.end(),
                             [&](const SystemEntry& e) { return e.system.name == system.name; });
    if (same != systems_.end()) {
        if (same->system.stage == system.stage) {
            // The entry keeps its place and its id, so a system that replaces itself while running
            // is still found by runSystems, which goes on after it.
            same->system = std::move(system);
            return;
        }
        systems_.erase(same);
    }
    // The first entry of a later stage marks the spot, so the new system lands behind those of its
    // own stage. With input, physics and draw present, another physics system goes in just before
    // draw.
    auto after = std::find_if(systems_.begin(), systems_.end(),
                              [&](const SystemEntry& e) { return e.system.stage > system.stage; });
    systems_.insert(after, SystemEntry{std::move(system), nextSystemId_++});
}

bool World::removeSystem(std::string_view name) {
    auto found = std::find_if(systems_.begin(), systems_.end(),
                              [&](const SystemEntry& e) { return e.system.name == name; });
    if (found == systems_.end()) {
        return false;
    }
    systems_.erase(found);
    return true;
}

bool World::hasSystem(std::string_view name) const {
    return std::any_of(systems_.begin(), systems_.end(),
                       [&](const SystemEntry& e) { return e.system.name == name; });
}

std::vector<std::string> World::systemNames() const {
    std::vector<std::string> names;
    names.reserve(systems_.size());
    for (const SystemEntry& entry : systems_) {
        names.push_back(entry.system.name);
    }
    return names;
}

void World::runSystems(FrameStage stage, float seconds) {
    // A system may add or remove systems, itself too, while it runs: each step goes on after the
    // one that ran last, wherever it now is, and runs a copy of the function.
    std::uint64_t lastId = 0;
    std::size_t next = 0;
    while (true) {
        // A lastId of 0 means nothing has run yet. If the last system removed itself, it is not
        // found and `next` stays as it was: when the system at index 1 leaves, its successor has
        // moved to index 1 and runs next.
        if (lastId != 0) {
            auto last = std::find_if(systems_.begin(), systems_.end(),
                                     [&](const SystemEntry& e) { return e.id == lastId; });
            if (last != systems_.end()) {
                next = static_cast<std::size_t>(last - systems_.begin()) + 1;
            }
        }
        while (next < systems_.size() && systems_[next].system.stage < stage) {
            ++next;
        }
        // Because the list is sorted by stage, the first entry of a later stage ends the pass.
        if (next >= systems_.size() || systems_[next].system.stage != stage) {
            return;
        }
        lastId = systems_[next].id;
        // Replacing or removing the entry destroys the function stored in it, which must not
        // happen to the one being executed.
        const std::function<void(float)> run = systems_[next].system.run;
        // Calling an empty std::function would throw, so a system without a function is passed
        // over.
        if (run) {
            run(seconds);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Frame steps

void World::runFirstFrames() {
    if (pendingFirstFrame_.empty()) {
        return;
    }
    std::vector<Ref<Behaviour>> starting;
    // Swapping leaves the member list empty, so behaviours made live by an onFirstFrame queue up
    // for the next call instead of growing the list being walked.
    starting.swap(pendingFirstFrame_);
    for (const Ref<Behaviour>& ref : starting) {
        Behaviour* behaviour = ref.get();
        // The reference is empty when the behaviour was destroyed while waiting. started_ catches
        // duplicates: enabling, disabling and enabling again before the first frame queues a
        // behaviour twice.
        if (behaviour == nullptr || behaviour->started_) {
            continue;
        }
        if (!behaviour->live_) {
            continue;  // re-queued when enabled again
        }
        // Set before the callback, so a first frame that throws is not tried again, and one that
        // disables and enables its own behaviour does not queue it anew.
        behaviour->started_ = true;
        guarded(*behaviour, "onFirstFrame", [&] { behaviour->onFirstFrame(); });
    }
}

// Walks live_ by index. Behaviours going dormant on the way leave a null in their slot and new
// ones are appended, so the indexes below `count` stay valid until compactLive closes the gaps at
// the end.
void World::runTick(Behaviour::Tick tick) {
    // Behaviours made live during the pass join it only after their first frame has run.
    const std::size_t count = live_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* behaviour = live_[i];
        if (behaviour == nullptr || !behaviour->started_ || !behaviour->wants(tick)) {
            continue;
        }
        switch (tick) {
            case Behaviour::kPhysicsTick:
                guarded(*behaviour, "onPhysicsTick", [&] { behaviour->onPhysicsTick(); });
                break;
            case Behaviour::kFrameTick:
                guarded(*behaviour, "onFrameTick", [&] { behaviour->onFrameTick(); });
                break;
            case Behaviour::kAfterFrame:
                guarded(*behaviour, "onAfterFrame", [&] { behaviour->onAfterFrame(); });
                break;
            case Behaviour::kInterfacePass:
                guarded(*behaviour, "onInterfacePass", [&] { behaviour->onInterfacePass(); });
                break;
        }
    }
    compactLive();
}

namespace {
// Delivers a contact to every live behaviour of the object. A callback may destroy the object
// (a crash removes the aircraft), so the object is held alive and delivery stops with it.
template <typename Deliver>
void deliverToObject(SceneObject& object, Deliver&& deliver) {
    // The size is read anew on each step, as a callback may add or remove behaviours.
    std::shared_ptr<Referenceable> keep = object.shared_from_this();
    for (std::size_t i = 0; i < object.behaviours().size() && !object.isDestroyed(); ++i) {
        // A copy of the shared pointer, because a callback that changes the object's behaviours
        // may move the vector or drop this entry.
        std::shared_ptr<Behaviour> behaviour = object.behaviours()[i];
        deliver(*behaviour);
    }
}
}  // namespace

// live_ is tested right before each call, so a behaviour disabled by a neighbour's callback for
// the same contact is left out.
void World::dispatchTriggerEntered(SceneObject& object, const Contact& other) {
    deliverToObject(object, [&](Behaviour& behaviour) {
        if (behaviour.live_) {
            guarded(behaviour, "onTriggerEntered", [&] { behaviour.onTriggerEntered(other); });
        }
    });
}

void World::dispatchCollisionEntered(SceneObject& object, const Contact& other) {
    deliverToObject(object, [&](Behaviour& behaviour) {
        if (behaviour.live_) {
            guarded(behaviour, "onCollisionEntered", [&] { behaviour.onCollisionEntered(other); });
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Lifecycle of behaviours

void World::adopt(Behaviour& behaviour) {
    // On an inactive object the behaviour stays uncreated until createAll meets it on activation.
    // created_ is set before the callback so that an activation change made inside onCreated
    // cannot run it twice.
    if (behaviour.object().activeInHierarchy() && !behaviour.created_) {
        behaviour.created_ = true;
        guarded(behaviour, "onCreated", [&] { behaviour.onCreated(); });
    }
    // Only a created behaviour can go live, so this has to follow the creation step.
    refresh(behaviour);
}

void World::attachTree(SceneObject& root) {
    forTree(root, [this](SceneObject& object) {
        object.world_ = this;
        // Goes into inactive branches as well: their objects need world_ too, or refresh would not
        // let their behaviours go live once they are activated.
        return true;
    });
    activationChanged(root);
}

void World::activationChanged(SceneObject& root) {
    // Every behaviour of the tree is created before any is enabled, so an enabling callback can
    // rely on what its neighbours set up when created.
    createAll(root);
    refreshAll(root);
}

// Goes through the active part of the tree only: returning false for an inactive object skips its
// whole branch, whose behaviours are created when it becomes active. Behaviours already created
// are left alone, so repeated calls do no harm.
void World::createAll(SceneObject& root) {
    forTree(root, [this](SceneObject& object) {
        if (!object.activeInHierarchy_ || object.isDestroyed()) {
            return false;
        }
        // An index and a fresh size, because onCreated may add behaviours to the same object;
        // those are then reached by this loop too.
        for (std::size_t i = 0; i < object.behaviours_.size(); ++i) {
            std::shared_ptr<Behaviour> behaviour = object.behaviours_[i];
            if (!behaviour->created_ && !behaviour->isDestroyed()) {
                behaviour->created_ = true;
                guarded(*behaviour, "onCreated", [&] { behaviour->onCreated(); });
            }
        }
        return true;
    });
}

// Unlike createAll this also enters inactive branches, since their behaviours are the ones that
// may have to go dormant.
void World::refreshAll(SceneObject& root) {
    forTree(root, [this](SceneObject& object) {
        for (std::size_t i = 0; i < object.behaviours_.size(); ++i) {
            std::shared_ptr<Behaviour> behaviour = object.behaviours_[i];
            refresh(*behaviour);
            // Routines end when their object becomes inactive in the tree. Disabling just the
            // behaviour goes through refresh alone and leaves its routines running; delayed calls
            // survive both.
            if (!object.activeInHierarchy_) {
                stopRoutinesOf(*behaviour);
            }
        }
        return true;
    });
}

// Compares the state a behaviour should have with the one it has and acts only on a difference, so
// it can be called after any change and onEnabled and onDisabled alternate.
void World::refresh(Behaviour& behaviour) {
    const SceneObject& object = behaviour.object();
    const bool shouldBeLive = behaviour.enabled_ && behaviour.created_ &&
                              !behaviour.isDestroyed() && object.world_ == this &&
                              object.activeInHierarchy_;
    if (shouldBeLive && !behaviour.live_) {
        makeLive(behaviour);
    } else if (!shouldBeLive && behaviour.live_) {
        makeDormant(behaviour);
    }
}

// The bookkeeping is finished before onEnabled runs, so a behaviour that disables itself in that
// callback is taken out again correctly.
void World::makeLive(Behaviour& behaviour) {
    behaviour.live_ = true;
    // Remembering the slot lets makeDormant clear it without searching live_.
    behaviour.liveIndex_ = live_.size();
    live_.push_back(&behaviour);
    ++liveCount_;
    // Queued just while the first frame is still to come; enabling a behaviour again later does
    // not repeat onFirstFrame.
    if (!behaviour.started_) {
        pendingFirstFrame_.emplace_back(&behaviour);
    }
    guarded(behaviour, "onEnabled", [&] { behaviour.onEnabled(); });
}

void World::makeDormant(Behaviour& behaviour) {
    behaviour.live_ = false;
    // The slot is emptied, not erased, because a tick may be walking live_ and the other
    // behaviours' liveIndex_ must stay right. live_ holds raw pointers, so this has to happen
    // before the behaviour is freed.
    live_[behaviour.liveIndex_] = nullptr;
    --liveCount_;
    guarded(behaviour, "onDisabled", [&] { behaviour.onDisabled(); });
}

void World::compactLive() {
    // liveCount_ is the number of slots that are not null; when it equals the size there are no
    // gaps.
    if (liveCount_ == live_.size()) {
        return;
    }
    // Moves the entries forward in order and corrects their indexes. From {A, null, C}, C moves to
    // slot 1, its liveIndex_ changes from 2 to 1, and the list shrinks to two. Writing never
    // overtakes reading, so one pass over the same vector is enough.
    std::size_t kept = 0;
    for (Behaviour* behaviour : live_) {
        if (behaviour != nullptr) {
            behaviour->liveIndex_ = kept;
            live_[kept++] = behaviour;
        }
    }
    live_.resize(kept);
}

// Runs the ending callbacks and marks the behaviour, but leaves it in its object's list; removing
// it there is up to the caller.
void World::destroyBehaviourOnly(Behaviour& behaviour) {
    if (behaviour.isDestroyed()) {
        return;
    }
    std::shared_ptr<Referenceable> keep = behaviour.shared_from_this();
    if (behaviour.live_) {
        makeDormant(behaviour);
    }
    // onDestroyed is the counterpart of onCreated, so a behaviour whose object was never active
    // gets neither.
    if (behaviour.created_) {
        guarded(behaviour, "onDestroyed", [&] { behaviour.onDestroyed(); });
    }
    // Marked after the callbacks, so references to the behaviour still work inside them.
    behaviour.markDestroyed();
    // Calls and routines are dropped last so that those started by onDisabled or onDestroyed go
    // too.
    cancelCalls(behaviour, {}, true);
    stopRoutinesOf(behaviour);
}

// Notifies and marks the whole tree but does not unlink its root; destroyNow does that afterwards.
void World::destroyTree(SceneObject& root) {
    // Children before their parent, each object's children in order, as a recursion would, but
    // on a stack of our own so a tree of any depth is torn down. Indexes are read afresh each
    // step: a destroyed callback may change the children.
    struct Step {
        std::shared_ptr<SceneObject> object;
        std::size_t next = 0;
    };
    std::vector<Step> stack;
    stack.push_back({std::static_pointer_cast<SceneObject>(root.shared_from_this()), 0});
    while (!stack.empty()) {
        Step& top = stack.back();
        SceneObject& object = *top.object;
        if (top.next < object.children_.size()) {
            // The index advances before push_back, which may move the stack and leave `top`
            // dangling; the loop then starts over with the new top.
            std::shared_ptr<SceneObject> child = object.children_[top.next++];
            stack.push_back({std::move(child), 0});
            continue;
        }
        for (std::size_t i = 0; i < object.behaviours_.size(); ++i) {
            std::shared_ptr<Behaviour> behaviour = object.behaviours_[i];
            destroyBehaviourOnly(*behaviour);
        }
        // Comes after the object's behaviours are done, so their callbacks still find it not
        // destroyed.
        object.markDestroyed();
        stack.pop_back();
    }
}

void World::detach(SceneObject& object) {
    // Searched from the end: roots are torn down last first, so this stays constant time and a
    // scene of a million roots ends in linear time.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) {
        if (it->get() == &object) {
            // A reverse iterator's base() is one place past the element it refers to, so it is
            // stepped once first. For the last root, base() is end() and the stepped one gives
            // end() - 1, the element to erase.
            roots_.erase(std::next(it).base());
            return;
        }
    }
}

void World::destroyNow(SceneObject& object) {
    if (object.isDestroyed()) {
        return;
    }
    // Removing the object from its parent or from roots_ may drop the last owner, yet it is still
    // written to below.
    std::shared_ptr<Referenceable> keep = object.shared_from_this();
    destroyTree(object);
    // Unlinked only after the callbacks have run, so these still see the object at its place in
    // the tree.
    if (SceneObject* parent = object.parent_) {
        auto& siblings = parent->children_;
        siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                      [&](const auto& child) { return child.get() == &object; }),
                       siblings.end());
        object.parent_ = nullptr;
    } else {
        detach(object);
    }
    object.world_ = nullptr;
}

void World::destroyNow(Behaviour& behaviour) {
    if (behaviour.isDestroyed()) {
        return;
    }
    // The erase below may release the last owner while `behaviour` is still being compared.
    std::shared_ptr<Referenceable> keep = behaviour.shared_from_this();
    destroyBehaviourOnly(behaviour);
    auto& list = behaviour.object().behaviours_;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const auto& entry) { return entry.get() == &behaviour; }),
               list.end());
}

// Due in game time, so the time scale stretches the delay. With a delay of 0, or a negative one,
// the object goes at the next runDestruction, normally at the end of the running frame. The entry
// holds a reference and not ownership, so an object destroyed earlier is simply skipped.
void World::destroy(SceneObject& object, float delaySeconds) {
    pendingDestroy_.push_back(
        PendingDestroy{Ref<SceneObject>(&object), {}, time_.now_ + std::max(0.0f, delaySeconds)});
}

void World::destroy(Behaviour& behaviour, float delaySeconds) {
    pendingDestroy_.push_back(
        PendingDestroy{{}, Ref<Behaviour>(&behaviour), time_.now_ + std::max(0.0f, delaySeconds)});
}

void World::runDestruction() {
    if (pendingDestroy_.empty()) {
        return;
    }
    // The due entries move to a list of their own first, since destroying things runs callbacks
    // that may call destroy() and grow pendingDestroy_. Such new entries wait for the next frame.
    // The stable partition keeps the order of the requests.
    std::vector<PendingDestroy> due;
    auto firstLater = std::stable_partition(
        pendingDestroy_.begin(), pendingDestroy_.end(),
        [&](const PendingDestroy& entry) { return entry.due <= time_.now_ + kTimeSlack; });
    due.assign(std::make_move_iterator(pendingDestroy_.begin()),
               std::make_move_iterator(firstLater));
    pendingDestroy_.erase(pendingDestroy_.begin(), firstLater);
    for (const PendingDestroy& entry : due) {
        // An entry names either an object or a behaviour. Both references are empty when its
        // target is already gone, and then nothing happens.
        if (SceneObject* object = entry.object.get()) {
            destroyNow(*object);
        } else if (Behaviour* behaviour = entry.behaviour.get()) {
            destroyNow(*behaviour);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Objects

Ref<SceneObject> World::add(std::shared_ptr<SceneObject> root) {
    Ref<SceneObject> result(root);
    // Adding a root twice would list it twice in roots_, so a root already in this world is left
    // as it is.
    if (root->world_ == this) {
        return result;
    }
    // Listed before attachTree runs the callbacks, so that these can find the new root. The active
    // flags are also brought up to date first, as createAll and refresh read them.
    roots_.push_back(root);
    root->refreshActiveInHierarchy();
    attachTree(*root);
    return result;
}

Ref<SceneObject> World::createObject(std::string name, SceneObject* parent) {
    std::shared_ptr<SceneObject> made = SceneObject::create(std::move(name));
    if (parent != nullptr) {
        // Passing false keeps the local placement, so the new object starts at its parent's
        // origin.
        made->setParent(parent, false);
        return Ref<SceneObject>(made);
    }
    return add(std::move(made));
}

namespace {

using CopyMap =
    std::unordered_map<const void*, std::pair<std::shared_ptr<SceneObject>, Behaviour*>>;

// Redirects references that point into the copied tree to their counterparts in the copy; others
// are not in the map and stay. If a car's field refers to its own wheel and another to the track,
// the copy gets its own wheel and shares the track. Lists and records are searched at any depth.
void remap(FieldValue& value, const CopyMap& copies) {
    if (auto* object = std::get_if<Ref<SceneObject>>(&value.data)) {
        auto found = copies.find(object->rawUnchecked());
        if (found != copies.end() && found->second.first) {
            *object = Ref<SceneObject>(found->second.first);
        }
    } else if (auto* behaviour = std::get_if<Ref<Behaviour>>(&value.data)) {
        auto found = copies.find(static_cast<const void*>(behaviour->rawUnchecked()));
        if (found != copies.end() && found->second.second != nullptr) {
            *behaviour = Ref<Behaviour>(found->second.second);
        }
    } else if (auto* list = std::get_if<FieldValue::List>(&value.data)) {
        for (FieldValue& element : *list) {
            remap(element, copies);
        }
    } else if (auto* record = std::get_if<FieldRecord>(&value.data)) {
        for (RecordEntry& entry : record->entries) {
            remap(entry.value, copies);
        }
    } else if (auto* bindings = std::get_if<FieldValue::Bindings>(&value.data)) {
        for (EventBinding& binding : *bindings) {
            // Wrapped in a FieldValue to reuse the behaviour case above, which keeps the same type
            // in the variant, so the std::get below succeeds.
            FieldValue target{binding.target};
            remap(target, copies);
            binding.target = std::get<Ref<Behaviour>>(target.data);
        }
    }
}

}  // namespace

// Works in two passes: first the objects and behaviours are built and entered in `copies`, then
// the field values are set. A single pass would fail on a field that refers to something further
// on in the tree. The result belongs to no world until the caller attaches it.
std::shared_ptr<SceneObject> World::copyTree(const SceneObject& original) {
    CopyMap copies;
    std::vector<std::pair<const Behaviour*, Behaviour*>> pairs;
    std::shared_ptr<SceneObject> root;
    // Parents before children, each object's children in order, on a stack of our own so a
    // tree of any depth copies; each copy is linked under its parent's copy directly, which
    // keeps the copy linear in the size of the tree.
    std::vector<std::pair<const SceneObject*, SceneObject*>> walk{{&original, nullptr}};
    while (!walk.empty()) {
        const auto [from, parent] = walk.back();
        walk.pop_back();
        std::shared_ptr<SceneObject> copy = SceneObject::create(from->name());
        copy->setTag(from->tag());
        copy->setLayer(from->layer());
        copy->activeSelf_ = from->activeSelf();
        // Worked out from the parent's copy, which is complete by now because parents are taken
        // first. The top copy has no parent here and counts its own flag alone.
        copy->activeInHierarchy_ =
            copy->activeSelf_ && (parent == nullptr || parent->activeInHierarchy_);
        copy->placement().setLocalPosition(from->placement().localPosition());
        copy->placement().setLocalRotation(from->placement().localRotation());
        copy->placement().setLocalScale(from->placement().localScale());
        // An entry fills one half of the pair: the first for an object, the second for a
        // behaviour. The map also keeps the object copies alive during the walk.
        copies[from] = {copy, nullptr};
        for (const auto& behaviour : from->behaviours()) {
            if (behaviour->isDestroyed()) {
                continue;
            }
            const ComponentType* type = behaviour->type();
            std::shared_ptr<Behaviour> made = type != nullptr ? type->create() : nullptr;
            if (!made) {
                log::error("core", "cannot copy {} on '{}': the class is not registered",
                           behaviour->typeName(), from->path());
                continue;
            }
            // Done before the behaviour has an object, so setEnabled just stores the flag and sets
            // off no callback.
            made->setEnabled(behaviour->enabled());
            Behaviour& added = copy->addBehaviour(std::move(made));
            copies[behaviour.get()] = {nullptr, &added};
            pairs.emplace_back(behaviour.get(), &added);
        }
        const auto& children = from->children();
        // Pushed in reverse because the walk takes from the end: children A and B go in as B, A,
        // so A is copied first and the copies keep the original order.
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            if (!(*child)->isDestroyed()) {
                walk.emplace_back(child->get(), copy.get());
            }
        }
        if (parent != nullptr) {
            copy->parent_ = parent;
            parent->children_.push_back(std::move(copy));
        } else {
            root = std::move(copy);
        }
    }
    // Behaviours that could not be made are not in `pairs`, so type() is not null here.
    for (const auto& [from, to] : pairs) {
        for (const FieldInfo& field : from->type()->fields()) {
            FieldValue value = field.get(*from);
            remap(value, copies);
            field.set(*to, value);
        }
    }
    return root;
}

// Under a parent the copy keeps the original's local placement. Without one it takes the
// original's world position and rotation: with plain unrotated, unscaled parents, an original at
// local (1, 0, 0) below a parent at (10, 0, 0) gives a root at (11, 0, 0).
Ref<SceneObject> World::instantiate(const SceneObject& original, SceneObject* parent) {
    std::shared_ptr<SceneObject> copy = copyTree(original);
    if (parent != nullptr) {
        copy->setParent(parent, false);
        return Ref<SceneObject>(copy);
    }
    copy->placement().setPosition(original.placement().position());
    copy->placement().setRotation(original.placement().rotation());
    return add(std::move(copy));
}

Ref<SceneObject> World::instantiate(const SceneObject& original, const Vec3& position,
                                    const Quat& rotation, SceneObject* parent) {
    std::shared_ptr<SceneObject> copy = copyTree(original);
    // Placed before attaching, so the copy's creation callbacks already see where it is.
    if (parent != nullptr) {
        // The parent is lent for a moment, without listing the copy among its children, so that
        // the setters turn world values into local ones relative to it. It is cleared again so
        // that setParent does the real attaching, with false to keep the local values just
        // computed.
        copy->parent_ = parent;
        copy->placement().setPosition(position);
        copy->placement().setRotation(rotation);
        copy->parent_ = nullptr;
        copy->setParent(parent, false);
        return Ref<SceneObject>(copy);
    }
    copy->placement().setPosition(position);
    copy->placement().setRotation(rotation);
    return add(std::move(copy));
}

// ---------------------------------------------------------------------------------------------
// Finding

namespace {

// Depth first, an object before its children. An inactive object hides its whole branch, even
// where descendants match.
template <typename Match>
SceneObject* findFirst(SceneObject& object, const Match& match) {
    if (!object.activeInHierarchy()) {
        return nullptr;
    }
    if (match(object)) {
        return &object;
    }
    for (const auto& child : object.children()) {
        if (SceneObject* found = findFirst(*child, match)) {
            return found;
        }
    }
    return nullptr;
}

// Same order and same skipping as findFirst, but it also searches below a match, so nested matches
// are all collected.
template <typename Match>
void findEvery(SceneObject& object, const Match& match, std::vector<Ref<SceneObject>>& found) {
    if (!object.activeInHierarchy()) {
        return;
    }
    if (match(object)) {
        found.emplace_back(&object);
    }
    for (const auto& child : object.children()) {
        findEvery(*child, match, found);
    }
}

}  // namespace

// Finishes one root's tree before the next, so a match deep under the first root wins over a
// second root of that name.
Ref<SceneObject> World::findByName(std::string_view name) const {
    for (const auto& root : roots_) {
        if (SceneObject* found = findFirst(
                *root, [&](const SceneObject& object) { return object.name() == name; })) {
            return Ref<SceneObject>(found);
        }
    }
    return {};
}

// Splits at the first '/': "Car/Wheels/Left" looks for a root "Car" and hands "Wheels/Left" to its
// findChild. Without a slash the whole path is the root's name. Inactive roots match too, unlike
// in findByName.
Ref<SceneObject> World::findByPath(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->name() == rootName) {
            if (slash == std::string_view::npos) {
                return Ref<SceneObject>(root);
            }
            // Several roots may share a name, so a path missing under one is tried under the next.
            if (Ref<SceneObject> found = root->findChild(path.substr(slash + 1))) {
                return found;
            }
        }
    }
    return {};
}

Ref<SceneObject> World::findByTag(std::string_view tag) const {
    for (const auto& root : roots_) {
        if (SceneObject* found =
                findFirst(*root, [&](const SceneObject& object) { return object.hasTag(tag); })) {
            return Ref<SceneObject>(found);
        }
    }
    return {};
}

std::vector<Ref<SceneObject>> World::findAllByTag(std::string_view tag) const {
    std::vector<Ref<SceneObject>> found;
    for (const auto& root : roots_) {
        findEvery(
            *root, [&](const SceneObject& object) { return object.hasTag(tag); }, found);
    }
    return found;
}

// ---------------------------------------------------------------------------------------------
// Scenes

Result<void> World::loadScene(std::string_view name) {
    if (sceneSource_ == nullptr) {
        return Error{fmt::format("cannot load scene \"{}\": no scene source is set", name)};
    }
    auto job = sceneSource_->open(name);
    if (!job) {
        return Error{job.error()};
    }
    // Steps the job to its end before returning, so the caller waits for the whole load. A failure
    // returns before replaceScene and leaves the current scene untouched.
    for (;;) {
        Result<float> progress = job.value()->step();
        if (!progress) {
            return Error{progress.error()};
        }
        if (progress.value() >= 1.0f) {
            break;
        }
    }
    // Outside a frame the new scene is in place when this returns; inside one the swap waits for
    // the frame's end.
    replaceScene(std::string(name), job.value()->takeRoots());
    return {};
}

// Returns a load object in every case, so the caller checks it for failure instead of testing for
// null. Without allowActivation the scene is built but held back until activation is allowed.
std::shared_ptr<SceneLoad> World::loadSceneInBackground(std::string_view name,
                                                        bool allowActivation) {
    auto load = std::make_shared<SceneLoad>();
    load->sceneName_ = std::string(name);
    load->activationAllowed_ = allowActivation;
    if (sceneSource_ == nullptr) {
        load->error_ = fmt::format("cannot load scene \"{}\": no scene source is set", name);
    } else if (auto job = sceneSource_->open(name)) {
        load->job_ = std::move(job.value());
    } else {
        load->error_ = job.error();
    }
    // A load that could not be opened is finished at once and not put in the list, so
    // stepBackgroundLoads can count on a job being there.
    if (load->failed()) {
        log::error("core", "{}", load->error_);
        load->done_ = true;
        return load;
    }
    backgroundLoads_.push_back(load);
    return load;
}

void World::stepBackgroundLoads() {
    // Each load gets one step per frame. The index moves on only when the load stays, because
    // erasing entry i brings the next one into its place.
    for (std::size_t i = 0; i < backgroundLoads_.size();) {
        std::shared_ptr<SceneLoad> load = backgroundLoads_[i];
        if (!load->built_) {
            Result<float> progress = load->job_->step();
            if (!progress) {
                load->error_ = progress.error();
                load->done_ = true;
                log::error("core", "{}", load->error_);
                backgroundLoads_.erase(backgroundLoads_.begin() + static_cast<long>(i));
                continue;
            }
            load->progress_ = std::clamp(progress.value(), 0.0f, 1.0f);
            if (progress.value() >= 1.0f) {
                // From here on the load is no longer stepped, so the roots can be taken and the
                // job released; a scene waiting for activation just stays in roots_.
                load->built_ = true;
                load->roots_ = load->job_->takeRoots();
                load->job_.reset();
            }
        }
        if (load->built_ && load->activationAllowed_) {
            // Replaced at the end of this frame; the load is done from then on.
            replaceScene(load->sceneName_, std::move(load->roots_));
            // Kept here so that swapSceneIfPending can mark the load done once the scene is really
            // in place.
            activatingLoads_.push_back(load);
            backgroundLoads_.erase(backgroundLoads_.begin() + static_cast<long>(i));
            continue;
        }
        ++i;
    }
}

// There is room for one pending scene: a second request before the swap replaces the first, whose
// roots are dropped without having been attached.
void World::replaceScene(std::string name, std::vector<std::shared_ptr<SceneObject>> roots) {
    nextSceneName_ = std::move(name);
    nextSceneRoots_ = std::move(roots);
    sceneSwapPending_ = true;
    if (!inFrame_) {
        swapSceneIfPending();
    }
}

void World::swapSceneIfPending() {
    if (!sceneSwapPending_) {
        return;
    }
    // Cleared before any callback runs, so a creation callback asking for yet another scene sets
    // it again and gets its own swap.
    sceneSwapPending_ = false;
    // Collected in a separate list because destroyNow removes roots from roots_. If a callback has
    // already destroyed one of them, destroyNow returns at once.
    std::vector<std::shared_ptr<SceneObject>> leaving;
    for (const auto& root : roots_) {
        if (!root->keptAcrossScenes()) {
            leaving.push_back(root);
        }
    }
    // Last first, as the world's own teardown does: each root then leaves the end of the list.
    for (auto root = leaving.rbegin(); root != leaving.rend(); ++root) {
        destroyNow(**root);
    }
    sceneName_ = std::move(nextSceneName_);
    std::vector<std::shared_ptr<SceneObject>> arriving;
    // Leaves the member empty, ready for a request made by the callbacks below.
    arriving.swap(nextSceneRoots_);
    // Attach every root before any callback runs, so creation callbacks can find the others.
    for (const auto& root : arriving) {
        roots_.push_back(root);
        root->refreshActiveInHierarchy();
    }
    // Sets world_ throughout all the trees before any callback. attachTree would not do here, as
    // it starts the callbacks of one root before the next is marked.
    for (const auto& root : arriving) {
        struct Mark {
            static void apply(SceneObject& object, World* world) {
                object.world_ = world;
                for (const auto& child : object.children()) {
                    apply(*child, world);
                }
            }
        };
        Mark::apply(*root, this);
    }
    // All roots are created before the first is enabled, which extends the rule of
    // activationChanged from one tree to the whole scene.
    for (const auto& root : arriving) {
        createAll(*root);
    }
    for (const auto& root : arriving) {
        refreshAll(*root);
    }
    // Set last, so whoever sees a load as done finds its objects created and enabled.
    for (const auto& load : activatingLoads_) {
        load->done_ = true;
    }
    activatingLoads_.clear();
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

void World::addCall(Behaviour& owner, std::string name, float delay, float interval, bool repeating,
                    std::function<void()> call) {
    // The raw owner pointer serves to match the owner and to reach it; the weak one tells whether
    // it still exists. Names need not be unique, and cancelling by name takes all calls of that
    // name.
    calls_.push_back(DelayedCall{&owner, owner.weak_from_this(), std::move(name),
                                 time_.now_ + std::max(0.0f, delay), interval, repeating, false,
                                 std::move(call)});
}

// Marks without erasing, since runDelayedCalls may be walking calls_ at this moment; this is also
// how a repeating call can cancel itself. With `all` set the name is ignored.
void World::cancelCalls(const Behaviour& owner, std::string_view name, bool all) {
    for (DelayedCall& call : calls_) {
        if (call.owner == &owner && (all || call.name == name)) {
            call.cancelled = true;
        }
    }
}

// A one-time call is marked cancelled before it runs, so it does not count as pending from within
// itself, while a repeating one does.
bool World::hasCall(const Behaviour& owner, std::string_view name, bool any) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const DelayedCall& call) {
        return call.owner == &owner && !call.cancelled && (any || call.name == name);
    });
}

std::size_t World::pendingCallCount() const {
    return static_cast<std::size_t>(std::count_if(
        calls_.begin(), calls_.end(), [](const DelayedCall& call) { return !call.cancelled; }));
}

void World::runDelayedCalls() {
    // Calls added during the pass lie beyond this count and wait for the next frame, even with no
    // delay. Nothing is erased until the end, so the indexes hold.
    const std::size_t count = calls_.size();
    for (std::size_t i = 0; i < count; ++i) {
        DelayedCall& entry = calls_[i];
        if (entry.cancelled || !isAlive(entry.alive, entry.owner)) {
            entry.cancelled = true;
            continue;
        }
        if (entry.due > time_.now_ + kTimeSlack) {
            continue;
        }
        Behaviour* owner = entry.owner;
        std::function<void()> call;
        // The next time is counted from the last due time, not from now, so late frames cause no
        // drift. With an interval of 0.1 and a first call due at 0.1, a frame at 0.35 runs it once
        // and sets 0.2; the following frames run it once each until it has caught up.
        if (entry.repeating) {
            // Catching up after a long frame happens one call per frame, never in a burst.
            entry.due += std::max(entry.interval, 1e-4f);
            call = entry.call;
        } else {
            entry.cancelled = true;
            call = std::move(entry.call);
        }
        // The call may schedule more calls and so move calls_: `entry` is not used after this.
        guarded(*owner, "delayed call", call);
    }
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                                [](const DelayedCall& call) { return call.cancelled; }),
                 calls_.end());
}

// ---------------------------------------------------------------------------------------------
// Routines

RoutineHandle World::startRoutine(Behaviour& owner, Routine routine) {
    // Takes over the coroutine frame, which this world must destroy from now on. An empty routine
    // gives an empty handle.
    Routine::Handle handle = routine.release();
    if (!handle) {
        return {};
    }
    const std::uint64_t id = nextRoutineId_++;
    routines_.push_back(RunningRoutine{id, &owner, owner.weak_from_this(), handle, false, false});
    // The first stretch runs right here, up to the first suspension. A routine that ends in it
    // returns an empty handle, and its entry stays until runRoutines clears it away.
    if (resume(routines_.size() - 1)) {
        return {};
    }
    return RoutineHandle{id};
}

// Runs a routine to its next suspension and returns true when it is over. Handle and owner are
// copied first because the routine may start others and so move routines_.
bool World::resume(std::size_t index) {
    Routine::Handle handle = routines_[index].handle;
    Behaviour* owner = routines_[index].owner;
    // Tells stopRoutine not to destroy this frame now: destroying a coroutine that is executing is
    // undefined behaviour.
    routines_[index].running = true;
    {
        KeepAlive keep(*owner);
        handle.resume();
    }
    // Starting routines inside this one may have moved the vector: find the entry again.
    auto entry = std::find_if(routines_.begin(), routines_.end(),
                              [&](const RunningRoutine& r) { return r.handle == handle; });
    entry->running = false;
    // The promise lives in the coroutine frame, so the stored exception has to be read before the
    // frame is destroyed below. Rethrowing it is the way to get at its message.
    if (std::exception_ptr failure = handle.promise().exception) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            log::error(owner->typeName(), "routine of '{}' failed: {}", owner->object().path(),
                       error.what());
        } catch (...) {
            log::error(owner->typeName(), "routine of '{}' failed", owner->object().path());
        }
    }
    // Also ends a routine that was asked to stop while it ran. The entry stays with an empty
    // handle, as erasing it here would shift the indexes runRoutines is using.
    if (handle.done() || entry->stopRequested) {
        handle.destroy();
        entry->handle = {};
        entry->stopRequested = true;
        return true;
    }
    return false;
}

void World::runRoutines() {
    // Routines started during the pass have already run their first stretch and are not looked at
    // again in this frame.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RunningRoutine& entry = routines_[i];
        if (entry.stopRequested || !entry.handle) {
            continue;
        }
        if (!isAlive(entry.alive, entry.owner)) {
            stopRoutine(RoutineHandle{entry.id});
            continue;
        }
        const Routine::promise_type& promise = entry.handle.promise();
        // Allows at most one resume per frame: a routine with suspendedFrame 7 is passed over in
        // frame 7 and considered in frame 8.
        if (promise.suspendedFrame >= time_.frame_) {
            continue;
        }
        bool ready = false;
        switch (promise.wake.kind) {
            case RoutineWake::Kind::NextFrame:
                ready = true;
                break;
            case RoutineWake::Kind::GameTime:
                ready = time_.now_ + kTimeSlack >= promise.wake.at;
                break;
            case RoutineWake::Kind::UnscaledTime:
                ready = time_.unscaledNow_ + kTimeSlack >= promise.wake.at;
                break;
            case RoutineWake::Kind::Condition: {
                Behaviour* owner = entry.owner;
                // The condition is the caller's code. If it throws, `ready` stays false and it is
                // asked again next frame. As it may start routines and move the vector, `entry`
                // and `promise` are not used afterwards.
                guarded(*owner, "routine wait condition",
                        [&] { ready = routines_[i].handle.promise().wake.condition(); });
                break;
            }
        }
        if (ready) {
            resume(i);
        }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const RunningRoutine& r) { return !r.handle; }),
                    routines_.end());
}

// Does nothing for an id that is unknown or already ended, so old handles can be passed in.
void World::stopRoutine(RoutineHandle handle) {
    for (RunningRoutine& entry : routines_) {
        if (entry.id == handle.id && entry.handle) {
            entry.stopRequested = true;
            // A running routine only gets the request; resume destroys it when control comes back,
            // so its code goes on to the next suspension.
            if (!entry.running) {
                entry.handle.destroy();
                entry.handle = {};
            }
            return;
        }
    }
}

// stopRoutine empties handles without erasing entries, so the loop can call it while walking the
// list.
void World::stopRoutinesOf(const Behaviour& owner) {
    for (RunningRoutine& entry : routines_) {
        if (entry.owner == &owner && entry.handle) {
            stopRoutine(RoutineHandle{entry.id});
        }
    }
}

// A routine asked to stop no longer counts, even while its last stretch is still executing.
bool World::isRoutineRunning(RoutineHandle handle) const {
    return std::any_of(routines_.begin(), routines_.end(), [&](const RunningRoutine& entry) {
        return entry.id == handle.id && entry.handle && !entry.stopRequested;
    });
}

std::size_t World::runningRoutineCount() const {
    return static_cast<std::size_t>(std::count_if(
        routines_.begin(), routines_.end(),
        [](const RunningRoutine& entry) { return entry.handle && !entry.stopRequested; }));
}

// ---------------------------------------------------------------------------------------------
// Behaviour's own operations, carried out by the world its object lives in

namespace {
// A behaviour on a detached object has no world of its own, so its calls and routines go to the
// current one.
World& worldOf(const Behaviour& behaviour) {
    World* world = behaviour.object().world();
    return world != nullptr ? *world : World::current();
}
}  // namespace

Placement& Behaviour::placement() const {
    return object_->placement();
}

std::string Behaviour::typeName() const {
    // Without a registered type the name comes from typeid, which gives the actual derived class
    // here.
    return type_ != nullptr ? type_->name() : demangledName(typeid(*this).name());
}

void Behaviour::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    // The flag is stored even without a world and takes effect on attaching. In a world, refresh
    // runs onEnabled or onDisabled before this returns.
    enabled_ = enabled;
    if (object_ != nullptr && object_->world() != nullptr) {
        object_->world()->refresh(*this);
    }
}

void Behaviour::callLater(std::string name, float delaySeconds, std::function<void()> call) {
    worldOf(*this).addCall(*this, std::move(name), delaySeconds, 0.0f, false, std::move(call));
}

void Behaviour::callRepeating(std::string name, float delaySeconds, float intervalSeconds,
                              std::function<void()> call) {
    // The first call comes after the delay, later ones after the interval, until cancelled or
    // until the behaviour is destroyed; disabling it does not stop them.
    worldOf(*this).addCall(*this, std::move(name), delaySeconds, intervalSeconds, true,
                           std::move(call));
}

void Behaviour::cancelCall(std::string_view name) {
    worldOf(*this).cancelCalls(*this, name, false);
}
void Behaviour::cancelAllCalls() {
    worldOf(*this).cancelCalls(*this, {}, true);
}
bool Behaviour::isCallPending(std::string_view name) const {
    return worldOf(*this).hasCall(*this, name, false);
}
bool Behaviour::isAnyCallPending() const {
    return worldOf(*this).hasCall(*this, {}, true);
}

RoutineHandle Behaviour::startRoutine(Routine routine) {
    return worldOf(*this).startRoutine(*this, std::move(routine));
}

void Behaviour::stopRoutine(RoutineHandle& handle) {
    // A routine may stop itself this way and then ends at its next suspension. The caller's handle
    // is emptied in either case.
    worldOf(*this).stopRoutine(handle);
    handle = {};
}

void Behaviour::stopAllRoutines() {
    worldOf(*this).stopRoutinesOf(*this);
}

bool Behaviour::isRoutineRunning(RoutineHandle handle) const {
    return worldOf(*this).isRoutineRunning(handle);
}

}  // namespace engine
