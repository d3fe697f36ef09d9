// Wheels: suspension height, ground hits, and a three-wheeled vehicle that drives straight,
// steers, brakes, and holds on a sideways slope.
#include <cmath>

#include "tests/platform/physics/physics_fixture.h"

namespace engine::physics {
namespace {

using testing::PhysicsTest;
using testing::Probe;

// Builds vehicles from one box hull with a rigidbody and wheel colliders on child objects, over a
// static ground whose top lies at y = 0, and steps the world with run(). The tests mostly let a
// vehicle settle first, then change torque, steering, brakes or position, step again and compare
// with hand-worked figures. At 50 steps a second, run(100) is two seconds. Heights are measured at
// the hull's centre, so a vehicle at rest stands at 0.2 down to the suspension top, plus the
// spring's extension, plus the wheel radius.
class WheelTest : public PhysicsTest {
  protected:
    struct Vehicle {
        Ref<SceneObject> root;
        Ref<Rigidbody> body;
        std::vector<Ref<WheelCollider>> wheels;
    };
    static constexpr float kMass = 100.0f;
    // Stiff enough that the sag stays small: a quarter of 100 kg is about 245 newtons, which
    // compresses one spring by about 0.012.
    static constexpr float kSpring = 20000.0f;
    static constexpr float kRadius = 0.3f;

    // A box one unit high centred at -0.5 has its top at exactly zero, so the expected heights
    // need no offset.
    void SetUp() override { ground_ = staticBox("Ground", {0, -0.5f, 0}, {200, 1, 200}); }

    // A 2 × 0.4 × 4 hull on wheels whose suspension tops sit 0.2 below its centre.
    Vehicle vehicle(const Vec3& position, const std::vector<Vec3>& wheelSpots) {
        Vehicle made;
        made.root = object("Vehicle", position);
        made.root->addComponent<BoxCollider>()->size = {2, 0.4f, 4};
        made.body = made.root->addComponent<Rigidbody>();
        made.body->mass = kMass;
        for (const Vec3& spot : wheelSpots) {
            // The spot is added to the vehicle's position while the root is still unrotated. Tests
            // that turn a vehicle do so after it is built, and the holders follow as children.
            Ref<SceneObject> holder = object("Wheel", position + spot, made.root.get());
            Ref<WheelCollider> wheel = holder->addComponent<WheelCollider>();
            wheel->radius = kRadius;
            wheel->spring = kSpring;
            wheel->damper = 2000.0f;
            made.wheels.push_back(wheel);
        }
        return made;
    }
    // The order of the spots fixes the indices the tests use: 0 is the nose wheel, 1 the left and
    // 2 the right main wheel. With the mass centred in the hull, the nose is 1.5 ahead and the
    // mains 0.5 behind, so the nose carries a quarter of the weight and each main wheel three
    // eighths.
    Vehicle tricycle(const Vec3& position) {
        return vehicle(position, {{0, -0.2f, 1.5f}, {-0.9f, -0.2f, -0.5f}, {0.9f, -0.2f, -0.5f}});
    }

