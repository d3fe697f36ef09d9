/*
 * Keeps an object's health and shows it in two ways: as the fill of an image, updated when
 * HealthCount changes the value, and as a floating bar worked out anew in each interface pass.
 * onFirstFrame overwrites currentHealth with the full value, so a hit taken before it does not
 * last.
 */
#include "fighting/health.h"

#include <algorithm>

#include "fighting/screen_marker.h"
#include "platform/ui/graphics.h"
#include "platform/ui/immediate.h"

namespace contrail {

void HealthbarAi::describe(engine::TypeBuilder<HealthbarAi>& type) {
    type.field("maxHealth", &HealthbarAi::maxHealth)
        .field("currentHealth", &HealthbarAi::currentHealth)
        .field("showHealth", &HealthbarAi::showHealth)
        .field("destroyedObject", &HealthbarAi::destroyedObject)
        .field("barHeight", &HealthbarAi::barHeight)
        .field("barSize", &HealthbarAi::barSize)
        .method("HealthCount", &HealthbarAi::HealthCount);
}

void HealthbarAi::onFirstFrame() {
    currentHealth = maxHealth;
    if (showHealth) {
        showHealth->setFillAmount(maxHealth / maxHealth);
    }
}

void HealthbarAi::HealthCount(int val) {
    if (currentHealth <= 0.0f) {
        return;
    }
    // With 100 health and hits of 30 the values run 70, 40, 10, -20; a fifth hit returns above.
    currentHealth -= static_cast<float>(val);
    if (showHealth) {
        showHealth->setFillAmount(currentHealth / maxHealth);
    }
}

std::optional<engine::ui::Rect> HealthbarAi::worldBarRect() const {
    if (barHeight <= 0.0f || currentHealth >= maxHealth || !object().activeInHierarchy()) {
        return std::nullopt;
    }
    const float k = referencePixels();
    // Turns reference units into pixels: at 1.5 pixels per unit the default bar of 64 by 9 becomes
    // 96 by 13.5.
    const engine::Vec2 size = barSize * k;
    const std::optional<engine::Vec2> at =
        screenAnchor(placement().position() + engine::Vec3(0.0f, barHeight, 0.0f), size.x / 2);
    if (!at) {
        return std::nullopt;
    }
    return engine::ui::Rect{at->x - size.x / 2, at->y - size.y / 2, size.x, size.y};
}

void HealthbarAi::onInterfacePass() {
    const std::optional<engine::ui::Rect> bar = worldBarRect();
    if (!bar) {
        return;
    }
    // The last hit can leave the health negative; the clamp turns that into an empty bar.
    const float fraction = std::clamp(currentHealth / maxHealth, 0.0f, 1.0f);
    const float edge = std::max(1.0f, 1.5f * referencePixels());
    engine::ui::setDrawTint({0.0f, 0.0f, 0.0f, 0.6f});
    engine::ui::drawTexture(
        {bar->x - edge, bar->y - edge, bar->width + 2 * edge, bar->height + 2 * edge}, "ui/panel");
    // Green while healthy, through amber to red near the end.
    const engine::Color fill = fraction > 0.5f    ? engine::Color(0.3f, 0.9f, 0.3f, 0.95f)
                               : fraction > 0.25f ? engine::Color(1.0f, 0.75f, 0.2f, 0.95f)
                                                  : engine::Color(1.0f, 0.25f, 0.2f, 0.95f);
    // At 0 the target still stands until the next hit: an empty frame says one more will do.
    if (fraction > 0.0f) {
        // Both colour limits are strict: 50 of 100 is already amber, and 25 is already red.
        engine::ui::setDrawTint(fill);
        engine::ui::drawTexture({bar->x, bar->y, bar->width * fraction, bar->height}, "ui/panel");
    }
    // Later draws would otherwise take on the bar's colour.
    engine::ui::setDrawTint({1.0f, 1.0f, 1.0f, 1.0f});
}

}  // namespace contrail
