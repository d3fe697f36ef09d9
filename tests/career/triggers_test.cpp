// The career triggers: checkpoint rings, the destination with its gear test and finishing
// camera, and the crash detector, through real physics contacts where the physics decides.
#include "career_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"

namespace contrail::testing {
namespace {

using CareerTriggers = CareerWorld;

// Builds a checkpoint ring under a level's container. With a renderer it gets a child "Inner" that
// can be recoloured and a hidden "Burst"; the order of creation matters, because the test reads
// them as child 0 and child 1. Without one it has no children, which checks that CheckPoint copes
// with a bare ring. CheckPoint goes on last, when the rest is in place.
Ref<SceneObject> ring(CareerWorld&, engine::World& world, SceneObject& container,
                      bool withRenderer) {
    Ref<SceneObject> made = world.createObject("Ring", &container);
    if (withRenderer) {
        made->addComponent<engine::render::MeshRenderer>();
        world.createObject("Inner", made.get())->addComponent<engine::render::MeshRenderer>();
        world.createObject("Burst", made.get())->hide();
    }
    made->addComponent<CheckPoint>();
    return made;
}

TEST_F(CareerTriggers, ARingPaysItsBonusOnceAndHides) {
    for (bool withRenderer : {true, false}) {
        SCOPED_TRACE(withRenderer ? "with a renderer" : "without a renderer");
        clearWorld();
        // The total is static and outlives clearWorld, so the second pass would otherwise start
        // with the first pass's bonus.
        Gamemanager::checkPointValue = 0;
        Ref<Gamemanager> g = addMission(3);
        g->userCall();
        Ref<SceneObject> r = ring(*this, world, *g->levels->child(2), withRenderer);
        Ref<CheckPoint> point = r->component<CheckPoint>();

        // A contact from an object that is no part of the player's aircraft has to leave both the
        // ring and the total alone.
        Ref<SceneObject> stranger = world.createObject("Bird");
        world.dispatchTriggerEntered(*r, contactWith(stranger));
        EXPECT_TRUE(r->activeSelf()) << "only the player's aircraft counts";
        EXPECT_EQ(Gamemanager::checkPointValue, 0);

        world.dispatchTriggerEntered(*r, contactWith(flown().root));
        EXPECT_FALSE(r->activeSelf());
        EXPECT_TRUE(point->randamValue);
        static const char* kPraise[] = {"GOOD", "NICE", "EXCELLENT"};
        // The praise is picked at random, so the expected values are worked out from the pick the
        // ring kept: 0, 1 and 2 pay 5, 10 and 15. A pick of 1 has to show "NICE" and "+10".
        const int bonus = (point->ran + 1) * 5;
        EXPECT_EQ(Gamemanager::checkPointValue, bonus);
        EXPECT_TRUE(g->joyText[0]->activeSelf());
        EXPECT_EQ(g->joyText[0]->component<engine::ui::Text>()->text, kPraise[point->ran]);
        EXPECT_EQ(g->joyText[1]->component<engine::ui::Text>()->text, "+" + std::to_string(bonus));
        if (withRenderer) {
            EXPECT_EQ(r->component<engine::render::MeshRenderer>()->material().color,
                      point->newMaterial);
            EXPECT_EQ(r->child(0)->component<engine::render::MeshRenderer>()->material().color,
                      point->newMaterial);
            // The ring is hidden by now, but activeSelf reads the burst's own flag, so it still
            // tells whether the ring switched it on.
            EXPECT_TRUE(r->child(1)->activeSelf());
        }

        // The same ring shown and flown through again pays nothing more.
        r->show();
        // The ring was made visible again first, so it is the ring's own record of having paid
        // that refuses the bonus, not its being hidden.
        world.dispatchTriggerEntered(*r, contactWith(flown().root));
        EXPECT_EQ(Gamemanager::checkPointValue, bonus);
        EXPECT_FALSE(g->level6Trigger) << "only escort and refuelling levels switch";
    }
    expectNoErrors();
}

TEST_F(CareerTriggers, ThePraisePopupHidesAgainAfterItsTime) {
    Ref<SceneObject> popup = world.createObject("Praise");
    // Hidden before the component goes on, so that the first countdown starts with show below.
    popup->hide();
    popup->addComponent<PraisePopup>()->seconds = 1.0f;
    popup->show();
    runSeconds(0.9f);
    EXPECT_TRUE(popup->activeSelf());
    runSeconds(0.2f);
    EXPECT_FALSE(popup->activeSelf());
    popup->show();  // the next ring
    // A second showing gets its full second: still visible after 0.5 s and hidden by 1.1 s. Time
    // left over from the first showing must not count.
    runSeconds(0.5f);
    EXPECT_TRUE(popup->activeSelf());
    runSeconds(0.6f);
    EXPECT_FALSE(popup->activeSelf());
}

TEST_F(CareerTriggers, AChildColliderOfThePlayersBodyCounts) {
    Ref<Gamemanager> g = addMission(13);
    g->userCall();
    // Child 12 is the container of level 13, a level where a ring also sets level6Trigger.
    Ref<SceneObject> r = ring(*this, world, *g->levels->child(12), false);
    Ref<SceneObject> wing = world.createObject("Wings", flown().root.get());
    // The wing carries another tag than the aircraft's root, so a ring that looked only at the tag
    // of the touching object would miss it. The contact has to be traced to the body the collider
    // belongs to.
    wing->setTag("CrashCollider");
    world.dispatchTriggerEntered(*r, contactWith(wing));
    EXPECT_FALSE(r->activeSelf());
    EXPECT_TRUE(g->level6Trigger);
}

TEST_F(CareerTriggers, ArrivalTestsTheGearByLevelAndPlane) {
    struct Case {
        const char* name;
        int level;
        bool gearUp;
        bool fails;
        bool camera;
        float completesAfter;
    };
    // Gear up fails the arrival only in some cases: plane 0 and the lesson are let through, and
    // level 6 ends in the air with no finishing camera. completesAfter is not read for the failing
    // row, which leaves the loop early.
    for (const Case& c : {
             Case{"gear down", 3, false, false, true, 0.2f},
             Case{"gear up in the airliner", 3, true, true, false, 0.0f},
             Case{"gear up in the trainer (plane 0)", 14, true, false, true, 0.2f},
             Case{"the lesson ignores the gear", 1, true, false, true, 2.0f},
             Case{"the escort ends in the air", 6, true, false, false, 2.0f},
         }) {
        SCOPED_TRACE(c.name);
        clearWorld();
        Ref<Gamemanager> g = addMission(c.level);
        g->userCall();
        // The flag is written directly, not through GearsBtn, so engine power and the gear camera
        // stay as they were.
        g->gear = c.gearUp;
        Ref<SceneObject> goal =
            world.createObject("Destination", g->levels->child(c.level - 1).get());
        Ref<Triggers> trigger = goal->addComponent<Triggers>();
        Ref<SceneObject> marker = world.createObject("Marker", goal.get());
        world.dispatchTriggerEntered(*goal, contactWith(flown().root));
        // The camera is made during the contact itself, so it can be checked without running a
        // frame.
        EXPECT_EQ(static_cast<bool>(trigger->AnimatedCamera), c.camera);
        if (c.camera) {
            EXPECT_EQ(trigger->AnimatedCamera->name(), "FinalCamera");
            // The finishing camera is a separate object that starts where the aircraft's
            // CompleteCamera is at the moment of arrival.
            EXPECT_EQ(trigger->AnimatedCamera->placement().position(),
                      flown().root->findChild("CompleteCamera")->placement().position());
            EXPECT_FLOAT_EQ(trigger->AnimatedCamera->component<engine::render::Camera>()->farClip,
                            10000.0f);
        }
        if (c.fails) {
            // The text and the wreck are there at once, while the panel follows about a second
            // later. Code that reacts to the failure cannot take the panel as its first sign.
            EXPECT_EQ(g->Failtext->text, "Landing Gear not open");
            EXPECT_TRUE(flown().controller->ExplodedBody->activeSelf());
            runSeconds(1.1f);
            EXPECT_TRUE(g->failpanel->activeSelf());
            EXPECT_TRUE(marker->activeSelf()) << "a failed arrival leaves the marker standing";
            continue;
        }
        // The completion is caught in a window of 0.1 s: a row with 0.2 is checked at 0.15 s and
        // 0.25 s, one with 2.0 at 1.95 s and 2.05 s.
        runSeconds(c.completesAfter - 0.05f);
        EXPECT_FALSE(g->iscomplete);
        runSeconds(0.1f);
        EXPECT_TRUE(g->iscomplete);
        EXPECT_FALSE(marker->activeSelf()) << "the reached destination's marker goes";
    }
}

TEST_F(CareerTriggers, EveryColliderOfTheAircraftArrivingInOneStepCountsAsOneArrival) {
    Ref<Gamemanager> g = addMission(3);
    g->userCall();
    Ref<SceneObject> goal = world.createObject("Destination");
    goal->addComponent<Triggers>();
    Ref<SceneObject> wing = world.createObject("Wings", flown().root.get());
    // Both contacts arrive with no frame between them, as happens when two colliders enter the
    // volume in one physics step. The first has to mark the arrival at once; a mark set in a later
    // update would let the second through and make a second camera.
    world.dispatchTriggerEntered(*goal, contactWith(flown().root));
    world.dispatchTriggerEntered(*goal, contactWith(wing));
    std::size_t cameras = 0;
    // The finishing camera is a root object, so counting the roots by name finds any duplicate.
    for (const auto& root : world.roots()) {
        cameras += root->name() == "FinalCamera" ? 1 : 0;
    }
    EXPECT_EQ(cameras, 1u);
    runSeconds(0.3f);
    EXPECT_TRUE(g->iscomplete);
}

TEST_F(CareerTriggers, TheFinishingCameraKeepsLookingAtTheAircraft) {
    Ref<Gamemanager> g = addMission(3);
    g->userCall();
    Ref<SceneObject> goal = world.createObject("Destination");
    Ref<Triggers> trigger = goal->addComponent<Triggers>();
    world.dispatchTriggerEntered(*goal, contactWith(flown().root));
    // The aircraft jumps after the camera was placed, so the camera can face it only by turning
    // again in the next frame.
    flown().root->placement().setPosition(Vec3(500, 80, 400));
    step();
    const Vec3 toPlane = glm::normalize(flown().root->placement().position() -
                                        trigger->AnimatedCamera->placement().position());
    // The dot product of two unit vectors is 1 when they point the same way. The tolerance of
    // 0.0001 allows an error of about 0.8 degrees.
    EXPECT_NEAR(glm::dot(trigger->AnimatedCamera->placement().forward(), toPlane), 1.0f, 1e-4f);
}

TEST_F(CareerTriggers, AfterTheRefuellingSwitchTheFinishingCameraWatchesTheArrivingDummy) {
    Ref<Gamemanager> g = addMission(13);
    g->userCall();
    Plane dummy = addPlane(7);
    dummy.root->placement().setPosition(Vec3(0, 300, 8000));
    g->level13Dummyplane = dummy.root;
    g->level6Trigger = true;
    // Called directly to skip the 2 s delay. The frame after it sees the flag and swaps the
    // aircraft.
    g->waitingcall();
    step();
    ASSERT_FALSE(flown().root->activeInHierarchy()) << "the switch hid the flown aircraft";
    Ref<SceneObject> goal = world.createObject("Destination", g->levels->child(12).get());
    Ref<Triggers> trigger = goal->addComponent<Triggers>();
    Ref<SceneObject> wing = world.createObject("Wings", dummy.root.get());
    // After the switch the flown aircraft is hidden, so the arrival has to accept the dummy's
    // colliders as the player's and take the camera's place and target from the dummy.
    world.dispatchTriggerEntered(*goal, contactWith(wing));
    ASSERT_TRUE(trigger->AnimatedCamera);
    EXPECT_EQ(trigger->AnimatedCamera->placement().position(),
              dummy.root->findChild("CompleteCamera")->placement().position());
    dummy.root->placement().setPosition(Vec3(0, 300, 8200));
    step();
    const Vec3 toDummy = glm::normalize(dummy.root->placement().position() -
                                        trigger->AnimatedCamera->placement().position());
    EXPECT_NEAR(glm::dot(trigger->AnimatedCamera->placement().forward(), toDummy), 1.0f, 1e-4f);
}

// A static block of scenery in the aircraft's way.
Ref<SceneObject> block(engine::World& world, const std::string& tag, const Vec3& at) {
    Ref<SceneObject> made = world.createObject(tag);
    made->setTag(tag);
    made->placement().setPosition(at);
    // There is a collider but no rigid body, so the block stays put when it is hit. It is wide and
    // high enough that the aircraft cannot slip past.
    made->addComponent<engine::physics::BoxCollider>()->size = Vec3(40, 40, 4);
    return made;
}

TEST_F(CareerTriggers, FlyingIntoABuildingOrTheSeaWrecksTheAircraft) {
    struct Case {
        const char* name;
        int level;
        const char* tag;
        bool crashes;
    };
    // The tag decides, together with the plane: the sea wrecks plane 1 but not the seaplane, a
    // building wrecks both, and an untagged hill does nothing even though the contact is real.
    for (const Case& c : {
             Case{"a building", 3, "Building", true},
             Case{"the sea", 3, "CrashCollider", true},
             Case{"the seaplane on the sea", 8, "CrashCollider", false},
             Case{"the seaplane into a building", 8, "Building", true},
             Case{"a plain hill", 3, "Untagged", false},
         }) {
        SCOPED_TRACE(c.name);
        clearWorld();
        Ref<Gamemanager> g = addMission(c.level);
        g->userCall();
        Plane& p = flown();
        const Vec3 at = p.root->placement().position();
        // The block stands 20 units ahead and the aircraft flies at 60 units a second, so they
        // meet after about a third of a second, well inside the 1 s run.
        block(world, c.tag, at + p.root->placement().forward() * 20.0f);
        p.body->setVelocity(p.root->placement().forward() * 60.0f);
        runSeconds(1.0f);
        EXPECT_EQ(p.controller->ExplodedBody->activeSelf(), c.crashes);
        EXPECT_EQ(g->Failtext->text, c.crashes ? "Aeroplane Crashed" : "");
        runSeconds(0.2f);
        EXPECT_EQ(g->failpanel->activeSelf(), c.crashes);
    }
}

TEST_F(CareerTriggers, TheCrashDetectorReportsToTheFightingManagerInFightingMode) {
    addMission(3);
    // The mode changes after the career level is built, so the detector has to read it when the
    // crash happens and not keep what it saw at the start.
    state::set(state::keys::Mode, state::mode::Fighting);
    Ref<SceneObject> holder = world.createObject("Fighting");
    Ref<FlightHud> fighting = holder->addComponent<FlightHud>();
    fighting->playsRole = MissionRole::Fighting;
    Ref<SceneObject> wall = world.createObject("Wall");
    wall->setTag("Building");
    // Two contacts in one step are one crash, so one blast and one failure are expected from the
    // pair.
    world.dispatchCollisionEntered(*flown().root, contactWith(wall));
    world.dispatchCollisionEntered(*flown().root, contactWith(wall));  // the wing, same step
    EXPECT_EQ(fighting->blasts, 1);
    EXPECT_EQ(fighting->failures, 1);
    EXPECT_EQ(manager->Failtext->text, "") << "the career manager is not told";
    EXPECT_EQ(engine::log::count(engine::log::Level::Error), 1u)
        << "a fighting manager without a failure text is a missing reference";
    // The wreck scraping along the wall for a while, a touch every second: the same crash.
    for (int touch = 0; touch < 3; ++touch) {
        // These touches come 1, 2 and 3 s after the crash and none may blast. The next one follows
        // 2.1 s without contact and counts as a new crash.
        runSeconds(1.0f);
        world.dispatchCollisionEntered(*flown().root, contactWith(wall));
    }
    EXPECT_EQ(fighting->blasts, 1);
    runSeconds(2.1f);
    world.dispatchCollisionEntered(*flown().root, contactWith(wall));
    EXPECT_EQ(fighting->blasts, 2) << "a crash after the wreck came free blasts again";
}

TEST_F(CareerTriggers, TheAmbulanceMarkerOnlyLogs) {
    addMission(4);
    Ref<SceneObject> marker = world.createObject("Ambulance");
    marker->addComponent<AmbulanceTrigger>();
    // The contact is handled during the call, so the log can be checked without running a frame.
    world.dispatchTriggerEntered(*marker, contactWith(flown().root));
    EXPECT_TRUE(engine::log::contains(engine::log::Level::Info, "ambulance"));
}

}  // namespace
}  // namespace contrail::testing
