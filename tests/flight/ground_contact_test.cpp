// Near the ground: the automatic gear and its quiet start, the wheels on runways and taxiways,
// and the fan parts.
#include <cmath>
#include <string>

#include "flight/helping_function.h"
#include "flight/landing_gear.h"
#include "flight/wheel_trigger.h"
#include "platform/audio/audio.h"
#include "platform/audio/generated_clips.h"
#include "platform/render/animation.h"
#include "tests/flight/flight_fixture.h"

namespace contrail::testing {
namespace {

using engine::physics::constraint::freezeRotation;
using engine::physics::constraint::freezeRotationZ;

// Puts aircraft, wheels and fan parts into small test worlds and checks what the near-ground
// behaviours do to them as frames run. The gear tests place an aircraft and a runway marker, then
// read the gear's state, animator, camera and sound. The wheel tests let a body settle on a named
// ground box, lift it again and follow its rotation constraints from the set-up's value through
// the touch to the later release. WheelTrigger::GroundTouch is static, so its value outlives the
// world of the test that set it.
class GroundContact : public FlightWorld {
  protected:
    struct Geared {
        Aircraft aircraft;
        Ref<LandingGear> gear;
        Ref<engine::render::Animator> animator;
        Ref<SceneObject> marker;
    };

    /// An aircraft at `height` whose runway marker lies `distance` ahead, gear in `state`.
    Geared addGeared(float height, float distance, GearState state) {
        Geared made;
        made.marker = world.createObject("RunwayMarker");
        // The marker gets the aircraft's own height, so the separation is exactly `distance` along
        // z and the cases can sit right on a bound.
        made.marker->placement().setPosition(Vec3(0.0f, height, distance));
        made.aircraft = addAircraft(Vec3(0.0f, height, 0.0f), Vec3(0.0f), [&](Aircraft& a) {
            made.animator = a.object->addComponent<engine::render::Animator>();
            auto source = a.object->addComponent<engine::audio::AudioSource>();
            // The source must not start by itself, or the silence checked during the quiet start
            // would already be broken.
            source->playOnAwake = false;
            made.gear = a.object->addComponent<LandingGear>();
            made.gear->m_State = state;
            made.gear->runwayLanding = made.marker;
            made.gear->tyreOpenCamera = FlightWorld::part(*a.object, "TyreCamera", false);
            made.gear->audioSource = source;
            made.gear->tyreOpenClip = engine::audio::kGearMotorClip;
        });
        return made;
    }

