/*
 * Makes the menu's component classes known to the engine by name and hands the stored quality
 * index back to the device. The two functions share no state.
 */
#include "menu/menu.h"

#include "menu/daily_reward_check.h"
#include "menu/gui_manager.h"
#include "menu/level_scroll.h"
#include "menu/loading.h"
#include "platform/core/component_type.h"
#include "platform/device/device.h"
#include "state/keys.h"

namespace contrail {

void registerMenuComponents() {
    engine::ComponentRegistry& registry = engine::componentRegistry();
    registry.add<GuiManager>("GuiManager");
    registry.add<DailyRewardCheck>("DailyRewardCheck");
    registry.add<Loading>("Loading");
    registry.add<LevelScroll>("LevelScroll");
}

void applyStoredQuality() {
    // Without this test a first run would push a value nobody chose.
    if (state::has(state::keys::Quality)) {
        engine::device().setQualityIndex(state::get(state::keys::Quality));
    }
}

}  // namespace contrail
