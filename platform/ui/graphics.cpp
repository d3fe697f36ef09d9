/*
 * Registers the fields and setters of texts and images under the names scenes use, and limits an
 * image's fill fraction.
 */
#include "platform/ui/graphics.h"

#include <algorithm>

namespace engine::ui {

void Text::describe(TypeBuilder<Text>& type) {
    type.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap)
        .field("receivesPointer", &Text::receivesPointer)
        .method("setText", &Text::setText);
}

// Input out of range lands on the nearer end: 1.3 stores 1, -0.2 stores 0.
void Image::setFillAmount(float amount) {
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::describe(TypeBuilder<Image>& type) {
    // The fillAmount field is bound directly, so only the method clamps.
    type.field("color", &Image::color)
        .field("sprite", &Image::sprite)
        .field("fillMethod", &Image::fillMethod)
        .field("fillAmount", &Image::fillAmount)
        .field("fillOrigin", &Image::fillOrigin)
        .field("receivesPointer", &Image::receivesPointer)
        .method("setFillAmount", &Image::setFillAmount);
}

void RectMask::describe(TypeBuilder<RectMask>& /*type*/) {}

}  // namespace engine::ui
