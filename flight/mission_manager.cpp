#include "flight/mission_manager.h"

#include <array>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/keys.h"

namespace contrail {

namespace {

std::array<MissionLocator, 2>& locators() {
    static std::array<MissionLocator, 2> installed;
    return installed;
}

std::size_t slot(MissionRole role) {
    return role == MissionRole::Career ? 0 : 1;
}

engine::Ref<MissionManager> firstLiveManager(MissionRole role) {
    for (const engine::Ref<MissionManager>& manager :
         engine::world().findComponents<MissionManager>()) {
        if (manager->isLive() && manager->role() == role) {
            return manager;
        }
    }
    return {};
}

}  // namespace

void MissionManager::describe(engine::TypeBuilder<MissionManager>& type) {
    type.field("SpeedText", &MissionManager::SpeedText)
        .field("AltitudeText", &MissionManager::AltitudeText)
        .field("altitude", &MissionManager::altitude)
        .field("activeplane", &MissionManager::activeplane)
        .method("BlastFun", &MissionManager::BlastFun)
        .method("failcall", &MissionManager::failcall);
}

void setMissionLocator(MissionRole role, MissionLocator locator) {
    locators()[slot(role)] = std::move(locator);
}

engine::Ref<MissionManager> missionManager(MissionRole role) {
    const MissionLocator& locator = locators()[slot(role)];
    return locator ? locator() : firstLiveManager(role);
}

MissionRole storedMissionRole() {
    return state::get(state::keys::Mode) == state::mode::Career ? MissionRole::Career
                                                                : MissionRole::Fighting;
}

engine::Ref<MissionManager> storedModeManager() {
    return missionManager(storedMissionRole());
}

void FlightHud::describe(engine::TypeBuilder<FlightHud>& type) {
    type.inherit<MissionManager>()
        .field("playsRole", &FlightHud::playsRole)
        .field("blasts", &FlightHud::blasts)
        .field("failures", &FlightHud::failures);
}

void FlightHud::BlastFun() {
    ++blasts;
    engine::log::info("FlightHud", "BlastFun on {}", object().path());
}

void FlightHud::failcall() {
    ++failures;
    engine::log::info("FlightHud", "failcall on {}", object().path());
}

}  // namespace contrail
