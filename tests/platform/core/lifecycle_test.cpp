/*
 * Pins down when a behaviour's callbacks run, from being attached to being destroyed, and what
 * happens when a callback throws or destroys its own object. Recorders write labelled entries to
 * one journal, and each test compares those entries after every step. Taking the journal empties
 * it, so each comparison covers only what happened since the last one. Several tests depend on
 * exact frame lengths, because physics ticks come in steps of 0.02 seconds.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "recorder.h"

namespace engine {
namespace {

using testing::Journal;
using testing::Recorder;
using Entries = std::vector<std::string>;

class Lifecycle : public ::testing::Test {
  protected:
    // The journal is set before attaching, because attaching already runs the first callbacks.
    Ref<Recorder> addRecorder(SceneObject& object, std::string label) {
        // The behaviour is built by hand because a component made by the object itself would be
        // attached before its journal and label could be set.
        auto recorder = std::make_shared<Recorder>();
        recorder->journal = &journal;
        recorder->label = std::move(label);
        object.addBehaviour(recorder);
        return Ref<Recorder>(recorder);
    }

    Journal journal;  // outlives the world, whose teardown still reports to it
    World world;
};

TEST_F(Lifecycle, FrameRunsCallbacksInTheDocumentedOrder) {
    Ref<SceneObject> object = world.createObject("Object");
    addRecorder(*object, "a");
    // Attaching to an active object in a world creates and enables the behaviour at once, without
    // waiting for a frame.
    EXPECT_EQ(journal.take(), (Entries{"a:created", "a:enabled"}));

    world.runFrame(0.02f);
    // The "first" callback runs once, ahead of the first physics tick, and is missing from the
    // second frame.
    EXPECT_EQ(journal.take(),
              (Entries{"a:first", "a:physics", "a:frame", "a:after", "a:interface"}));
    world.runFrame(0.02f);
    EXPECT_EQ(journal.take(), (Entries{"a:physics", "a:frame", "a:after", "a:interface"}));

    // A short frame has no physics tick; a long one has several.
    world.runFrame(0.01f);
    EXPECT_EQ(journal.take(), (Entries{"a:frame", "a:after", "a:interface"}));
    // The 0.01 seconds left over from the short frame are carried on: 0.01 + 0.05 = 0.06, which is
    // three ticks of 0.02. Without the carry there would be only two.
    world.runFrame(0.05f);
    EXPECT_EQ(journal.take(), (Entries{"a:physics", "a:physics", "a:physics", "a:frame", "a:after",
                                       "a:interface"}));
}

TEST_F(Lifecycle, EnablingAndDisablingFireOnceEach) {
    Ref<SceneObject> parent = world.createObject("Parent");
    Ref<SceneObject> child = world.createObject("Child", parent.get());
    Ref<Recorder> own = addRecorder(*parent, "p");
    addRecorder(*child, "c");
    // Gets the one-time "first" callbacks out of the way, so that the entries below come only from
    // the switching.
    world.runFrame(0.02f);
    journal.take();

    own->setEnabled(false);
    // Setting the state it already has must not report a second time.
    own->setEnabled(false);
    EXPECT_EQ(journal.take(), (Entries{"p:disabled"}));
    own->setEnabled(true);
    EXPECT_EQ(journal.take(), (Entries{"p:enabled"}));  // no second first frame

    child->hide();
    parent->hide();  // the child is already out: no second disable
    EXPECT_EQ(journal.take(), (Entries{"c:disabled", "p:disabled"}));
    world.runFrame(0.02f);
    EXPECT_TRUE(journal.take().empty());

    // The child's own flag is set again, but it becomes active only when its parent is shown too.
    // Both then report enabled, the parent first.
    child->show();  // still inside a hidden parent
    EXPECT_TRUE(journal.take().empty());
    parent->show();
    EXPECT_EQ(journal.take(), (Entries{"p:enabled", "c:enabled"}));
}

TEST_F(Lifecycle, DisabledBehaviourIsCreatedButWaitsForItsFirstFrame) {
    std::shared_ptr<SceneObject> detached = SceneObject::create("Later");
    auto recorder = std::make_shared<Recorder>();
    recorder->journal = &journal;
    // Disabled before it is attached, so joining the world creates the behaviour but does not
    // enable it. The enabled and first callbacks wait until it is switched on.
    recorder->setEnabled(false);
    detached->addBehaviour(recorder);
    world.add(detached);
    EXPECT_EQ(journal.take(), (Entries{"r:created"}));
    world.runFrame(0.02f);
    EXPECT_TRUE(journal.take().empty());

    recorder->setEnabled(true);
    world.runFrame(0.02f);
    EXPECT_EQ(journal.take(),
              (Entries{"r:enabled", "r:first", "r:physics", "r:frame", "r:after", "r:interface"}));
}

TEST_F(Lifecycle, HiddenObjectCreatesItsBehavioursOnlyWhenFirstShown) {
    std::shared_ptr<SceneObject> hidden = SceneObject::create("Hidden");
    // Hiding the object holds back more than disabling the behaviour does: even the created
    // callback waits until the object is first shown.
    hidden->setActive(false);
    auto recorder = std::make_shared<Recorder>();
    recorder->journal = &journal;
    hidden->addBehaviour(recorder);
    world.add(hidden);
    EXPECT_TRUE(journal.take().empty());
    hidden->show();
    EXPECT_EQ(journal.take(), (Entries{"r:created", "r:enabled"}));
}

TEST_F(Lifecycle, DestroyAtOnceAtFrameEndOrAfterADelay) {
    Ref<SceneObject> now = world.createObject("Now");
    Ref<SceneObject> atEnd = world.createObject("AtEnd");
    Ref<SceneObject> later = world.createObject("Later");
    addRecorder(*now, "n");
    addRecorder(*atEnd, "e");
    addRecorder(*later, "l");
    world.runFrame(0.02f);
    journal.take();

    world.destroyNow(*now);
    // Outside a frame the teardown callbacks run before the call returns, and references to the
    // object then test false.
    EXPECT_EQ(journal.take(), (Entries{"n:disabled", "n:destroyed"}));
    EXPECT_FALSE(now);

    world.destroy(*atEnd);
    // The delay runs on game time. After this frame 0.02 seconds have passed and after the next
    // 0.04, both short of 0.05. The third frame brings it to 0.06 and the object goes.
    world.destroy(*later, 0.05f);
    world.runFrame(0.02f);
    Entries frame = journal.take();
    // Guards the index below, since size() - 2 would wrap around on a journal with fewer than two
    // entries.
    ASSERT_GE(frame.size(), 2u);
    EXPECT_EQ(frame[frame.size() - 2], "e:disabled");  // after everything else of the frame
    EXPECT_EQ(frame.back(), "e:destroyed");
    EXPECT_FALSE(atEnd);
    EXPECT_TRUE(later);

    world.runFrame(0.02f);
    EXPECT_TRUE(later);
    world.runFrame(0.02f);
    EXPECT_FALSE(later);
}

// Counts how far its callback gets: 1 is added on entry, and 1000 more only if the line after the
// bad reference is reached.
class FaultyAtFrame : public Behaviour {
  public:
    Ref<SceneObject> target;
    int ticks = 0;

  protected:
    void onFrameTick() override {
        ++ticks;
        target->hide();  // throws: the field was never set
        ticks += 1000;
    }
};

TEST_F(Lifecycle, MissingReferenceEndsOnlyThatCallback) {
    log::clear();
    Ref<SceneObject> object = world.createObject("Faulty");
    Ref<FaultyAtFrame> faulty = object->addComponent<FaultyAtFrame>();
    addRecorder(*object, "neighbour");
    world.runFrame(0.02f);
    world.runFrame(0.02f);

    // Two frames give exactly 2, so the callback was cut short both times but was still called
    // again on the second frame. A failure does not disable the behaviour.
    EXPECT_EQ(faulty->ticks, 2);
    EXPECT_EQ(log::count(log::Level::Error), 2u);
    EXPECT_TRUE(log::contains(log::Level::Error, "unset reference to SceneObject"));
    EXPECT_TRUE(log::contains(log::Level::Error, "onFrameTick of 'Faulty'"));
    Entries entries = journal.take();
    // The neighbour sits on the same object after the faulty behaviour and must still get its
    // frame callback both times.
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "neighbour:frame"), 2);

    // A reference to an object destroyed since fails the same way.
    faulty->target = world.createObject("Gone");
    // The reference was set and its object then destroyed, which the log reports with a different
    // message from a reference that was never set.
    world.destroyNow(*faulty->target);
    world.runFrame(0.02f);
    EXPECT_TRUE(log::contains(log::Level::Error, "destroyed SceneObject"));
}

class SelfDestroying : public Behaviour {
  protected:
    void onFrameTick() override {
        // Destroys the object while one of its own behaviours is still on the call stack.
        world().destroyNow(object());
        placement().translate({1, 0, 0});  // still safe: the world keeps us alive until we return
    }
};

TEST_F(Lifecycle, BehaviourMayDestroyItsOwnObjectInsideACallback) {
    Ref<SceneObject> object = world.createObject("Kamikaze");
    object->addComponent<SelfDestroying>();
    world.runFrame(0.02f);
    EXPECT_FALSE(object);
    // The behaviour is kept alive only for the length of the callback, so none may be left once
    // the frame is over.
    EXPECT_EQ(world.liveBehaviourCount(), 0u);
}

class CrashOnContact : public Behaviour {
  protected:
    // The object is gone before this returns, while the world is still handing the contact to the
    // object's behaviours.
    void onCollisionEntered(const Contact&) override { world().destroyNow(object()); }
};

TEST_F(Lifecycle, ContactThatDestroysItsObjectEndsTheDelivery) {
    Ref<SceneObject> object = world.createObject("Aircraft");
    object->addComponent<CrashOnContact>();
    // Attached second on purpose, so that its turn to hear the contact would come after the object
    // has been destroyed.
    addRecorder(*object, "after");
    world.runFrame(0.02f);
    journal.take();

    // The contact is dispatched by hand, so no physics system or colliding shapes are needed.
    world.dispatchCollisionEntered(*object, Contact{});
    EXPECT_FALSE(object);
    // The later behaviour hears only its own teardown, not the contact.
    EXPECT_EQ(journal.take(), (Entries{"after:disabled", "after:destroyed"}));
}

}  // namespace
}  // namespace engine
