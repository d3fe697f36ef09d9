#include "fighting/health.h"

#include "platform/ui/graphics.h"

namespace contrail {

void HealthbarAi::describe(engine::TypeBuilder<HealthbarAi>& type) {
    type.field("maxHealth", &HealthbarAi::maxHealth)
        .field("currentHealth", &HealthbarAi::currentHealth)
        .field("showHealth", &HealthbarAi::showHealth)
        .field("destroyedObject", &HealthbarAi::destroyedObject)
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
    currentHealth -= static_cast<float>(val);
    if (showHealth) {
        showHealth->setFillAmount(currentHealth / maxHealth);
    }
}

}  // namespace contrail
