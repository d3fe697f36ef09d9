/*
 * Checks the named axes and buttons of VirtualInput, where a control registers a name to own it
 * and other code uses it by that name alone. A value and its registration are separate: reading or
 * writing an axis creates it unregistered, and registering it later keeps the value. Unregistering
 * removes both. The fixture gives each test a new VirtualInput and an emptied log, since refused
 * registrations are checked through warnings.
 */
#include "platform/input/virtual_input.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace engine {
namespace {

class VirtualInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The log outlives each test, so warnings left by an earlier one would upset the count of
        // zero expected below.
        log::setEcho(false);
        log::clear();
    }
    void TearDown() override { log::setEcho(true); }

    VirtualInput in;
};

// How a tilt source and the pilot share an axis: the source registers the axis it owns and
// writes it each frame; the pilot reads it by name.
TEST_F(VirtualInputTest, ControlFeedsAnAxisThatCodeReadsByName) {
    EXPECT_TRUE(in.registerAxis("Mouse X"));
    in.setAxis("Mouse X", -0.5f);
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), -0.5f);
    EXPECT_TRUE(in.unregisterAxis("Mouse X"));
    EXPECT_FALSE(in.hasAxis("Mouse X"));
}

TEST_F(VirtualInputTest, AxisIsCreatedAtZeroOnFirstReadOrWrite) {
    EXPECT_FALSE(in.hasAxis("Horizontal"));
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0.0f);
    EXPECT_TRUE(in.hasAxis("Horizontal"));
    EXPECT_FALSE(in.isAxisRegistered("Horizontal"));

    in.setAxis("Vertical", 1.0f);
    EXPECT_TRUE(in.hasAxis("Vertical"));
    EXPECT_FLOAT_EQ(in.axis("Vertical"), 1.0f);
}

TEST_F(VirtualInputTest, SecondRegistrationIsRefusedAndKeepsTheFirst) {
    ASSERT_TRUE(in.registerAxis("Mouse Y"));
    in.setAxis("Mouse Y", 0.25f);

    EXPECT_FALSE(in.registerAxis("Mouse Y"));
    EXPECT_TRUE(log::contains(log::Level::Warning, "Mouse Y"));
    EXPECT_TRUE(in.isAxisRegistered("Mouse Y"));
    EXPECT_FLOAT_EQ(in.axis("Mouse Y"), 0.25f);
}

TEST_F(VirtualInputTest, RegisteringAnAxisAlreadyReadClaimsItWithItsValue) {
    in.setAxis("Vertical", 1.0f);  // the pilot's starting throttle, before the slider exists
    EXPECT_TRUE(in.registerAxis("Vertical"));
    EXPECT_FLOAT_EQ(in.axis("Vertical"), 1.0f);
    EXPECT_EQ(log::count(log::Level::Warning), 0u);
}

TEST_F(VirtualInputTest, UnregisterDropsTheValueAndFreesTheName) {
    ASSERT_TRUE(in.registerAxis("Mouse X"));
    in.setAxis("Mouse X", 0.75f);
    ASSERT_TRUE(in.unregisterAxis("Mouse X"));

    // This read creates the axis again at zero but unregistered, which is why the registration
    // that follows succeeds.
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0.0f);
    EXPECT_TRUE(in.registerAxis("Mouse X"));
}

TEST_F(VirtualInputTest, UnregisterOfANameNotRegisteredChangesNothing) {
    in.setAxis("Horizontal", 0.5f);
    // The axis exists but has no owner, so the call is refused and 0.5 survives.
    EXPECT_FALSE(in.unregisterAxis("Horizontal"));
    EXPECT_FALSE(in.unregisterAxis("Nothing"));
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0.5f);
}

TEST_F(VirtualInputTest, ButtonsFollowTheSameOwnershipRule) {
    EXPECT_FALSE(in.button("Fire1"));
    ASSERT_TRUE(in.registerButton("Fire1"));
    EXPECT_FALSE(in.registerButton("Fire1"));

    in.pressButton("Fire1");
    ASSERT_TRUE(in.unregisterButton("Fire1"));
    // The button was still pressed when its owner left; unregistering drops that state, so it
    // cannot stay stuck down.
    EXPECT_FALSE(in.button("Fire1"));
    EXPECT_TRUE(in.registerButton("Fire1"));
}

}  // namespace
}  // namespace engine
