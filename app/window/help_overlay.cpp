/*
 * Builds the help panel anew on each visible draw, so it follows the scene's shortcuts as they
 * change. draw() puts the window's fixed rows above those gathered from the scene. It counts all
 * the rows first, because the row height, text size and panel size follow from that count. The
 * rows are then laid from the top down, each one lowering a shared y, in pixels with the origin at
 * the bottom left.
 */
#include "app/window/help_overlay.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/render/interface/interface_renderer.h"
#include "platform/ui/key_shortcut.h"

namespace engine::window {

std::vector<HelpEntry> fixedHelpEntries() {
    return {
        {"F1", "Show or hide this help"},
        {"F11", "Full screen"},
        {"Escape / pad Back", "Back (the phone's back key)"},
        {"Mouse", "Touch with one finger"},
        {"I / K", "Tilt: nose down / nose up"},
        {"J / L", "Tilt: roll left / right"},
        {"Pad left stick", "Tilt"},
    };
}

std::vector<HelpEntry> sceneHelpEntries(const World& world) {
    std::vector<HelpEntry> entries;
    for (const Ref<ui::KeyShortcut>& shortcut : world.findComponents<ui::KeyShortcut>()) {
        if (!shortcut->enabled()) {
            continue;
        }
        HelpEntry entry{shortcut->bindingText(), shortcut->displayLabel()};
        // A shortcut with no keys to show would leave a row with an empty left column.
        if (entry.keys.empty()) {
            continue;
        }
        // Both texts must match: one key with two labels keeps two rows. The first occurrence sets
        // the place in the list.
        const bool seen = std::any_of(entries.begin(), entries.end(), [&](const HelpEntry& e) {
            return e.keys == entry.keys && e.action == entry.action;
        });
        if (!seen) {
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

void HelpOverlay::draw(render::InterfaceRenderer& drawer, const World& world,
                       glm::ivec2 framebufferSize) {
    if (!visible_) {
        return;
    }
    entries_ = sceneHelpEntries(world);
    const std::vector<HelpEntry> fixed = fixedHelpEntries();
    const float width = static_cast<float>(framebufferSize.x);
    const float height = static_cast<float>(framebufferSize.y);
    // Sizes are designed for 1280 by 720 and scaled by the tighter side: 1920 by 1080 gives 1.5,
    // while 1920 by 720 stays at 1.
    const float unit = std::min(width / 1280.0f, height / 720.0f);

    // The separator between the two groups takes a row of its own, present only when the scene has
    // entries.
    const std::size_t rows = fixed.size() + entries_.size() + (entries_.empty() ? 0 : 1);
    const float title = 34.0f * unit;
    const float margin = 28.0f * unit;
    const float available = height * 0.86f - title - 3.0f * margin;
    // At 1280 by 720 about 501 pixels are available: 7 rows are capped at 34 each, 18 rows get
    // about 27.8. Beyond 41 rows the minimum of 12 applies and the panel grows past its usual
    // share of the height.
    const float row = std::clamp(available / static_cast<float>(std::max<std::size_t>(rows, 1)),
                                 12.0f * unit, 34.0f * unit);
    const float text = row * 0.62f;
    const float panelWidth = std::min(width * 0.9f, 820.0f * unit);
    const float panelHeight = title + 2.5f * margin + row * static_cast<float>(rows);
    const ui::Rect panel{(width - panelWidth) * 0.5f, (height - panelHeight) * 0.5f, panelWidth,
                         panelHeight};

    drawer.begin(framebufferSize);
    drawer.drawRect({0.0f, 0.0f, width, height}, Color{0.0f, 0.0f, 0.0f, 0.45f});
    drawer.drawPanel(panel, Color{0.12f, 0.15f, 0.21f, 0.96f}, 18.0f * unit);

    render::TextStyle heading;
    heading.pixelSize = title * 0.8f;
    heading.color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    heading.alignment = ui::TextAlignment::MiddleCenter;
    // y is the bottom edge of the box being drawn, so moving down the panel means subtracting.
    // After the last row one margin is left below.
    float y = panel.y + panel.height - margin - title;
    drawer.drawText({panel.x, y, panel.width, title}, "Controls", heading);
    y -= margin * 0.5f;

    const float split = panel.x + panel.width * 0.42f;
    render::TextStyle keys;
    keys.pixelSize = text;
    keys.color = Color{1.0f, 0.76f, 0.3f, 1.0f};
    keys.alignment = ui::TextAlignment::MiddleRight;
    keys.wrap = false;
    render::TextStyle action = keys;
    action.color = Color{0.92f, 0.94f, 0.97f, 1.0f};
    action.alignment = ui::TextAlignment::MiddleLeft;

    auto line = [&](const HelpEntry& entry) {
        y -= row;
        drawer.drawText({panel.x + margin, y, split - panel.x - margin - 12.0f * unit, row},
                        entry.keys, keys);
        drawer.drawText({split + 12.0f * unit, y, panel.x + panel.width - split - margin, row},
                        entry.action, action);
    };
    for (const HelpEntry& entry : fixed) {
        line(entry);
    }
    if (!entries_.empty()) {
        y -= row;
        // The rule lies halfway up its row and stays at least one pixel thick when the unit drops
        // below 1.
        drawer.drawRect(
            {panel.x + margin, y + row * 0.5f, panel.width - 2.0f * margin, std::max(1.0f, unit)},
            Color{1.0f, 1.0f, 1.0f, 0.18f});
        for (const HelpEntry& entry : entries_) {
            line(entry);
        }
    }
    drawer.end();
}

}  // namespace engine::window
