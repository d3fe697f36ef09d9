/*
 * Checks how systems added to a world share a frame with the callbacks of behaviours. Named
 * systems and one recorder write to the same journal, so a single list shows how the two
 * interleave. Each test adds systems, runs frames and compares the journal, which is emptied by
 * taking it. The frame lengths matter, because a physics tick comes only once 0.02 seconds of game
 * time have built up.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/core/world.h"
#include "tests/platform/core/recorder.h"

namespace engine {
namespace {

using testing::Journal;
using testing::Recorder;

class FrameSystems : public ::testing::Test {
  protected:
    // The journal is attached after the component, so the callbacks that run on attaching come
    // before it is set. Taking the entries here makes each test start from an empty journal.
    void SetUp() override {
        recorder = world.createObject("R")->addComponent<Recorder>();
        recorder->journal = &journal;
        journal.take();
    }
    // Builds a system that notes its name and the seconds it was handed. The name is captured by
    // value because the callback runs long after this call has returned.
    FrameSystem noting(std::string name, FrameStage stage) {
        return {name, stage, [this, name](float seconds) {
                    journal.add(name);
                    lastSeconds[name] = seconds;
                }};
    }

    // Before the world: its teardown still notes the recorder's last callbacks.
    Journal journal;
    World world;
    Ref<Recorder> recorder;
    std::map<std::string, float> lastSeconds;
};

// Every stage has one place in the frame, whatever order the systems were added in.
TEST_F(FrameSystems, EachStageRunsAtItsPlaceInTheFrame) {
    // The systems are added out of frame order on purpose, so the order found below can come only
    // from their stages.
    world.addSystem(noting("interface", FrameStage::kInterface));
    world.addSystem(noting("draw", FrameStage::kDraw));
    world.addSystem(noting("late", FrameStage::kLate));
    world.addSystem(noting("physics", FrameStage::kPhysics));
    world.addSystem(noting("events", FrameStage::kEvents));
    world.addSystem(noting("input", FrameStage::kInput));
    world.runFrame(0.02f);
    // Where a stage has both, the behaviours go first: the recorder's physics and interface
    // callbacks come before the systems of those stages.
    EXPECT_EQ(journal.take(), (std::vector<std::string>{"input", "events", "r:first", "r:physics",
                                                        "physics", "r:frame", "r:after", "late",
                                                        "draw", "r:interface", "interface"}));
    EXPECT_EQ(world.systemNames(), (std::vector<std::string>{"input", "events", "physics", "late",
                                                             "draw", "interface"}));
    // At half scale a frame of 0.1 seconds is 0.05 seconds of game time. The input and late
    // systems receive that scaled length, while physics still receives its fixed step of 0.02.
    world.time().setScale(0.5f);
    world.runFrame(0.1f);
    EXPECT_FLOAT_EQ(lastSeconds["physics"], 0.02f);
    EXPECT_FLOAT_EQ(lastSeconds["late"], 0.05f);
    EXPECT_FLOAT_EQ(lastSeconds["input"], 0.05f);
}

TEST_F(FrameSystems, OneStageRunsInArrivalOrderAndANameIsReplacedInPlace) {
    world.addSystem(noting("ads", FrameStage::kLate));
    world.addSystem(noting("clock", FrameStage::kLate));
    // The same name in the same stage swaps the callback but keeps the place, so "ads again" still
    // runs before "clock".
    world.addSystem({"ads", FrameStage::kLate, [&](float) { journal.add("ads again"); }});
    world.runFrame(0.01f);  // no physics tick yet
    EXPECT_EQ(journal.take(), (std::vector<std::string>{"r:first", "r:frame", "r:after",
                                                        "ads again", "clock", "r:interface"}));
    // Another stage moves it to the end of that stage.
    world.addSystem(noting("clock", FrameStage::kEvents));
    // The events stage runs before the late one, so the moved "clock" is now listed first.
    EXPECT_EQ(world.systemNames(), (std::vector<std::string>{"clock", "ads"}));
    EXPECT_TRUE(world.removeSystem("clock"));
    // Removing a name that is no longer there does nothing and returns false.
    EXPECT_FALSE(world.removeSystem("clock"));
    EXPECT_FALSE(world.hasSystem("clock"));
    EXPECT_TRUE(world.hasSystem("ads"));
}

// An ad layer may end itself from its own callback, or start another system: the rest of the
// stage still runs once each.
TEST_F(FrameSystems, ASystemMayRemoveItselfOrAddAnother) {
    // The system changes the list of its own stage while that stage is running. "steady" must be
    // neither skipped nor run twice, and "added" joins the end in time to run in the same frame.
    world.addSystem({"once", FrameStage::kLate, [&](float) {
                         journal.add("once");
                         world.removeSystem("once");
                         world.addSystem(noting("added", FrameStage::kLate));
                     }});
    world.addSystem(noting("steady", FrameStage::kLate));
    world.runFrame(0.01f);
    world.runFrame(0.01f);
    std::vector<std::string> systems;
    for (const std::string& entry : journal.take()) {
        // Drops the recorder's entries, which start with "r:", and keeps only those of the
        // systems.
        if (entry.rfind("r:", 0) != 0) {
            systems.push_back(entry);
        }
    }
    EXPECT_EQ(systems, (std::vector<std::string>{"once", "steady", "added", "steady", "added"}));
}

}  // namespace
}  // namespace engine
