/*
 * Drives an Input by hand, calling beginFrame and then its event methods, and checks what the
 * readers report in that frame and the next. A table of pressable sources, each a name with
 * functions to press, release and query it, feeds one parameterized suite, so keys, the pointer,
 * touches and virtual buttons answer to the same edge rules. The other tests cover what is
 * particular to a source, such as key repeat, several fingers at once or pointer deltas. The first
 * test works on the shared instance behind input() and resets it on entry and exit.
 */
#include "platform/input/input.h"

#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace engine {
namespace {

// One frame as the frame loop runs it: boundary first, then that frame's events, then the
// game reads.
TEST(InputTest, FrameLoopFeedsEventsAndGameReadsThem) {
    Input& in = resetInput();
    in.beginFrame();
    in.keyDown(Key::Escape);
    in.setAcceleration({0.0f, -1.0f, 0.0f});
    in.virtualInput().setAxis("Horizontal", 0.5f);

    EXPECT_TRUE(input().keyHeld(Key::Escape));
    EXPECT_EQ(input().acceleration(), glm::vec3(0.0f, -1.0f, 0.0f));
    EXPECT_FLOAT_EQ(input().virtualInput().axis("Horizontal"), 0.5f);

    // The reference taken before this reset is read after it, so the reset has to clear the
    // instance in place rather than replace it. It also keeps this test's state away from later
    // users of input().
    resetInput();
    EXPECT_FALSE(in.keyHeld(Key::Escape));
    EXPECT_EQ(in.acceleration(), glm::vec3(0.0f));
}

// Every pressable source, driven through the same four frames: press, hold, release, idle.
struct Pressable {
    std::string name;
    std::function<void(Input&)> press;
    std::function<void(Input&)> release;
    std::function<bool(const Input&)> held;
    std::function<bool(const Input&)> wentDown;
    std::function<bool(const Input&)> wentUp;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it,
// failures would show the struct's raw bytes.
void PrintTo(const Pressable& p, std::ostream* out) {
    *out << p.name;
}

// The id matches the one the touch entry below presses. A finger that is no longer listed gives
// null, which counts as being in no phase, so the idle frame reads false for all three queries.
bool touchIn(const Input& in, TouchPhase phase) {
    const Touch* touch = in.findTouch(7);
    return touch != nullptr && touch->phase == phase;
}

const Pressable kPressables[] = {
    {"key", [](Input& in) { in.keyDown(Key::Space); }, [](Input& in) { in.keyUp(Key::Space); },
     [](const Input& in) { return in.keyHeld(Key::Space); },
     [](const Input& in) { return in.keyWentDown(Key::Space); },
     [](const Input& in) { return in.keyWentUp(Key::Space); }},
    {"pointer",
     [](Input& in) {
         in.pointerDown({10, 10});
     },
     [](Input& in) {
         in.pointerUp({10, 10});
     },
     [](const Input& in) { return in.pointer().held; },
     [](const Input& in) { return in.pointer().wentDown; },
     [](const Input& in) { return in.pointer().wentUp; }},
    {"touch",
     [](Input& in) {
         in.touchDown(7, {10, 10});
     },
     [](Input& in) {
         in.touchUp(7, {10, 10});
     },
     [](const Input& in) {
         // A touch has no held flag, so it is derived from the phase: Began in the press frame,
         // Stationary in the hold frame. Moved is left out because these tests never move the
         // finger.
         return touchIn(in, TouchPhase::Began) || touchIn(in, TouchPhase::Stationary);
     },
     [](const Input& in) { return touchIn(in, TouchPhase::Began); },
     [](const Input& in) { return touchIn(in, TouchPhase::Ended); }},
    {"virtual_button", [](Input& in) { in.virtualInput().pressButton("Fire1"); },
     [](Input& in) { in.virtualInput().releaseButton("Fire1"); },
     [](const Input& in) { return in.virtualInput().button("Fire1"); },
     [](const Input& in) { return in.virtualInput().buttonWentDown("Fire1"); },
     [](const Input& in) { return in.virtualInput().buttonWentUp("Fire1"); }},
};

class PerFrameFlagsTest : public ::testing::TestWithParam<Pressable> {};

TEST_P(PerFrameFlagsTest, WentDownAndWentUpLastOneFrameAndHeldStays) {
    const Pressable& p = GetParam();
    Input in;
    struct Expected {
        bool held, wentDown, wentUp;
    };
    auto check = [&](const char* frame, Expected e) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(p.held(in), e.held);
        EXPECT_EQ(p.wentDown(in), e.wentDown);
        EXPECT_EQ(p.wentUp(in), e.wentUp);
    };

