// The flight model in a running world: what one physics tick does to the body, the HUD texts
// of the frame tick, the effects, the explosion, parking and the instance lookup.
#include <cmath>
#include <limits>

#include "flight/tilt_steering.h"
#include "platform/core/component_type.h"
#include "state/keys.h"
#include "tests/flight/flight_fixture.h"

namespace contrail::testing {
namespace {

using FlightModel = FlightWorld;

// Read this first: an aircraft at rest, a HUD, and what the cockpit shows.
TEST_F(FlightModel, AnAircraftStandingStillReadsHalfAUnitOfSpeed) {
    // The manager has to be in the world for the aircraft to have somewhere to write. addHud gives
    // it the Career role, and no mode has been stored in the fresh store, so this test also shows
    // that career is the mode when none is set.
    Ref<FlightHud> hud = addHud();
    Aircraft aircraft = addAircraft(Vec3(0.0f, -80.0f, 0.0f));

    runFrames(2);

    // The model has a floor of 0.5 under its forward speed, so a standing aircraft shows 0.5 × 8 =
    // 4, padded to four digits. The altitude has five digits, and its minus sign is not counted
    // among them.
    EXPECT_EQ(aircraft.plane->ForwardSpeed(), 0.5f);
    EXPECT_EQ(hud->SpeedText->text, "0004 Km/Hr");
    EXPECT_EQ(hud->AltitudeText->text, "-00080 Ft");
    EXPECT_EQ(hud->altitude, -80.0f);

    // One frame is enough for the new figure: the pilot sets the velocity in the physics tick,
    // Move reads it, and the frame tick then prints 62.6 × 8 = 500.8, rounded to 501.
    aircraft.pilot->holdVelocity = Vec3(0.0f, 0.0f, 62.6f);
    runFrames(1);
    EXPECT_EQ(hud->SpeedText->text, "0501 Km/Hr");

    aircraft.pilot->holdVelocity = Vec3(0.0f, 0.0f, -30.0f);  // flying backwards
    runFrames(1);
    EXPECT_EQ(aircraft.plane->ForwardSpeed(), 0.5f);
}

// The mode is read from the store again while the aircraft flies, not kept from its first frame.
// The aircraft is therefore made before either manager exists, and the mode is changed several
// times under it.
TEST_F(FlightModel, TheHudFollowsTheStoredModeAndIsSkippedWithoutAManager) {
    Aircraft aircraft = addAircraft(Vec3(0.0f, 12.0f, 0.0f));
    runFrames(2);
    EXPECT_EQ(errorLines(), 0u) << "no manager: the HUD is skipped quietly";

    Ref<FlightHud> career = addHud(MissionRole::Career);
    Ref<FlightHud> fighting = addHud(MissionRole::Fighting);
    // Both managers are present with working texts, so the empty career text below can only come
    // from the choice by role.
    state::set(state::keys::Mode, state::mode::Fighting);
    runFrames(1);
    EXPECT_EQ(career->AltitudeText->text, "");
    EXPECT_EQ(fighting->AltitudeText->text, "00012 Ft");

    state::set(state::keys::Mode, 7);  // any mode but career is fighting
    // The text already reads 00012 Ft from the frame before. Clearing it makes the next comparison
    // prove a new write and not a leftover.
    fighting->AltitudeText->text.clear();
    runFrames(1);
    EXPECT_EQ(fighting->AltitudeText->text, "00012 Ft");

    // A manager without its texts is a scene fault: the frame tick ends with an error line.
    state::set(state::keys::Mode, state::mode::Career);
    // The career manager has had no HUD write so far, so its altitude is still 0, while the
    // aircraft flies at 12. A tick that got past the missing speed text would leave 12 there.
    career->SpeedText.reset();
    runFrames(1);
    EXPECT_TRUE(engine::log::contains(engine::log::Level::Error, "onFrameTick"));
    EXPECT_EQ(career->altitude, 0.0f) << "the tick ended before the altitude";

    // An AI aircraft writes nothing.
    aircraft.plane->isAI = true;
    // The stored mode goes back to the manager whose texts are whole. Otherwise the empty text
    // could be explained by the broken career manager and not by isAI.
    fighting->AltitudeText->text.clear();
    state::set(state::keys::Mode, state::mode::Fighting);
    runFrames(1);
    EXPECT_EQ(fighting->AltitudeText->text, "");
}

TEST_F(FlightModel, LiftAtTheDocumentedSpeeds) {
    Aircraft aircraft = addAircraft();
    // The pilot writes the whole velocity vector before each Move, so the vertical part starts
    // every tick at zero. Gravity and drag are off in the fixture, which leaves lift as the one
    // thing that can raise it: 0.002 × 100² × (300 − 100) / 300 = 13.333.
    aircraft.pilot->holdVelocity = Vec3(0.0f, 0.0f, 100.0f);
    runFrames(1);
    ASSERT_EQ(aircraft.plane->m_AeroFactor, 1.0f);  // refreshed before the forces of the tick
    // Mass 1: the rise of the vertical speed over one step is the lift.
    EXPECT_NEAR(aircraft.body->velocity().y / kStep, 13.333f, 0.01f);

    // 300 is the speed at which lift has faded to nothing. The rise of the tick before does not
    // carry over, because the hold writes zero into the vertical part again.
    aircraft.pilot->holdVelocity = Vec3(0.0f, 0.0f, 300.0f);
    runFrames(1);
    EXPECT_NEAR(aircraft.body->velocity().y, 0.0f, 1e-5f);
}

// Control torque and lift both depend on m_AeroFactor, which is 0 at speed 40. The pilot pulls the
// full pitch input throughout, so a factor that leaked through would show up as spin.
TEST_F(FlightModel, BelowSpeedFiftyFullPitchGivesNoTorqueAndNoLift) {
    Aircraft aircraft = addAircraft();
    aircraft.pilot->pitch = 1.0f;
    aircraft.pilot->holdVelocity = Vec3(0.0f, 0.0f, 40.0f);
    runFrames(10);
    // While the hold is on, the pilot also zeroes the spin before each Move. Letting go for the
    // last tick keeps whatever spin the previous tick left, and without drag the speed stays at
    // 40.
    aircraft.pilot->holdVelocity.reset();
    runFrames(1);
    EXPECT_EQ(aircraft.plane->m_AeroFactor, 0.0f);
    EXPECT_NEAR(glm::length(aircraft.body->angularVelocity()), 0.0f, 1e-6f);
    EXPECT_NEAR(aircraft.body->velocity().y, 0.0f, 1e-6f);

    // Above 50 the same input lowers the nose: a positive turn about the right axis.
    aircraft.pilot->holdVelocity = Vec3(0.0f, 0.0f, 60.0f);
    // One held tick brings the speed to 60, then one free tick lets the spin build up without
    // being zeroed. The pitch input is still 1 from the start of the test.
    runFrames(1);
    aircraft.pilot->holdVelocity.reset();
    runFrames(1);
    EXPECT_GT(aircraft.body->angularVelocity().x, 0.0f);
}

TEST_F(FlightModel, ThrottleRampsInThreeAndAThirdSecondsAndRunsDownWhenImmobilised) {
    Aircraft aircraft = addAircraft();
    aircraft.pilot->throttle = 1.0f;
    // The throttle climbs 0.3 per second, which is 0.006 per tick. After 166 ticks it stands at
    // 0.996; tick 167 would reach 1.002 and is cut to exactly 1, so the comparisons below can be
    // strict.
    runFrames(166);  // 3.32 s
    EXPECT_LT(aircraft.plane->Throttle(), 1.0f);
    runFrames(1);
    EXPECT_EQ(aircraft.plane->Throttle(), 1.0f);
    EXPECT_EQ(aircraft.plane->EnginePower(), 40.0f);

    // The pilot still asks for full throttle, but the immobilised aircraft loses 0.003 per tick,
    // half the rate of the climb. Fifty ticks take off 0.15.
    aircraft.plane->Immobilize();
    runSeconds(1.0f);
    EXPECT_NEAR(aircraft.plane->Throttle(), 0.85f, 1e-3f);  // 0.15 per second, whatever the pilot
    // Reset with a capital R ends the immobilised state and leaves the throttle where it is, so
    // the next tick climbs from 0.85. The lower-case reset is another method: it parks the
    // aircraft and sets the throttle to 0.1.
    aircraft.plane->Reset();
    runFrames(1);
    EXPECT_GT(aircraft.plane->Throttle(), 0.85f);
}

TEST_F(FlightModel, BankLimiterOnTheAircraftsOwnBank) {
    struct Case {
        float bank;
        float after;
    };
    // Between 35 and 50 degrees the bank moves 2 % of the way back to 35 in a frame: 40 − 5 × 0.02
    // = 39.9. The other side mirrors this around 325, so 320 becomes 320.1. At 60 the limiter lets
    // go, and at 35 there is nothing left to ease.
    const Case cases[] = {{40.0f, 39.9f}, {60.0f, 60.0f}, {320.0f, 320.1f}, {35.0f, 35.0f}};
    for (const Case& c : cases) {
        // Pitch and yaw are set to values other than zero because the limiter writes the angles
        // back as a whole. Losing or mixing up one of the other two would show here.
        Aircraft aircraft = addAircraft(Vec3(0.0f), Vec3(10.0f, 90.0f, c.bank));
        runFrames(1);
        engine::Vec3 angles = aircraft.object->placement().localEulerAngles();
        EXPECT_NEAR(angles.z, c.after, 2e-3f) << c.bank;
        EXPECT_NEAR(angles.x, 10.0f, 2e-3f) << c.bank;
        EXPECT_NEAR(angles.y, 90.0f, 2e-3f) << c.bank;
        // The next case puts an aircraft with the same box at the same place, so this one has to
        // leave the world first.
        world.destroyNow(*aircraft.object);
    }
}

TEST_F(FlightModel, OnlyAnExactZeroInputIsAutoLevelled) {
    // Nose 10° above the horizon, right wing 20° down.
    Aircraft aircraft = addAircraft(Vec3(0.0f), Vec3(-10.0f, 0.0f, 340.0f));
    // The angles are filled in by a tick, so they can be read after the first frame. Nose up gives
    // a negative pitch angle and right wing down a positive roll angle, both in radians.
    runFrames(1);
    const float pitchAngle = aircraft.plane->PitchAngle();
    const float rollAngle = aircraft.plane->RollAngle();
    EXPECT_LT(pitchAngle, 0.0f);
    EXPECT_GT(rollAngle, 0.0f);

    // Move is called directly, without a frame, so the inputs it stores can be read before the
    // pilot's next call replaces them. Its arguments are roll, pitch, yaw, throttle and air
    // brakes, in that order.
    aircraft.plane->Move(0.0f, 0.0f, 0.0f, 0.0f, false);
    const float bankedTurn = std::sin(rollAngle);
    // Levelling steers against the angle with a gain of 0.2, and a banked aircraft also gets some
    // nose-up input to hold its turn. For a roll of 0.35 the roll input is −0.07, and the turn
    // adds −sin(0.35)² × 0.5, about −0.059, to the pitch input.
    EXPECT_NEAR(aircraft.plane->RollInput(), -rollAngle * 0.2f, 1e-4f);
    EXPECT_NEAR(aircraft.plane->PitchInput(), -pitchAngle * 0.2f - bankedTurn * bankedTurn * 0.5f,
                1e-4f);
    EXPECT_NEAR(aircraft.plane->m_BankedTurnAmount, bankedTurn, 1e-6f);

    // The test for levelling compares with exact zero and has no dead zone. Even the smallest
    // stick input switches it off and is passed on unchanged.
    aircraft.plane->Move(0.0001f, 0.0001f, 0.0f, 0.0f, false);
    EXPECT_EQ(aircraft.plane->RollInput(), 0.0001f);
    EXPECT_EQ(aircraft.plane->PitchInput(), 0.0001f);

    // Each input is limited to −1 to 1 on its own. The aircraft is still banked and pitched here,
    // so any levelling would have changed these round figures.
    aircraft.plane->Move(-3.0f, 2.0f, 5.0f, -9.0f, false);  // clamped, not levelled
    EXPECT_EQ(aircraft.plane->RollInput(), -1.0f);
    EXPECT_EQ(aircraft.plane->PitchInput(), 1.0f);
    EXPECT_EQ(aircraft.plane->YawInput(), 1.0f);
    EXPECT_EQ(aircraft.plane->ThrottleInput(), -1.0f);
}

TEST_F(FlightModel, NonFiniteInputsNeverReachTheBody) {
    Aircraft aircraft = addAircraft(Vec3(0.0f), Vec3(0.0f, 0.0f, 30.0f));
    // At 80 the controls have effect, so a bad input would really reach the torques; at rest it
    // could be hidden. The velocity is set once and not held, so a NaN could build up over the 50
    // ticks without being overwritten.
    aircraft.body->setVelocity(Vec3(0.0f, 0.0f, 80.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    aircraft.pilot->roll = nan;
    aircraft.pilot->pitch = inf;
    aircraft.pilot->yaw = -inf;
    aircraft.pilot->throttle = nan;
    runSeconds(1.0f);

    auto finite = [](const Vec3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    };
    EXPECT_TRUE(finite(aircraft.body->velocity()));
    EXPECT_TRUE(finite(aircraft.body->angularVelocity()));
    EXPECT_TRUE(finite(aircraft.object->placement().position()));
    EXPECT_TRUE(std::isfinite(aircraft.plane->Throttle()));
    // An infinite input counts as no input. Clamping alone would have turned minus infinity into
    // full yaw of −1.
    EXPECT_EQ(aircraft.plane->YawInput(), 0.0f);
}

TEST_F(FlightModel, DragFollowsSpeedAndTheAirBrakesFlagOnly) {
    // The drags are set before the aircraft joins the world because its first frame takes them as
    // the base values. Setting them later would leave the base at the fixture's zero.
    Aircraft aircraft = addAircraft(Vec3(0.0f), Vec3(0.0f), [](Aircraft& a) {
        a.plane->m_DragIncreaseFactor = 0.001f;
        a.body->drag = 0.2f;
        a.body->angularDrag = 0.05f;
    });
    aircraft.pilot->holdVelocity = Vec3(0.0f, 0.0f, 100.0f);
    aircraft.pilot->airBrakes = true;  // the argument of Move is not the brake
    runFrames(1);
    // The drag is the base plus speed times the factor, 0.2 + 100 × 0.001. The angular drag is the
    // base multiplied by the forward speed.
    EXPECT_NEAR(aircraft.body->drag, 0.3f, 1e-5f);
    EXPECT_NEAR(aircraft.body->angularDrag, 100.0f * 0.05f, 1e-4f);

    // The brakes multiply the whole sum by 3, so 0.3 becomes 0.9. The sum starts from the stored
    // base on every tick; starting from the body's current drag would give (0.3 + 0.1) × 3 = 1.2.
    aircraft.plane->AirBrakes = true;
    runFrames(1);
    EXPECT_NEAR(aircraft.body->drag, 0.9f, 1e-5f);
}

TEST_F(FlightModel, ExplosionWrecksTheAircraftAndTellsTheManagerOfTheStoredMode) {
    struct Case {
        int mode;
        MissionRole told;
    };
    for (Case c : {Case{state::mode::Career, MissionRole::Career},
                   Case{state::mode::Fighting, MissionRole::Fighting}}) {
        state::set(state::keys::Mode, c.mode);
        // Both managers are present in both rounds, so telling the wrong one, or both, is caught
        // by the counters. They are made anew each time so that the counts start from zero.
        Ref<FlightHud> career = addHud(MissionRole::Career);
        Ref<FlightHud> fighting = addHud(MissionRole::Fighting);
        Aircraft aircraft =
            addAircraft(Vec3(0.0f), Vec3(0.0f), [](Aircraft& a) { a.body->mass = 1500.0f; });
        runFrames(1);

        aircraft.plane->Explosion();

        // The wreck gets a fixed mass whatever the aircraft weighed. The 1500 set above makes the
        // change visible.
        EXPECT_EQ(aircraft.body->mass, 100.0f);
        EXPECT_TRUE(aircraft.plane->AirBrakes);
        EXPECT_TRUE(aircraft.plane->Explosioneffect->activeSelf());
        EXPECT_FALSE(aircraft.plane->PlaneBody->activeSelf());
        EXPECT_TRUE(aircraft.plane->ExplodedBody->activeSelf());
        Ref<FlightHud> told = c.told == MissionRole::Career ? career : fighting;
        Ref<FlightHud> other = c.told == MissionRole::Career ? fighting : career;
        EXPECT_EQ(told->blasts, 1);
        EXPECT_EQ(told->failures, 1);
        EXPECT_EQ(other->blasts + other->failures, 0);

        // Aircraft and managers of this round are removed before the next one, or the second
        // explosion could find a manager that already has counts.
        world.destroyNow(*aircraft.object);
        world.destroyNow(career->object());
        world.destroyNow(fighting->object());
    }
}

TEST_F(FlightModel, EffectsFollowThrottleHeightAndDisplayedSpeed) {
    // A jet's afterburner: a single-precision 0.1 is above the double 0.1.
    Aircraft jet = addAircraft(Vec3(0.0f), Vec3(0.0f), [](Aircraft& a) {
        a.plane->IsF16 = true;
        a.plane->F16Combustion = FlightWorld::part(*a.object, "Flame", false);
        a.plane->speedeffect = FlightWorld::part(*a.object, "Streaks", false);
    });
    // The flame follows the pilot's input, not the throttle that ramps behind it: after one tick
    // the ramp has reached at most 0.006, yet the flame is lit. The part starts hidden, so seeing
    // it proves it was switched on.
    jet.pilot->throttle = 0.1f;
    runFrames(1);
    EXPECT_TRUE(jet.plane->F16Combustion->activeSelf());
    jet.pilot->throttle = 0.099f;
    runFrames(1);
    EXPECT_FALSE(jet.plane->F16Combustion->activeSelf());

    // Streaks from a displayed speed above 900; exactly 900 (112.5 × 8) stays plain.
    jet.pilot->holdVelocity = Vec3(0.0f, 0.0f, 112.5f);
    runFrames(3);
    EXPECT_FALSE(jet.plane->speedeffect->activeSelf());
    // 113 × 8 = 904, just past the limit of 900.
    jet.pilot->holdVelocity = Vec3(0.0f, 0.0f, 113.0f);
    runFrames(3);
    EXPECT_TRUE(jet.plane->speedeffect->activeSelf());

    // A seaplane's spray while its hull sits below −80.
    Aircraft seaplane = addAircraft(Vec3(50.0f, -85.0f, 0.0f), Vec3(0.0f), [](Aircraft& a) {
        a.plane->PropellerPlane = true;
        a.plane->IsSeaplane = true;
        a.plane->SeaSplash = FlightWorld::part(*a.object, "Splash", false);
    });
    seaplane.pilot->throttle = 0.5f;
    // Holding the velocity at zero keeps thrust from moving the seaplane, so its height changes
    // only where the test sets it.
    seaplane.pilot->holdVelocity = Vec3(0.0f);
    runFrames(2);  // the first tick still has the height of no tick at all
    EXPECT_TRUE(seaplane.plane->SeaSplash->activeSelf());
    seaplane.object->placement().setPosition(Vec3(50.0f, -75.0f, 0.0f));
    runFrames(2);
    EXPECT_FALSE(seaplane.plane->SeaSplash->activeSelf());
    seaplane.object->placement().setPosition(Vec3(50.0f, -85.0f, 0.0f));
    runFrames(2);
    EXPECT_TRUE(seaplane.plane->SeaSplash->activeSelf());
    // The hull is still at −85, so this time it is the throttle alone that ends the spray.
    seaplane.pilot->throttle = 0.0f;
    runFrames(1);
    EXPECT_FALSE(seaplane.plane->SeaSplash->activeSelf());
}

TEST_F(FlightModel, AMissingEffectObjectEndsTheWholeTick) {
    // A seaplane whose scene forgot the splash gets no throttle and no forces at all.
    Aircraft seaplane = addAircraft(Vec3(0.0f), Vec3(0.0f), [](Aircraft& a) {
        a.plane->PropellerPlane = true;
        a.plane->IsSeaplane = true;
    });
    // Half a second at full input would bring the throttle to 0.15. It stays at zero because the
    // missing splash object stops Move before the throttle and the forces are worked out.
    seaplane.pilot->throttle = 1.0f;
    runSeconds(0.5f);
    EXPECT_EQ(seaplane.plane->Throttle(), 0.0f);
    EXPECT_EQ(seaplane.body->velocity(), Vec3(0.0f));
    EXPECT_GE(errorLines(), 1u);
    // The same failure seen without the world: Move throws, and it is the world's tick that turns
    // the exception into an error line and carries on.
    EXPECT_THROW(seaplane.plane->Move(0.0f, 0.0f, 0.0f, 1.0f, false), engine::MissingReference);
}

// Stands in for the controls' tilt axis, which the reset clears through the registry.
// The controls' tilt source as the flight model sees it.
class TiltInput : public TiltSteering {
  public:
    // Each hold clears one flag that starts out true, so the test can tell which axis was asked to
    // stop.
    void holdUpDown() override { isUpDownEnable = false; }
    void holdLeftRight() override { isLeftRightEnable = false; }
    bool isUpDownEnable = true;
    bool isLeftRightEnable = true;
};

TEST_F(FlightModel, ResetParksTheAircraftFrozenForATenthOfASecond) {
    // The two axes are separate objects told apart by name. Below, the vertical one must lose its
    // up-down flag and the horizontal one its left-right flag.
    Ref<TiltInput> vertical = world.createObject("TiltSteerInputV")->addComponent<TiltInput>();
    Ref<TiltInput> horizontal = world.createObject("TiltSteerInputH")->addComponent<TiltInput>();
    Aircraft aircraft = addAircraft(Vec3(0.0f), Vec3(0.0f), [](Aircraft& a) {
        a.body->drag = 0.2f;
        a.plane->m_DragIncreaseFactor = 0.001f;
    });
    aircraft.pilot->throttle = 1.0f;
    aircraft.pilot->holdVelocity = Vec3(0.0f, 0.0f, 60.0f);
    runSeconds(1.0f);
    aircraft.pilot->setEnabled(false);  // the pilot lets go, so the parked values stay readable

    // In flight the drag has grown to 0.2 + 60 × 0.001 = 0.26. Parking puts the base of 0.2 back,
    // freezes the body and leaves the throttle at 0.1 with no engine power.
    aircraft.plane->reset();

    EXPECT_EQ(aircraft.body->constraints, engine::physics::constraint::freezeAll);
    EXPECT_EQ(aircraft.body->drag, 0.2f);
    EXPECT_EQ(aircraft.plane->Throttle(), 0.1f);
    EXPECT_EQ(aircraft.plane->EnginePower(), 0.0f);
    EXPECT_FALSE(vertical->isUpDownEnable);
    EXPECT_FALSE(horizontal->isLeftRightEnable);
    // Four ticks end before the tenth of a second is over, and the two after them pass it. The
    // body then keeps its rotation frozen and is not released entirely.
    runSeconds(0.08f);
    EXPECT_EQ(aircraft.body->constraints, engine::physics::constraint::freezeAll);
    runSeconds(0.04f);
    EXPECT_EQ(aircraft.body->constraints, engine::physics::constraint::freezeRotation);
    EXPECT_EQ(errorLines(), 0u);

    // Without tilt axes in the scene the parking still completes.
    world.destroyNow(vertical->object());
    aircraft.plane->reset();
    runSeconds(0.12f);
    EXPECT_EQ(aircraft.body->constraints, engine::physics::constraint::freezeRotation);
    EXPECT_EQ(errorLines(), 0u);
}

TEST_F(FlightModel, InstanceFindsAnotherAircraftOnceTheFirstIsGone) {
    Aircraft first = addAircraft();
    Aircraft second = addAircraft(Vec3(100.0f, 0.0f, 0.0f));
    EXPECT_EQ(AeroplaneController::instance(), first.plane);
    // Hiding is enough to lose the place: the object still exists, but the lookup no longer
    // accepts it and searches for one that is active.
    first.object->hide();
    EXPECT_EQ(AeroplaneController::instance(), second.plane);
    // The lookup also stores what it found, so code that reads the static field directly sees the
    // new aircraft after a call to instance().
    EXPECT_EQ(AeroplaneController::Instance, second.plane);
    second.object->hide();
    // With no active aircraft left the result is an empty reference, which callers have to check
    // before use.
    EXPECT_FALSE(AeroplaneController::instance());
}

TEST_F(FlightModel, FirstFrameTakesTheBaseDragsAndDrivesEveryWheel) {
    Ref<engine::physics::WheelCollider> front, rear;
    Aircraft aircraft = addAircraft(Vec3(0.0f), Vec3(0.0f), [&](Aircraft& a) {
        a.body->drag = 0.25f;
        a.body->angularDrag = 0.5f;
        // The front wheel hangs one level deeper than the rear one, so the search for wheels has
        // to go through all descendants and not just direct children.
        Ref<SceneObject> gear = FlightWorld::part(*a.object, "Gear", true);
        front = FlightWorld::part(*gear, "WheelFront", true)
                    ->addComponent<engine::physics::WheelCollider>();
        rear = FlightWorld::part(*a.object, "WheelRear", true)
                   ->addComponent<engine::physics::WheelCollider>();
        a.plane->planeRotatingBody->placement().setLocalEulerAngles(Vec3(15.0f, 30.0f, 0.0f));
    });
    runFrames(1);
    // The bases are kept apart from the body because the same tick overwrites the body's drags:
    // its angular drag becomes 0.5 × 0.5 = 0.25 at the lowest forward speed.
    EXPECT_EQ(aircraft.plane->m_OriginalDrag, 0.25f);
    EXPECT_EQ(aircraft.plane->m_OriginalAngularDrag, 0.5f);
    EXPECT_EQ(front->motorTorque, 0.18f);
    EXPECT_EQ(rear->motorTorque, 0.18f);
    // The resting angles of the rotating body are taken from its local placement in the scene,
    // which is why they are set before the first frame.
    EXPECT_NEAR(aircraft.plane->lastValX, 15.0f, 1e-3f);
    EXPECT_NEAR(aircraft.plane->lastValY, 30.0f, 1e-3f);
}

}  // namespace
}  // namespace contrail::testing
