// The daily reward across a faked local clock: the first visit, the day test at 23 and 24 hours,
// the wrap after the last day, a clock turned back, and a stamp that cannot be read.
#include "menu_fixture.h"
#include "platform/core/log.h"

namespace contrail::testing {
namespace {

// Drives the real menu through repeated starts while the device clock is moved by hand, and checks
// when the reward panel opens and what a claim pays. A start compares the clock with the saved
// PlayDate; a claim adds coins, advances ClaimRewardDay and sets FirstRewardClaimed. These saved
// values carry over from one openMenu to the next within a launch, so the order of clock moves,
// starts and claims is what each test is about.
constexpr const char* kPanel = "Canvas/DailyReward";
// A day number from 1 to 7 is appended to reach a tile, and "/Blink" after it reaches the mark of
// the day on offer.
constexpr const char* kDays = "Canvas/DailyReward/Card/Days/Day";

class DailyRewardTest : public MenuTest {
  protected:
    DailyRewardCheck& daily() { return *menu().object().component<DailyRewardCheck>(); }

    /// A menu start; whether the panel opened after its half-second wait.
    bool menuStartShowsPanel() {
        openMenu();
        runner_->runFor(0.6);
        return shown(kPanel);
    }

    // Waits past the 0.8 s after which the panel closes, so the next menu start begins without it.
    void claim() {
        tap("Canvas/DailyReward/Card/Claim");
        runner_->runFor(0.9);
    }

