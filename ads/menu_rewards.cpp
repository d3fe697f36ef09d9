/*
 * Keeps one table from ticket to live receiver: construction adds the object, destruction removes
 * it. Tickets only count up, so map order is construction order. Both lookups ask acceptsRewards()
 * anew at each call.
 */
#include "ads/menu_rewards.h"

#include <map>

namespace contrail {

namespace {

struct Registry {
    std::map<MenuRewardsTicket, MenuRewards*> receivers;
    // Starts at 1, which leaves 0 free to mean no receiver.
    MenuRewardsTicket next = 1;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

MenuRewards::MenuRewards() {
    Registry& r = registry();
    r.receivers[r.next++] = this;
}

MenuRewards::~MenuRewards() {
    Registry& r = registry();
    for (auto it = r.receivers.begin(); it != r.receivers.end(); ++it) {
        if (it->second == this) {
            r.receivers.erase(it);
            break;
        }
    }
}

MenuRewardsTicket currentMenuRewards() {
    const Registry& r = registry();
    // Newest first: with tickets 3 and 5, 3 is returned only if 5 refuses.
    for (auto it = r.receivers.rbegin(); it != r.receivers.rend(); ++it) {
        if (it->second->acceptsRewards()) {
            return it->first;
        }
    }
    return 0;
}

MenuRewards* menuRewards(MenuRewardsTicket ticket) {
    const Registry& r = registry();
    auto found = r.receivers.find(ticket);
    if (found == r.receivers.end() || !found->second->acceptsRewards()) {
        return nullptr;
    }
    return found->second;
}

}  // namespace contrail