    // The cases of one test share a world, so the marker has to go together with its aircraft
    // before the next pair is added.
    void removeGeared(const Geared& geared) {
        world.destroyNow(*geared.aircraft.object);
        world.destroyNow(*geared.marker);
    }
};

TEST_F(GroundContact, GearMovesOnlyPastBothStrictBounds) {
    struct Case {
        GearState from;
        float height;
        float distance;
        GearState to;
    };
    // Opening needs a height below 40 and a distance below 3000; closing needs both above. Each
    // bound is tried alone while the other condition holds: at 39 high and 3000 away the gear
    // stays up, at 2999 it comes down.
    const Case cases[] = {
        {GearState::Close, 40.0f, 100.0f, GearState::Close},   // exactly 40: stays up
        {GearState::Close, 39.0f, 3000.0f, GearState::Close},  // exactly 3000: stays up
        {GearState::Close, 39.0f, 2999.0f, GearState::Open},
        {GearState::Open, 40.0f, 5000.0f, GearState::Open},  // exactly 40: stays down
        {GearState::Open, 41.0f, 3000.0f, GearState::Open},  // exactly 3000: stays down
        {GearState::Open, 41.0f, 3001.0f, GearState::Close},
        {GearState::Open, 20.0f, 100.0f, GearState::Open},  // on the approach
    };
    for (const Case& c : cases) {
        Geared geared = addGeared(c.height, c.distance, c.from);
        runFrames(2);
        EXPECT_EQ(geared.gear->m_State, c.to) << c.height << " high, " << c.distance << " away";
        // This is checked for the cases without a change too, so the animator must be given the
        // starting state and not just the transitions.
        EXPECT_EQ(geared.animator->integer("GearState"), static_cast<int>(c.to));
        EXPECT_FALSE(geared.gear->tyreOpenCamera->activeSelf()) << "the first 5 s are quiet";
        removeGeared(geared);
    }
    EXPECT_EQ(errorLines(), 0u);
}

TEST_F(GroundContact, GearCameraAndSoundWaitFiveSecondsAfterEnabling) {
    ASSERT_TRUE(engine::audio::openLoopback());
    engine::audio::addGeneratedClips();
    // Peak of the absolute sample values, so a negative swing counts as sound as well. Exactly 0
    // means that nothing was mixed in at all.
    auto loudness = [] {
        float peak = 0.0f;
        for (float sample : engine::audio::renderSamples(4410)) {
            peak = std::max(peak, std::fabs(sample));
        }
        return peak;
    };

    // Climbing out at once: the gear closes silently.
    Geared geared = addGeared(100.0f, 5000.0f, GearState::Open);
    runFrames(2);
    EXPECT_EQ(geared.gear->m_State, GearState::Close);
    EXPECT_FALSE(geared.gear->tyreOpenCamera->activeSelf());
    EXPECT_EQ(loudness(), 0.0f);

    // Back on the approach after the quiet start: camera and sound.
    runSeconds(5.0f);
    // The marker stays at z = 5000 and 100 high. From here it is 1000 ahead, about 1002 with the
    // 70 of height difference counted, and 30 is below 40: both opening conditions hold.
    geared.aircraft.object->placement().setPosition(Vec3(0.0f, 30.0f, 4000.0f));
    runFrames(2);
    EXPECT_EQ(geared.gear->m_State, GearState::Open);
    EXPECT_TRUE(geared.gear->tyreOpenCamera->activeSelf());
    EXPECT_GT(loudness(), 0.0f);

    // Each animation end hides the camera only in its own state.
    geared.gear->hide_tyreCamera_close();
    EXPECT_TRUE(geared.gear->tyreOpenCamera->activeSelf());
    geared.gear->hide_tyreCamera_open();
    EXPECT_FALSE(geared.gear->tyreOpenCamera->activeSelf());

    // Enabling again starts a new quiet period.
    geared.gear->setEnabled(false);
    geared.gear->setEnabled(true);
    geared.aircraft.object->placement().setPosition(Vec3(0.0f, 100.0f, 9000.0f));
    runFrames(2);
    EXPECT_EQ(geared.gear->m_State, GearState::Close);
    EXPECT_FALSE(geared.gear->tyreOpenCamera->activeSelf());
    engine::audio::closeDevice();
}

class Wheels : public FlightWorld {
  protected:
    struct OnWheel {
        Aircraft aircraft;
        Ref<WheelTrigger> trigger;
        Ref<SceneObject> ground;
    };

    // The wheel tests need weight: without gravity the aircraft would hang above the ground box
    // and the wheel would never report contact.
    Wheels() { physics.setGravity(Vec3(0.0f, -9.81f, 0.0f)); }

    /// An aircraft resting on one wheel on a ground object whose placement is at y = 0, its
    /// surface too. The mission set-up left the constraints `constraints`.
    OnWheel addOnGround(const std::string& groundName, int constraints, const Vec3& euler) {
        OnWheel made;
        made.ground = world.createObject(groundName);
        auto box = made.ground->addComponent<engine::physics::BoxCollider>();
        box->size = Vec3(200.0f, 1.0f, 200.0f);
        // A box 1 thick, centred at -0.5, has its top at exactly y = 0, so a height above the
        // placement is also a height above the surface.
        box->center = Vec3(0.0f, -0.5f, 0.0f);
        made.aircraft = addAircraft(Vec3(0.0f, 1.2f, 0.0f), euler, [&](Aircraft& a) {
            a.body->useGravity = true;
            a.body->mass = 100.0f;
            a.body->constraints = constraints;
            Ref<SceneObject> wheelObject = FlightWorld::part(*a.object, "Wheel", true);
            // The wheel hangs 0.6 below the body, which starts at 1.2, so its centre begins 0.6
            // above the ground and settles from there.
            wheelObject->placement().setLocalPosition(Vec3(0.0f, -0.6f, 0.0f));
            wheelObject->addComponent<engine::physics::WheelCollider>();
            made.trigger = wheelObject->addComponent<WheelTrigger>();
        });
        return made;
    }

