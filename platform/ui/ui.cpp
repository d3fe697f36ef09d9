/*
 * Enters the toolkit's component types in the shared component registry, each under a text name
 * that matches its class name.
 */
#include "platform/ui/ui.h"

#include "platform/core/component_type.h"
#include "platform/ui/key_shortcut.h"
#include "platform/ui/touch_controls.h"

namespace engine::ui {

void registerComponents() {
    ComponentRegistry& registry = componentRegistry();
    registry.add<Canvas>("Canvas");
    registry.add<RectBox>("RectBox");
    registry.add<Text>("Text");
    registry.add<Image>("Image");
    registry.add<RectMask>("RectMask");
    registry.add<Button>("Button");
    registry.add<PointerEvents>("PointerEvents");
    registry.add<Slider>("Slider");
    registry.add<Toggle>("Toggle");
    registry.add<ToggleGroup>("ToggleGroup");
    registry.add<ScaleTween>("ScaleTween");
    registry.add<KeyShortcut>("KeyShortcut");
    // The touch controls come from their own header, which ui.h does not include, so this file
    // includes it itself.
    registry.add<TouchAxisButton>("TouchAxisButton");
    registry.add<TouchButton>("TouchButton");
    registry.add<MinimapMarker>("MinimapMarker");
    registry.add<Minimap>("Minimap");
}

}  // namespace engine::ui