    engine::Color tileColour(int day) {
        return component<engine::ui::Image>(kDays + std::to_string(day)).color;
    }
};

TEST_F(DailyRewardTest, TheFirstVisitOffersDayOneAndAClaimPaysIt) {
    launch();
    openMenu();
    EXPECT_FALSE(shown(kPanel)) << "the panel waits half a second";
    runner_->runFor(0.6);
    ASSERT_TRUE(shown(kPanel));
    EXPECT_EQ(state::get(state::keys::PlayDate), "12/24/2026 12:00:00");
    EXPECT_TRUE(shown(std::string(kDays) + "1/Blink"));
    EXPECT_FALSE(shown(std::string(kDays) + "2/Blink"));
    EXPECT_GT(tileColour(1).x, 0.8f);  // red: the day to claim
    EXPECT_EQ(text("Canvas/DailyReward/Card/Caption"), "CLAIM YOUR REWARD");

    tap("Canvas/DailyReward/Card/Claim");
    EXPECT_EQ(state::get(state::keys::TotalCash), 100);
    EXPECT_EQ(text("Canvas/Coins/Balance"), "100");
    EXPECT_EQ(text("Canvas/DailyReward/Card/Caption"), "YOU EARNED 100 COINS");
    // The saved day counts from 0 and names the next reward: after day 1 is paid it holds 1, which
    // stands for the tile Day2.
    EXPECT_EQ(state::get(state::keys::ClaimRewardDay), 1);
    EXPECT_EQ(state::get(state::keys::FirstRewardClaimed), 1);
    EXPECT_FALSE(shown("Canvas/DailyReward/Card/Claim"));
    EXPECT_GT(tileColour(1).y, 0.7f);  // green: claimed
    // 0.7 s and then 0.2 s more lie on either side of the closing time of 0.8 s.
    runner_->runFor(0.7);
    EXPECT_TRUE(shown(kPanel));
    runner_->runFor(0.2);
    EXPECT_FALSE(shown(kPanel)) << "closed 0.8 s after the claim";

    // The main menu's button shows the cycle but cannot pay the same day again.
    tap("Canvas/Main/DailyReward");
    runner_->runFor(0.6);
    EXPECT_TRUE(shown(kPanel));
    EXPECT_FALSE(shown("Canvas/DailyReward/Card/Claim"));
    // With the button hidden, the handler is called directly: it must refuse a second payment by
    // itself and not rely on the button being gone.
    daily().DailyReward_Claim_Btn_Click();
    EXPECT_EQ(state::get(state::keys::TotalCash), 100);
}

TEST_F(DailyRewardTest, ClosingTheFirstOfferWithoutClaimingOffersItAgain) {
    launch();
    ASSERT_TRUE(menuStartShowsPanel());
    tap("Canvas/DailyReward/Card/Close");
    EXPECT_FALSE(shown(kPanel));
    EXPECT_EQ(state::get(state::keys::TotalCash), 0);
    // One hour is enough here. The 24-hour wait applies only once a first reward was claimed;
    // until then a start offers day 1 again and moves the stamp.
    engine::device().advanceClock(3600);
    EXPECT_TRUE(menuStartShowsPanel());
    EXPECT_EQ(state::get(state::keys::PlayDate), "12/24/2026 13:00:00");
    EXPECT_TRUE(shown(std::string(kDays) + "1/Blink"));
}

TEST_F(DailyRewardTest, ADayMustPassBetweenClaimsAndTheCycleWraps) {
    launch();
    ASSERT_TRUE(menuStartShowsPanel());
    claim();
    const int rewards[] = {100, 200, 300, 400, 500, 750, 1000};
    int paid = 100;
    for (int day = 2; day <= 8; ++day) {
        SCOPED_TRACE(day);
        // The refused visit after 23 hours must leave the stamp alone. If it wrote a new one, the
        // visit an hour later would count 1 hour instead of 24.
        engine::device().advanceClock(23 * 3600);
        EXPECT_FALSE(menuStartShowsPanel()) << "23 hours after the claiming visit";
        engine::device().advanceClock(3600);
        ASSERT_TRUE(menuStartShowsPanel()) << "24 hours after it";
        // Day 7 has index 6 and leaves (6 + 1) % 7 = 0 saved, so day 8 is back at index 0 and pays
        // 100 again: 3250 after seven days, then 3350.
        const int index = (day - 1) % 7;  // day 8 is day 1 again
        EXPECT_TRUE(shown(std::string(kDays) + std::to_string(index + 1) + "/Blink"));
        claim();
        paid += rewards[index];
        EXPECT_EQ(state::get(state::keys::TotalCash), paid);
        EXPECT_EQ(state::get(state::keys::ClaimRewardDay), (index + 1) % 7);
    }
}

TEST_F(DailyRewardTest, AClockTurnedBackNeverPaysTwice) {
    launch();
    ASSERT_TRUE(menuStartShowsPanel());
    claim();
    engine::device().advanceClock(-3 * 24 * 3600);
    // Cleared first, so the warning found below can only come from this start.
    engine::log::clear();
    EXPECT_FALSE(menuStartShowsPanel());
    EXPECT_TRUE(engine::log::contains(engine::log::Level::Warning, "before the last reward"));
    // Forward again to just short of a day after the claim: still nothing; a day after: day 2.
    engine::device().advanceClock(3 * 24 * 3600 + 23 * 3600);
    EXPECT_FALSE(menuStartShowsPanel());
    engine::device().advanceClock(3600);
    EXPECT_TRUE(menuStartShowsPanel());
    claim();
    // 100 for day 1 and 200 for day 2: the visits in between neither paid nor skipped a day.
    EXPECT_EQ(state::get(state::keys::TotalCash), 300);
}

TEST_F(DailyRewardTest, AnUnreadableStampOpensNothingAndWarns) {
    for (const char* stamp : {"24.12.2026 12:00", "", "13/45/2026 99:00:00"}) {
        SCOPED_TRACE(stamp);
        launch();
        // Without this the start would take the first-visit path, which offers day 1 and writes a
        // new stamp without needing the old one.
        state::set(state::keys::FirstRewardClaimed, 1);
        state::set(state::keys::PlayDate, stamp);
        engine::log::clear();
        EXPECT_FALSE(menuStartShowsPanel());
        EXPECT_TRUE(engine::log::contains(engine::log::Level::Warning, "cannot be read"));
        EXPECT_EQ(state::get(state::keys::PlayDate), stamp) << "nothing rewrites it";
        EXPECT_TRUE(shown("Canvas/Main")) << "the menu goes on";
    }
}

}  // namespace
}  // namespace contrail::testing
