/*
 * Checks delayed calls, coroutine routines and physics ticks against game time, which moves only
 * when a test calls runFrame(). The GameTime tests run at two time scales and step frames until a
 * given game time is reached; the Routines tests count single frames at normal speed. Counter is
 * the shared probe: its routines, its physics callback and the tests' lambdas raise counters that
 * are compared with the expected number of runs.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {
namespace {

class Counter : public Behaviour {
  public:
    int calls = 0;
    int physicsTicks = 0;
    std::vector<double> callTimes;

    // Each wait starts on the frame that ended the one before, so lateness adds up from wait to
    // wait. The recorded times let the test bound it.
    Routine countEvery(float seconds, int times) {
        for (int i = 0; i < times; ++i) {
            co_await waitSeconds(seconds);
            ++calls;
            callTimes.push_back(time().now());
        }
    }
    Routine countEachFrame() {
        for (;;) {
            ++calls;
            co_await nextFrame();
        }
    }

  protected:
    void onPhysicsTick() override { ++physicsTicks; }
};

// Pause in the game sets the time scale to 0.0001, not 0: everything must still advance, only
// 10000 times slower. Each case runs once at full speed and once paused.
class GameTime : public ::testing::TestWithParam<float> {
  protected:
    void SetUp() override {
        world.time().setScale(scale());
        counter = world.createObject("Counter")->addComponent<Counter>();
    }
    float scale() const { return GetParam(); }
    // Long real frames when paused, so the test needs only a few thousand of them.
    float frameDelta() const { return scale() < 1.0f ? 0.25f : 0.02f; }
    /// Runs frames until `gameSeconds` of game time have passed since the start.
    void runUntilGameTime(double gameSeconds) {
        // The small margin absorbs rounding in the summed frame times, which could otherwise cost
        // one extra frame.
        while (world.time().now() < gameSeconds - 1e-6) {
            world.runFrame(frameDelta());
        }
    }

    World world;
    Ref<Counter> counter;
};

TEST_P(GameTime, DelayedCallRunsOnceWhenDue) {
    counter->callLater("Launch", 0.1f, [&] { ++counter->calls; });
    EXPECT_TRUE(counter->isCallPending("Launch"));
    // Stops short of the 0.1 s deadline, to show that the call does not come early.
    runUntilGameTime(0.08);
    EXPECT_EQ(counter->calls, 0);
    runUntilGameTime(0.2);
    EXPECT_EQ(counter->calls, 1);
    EXPECT_FALSE(counter->isCallPending("Launch"));
    // Real time passed is the game time divided by the scale.
    EXPECT_NEAR(world.time().unscaledNow(), 0.2 / scale(), 0.2 / scale() * 0.15);
}

TEST_P(GameTime, RepeatingCallKeepsItsRhythmUntilCancelledByName) {
    counter->callRepeating("Shoot", 0.1f, 0.2f, [&] { ++counter->calls; });
    // Due long after the test ends. It adds 100, so a run by mistake could not pass for a "Shoot"
    // call.
    counter->callLater("Other", 5.0f, [&] { counter->calls += 100; });
    runUntilGameTime(0.55);
    EXPECT_EQ(counter->calls, 3);  // at 0.1, 0.3 and 0.5

    counter->cancelCall("Shoot");
    EXPECT_FALSE(counter->isCallPending("Shoot"));
    EXPECT_TRUE(counter->isCallPending("Other"));
    // Passes 0.7 and 0.9, when "Shoot" would have run again.
    runUntilGameTime(1.0);
    EXPECT_EQ(counter->calls, 3);

    counter->cancelAllCalls();
    EXPECT_FALSE(counter->isAnyCallPending());
}

TEST_P(GameTime, RoutineWaitsGameSeconds) {
    counter->startRoutine(counter->countEvery(0.1f, 3));
    runUntilGameTime(0.35);
    ASSERT_EQ(counter->calls, 3);
    // A wait ends on the first frame boundary at or after its deadline.
    for (std::size_t i = 0; i < counter->callTimes.size(); ++i) {
        const double due = 0.1 * static_cast<double>(i + 1);
        EXPECT_GE(counter->callTimes[i], due - 1e-6);
        // Allows one frame of lateness per wait so far. At full speed the third wait (i = 2) is
        // due at 0.3 and may end up to 3 * 0.02 = 0.06 later.
        EXPECT_LT(counter->callTimes[i], due + (i + 1) * frameDelta() * scale() + 1e-6);
    }
    EXPECT_EQ(world.runningRoutineCount(), 0u);
}

TEST_P(GameTime, PhysicsTicksEveryFiftiethOfAGameSecond) {
    runUntilGameTime(0.1);
    EXPECT_EQ(counter->physicsTicks, 5);
}

// A full-speed frame moves game time by 0.02 s; a paused one by 0.25 * 0.0001 = 0.000025 s.
INSTANTIATE_TEST_SUITE_P(FullSpeedAndPaused, GameTime, ::testing::Values(1.0f, 0.0001f));

class Routines : public ::testing::Test {
  protected:
    World world;
    // Its initialiser uses world, so world must stay declared above it.
    Ref<Counter> counter = world.createObject("Counter")->addComponent<Counter>();
};

TEST_F(Routines, StartRunsToTheFirstWaitAndResumesOncePerFrame) {
    counter->startRoutine(counter->countEachFrame());
    // No frame has run yet: startRoutine() itself runs the body up to its first co_await.
    EXPECT_EQ(counter->calls, 1);
    world.runFrame(0.02f);
    EXPECT_EQ(counter->calls, 2);
    world.runFrame(0.02f);
    EXPECT_EQ(counter->calls, 3);
}

TEST_F(Routines, StopByHandleOrWithTheBehaviour) {
    RoutineHandle handle = counter->startRoutine(counter->countEachFrame());
    EXPECT_TRUE(counter->isRoutineRunning(handle));
    counter->stopRoutine(handle);
    // stopRoutine() also leaves the caller's handle testing false.
    EXPECT_FALSE(handle);
    world.runFrame(0.02f);
    // The one call dates from the start; the frame after the stop adds none.
    EXPECT_EQ(counter->calls, 1);

    counter->startRoutine(counter->countEachFrame());
    world.destroyNow(counter->object());
    world.runFrame(0.02f);
    EXPECT_EQ(world.runningRoutineCount(), 0u);
}

class SelfStopping : public Behaviour {
  public:
    int steps = 0;
    RoutineHandle handle;
    Routine run() {
        for (;;) {
            ++steps;
            // The first step runs inside startRoutine(), before its result is stored in `handle`.
            // The third comes two frames later, when the handle is set.
            if (steps == 3) {
                stopRoutine(handle);  // from inside: ends at this wait
            }
            co_await nextFrame();
        }
    }
    Routine fail() {
        // Waiting first makes the exception surface during runFrame() and not inside
        // startRoutine().
        co_await nextFrame();
        throw MissingReference("unset reference to Text");
    }
};

TEST_F(Routines, RoutineCanStopItselfAndAFaultEndsOnlyIt) {
    log::clear();
    Ref<SelfStopping> self = world.createObject("Self")->addComponent<SelfStopping>();
    self->handle = self->startRoutine(self->run());
    self->startRoutine(self->fail());
    // The fault comes in the first frame and the third step in the second, so run() has to live on
    // past the other routine's failure. The remaining frames would show any step after the stop.
    for (int i = 0; i < 5; ++i) {
        world.runFrame(0.02f);
    }
    EXPECT_EQ(self->steps, 3);
    EXPECT_TRUE(log::contains(log::Level::Error, "routine of 'Self' failed"));
    EXPECT_EQ(world.runningRoutineCount(), 0u);
}

TEST_F(Routines, DisablingKeepsCallsAndRoutinesHidingStopsRoutinesOnly) {
    int called = 0;
    counter->callRepeating("Tick", 0.0f, 0.02f, [&] { ++called; });
    counter->startRoutine(counter->countEachFrame());

    counter->setEnabled(false);
    world.runFrame(0.02f);
    EXPECT_EQ(called, 1);
    // One from the start and one from the frame run while disabled.
    EXPECT_EQ(counter->calls, 2);

    counter->object().hide();
    world.runFrame(0.02f);
    EXPECT_EQ(called, 2);          // delayed calls go on
    EXPECT_EQ(counter->calls, 2);  // the routine ended with the hiding
    EXPECT_EQ(world.runningRoutineCount(), 0u);

    world.destroyNow(counter->object());
    world.runFrame(0.02f);
    // Destroying the object ends its repeating call, which hiding had not done.
    EXPECT_EQ(called, 2);
    EXPECT_EQ(world.pendingCallCount(), 0u);
}

}  // namespace
}  // namespace engine
