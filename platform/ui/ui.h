// The interface toolkit: canvases and anchored rectangles, texts and fill images, buttons,
// pointer-event relays, sliders, toggles, drag events, scale tweens and immediate drawing.
// Call registerComponents() once at start-up, before scenes load, and install the pointer step.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/immediate.h"
#include "platform/ui/key_shortcut.h"
#include "platform/ui/layout.h"
#include "platform/ui/minimap.h"
#include "platform/ui/pointer.h"
#include "platform/ui/pointer_input.h"
#include "platform/ui/tween.h"

namespace engine::ui {

/// Registers every interface component with the component registry; calling it again is
/// harmless.
void registerComponents();

}  // namespace engine::ui
