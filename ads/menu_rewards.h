// MenuRewards: how a rewarded video's menu rewards reach the menu. The menu controller inherits
// it; the ad manager notes the live receiver when a video is asked for and pays it when the
// network grants the reward, so a menu that is gone by then is never called.
#pragma once

#include <cstdint>

namespace contrail {

class MenuRewards {
  public:
    /// Reward kind 0: 200 coins.
    virtual void RewardGiven() = 0;
    /// Reward kind 1: the next locked level.
    virtual void LevelUnlocked() = 0;
    /// False while the receiver cannot take rewards (a menu still loading in the background, a
    /// template copy); a behaviour answers with its liveness, `isLive()`.
    virtual bool acceptsRewards() const = 0;

  protected:
    MenuRewards();
    virtual ~MenuRewards();
    MenuRewards(const MenuRewards&) = delete;
    MenuRewards& operator=(const MenuRewards&) = delete;
};

/// A receiver by the ticket that names it, so a receiver that is gone is never mistaken for a
/// new one made at the same address.
using MenuRewardsTicket = std::uint64_t;

/// The latest receiver that accepts rewards; 0 when there is none.
MenuRewardsTicket currentMenuRewards();
/// The receiver of a ticket while it still exists and accepts rewards; null otherwise.
MenuRewards* menuRewards(MenuRewardsTicket ticket);

}  // namespace contrail
