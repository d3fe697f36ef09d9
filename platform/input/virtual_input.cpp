/*
 * Keeps named axes and buttons that one side writes and another reads by name, in two maps whose
 * entries are made on demand. A press or release changes the held state and raises a one-frame
 * flag, which stays up until beginFrame clears it, so beginFrame has to run once per frame, before
 * that frame's new input is fed in. Registration is only a mark on an entry: reads and writes work
 * with or without it.
 */
#include "platform/input/virtual_input.h"

#include "platform/core/log.h"

namespace engine {
namespace {

constexpr std::string_view kModule = "input";

}  // namespace

// ---------------------------------------------------------------------------------------------
// Axes

VirtualInput::Axis& VirtualInput::axisEntry(std::string_view name) {
    // The maps compare with std::less<>, so the view is looked up as it is and a std::string is
    // built only for a name not seen before.
    auto it = axes_.find(name);
    if (it == axes_.end()) {
        it = axes_.emplace(std::string(name), Axis{}).first;
    }
    return it->second;
}

float VirtualInput::axis(std::string_view name) {
    return axisEntry(name).value;
}

void VirtualInput::setAxis(std::string_view name, float value) {
    axisEntry(name).value = value;
}

bool VirtualInput::hasAxis(std::string_view name) const {
    return axes_.contains(name);
}

bool VirtualInput::registerAxis(std::string_view name) {
    Axis& entry = axisEntry(name);
    // The entry may exist already from plain reads or writes; only the registered mark decides a
    // refusal, so the value survives the claim.
    if (entry.registered) {
        log::warning(kModule, "axis \"{}\" is already registered; keeping the first", name);
        return false;
    }
    entry.registered = true;
    return true;
}

bool VirtualInput::unregisterAxis(std::string_view name) {
    const auto it = axes_.find(name);
    // An axis that was merely read or written is not registered, so it is refused here and stays
    // in the map.
    if (it == axes_.end() || !it->second.registered) {
        return false;
    }
    axes_.erase(it);
    return true;
}

bool VirtualInput::isAxisRegistered(std::string_view name) const {
    const auto it = axes_.find(name);
    return it != axes_.end() && it->second.registered;
}

// ---------------------------------------------------------------------------------------------
// Buttons

VirtualInput::Button& VirtualInput::buttonEntry(std::string_view name) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) {
        it = buttons_.emplace(std::string(name), Button{}).first;
    }
    return it->second;
}

// Looks up without creating, which lets the button queries be const and leaves no entry behind for
// an unknown name.
const VirtualInput::Button* VirtualInput::findButton(std::string_view name) const {
    const auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : &it->second;
}

void VirtualInput::pressButton(std::string_view name) {
    Button& entry = buttonEntry(name);
    // Repeated presses of a held button change nothing, so wentDown marks the change and not each
    // call.
    if (!entry.held) {
        entry.held = true;
        entry.wentDown = true;
    }
}

void VirtualInput::releaseButton(std::string_view name) {
    Button& entry = buttonEntry(name);
    if (entry.held) {
        entry.held = false;
        entry.wentUp = true;
    }
}

bool VirtualInput::button(std::string_view name) const {
    const Button* entry = findButton(name);
    return entry != nullptr && entry->held;
}

bool VirtualInput::buttonWentDown(std::string_view name) const {
    const Button* entry = findButton(name);
    return entry != nullptr && entry->wentDown;
}

bool VirtualInput::buttonWentUp(std::string_view name) const {
    const Button* entry = findButton(name);
    return entry != nullptr && entry->wentUp;
}

bool VirtualInput::registerButton(std::string_view name) {
    Button& entry = buttonEntry(name);
    if (entry.registered) {
        log::warning(kModule, "button \"{}\" is already registered; keeping the first", name);
        return false;
    }
    entry.registered = true;
    return true;
}

bool VirtualInput::unregisterButton(std::string_view name) {
    const auto it = buttons_.find(name);
    if (it == buttons_.end() || !it->second.registered) {
        return false;
    }
    // The pending flags go with the entry, so a button dropped while held reads as not held and
    // reports no wentUp.
    buttons_.erase(it);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Frame boundary

void VirtualInput::beginFrame() {
    // A press and a release between two boundaries leave both flags set with held false, so a
    // short tap is still seen until this loop runs.
    for (auto& entry : buttons_) {
        entry.second.wentDown = false;
        entry.second.wentUp = false;
    }
}

}  // namespace engine
