/*
 * Offers a daily coin reward and records its claim. The first frame finds one due while none has
 * ever been claimed, or once a whole day has passed since the stored stamp. That raises claimDue_
 * and opens the panel, painted up to the stored day. A claim pays that day's coins, moves the
 * stamp and the day on, and closes the panel.
 */
#include "menu/daily_reward_check.h"

#include <fmt/format.h>

#include "menu/gui_manager.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "state/keys.h"
#include "state/rules.h"

namespace contrail {

namespace {

constexpr std::string_view kModule = "DailyRewardCheck";
const engine::Color kClaimedColour{0.25f, 0.8f, 0.35f, 1.0f};
const engine::Color kTodayColour{0.92f, 0.27f, 0.24f, 1.0f};

engine::ui::Image& tileImage(const engine::Ref<engine::SceneObject>& tile) {
    return *tile->component<engine::ui::Image>();
}

}  // namespace

void DailyRewardCheck::describe(engine::TypeBuilder<DailyRewardCheck>& type) {
    using D = DailyRewardCheck;
    type.field("manager", &D::manager)
        .field("reward", &D::reward)
        .field("bg", &D::bg)
        .field("Blink_img", &D::Blink_img)
        .field("claimBtn", &D::claimBtn)
        .field("rewardText", &D::rewardText)
        .method("dayCheck", &D::dayCheck)
        .method("BtnCheckkCall", &D::BtnCheckkCall)
        .method("DailyReward_Claim_Btn_Click", &D::DailyReward_Claim_Btn_Click)
        .method("DailyReward_Cancel_Btn_Click", &D::DailyReward_Cancel_Btn_Click)
        .method("ShowDailyReward", &D::ShowDailyReward);
}

void DailyRewardCheck::onFirstFrame() {
    if (state::get(state::keys::FirstRewardClaimed) == 0) {
        // Stamping the present makes the dayCheck that follows count zero days, so it does not
        // open the panel a second time. It must still run, because it sets the newDate that a
        // claim stores.
        state::set(state::keys::PlayDate, engine::formatDateTime(engine::device().now()));
        BtnCheckkCall();
    }
    dayCheck();
    rewardText->setText("CLAIM YOUR REWARD");
}

void DailyRewardCheck::dayCheck() {
    const std::string stamp = state::get(state::keys::PlayDate);
    const engine::Result<engine::DateTime> from = engine::parseDateTime(stamp);
    if (!from) {
        engine::log::warning(kModule, "stored PlayDate \"{}\" cannot be read ({}); no reward",
                             stamp, from.error());
        return;
    }
    newDate = engine::device().now();
    // A clock moved backwards gives a negative count: nothing opens until the stamp is a whole
    // day in the past again, so turning the clock back and forth never pays twice.
    const std::int64_t days = engine::wholeDaysBetween(from.value(), newDate);
    if (days < 0) {
        engine::log::warning(kModule, "the clock reads {}, before the last reward at {}",
                             engine::formatDateTime(newDate), stamp);
    }
    if (days > 0) {
        BtnCheckkCall();
    }
}

void DailyRewardCheck::BtnCheckkCall() {
    // Stays raised until a claim, so a panel cancelled unclaimed offers the reward again through
    // ShowDailyReward.
    claimDue_ = true;
    startRoutine(display(true));
}

void DailyRewardCheck::ShowDailyReward() {
    startRoutine(display(claimDue_));
}

engine::Routine DailyRewardCheck::display(bool due) {
    co_await engine::waitSeconds(0.5f);
    manager->dailyRewardPanel->show();
    if (due) {
        claimBtn->show();
    } else {
        claimBtn->hide();
        rewardText->setText("COME BACK TOMORROW FOR THE NEXT REWARD");
    }
    for (const engine::Ref<engine::SceneObject>& blink : Blink_img) {
        blink->hide();
    }
    int d = state::get(state::keys::ClaimRewardDay);
    // With d = 2, tiles 0 to 2 are painted as claimed, then tile 2 is repainted as today's. After
    // a claim d already names the next reward, so that tile is highlighted while the button is
    // hidden.
    for (int i = 0; i <= d; d = state::get(state::keys::ClaimRewardDay), ++i) {
        engine::ui::Image& tile = tileImage(bg.at(static_cast<std::size_t>(i)));
        tile.setEnabled(true);
        tile.color = kClaimedColour;
    }
    tileImage(bg.at(static_cast<std::size_t>(d))).color = kTodayColour;
    Blink_img.at(static_cast<std::size_t>(d))->show();
}

void DailyRewardCheck::DailyReward_Claim_Btn_Click() {
    if (!claimDue_) {
        return;
    }
    // Cleared before paying, so a second click before the panel closes earns nothing.
    claimDue_ = false;
    const int d = state::get(state::keys::ClaimRewardDay);
    const int amount = reward.at(static_cast<std::size_t>(d));
    state::addCoins(amount);
    manager->CashAdjustment();
    rewardText->setText(fmt::format("YOU EARNED {} COINS", amount));
    // The stamp is the time dayCheck read, not that of the click, so the next day counts from the
    // check.
    state::set(state::keys::PlayDate, engine::formatDateTime(newDate));
    tileImage(bg.at(static_cast<std::size_t>(d))).color = kClaimedColour;
    claimBtn->hide();
    Blink_img.at(static_cast<std::size_t>(d))->hide();
    const int days = static_cast<int>(reward.size());
    // Wraps after the last reward: with 7 entries, day 5 goes to 6 and day 6 back to 0.
    state::set(state::keys::ClaimRewardDay, d < days - 1 ? d + 1 : 0);
    state::set(state::keys::FirstRewardClaimed, 1);
    callLater("DailyReward_Cancel_Btn_Click", 0.8f, [this] { DailyReward_Cancel_Btn_Click(); });
}

void DailyRewardCheck::DailyReward_Cancel_Btn_Click() {
    // Closing by hand drops the close a claim has scheduled, which could otherwise hide a panel
    // reopened meanwhile.
    cancelAllCalls();
    manager->dailyRewardPanel->hide();
}

}  // namespace contrail