    in.beginFrame();
    p.press(in);
    check("press", {true, true, false});
    // No event arrives in this frame, so the boundary alone must clear wentDown while leaving held
    // set.
    in.beginFrame();
    check("hold", {true, false, false});
    in.beginFrame();
    p.release(in);
    check("release", {false, false, true});
    in.beginFrame();
    check("idle", {false, false, false});
}

TEST_P(PerFrameFlagsTest, PressAndReleaseInOneFrameShowBothFlags) {
    const Pressable& p = GetParam();
    Input in;
    in.beginFrame();
    p.press(in);
    // The release must not wipe out the press: a tap shorter than a frame would otherwise be
    // missed by code that polls wentDown.
    p.release(in);
    EXPECT_FALSE(p.held(in));
    EXPECT_TRUE(p.wentUp(in));
    // A touch that begins and ends in one frame is listed only as Ended.
    if (p.name != "touch") {
        EXPECT_TRUE(p.wentDown(in));
    }
    in.beginFrame();
    EXPECT_FALSE(p.wentDown(in) || p.wentUp(in) || p.held(in));
}

// The name becomes part of the test name, so it must be unique and use only letters, digits and
// underscores, as in virtual_button.
INSTANTIATE_TEST_SUITE_P(Sources, PerFrameFlagsTest, ::testing::ValuesIn(kPressables),
                         [](const auto& info) { return info.param.name; });

TEST(InputTest, KeyRepeatWhileHeldIsNotANewPress) {
    Input in;
    in.keyDown(Key::Escape);
    in.beginFrame();
    // The boundary has already cleared the first press's edge, so wentDown could only come from
    // this second keyDown, which finds the key still held.
    in.keyDown(Key::Escape);
    EXPECT_TRUE(in.keyHeld(Key::Escape));
    EXPECT_FALSE(in.keyWentDown(Key::Escape));
}

TEST(InputTest, TwoTouchesAtOnceKeepTheirOwnPhaseAndDelta) {
    Input in;
    in.beginFrame();
    in.touchDown(1, {100, 100});
    in.touchDown(2, {500, 300});
    ASSERT_EQ(in.touches().size(), 2u);
    EXPECT_EQ(in.touches()[0].id, 1);  // order the fingers went down

    in.beginFrame();
    in.touchMove(2, {510, 290});
    // Deltas add up within a frame: (10, -10) from the first move and (20, -10) from this one give
    // (30, -20).
    in.touchMove(2, {530, 280});
    EXPECT_EQ(in.findTouch(1)->phase, TouchPhase::Stationary);
    EXPECT_EQ(in.findTouch(1)->delta, glm::vec2(0, 0));
    EXPECT_EQ(in.findTouch(2)->phase, TouchPhase::Moved);
    EXPECT_EQ(in.findTouch(2)->delta, glm::vec2(30, -20));

    in.beginFrame();
    in.touchUp(1, {100, 100});
    EXPECT_EQ(in.findTouch(1)->phase, TouchPhase::Ended);
    // Finger 2 sent nothing this frame, so the boundary turned Moved back into Stationary and
    // zeroed its delta.
    EXPECT_EQ(in.findTouch(2)->phase, TouchPhase::Stationary);
    EXPECT_EQ(in.findTouch(2)->delta, glm::vec2(0, 0));

    in.beginFrame();
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].id, 2);
    EXPECT_EQ(in.findTouch(1), nullptr);
}

TEST(InputTest, CancelledTouchIsDroppedAtTheNextFrame) {
    Input in;
    in.touchDown(3, {0, 0});
    in.beginFrame();
    in.touchCancel(3);
    in.touchMove(3, {50, 50});  // late motion after a cancel is not a move
    EXPECT_EQ(in.findTouch(3)->phase, TouchPhase::Cancelled);
    EXPECT_EQ(in.findTouch(3)->delta, glm::vec2(0, 0));
    in.beginFrame();
    EXPECT_TRUE(in.touches().empty());
}

TEST(InputTest, SameFingerDownTwiceIsOneTouch) {
    Input in;
    in.touchDown(4, {0, 0});
    in.touchDown(4, {20, 20});  // the up event in between was lost
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].position, glm::vec2(20, 20));
}

TEST(InputTest, PointerAxesAreThisFramesMovementAndApartFromVirtualAxes) {
    Input in;
    in.pointerMove({640, 360});  // first position: where the pointer is, not a jump from 0
    EXPECT_FLOAT_EQ(in.pointerAxis("Mouse X"), 0.0f);

    in.beginFrame();
    in.pointerMove({650, 355});
    // A press carries a position and counts as movement too: x goes 640 to 650 to 655, which is
    // 15, and y goes 360 to 355 to 350, which is -10.
    in.pointerDown({655, 350});
    EXPECT_FLOAT_EQ(in.pointerAxis("Mouse X"), 15.0f);
    EXPECT_FLOAT_EQ(in.pointerAxis("Mouse Y"), -10.0f);
    EXPECT_FLOAT_EQ(in.pointerAxis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(in.virtualInput().axis("Mouse X"), 0.0f);

    in.virtualInput().setAxis("Mouse X", 1.0f);
    EXPECT_FLOAT_EQ(in.pointerAxis("Mouse X"), 15.0f);

    // The boundary zeroes the pointer's movement but keeps its position, while a virtual axis
    // holds its value until it is written again.
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.pointerAxis("Mouse X"), 0.0f);
    EXPECT_EQ(in.pointer().position, glm::vec2(655, 350));
    EXPECT_FLOAT_EQ(in.virtualInput().axis("Mouse X"), 1.0f);
}

TEST(KeysTest, NamesRoundTripCaseInsensitively) {
    // The loop casts each integer below Count to a Key, so the enumerators must run from 0 without
    // gaps, and a key added without a name fails here.
    for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
        const auto key = static_cast<Key>(i);
        ASSERT_FALSE(keyName(key).empty());
        EXPECT_EQ(keyFromName(keyName(key)), key) << keyName(key);
    }
    EXPECT_EQ(keyFromName("Escape"), Key::Escape);
    EXPECT_EQ(keyFromName("F11"), Key::F11);
    EXPECT_EQ(keyFromName("escap"), std::nullopt);
    EXPECT_EQ(keyFromName(""), std::nullopt);
}

}  // namespace
}  // namespace engine
