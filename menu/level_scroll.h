// LevelScroll: moves the level list's row of buttons sideways, by whole buttons with the arrow
// buttons or freely with a drag on the list's background, within the first and the last level.
#pragma once

#include "platform/core/component_type.h"
#include "platform/ui/layout.h"
#include "platform/ui/pointer.h"

namespace contrail {

class LevelScroll : public engine::Behaviour, public engine::ui::DragHandler {
  public:
    static void describe(engine::TypeBuilder<LevelScroll>& type);

    /// One button towards the last level, or towards the first.
    void Next();
    void Previous();

    /// @name Fields
    /// The scrolled row; its anchored x runs from `first` down to first − step × (buttons − 1).
    engine::Ref<engine::ui::RectBox> content;
    /// Anchored x of the row that centres the first button, reference units.
    float first = 860.0f;
    /// Distance between two buttons, reference units.
    float step = 430.0f;
    int buttons = 25;

    void onDrag(const engine::ui::PointerEventData& event) override;

  private:
    void moveTo(float x);
};

}  // namespace contrail