    /// Puts the wheel `height` above the ground's placement, in the air.
    void liftWheelTo(const OnWheel& on, float height) {
        Vec3 at = on.aircraft.object->placement().position();
        // The offset is taken from the current pose, so the wheel and not the body ends at
        // `height`. With an offset of 0.6, a height of 4.8 puts the body at 5.4.
        float wheelOffset = at.y - on.trigger->placement().position().y;
        on.aircraft.object->placement().setPosition(Vec3(at.x, height + wheelOffset, at.z));
        // Clearing the velocity keeps an earlier fall or bounce from carrying the wheel across the
        // tested height in the next frame.
        on.aircraft.body->setVelocity(Vec3(0.0f));
    }
};

TEST_F(Wheels, ATaxiwayNeverFreezesAndClimbingOffItFreesTheSetUpsConstraints) {
    WheelTrigger::GroundTouch = true;  // left over from an earlier scene
    OnWheel on = addOnGround("Taxiway", freezeRotation, Vec3(0.0f));
    runSeconds(1.0f);
    // Everything below depends on real contact, so the test stops here if the wheel never settled.
    ASSERT_TRUE(on.trigger->wheel->isGrounded());
    EXPECT_EQ(on.trigger->runway, on.ground);
    EXPECT_FALSE(WheelTrigger::GroundTouch) << "cleared on the first frame";
    EXPECT_EQ(on.aircraft.plane->m_PitchEffect, 0.5f) << "softened when the wheel was enabled";
    // A taxiway schedules no release, so the set-up's constraints last until the climb frees them.
    EXPECT_FALSE(on.trigger->isCallPending("LateCall"));

    liftWheelTo(on, 4.8f);
    runFrames(1);
    EXPECT_EQ(on.aircraft.body->constraints, freezeRotation) << "4.8 above: still held";
    // The limit is 5 above the ground's placement. The margin of 0.2 on either side is there
    // because gravity acts during the one frame that follows.
    liftWheelTo(on, 5.2f);
    runFrames(1);
    EXPECT_GT(on.trigger->height, 5.0f);
    EXPECT_EQ(on.aircraft.body->constraints, 0);
}

TEST_F(Wheels, ARunwayTouchLevelsFreezesAndReleasesAllButRollThreeSecondsLater) {
    // Both ways for the wheel to get at its aircraft are run: through the manager's activeplane,
    // and with no manager in the world.
    for (bool withCareerManager : {true, false}) {
        SCOPED_TRACE(withCareerManager ? "career manager's activeplane" : "no manager");
        Ref<FlightHud> hud;
        if (withCareerManager) {
            hud = addHud(MissionRole::Career);
        }
        // The numbered name still counts as a runway. 356 degrees is a pitch of -4, which the
        // touch must level, while the heading of 20 has to survive.
        OnWheel on = addOnGround("LandingRunways (2)", 0, Vec3(356.0f, 20.0f, 0.0f));
        if (hud) {
            hud->activeplane = on.aircraft.object;
        }
        runSeconds(1.0f);
        ASSERT_TRUE(WheelTrigger::GroundTouch);
        EXPECT_EQ(on.aircraft.body->constraints, freezeRotation);
        Vec3 angles = on.aircraft.object->placement().localEulerAngles();
        // Maps 0..360 to -180..180 so that an angle just under a full turn counts as near zero:
        // 359.9995 becomes 179.9995 after the modulo, then -0.0005.
        EXPECT_NEAR(std::fmod(angles.x + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f) << "pitch zeroed";
        EXPECT_NEAR(angles.y, 20.0f, 1e-2f) << "heading kept";

        // Three seconds after the first touch the wheel's LateCall leaves roll frozen only.
        runSeconds(2.3f);
        EXPECT_EQ(on.aircraft.body->constraints, freezeRotationZ);

        // A bounce far higher than 5, held up there until every pending release has run,
        // frees nothing once a runway was touched.
        liftWheelTo(on, 10.0f);
        // The pilot holds the body still, or it would fall back and touch again. The 3.5 s outlast
        // the 3 s delay of a release queued just before the lift.
        on.aircraft.pilot->holdVelocity = Vec3(0.0f);
        runSeconds(3.5f);
        EXPECT_FALSE(on.trigger->isCallPending("LateCall"));
        EXPECT_GT(on.trigger->height, 5.0f);
        EXPECT_EQ(on.aircraft.body->constraints, freezeRotationZ);
        EXPECT_EQ(errorLines(), 0u);

        world.destroyNow(*on.aircraft.object);
        world.destroyNow(*on.ground);
        // Destroying the manager gives the second pass a world without one.
        if (hud) {
            world.destroyNow(hud->object());
        }
    }
}

TEST_F(Wheels, LateCallEndsWithOnlyRollFrozen) {
    OnWheel on = addOnGround("Taxiway", 126, Vec3(0.0f));
    runFrames(1);
    // Called directly, without the delay. It replaces the whole value: none of the other bits in
    // 126 may remain beside the roll bit.
    on.trigger->LateCall();
    EXPECT_EQ(on.aircraft.body->constraints, freezeRotationZ);
}

TEST_F(Wheels, AWheelWithoutAFlightModelAboveEndsItsTicks) {
    Ref<SceneObject> loose = world.createObject("LooseWheelHolder");
    Ref<SceneObject> wheel = world.createObject("Wheel", loose.get());
    wheel->addComponent<WheelTrigger>();
    // A wheel with no aircraft among its parents must report an error and let the frames carry on.
    // How often it reports is left open.
    runFrames(2);
    EXPECT_GE(errorLines(), 1u);
}

TEST_F(GroundContact, AFanTurnsThirtyDegreesEveryTwentiethOfASecondOneRoutineAtATime) {
    Ref<SceneObject> fan = world.createObject("Fan_Left");
    Ref<helpingFunction> part = fan->addComponent<helpingFunction>();
    // The role is settled while the component is added, before any frame has run.
    EXPECT_TRUE(part->isRotateFan);
    auto bank = [&] { return fan->placement().localEulerAngles().z; };

    // Frames of 0.03 s: a 0.05 s wait ends every second frame.
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            world.runFrame(0.03f);
        }
    };
    run(1);
    EXPECT_NEAR(bank(), 0.0f, 1e-3f) << "the first turn comes after the first wait";
    // Eight frames in all make four finished waits, and 4 x 30 = 120 degrees.
    run(7);
    EXPECT_NEAR(bank(), 120.0f, 1e-2f);

    part->setEnabled(false);
    EXPECT_FALSE(part->isRotateFan);
    run(4);
    EXPECT_NEAR(bank(), 120.0f, 1e-2f) << "stopped while disabled";

    part->setEnabled(true);
    // Eight more frames add four turns: 120 + 120 = 240. If the old routine ran on beside a new
    // one, eight turns would bring the fan to 360, read as 0.
    run(8);
    EXPECT_NEAR(bank(), 240.0f, 1e-2f) << "the same rate after enabling again";

    // A front wheel is only marked.
    Ref<SceneObject> front = world.createObject("WheelFront");
    // The collider goes on first, because the part has already stored it in `wheel` by the time
    // the checks below run.
    auto collider = front->addComponent<engine::physics::WheelCollider>();
    Ref<helpingFunction> frontPart = front->addComponent<helpingFunction>();
    EXPECT_TRUE(frontPart->isPlaneFrontTyre);
    EXPECT_FALSE(frontPart->isRotateFan);
    EXPECT_EQ(frontPart->wheel, collider);
    frontPart->hideObject();
    EXPECT_FALSE(front->activeSelf());
    EXPECT_FALSE(frontPart->isPlaneFrontTyre);
}

}  // namespace
}  // namespace contrail::testing
