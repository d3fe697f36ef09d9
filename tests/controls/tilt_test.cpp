// Tilt sources: calibration to the pose the device is held in, the value each frame, where it
// goes, the enable flags the flight model's parking clears, and the ownership of the axis.
#include <cmath>
#include <string>

#include "controls_fixture.h"

namespace contrail::testing {
namespace {

// Tests built on this follow one sequence: add a source, set the pose, calibrate, change the pose,
// step a frame and read the result. SidewaysAxis is pitch and ForwardAxis is roll, and each has
// its own reset method, residual and enable flag, so the helpers choose by axis to let one test
// body serve both. The measured angle is the held angle plus the offset, and dividing it by the
// full tilt of 25 degrees gives the value.
class TiltTest : public ControlsWorld {
  protected:
    /// A lone tilt source writing `axisName`, not yet calibrated.
    Ref<TiltInput> addSource(AxisOptions about, MappingType type = MappingType::NamedAxis,
                             const std::string& axisName = "Mouse Y") {
        auto holder = SceneObject::create("Tilt");
        Ref<TiltInput> tilt = holder->addComponent<TiltInput>();
        tilt->mapping = {type, axisName};
        tilt->tiltAroundAxis = about;
        // Added to the world only after the mapping is filled in, because an enabled source
        // registers its axis by that name straight away.
        world.add(holder);
        return tilt;
    }
    // Takes the pose set last as neutral, so the acceleration has to be set before the call.
    static void calibrate(TiltInput& tilt, AxisOptions about) {
        if (about == AxisOptions::SidewaysAxis) {
            tilt.resetTiltAngle_SidewayAxis();
        } else {
            tilt.resetTiltAngle_ForwardAxis();
        }
    }
    // The residual is the part of a degree that calibration could not take into the whole-number
    // offset.
    static float residual(const TiltInput& tilt, AxisOptions about) {
        return about == AxisOptions::SidewaysAxis ? tilt.newAngleUpDown : tilt.newAngleLeftRight;
    }
};

// The offset is the held angle cut towards zero with its sign turned, so held angle plus offset
// equals the remainder. Held at 30.4 it is -30 with 0.4 left; at -1.5 it is 1 with -0.5 left. The
// 0.6 row tells cutting from rounding, since rounding would give an offset of -1.
TEST_F(TiltTest, CalibrationTakesWholeDegreesAndLeavesTheRemainder) {
    struct Case {
        float heldAt;
        float offset;
        float remainder;
    };
    for (const AxisOptions about : {AxisOptions::SidewaysAxis, AxisOptions::ForwardAxis}) {
        for (const Case c : {Case{30.4f, -30, 0.4f}, Case{30.0f, -30, 0.0f},
                             Case{-30.4f, 30, -0.4f}, Case{0.6f, 0, 0.6f}, Case{-1.5f, 1, -0.5f}}) {
            SCOPED_TRACE(::testing::Message()
                         << "held at " << c.heldAt << "° about axis " << static_cast<int>(about));
            Ref<TiltInput> tilt = addSource(about);
            tilt->centreAngleOffset = 7;  // calibration starts afresh
            engine::input().setAcceleration(tilted(about, c.heldAt));
            calibrate(*tilt, about);
            EXPECT_EQ(tilt->centreAngleOffset, c.offset);
            // The offset is a whole number and is compared exactly, but the remainder comes from
            // an angle worked out of the acceleration vector and needs a tolerance.
            EXPECT_NEAR(residual(*tilt, about), c.remainder, 1e-4f);
            EXPECT_TRUE(tilt->isReadyUpdate);
            world.destroyNow(tilt->object());
        }
    }
}

// Neutral is 20 degrees, so 32.5 gives (32.5 - 20) / 25 = 0.5. Beyond full tilt the value is held
// at the limit: 80 would give 2.4 and -20 would give -1.6, but they read 1 and -1.
TEST_F(TiltTest, ValueSpansFullTiltEitherSideOfTheCalibratedPose) {
    for (const AxisOptions about : {AxisOptions::SidewaysAxis, AxisOptions::ForwardAxis}) {
        SCOPED_TRACE(static_cast<int>(about));
        Ref<TiltInput> tilt = addSource(about);
        engine::input().setAcceleration(tilted(about, 20.0f));
        step();
        // Measured without calibration, 20 degrees would give 20 / 25 = 0.8, so a zero here means
        // that the source is not writing yet.
        EXPECT_EQ(engine::input().virtualInput().axis("Mouse Y"), 0.0f)
            << "silent before the first calibration";

        calibrate(*tilt, about);
        struct Case {
            float heldAt;
            float value;
        };
        for (const Case c : {Case{20.0f, 0.0f}, Case{32.5f, 0.5f}, Case{7.5f, -0.5f},
                             Case{45.0f, 1.0f}, Case{80.0f, 1.0f}, Case{-20.0f, -1.0f}}) {
            engine::input().setAcceleration(tilted(about, c.heldAt));
            step();
            EXPECT_NEAR(engine::input().virtualInput().axis("Mouse Y"), c.value, 1e-4f)
                << "held at " << c.heldAt;
        }
        world.destroyNow(tilt->object());
    }
}

// The stored percentage scales the value after the division by full tilt: 12.5 / 25 = 0.5, which
// 200 percent turns into 1, while 50 percent halves a full 25 degrees to 0.5. A stored 0 counts as
// no setting, not as a dead control.
TEST_F(TiltTest, SensitivityAndInvertedPitchFromTheSettings) {
    struct Case {
        int sensitivity;  // stored percent; 0 is absent
        bool invert;
        AxisOptions about;
        float heldAt;  // degrees beyond the calibrated pose
        float value;
    };
    const Case cases[] = {
        {0, false, AxisOptions::SidewaysAxis, 12.5f, 0.5f},    // absent: the plain tilt
        {100, false, AxisOptions::SidewaysAxis, 12.5f, 0.5f},  // the default changes nothing
        {200, false, AxisOptions::SidewaysAxis, 12.5f, 1.0f},  // full deflection at half tilt
        {50, false, AxisOptions::ForwardAxis, 25.0f, 0.5f},
        {0, true, AxisOptions::SidewaysAxis, 12.5f, -0.5f},  // invert flips pitch...
        {0, true, AxisOptions::ForwardAxis, 12.5f, 0.5f},    // ...and leaves roll alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sensitivity << "% invert " << c.invert << " axis "
                                          << static_cast<int>(c.about));
        if (c.sensitivity != 0) {
            state::set(state::keys::TiltSensitivity, c.sensitivity);
        }
        state::set(state::keys::InvertPitch, c.invert ? 1 : 0);
        Ref<TiltInput> tilt = addSource(c.about);
        // Calibrating at 10 degrees rather than level shows that the settings act on the tilt
        // beyond the neutral pose, not on the raw angle.
        engine::input().setAcceleration(tilted(c.about, 10.0f));
        calibrate(*tilt, c.about);
        engine::input().setAcceleration(tilted(c.about, 10.0f + c.heldAt));
        step();
        EXPECT_NEAR(tilt->lastValue(), c.value, 1e-4f);
        world.destroyNow(tilt->object());
        // Settings outlive the round, and rows with 0 skip the write above, so the percentage is
        // cleared here. The invert setting needs no clearing because each row writes it.
        state::set(state::keys::TiltSensitivity, 0);
    }
}

// A zero acceleration vector has no direction and so gives no pose. Both the angle and the value
// have to read exactly 0 whatever the offset holds: the 12 set on the roll source would otherwise
// come out as 12 / 25 = 0.48.
TEST_F(TiltTest, NoAccelerometerReadsNeutral) {
    Ref<TiltInput> roll = addSource(AxisOptions::ForwardAxis, MappingType::NamedAxis, "Mouse X");
    Ref<TiltInput> pitch = addSource(AxisOptions::SidewaysAxis);
    engine::input().setAcceleration(glm::vec3(0.0f));
    roll->resetTiltAngle_ForwardAxis();
    pitch->resetTiltAngle_SidewayAxis();
    roll->centreAngleOffset = 12;  // whatever calibration made of it, no reading means neutral
    step();
    for (const Ref<TiltInput>& tilt : {roll, pitch}) {
        EXPECT_EQ(tilt->lastAngle(), 0.0f);
        EXPECT_EQ(tilt->lastValue(), 0.0f);
    }
    EXPECT_EQ(engine::input().virtualInput().axis("Mouse X"), 0.0f);
    EXPECT_EQ(engine::input().virtualInput().axis("Mouse Y"), 0.0f);
}

// Tilt mode chosen before the accelerometer's first sample: the pose of the first real reading
// becomes neutral, instead of the 180 degrees a zero reading gives, which pinned the axis.
TEST_F(TiltTest, CalibrationBeforeTheFirstSampleWaitsForIt) {
    for (const AxisOptions about : {AxisOptions::SidewaysAxis, AxisOptions::ForwardAxis}) {
        SCOPED_TRACE(static_cast<int>(about));
        Ref<TiltInput> tilt = addSource(about);
        engine::input().setAcceleration(glm::vec3(0.0f));
        calibrate(*tilt, about);
        // Ready and pending are separate states: the source counts as ready as soon as calibration
        // is asked for, even though the neutral pose is still to be taken.
        EXPECT_TRUE(tilt->isReadyUpdate);
        EXPECT_TRUE(tilt->calibrationPending());
        EXPECT_EQ(tilt->centreAngleOffset, 0.0f);
        // A frame without a reading must not use up the waiting calibration.
        step();
        EXPECT_EQ(tilt->lastValue(), 0.0f);
        EXPECT_TRUE(tilt->calibrationPending());

        engine::input().setAcceleration(tilted(about, 30.4f));
        // One frame both calibrates and measures, so the value is already the remainder over full
        // tilt, 0.4 / 25 = 0.016.
        step();
        EXPECT_FALSE(tilt->calibrationPending());
        EXPECT_EQ(tilt->centreAngleOffset, -30.0f);
        EXPECT_NEAR(residual(*tilt, about), 0.4f, 1e-4f);
        EXPECT_NEAR(tilt->lastValue(), 0.4f / 25.0f, 1e-4f);
        // From then on it measures from that pose, once: tilting on moves the value.
        engine::input().setAcceleration(tilted(about, 30.4f + 12.5f));
        // The angle is now 42.9 - 30 = 12.9, which gives 0.516. Calibrating a second time would
        // move the offset to -42 and bring the value back near neutral.
        step();
        EXPECT_EQ(tilt->centreAngleOffset, -30.0f);
        EXPECT_NEAR(tilt->lastValue(), 12.9f / 25.0f, 1e-3f);
        world.destroyNow(tilt->object());
    }
}

// NaN makes ordinary comparisons false, so a loop or range check that relies on them cannot be
// counted on to end or reject it. Calibration has to return, log a warning and still mark the
// source ready.
TEST_F(TiltTest, BrokenReadingDoesNotHangCalibration) {
    Ref<TiltInput> tilt = addSource(AxisOptions::SidewaysAxis);
    engine::input().setAcceleration(glm::vec3(0.0f, NAN, 0.5f));
    tilt->resetTiltAngle_SidewayAxis();
    EXPECT_TRUE(tilt->isReadyUpdate);
    EXPECT_TRUE(engine::log::contains(engine::log::Level::Warning, "no usable angle"));
}

TEST_F(TiltTest, ClearedFlagHoldsTheResidualOfItsOwnAxis) {
    Ref<TiltInput> pitch = addSource(AxisOptions::SidewaysAxis);
    engine::input().setAcceleration(tilted(AxisOptions::SidewaysAxis, 30.4f));
    pitch->resetTiltAngle_SidewayAxis();
    pitch->isUpDownEnable = false;
    pitch->isLeftRightEnable = true;  // the other axis's flag changes nothing here
    engine::input().setAcceleration(tilted(AxisOptions::SidewaysAxis, 60.0f));
    step();
    EXPECT_NEAR(pitch->lastAngle(), 0.4f, 1e-4f);
    EXPECT_NEAR(engine::input().virtualInput().axis("Mouse Y"), 0.4f / 25.0f, 1e-5f);

    // The offset survived the pause, so measuring resumes without a new calibration: 60 - 30 = 30
    // degrees.
    pitch->isUpDownEnable = true;
    step();
    EXPECT_NEAR(pitch->lastAngle(), 30.0f, 1e-3f);
}

// Half tilt gives 12.5 / 25 = 0.5, and 0.5 * 1000 = 500 in whichever component the mapping names.
// Y and Z use the width too.
TEST_F(TiltTest, PointerMappingsScaleByTheScreenWidth) {
    // Unequal sides tell the two apart: scaled by the height, the result would be 250.
    engine::device().setScreenSize({1000, 500});
    struct Case {
        MappingType type;
        glm::vec3 expected;
    };
    for (const Case c : {Case{MappingType::MousePositionX, {500, 0, 0}},
                         Case{MappingType::MousePositionY, {0, 500, 0}},
                         Case{MappingType::MousePositionZ, {0, 0, 500}}}) {
        // Clears the pointer left by the previous mapping, since each row expects zero in the
        // other two components.
        engine::resetInput();
        Ref<TiltInput> tilt = addSource(AxisOptions::ForwardAxis, c.type);
        engine::input().setAcceleration(tilted(AxisOptions::ForwardAxis, 0.0f));
        tilt->resetTiltAngle_ForwardAxis();
        engine::input().setAcceleration(tilted(AxisOptions::ForwardAxis, 12.5f));
        step();
        const glm::vec3 pointer = engine::input().virtualInput().pointer();
        EXPECT_NEAR(pointer.x, c.expected.x, 0.05f);
        EXPECT_NEAR(pointer.y, c.expected.y, 0.05f);
        EXPECT_NEAR(pointer.z, c.expected.z, 0.05f);
        // The source still carries the default axis name, but a pointer mapping must not create
        // that axis.
        EXPECT_FALSE(engine::input().virtualInput().hasAxis("Mouse Y"));
        world.destroyNow(tilt->object());
    }
}

// The first source to register a name owns it until it is disabled. A source refused at that
// moment does not take over when the owner leaves, even though it is enabled and calibrated.
TEST_F(TiltTest, SourceOwnsItsAxisWhileEnabled) {
    engine::VirtualInput& axes = engine::input().virtualInput();
    Ref<TiltInput> first = addSource(AxisOptions::SidewaysAxis);
    EXPECT_TRUE(axes.isAxisRegistered("Mouse Y"));
    Ref<TiltInput> second = addSource(AxisOptions::SidewaysAxis);  // refused: first keeps it
    engine::input().setAcceleration(tilted(AxisOptions::SidewaysAxis, 0.0f));
    first->resetTiltAngle_SidewayAxis();
    second->resetTiltAngle_SidewayAxis();
    first->setEnabled(false);
    EXPECT_FALSE(axes.isAxisRegistered("Mouse Y"));
    // A marker value written by hand. At 25 degrees a working source would replace it with 1, so
    // finding 0.7 after the step proves that nobody wrote.
    axes.setAxis("Mouse Y", 0.7f);
    engine::input().setAcceleration(tilted(AxisOptions::SidewaysAxis, 25.0f));
    step();
    EXPECT_EQ(axes.axis("Mouse Y"), 0.7f) << "the refused source never writes";

    // Enabling again takes the axis back, and the earlier calibration still holds: 25 / 25 = 1.
    first->setEnabled(true);
    step();
    EXPECT_NEAR(axes.axis("Mouse Y"), 1.0f, 1e-4f);
}

// Parking clears the up-down flag on the pitch source and the left-right flag on the roll source.
// Each flag governs only its own axis, so clearing just these two is enough to stop the live tilt
// from reaching the controls.
TEST_F(TiltTest, ParkingTheAircraftClearsBothEnableFlagsByName) {
    Hud hud = addHud();
    Aircraft aircraft = addAircraft(hud);
    step();
    hud.controller->ControlsTilt();
    // Both flags have to be set before the reset, or finding them cleared afterwards would prove
    // nothing.
    ASSERT_TRUE(hud.tiltV->isUpDownEnable);
    ASSERT_TRUE(hud.tiltH->isLeftRightEnable);
    aircraft.plane->reset();
    EXPECT_FALSE(hud.tiltV->isUpDownEnable);
    EXPECT_FALSE(hud.tiltH->isLeftRightEnable);
    EXPECT_TRUE(hud.tiltV->isLeftRightEnable) << "each source loses only its own flag";

    hud.controller->ControlsTilt();  // choosing tilt again turns them back on
    EXPECT_TRUE(hud.tiltV->isUpDownEnable);
    EXPECT_TRUE(hud.tiltH->isLeftRightEnable);
}

}  // namespace
}  // namespace contrail::testing