    Ref<SceneObject> ground_;
};

TEST_F(WheelTest, SuspensionSettlesWhereTheSpringsCarryTheWeight) {
    Vehicle car = vehicle(
        {0, 1, 0},
        {{-0.8f, -0.2f, -1.5f}, {0.8f, -0.2f, -1.5f}, {-0.8f, -0.2f, 1.5f}, {0.8f, -0.2f, 1.5f}});
    run(150);
    // Each spring rests at its target (half of 0.3 of travel) less weight / (4 springs · k).
    const float extension = 0.15f - kMass * 9.81f / (4.0f * kSpring);
    // In numbers, 0.2 + 0.1377 + 0.3 gives about 0.638.
    EXPECT_NEAR(car.root->placement().position().y, 0.2f + extension + kRadius, 2e-3f);
    EXPECT_LT(glm::length(car.body->velocity()), 0.01f);
    for (const Ref<WheelCollider>& wheel : car.wheels) {
        ASSERT_TRUE(wheel->isGrounded());
        WheelHit hit;
        ASSERT_TRUE(wheel->getGroundHit(hit));
        EXPECT_EQ(hit.object.get(), ground_.get());
        EXPECT_EQ(hit.collider.get(), ground_->component<BoxCollider>().get());
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
        // The four spots are symmetric about the centre, so each wheel bears an equal share of
        // about 245 newtons.
        EXPECT_NEAR(hit.force, kMass * 9.81f / 4.0f, 2.0f);
        EXPECT_NEAR(hit.forwardDir.z, 1.0f, 1e-4f);
        EXPECT_NEAR(hit.sidewaysDir.x, 1.0f, 1e-4f);
        Vec3 centre;
        Quat turn;
        wheel->getWorldPose(centre, turn);
        // The pose follows the suspension: the wheel's centre is one radius above the ground,
        // while its holder stays higher, at about 0.44.
        EXPECT_NEAR(centre.y, kRadius, 2e-3f);
    }
}

TEST_F(WheelTest, DefaultSuspensionStaysCalmForLightAndHeavyBodies) {
    // Stiff springs on a light body would blow up an explicit integrator at 50 steps a second.
    for (float mass : {0.5f, 1.0f, 100.0f}) {
        SCOPED_TRACE(::testing::Message() << "mass " << mass);
        Vehicle plane = tricycle({0, 0.8f, 0});
        plane.body->mass = mass;
        for (const Ref<WheelCollider>& wheel : plane.wheels) {
            // Reading a default-constructed collider undoes the values set by vehicle() and keeps
            // the test in step with whatever the defaults are.
            wheel->spring = WheelCollider{}.spring;
            wheel->damper = WheelCollider{}.damper;
        }
        run(100);
        const Vec3 position = plane.root->placement().position();
        // The target of 0.65 leaves out the sag, which differs with the mass; the wide tolerance
        // covers it.
        EXPECT_NEAR(position.y, 0.2f + 0.15f + kRadius, 0.05f);
        EXPECT_LT(glm::length(plane.body->velocity()), 0.01f);
        EXPECT_NEAR(plane.root->placement().up().y, 1.0f, 1e-3f);
        // The next vehicle starts at the same place, so this one has to be gone before it is
        // built.
        world.destroyNow(*plane.root);
    }
}

TEST_F(WheelTest, AircraftParkedOnALongRunwayFindItUnderEveryWheelEveryTick) {
    // An 80 × 1 × 1200 runway whose top stands 0.05 above wider ground; each wheel's ray is
    // 0.8 long, so a ray that loses the runway finds the ground or nothing.
    world.destroyNow(*ground_);
    staticBox("Field", {0, -0.5f, 0}, {4000, 1, 4000});
    Ref<SceneObject> runway = staticBox("Runway", {0, -0.45f, 0}, {80, 1, 1200});
    struct Spot {
        Vec3 position;
        float heading;
    };
    std::vector<Vehicle> planes;
    // Two of the spots lie close to the runway's limits: its ends are at z = ±600 and its sides at
    // x = ±40. The headings turn the wheels' offsets to different angles across the box.
    for (const Spot& spot : {Spot{{0, 0.85f, 0}, 0.0f}, Spot{{30, 0.85f, 560}, 180.0f},
                             Spot{{-36, 0.85f, -585}, 90.0f}, Spot{{12, 0.85f, 310}, 37.0f}}) {
        Vehicle plane = tricycle(spot.position);
        plane.root->placement().setEulerAngles({0, spot.heading, 0});
        for (const Ref<WheelCollider>& wheel : plane.wheels) {
            // With 0.3 of travel this gives the ray length of 0.8. The suspension tops start at
            // 0.65, so the rays reach the runway from the first tick and no settling time has to
            // be excused.
            wheel->radius = 0.5f;
        }
        planes.push_back(plane);
    }
    int lost = 0;
    for (int tick = 0; tick < 300; ++tick) {
        run(1);
        for (std::size_t p = 0; p < planes.size(); ++p) {
            for (std::size_t w = 0; w < planes[p].wheels.size(); ++w) {
                WheelHit hit;
                const bool grounded = planes[p].wheels[w]->getGroundHit(hit);
                // The && counts a tick only when the wheel missed the runway. Each miss is
                // counted, but only the first five are reported, so a broken run doesn't flood the
                // log.
                if ((!grounded || hit.object.get() != runway.get()) && ++lost <= 5) {
                    ADD_FAILURE() << "tick " << tick << ", aircraft " << p << ", wheel " << w
                                  << ": " << (grounded ? hit.object->name() : "in the air");
                }
            }
        }
    }
    EXPECT_EQ(lost, 0);
    for (const Vehicle& plane : planes) {
        EXPECT_LT(glm::length(plane.body->velocity()), 0.01f);
        EXPECT_NEAR(plane.root->placement().up().y, 1.0f, 1e-3f);
    }
}

TEST_F(WheelTest, WheelsEnterTriggersButRollOnTheGroundBeneath) {
    // A runway marker: a trigger volume over the ground that the wheels sink into.
    Ref<SceneObject> marker = staticBox("RunwayMarker", {0, 0.2f, 0}, {20, 0.4f, 20});
    marker->component<BoxCollider>()->isTrigger = true;
    Ref<Probe> markerProbe = marker->addComponent<Probe>();
    Vehicle plane = tricycle({0, 1, 0});
    Ref<Probe> noseProbe = plane.wheels[0]->object().addComponent<Probe>();
    run(100);
    WheelHit hit;
    ASSERT_TRUE(plane.wheels[0]->getGroundHit(hit));
    EXPECT_EQ(hit.object.get(), ground_.get());
    // Each wheel enters once; the static ground under the marker counts as an entry too.
    int wheelEntries = 0;
    for (const Contact& entry : markerProbe->triggers) {
        wheelEntries += entry.otherCollider.as<WheelCollider>() ? 1 : 0;
    }
    EXPECT_EQ(wheelEntries, 3);
    // The hull adds no entry of its own: it settles with its underside at about 0.43, just above
    // the marker's top at 0.4. Lower wheels or a taller marker would change this count.
    EXPECT_EQ(markerProbe->triggers.size(), 4u);
    ASSERT_EQ(noseProbe->triggers.size(), 1u);
    EXPECT_EQ(noseProbe->triggers[0].otherObject.get(), marker.get());

    // A kinematic body doesn't fall, so it stays at height 5, where the ground is far beyond the
    // 0.6 reach of the wheels.
    plane.body->isKinematic = true;
    plane.root->placement().setPosition({0, 5, 0});
    run(1);
    EXPECT_FALSE(plane.wheels[0]->isGrounded());
    EXPECT_FALSE(plane.wheels[0]->getGroundHit(hit));
}

TEST_F(WheelTest, AWheelPassesThroughTheLayersItsMaskLeavesOut) {
    // Water on its own layer: floats stand on it, a land plane's wheels sink to the hull.
    ground_->setLayer(4);
    Vehicle floats = tricycle({-20, 1, 0});
    Vehicle wheels = tricycle({20, 1, 0});
    for (const Ref<WheelCollider>& wheel : wheels.wheels) {
        // Clearing bit 4 hides the ground from the wheel rays only; the hull's box still collides
        // with it, which is why the vehicle comes to rest on its hull.
        wheel->layerMask = static_cast<int>(kDefaultRaycastLayers & ~(1u << 4));
    }
    run(100);
    EXPECT_TRUE(floats.wheels[0]->isGrounded());
    EXPECT_GT(floats.root->placement().position().y, 0.5f);
    EXPECT_FALSE(wheels.wheels[0]->isGrounded());
    EXPECT_NEAR(wheels.root->placement().position().y, 0.2f, 0.02f) << "resting on its hull";
}

TEST_F(WheelTest, MotorTorqueDrivesATricycleStraightAhead) {
    Vehicle plane = tricycle({0, 0.7f, 0});
    run(50);
    const Vec3 start = plane.root->placement().position();
    for (int main : {1, 2}) {
        plane.wheels[main]->motorTorque = 30.0f;
    }
    run(100);
    // Two wheels push 30 / 0.3 newtons each on 100 kg for two seconds.
    const float expectedSpeed = 2.0f * 30.0f / kRadius / kMass * 2.0f;
    // The expected speed is 4: 200 newtons on 100 kg give 2 units per second squared, for two
    // seconds.
    EXPECT_NEAR(plane.body->velocity().z, expectedSpeed, 0.05f * expectedSpeed);
    EXPECT_NEAR(plane.root->placement().position().x - start.x, 0.0f, 0.01f);
    // The remainder folds a heading such as 359.95 to -0.05, so a tiny turn to the left passes as
    // well.
    EXPECT_NEAR(std::remainder(plane.root->placement().eulerAngles().y, 360.0f), 0.0f, 0.1f);
    // The nose wheel has no motor torque, so its rpm can only come from rolling over the ground.
    EXPECT_GT(plane.wheels[0]->rpm(), 0.0f);
}

TEST_F(WheelTest, SteeringTheNoseWheelTurnsRight) {
    Vehicle plane = tricycle({0, 0.7f, 0});
    run(25);
    plane.wheels[1]->motorTorque = 20.0f;
    plane.wheels[2]->motorTorque = 20.0f;
    plane.wheels[0]->steerAngle = 20.0f;
    run(150);
    const float heading = plane.root->placement().eulerAngles().y;
    EXPECT_GT(heading, 20.0f);
    // Together the two bounds reject a left turn however the angle is wrapped: -30 fails the lower
    // one and 330 the upper.
    EXPECT_LT(heading, 180.0f);
    EXPECT_GT(plane.root->placement().position().x, 1.0f);
    // The tyres keep it on its wheels: no sideways skid, no tipping.
    WheelHit hit;
    ASSERT_TRUE(plane.wheels[1]->getGroundHit(hit));
    EXPECT_LT(std::fabs(hit.sidewaysSlip), 1.0f);
    EXPECT_NEAR(plane.root->placement().up().y, 1.0f, 0.01f);
}

TEST_F(WheelTest, BrakesStopARollingTricycleAndHoldIt) {
    Vehicle plane = tricycle({0, 0.7f, 0});
    run(25);
    plane.body->setVelocity({0, 0, 8});
    for (const Ref<WheelCollider>& wheel : plane.wheels) {
        wheel->brakeTorque = 300.0f;
    }
    run(100);
    EXPECT_LT(glm::length(plane.body->velocity()), 0.02f);
    const Vec3 stopped = plane.root->placement().position();
    EXPECT_LT(stopped.z, 8.0f);  // grip-limited: about 8² / (2 g) = 3.3 units
    // Another second with the brakes on shows that the vehicle holds its place instead of
    // creeping.
    run(50);
    EXPECT_LT(glm::distance(plane.root->placement().position(), stopped), 0.005f);
}

TEST_F(WheelTest, TyresHoldOnASidewaysSlopeAtRest) {
    const Vec3 tilt{0, 0, 6};  // the slope falls to the right
    ground_->placement().setEulerAngles(tilt);
    Vehicle plane = tricycle({0, 0.7f, 0});
    // The vehicle gets the same tilt as the ground, so its wheels meet the slope together and it
    // doesn't rock into place.
    plane.root->placement().setEulerAngles(tilt);
    run(75);
    const Vec3 parked = plane.root->placement().position();
    run(100);
    // No brake is set, so sideways grip alone holds it. Without grip, the slope's pull of about 1
    // unit per second squared would carry it some 2 units in these two seconds.
    EXPECT_LT(glm::distance(plane.root->placement().position(), parked), 0.01f);
    WheelHit hit;
    ASSERT_TRUE(plane.wheels[1]->getGroundHit(hit));
    EXPECT_LT(std::fabs(hit.sidewaysSlip), 1.0f);
}

}  // namespace
}  // namespace engine::physics
