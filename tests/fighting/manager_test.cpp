// The fighting manager counts the level's time down, fails the mission at 0 with "Time Out",
// re-counts the targets (missing ones count as gone) and wins once every target is gone.

#include "fighting_fixture.h"

namespace contrail::testing {
namespace {

using ManagerWorld = FightingWorld;

TEST(FightingTime, CountDownShowsWholeMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* shown;
    };
    const Case cases[] = {
        {3600.0f, "60:00"}, {61.0f, "01:01"}, {59.9f, "00:59"}, {0.5f, "00:00"}, {0.0f, "00:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(formatTimeLeft(c.seconds), c.shown);
    }
}

TEST_F(ManagerWorld, TimeOutFailsTheMissionOnce) {
    Ref<SceneObject> target = addTarget("Tank", "Enemy", Vec3(0, 0, 100));
    Ref<FightingManager> manager = addManager({target}, 2.0f);
    runFrames(1);
    EXPECT_EQ(textOf(manager->leveltext), "LEVEL : 1");
    manager->userCall();
    runFrames(1);
    EXPECT_EQ(textOf(manager->timetext), "00:02");
    runSeconds(1.5f);
    EXPECT_EQ(textOf(manager->timetext), "00:00");
    EXPECT_FALSE(manager->checktime);
    runSeconds(0.6f);
    EXPECT_TRUE(manager->checktime);
    EXPECT_EQ(textOf(manager->Failtext), "Time Out");
    EXPECT_FALSE(manager->hod->activeSelf());
    runSeconds(1.1f);
    EXPECT_TRUE(manager->failpanel->activeSelf());
    EXPECT_FALSE(manager->once);
    EXPECT_EQ(state::get(state::keys::TotalCash), 0) << "a failure pays nothing";

    const auto events = analytics->pendingEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "level_start");
    EXPECT_EQ(events[1].name, "level_fail");
}

TEST_F(ManagerWorld, AMissingTargetCountsAsGoneButDoesNotWinAlone) {
    Ref<SceneObject> missing = addTarget("Removed", "Enemy", Vec3(0, 0, 50));
    Ref<SceneObject> standing = addTarget("Tank", "Enemy", Vec3(0, 0, 100));
    world.destroyNow(*missing);
    Ref<FightingManager> manager = addManager({missing, standing});
    runFrames(1);
    manager->userCall();
    runSeconds(0.3f);
    EXPECT_EQ(textOf(manager->showRemainingAeroplane), "1 / 2");
    EXPECT_FALSE(manager->isCallPending("CompletedFighting"));

    world.destroyNow(*standing);
    manager->CheckSurroundings();
    runSeconds(0.3f);
    EXPECT_EQ(textOf(manager->showRemainingAeroplane), "0 / 2");
    runSeconds(1.0f);
    EXPECT_TRUE(manager->iscomplete);
    EXPECT_EQ(textOf(manager->PreComText), "Great Work Captain");
    runSeconds(5.7f);
    EXPECT_TRUE(manager->completepanel->activeSelf());
    EXPECT_EQ(state::get(state::keys::TotalCash), 100);
    EXPECT_EQ(errorLines(), 0u);
}

}  // namespace
}  // namespace contrail::testing
