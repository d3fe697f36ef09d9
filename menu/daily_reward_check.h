// DailyRewardCheck: the menu's daily coin reward. Its panel opens by itself at the menu's start on
// the first visit and whenever a whole day has passed since the last claim; a claim pays the
// day's coins, moves on to the next day of the cycle (back to day 1 after the last) and restarts
// the wait. "PlayDate" is kept as "MM/DD/YYYY HH:MM:SS" (see platform/device/date_time.h).
#pragma once

#include <vector>

#include "platform/core/component_type.h"
#include "platform/core/routine.h"
#include "platform/device/date_time.h"
#include "platform/ui/graphics.h"

namespace contrail {

class GuiManager;

class DailyRewardCheck : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<DailyRewardCheck>& type);

    /// Opens the panel when at least one whole day passed since "PlayDate". An unreadable stamp
    /// opens nothing and leaves a warning line.
    void dayCheck();
    /// Starts the display routine: after 0.5 s the panel opens, claimed days green, today red.
    void BtnCheckkCall();
    /// Pays today's coins, stamps the time the menu started and moves to the next day.
    void DailyReward_Claim_Btn_Click();
    /// Closes the panel.
    void DailyReward_Cancel_Btn_Click();
    /// The main menu's button: shows the cycle; the claim button only while a claim is due, so
    /// opening the panel by hand never pays a day twice.
    void ShowDailyReward();
    /// A claim is due: the panel opened by itself at this menu start and nothing was claimed.
    bool claimDue() const { return claimDue_; }

    /// @name Fields
    engine::Ref<GuiManager> manager;
    /// Coins per day of the cycle, day 1 first; its length is the number of days.
    std::vector<int> reward;
    /// One tile per day, each with an Image; and one blinking highlight per day.
    std::vector<engine::Ref<engine::SceneObject>> bg;
    std::vector<engine::Ref<engine::SceneObject>> Blink_img;
    engine::Ref<engine::SceneObject> claimBtn;
    engine::Ref<engine::ui::Text> rewardText;
    /// The local time when the menu started; a claim stamps it.
    engine::DateTime newDate;

  protected:
    void onFirstFrame() override;

  private:
    engine::Routine display(bool due);

    bool claimDue_ = false;
};

}  // namespace contrail
