// Stock touch controls: on-screen buttons that feed the virtual-input layer directly, for the
// axes and buttons game code reads by name ("Horizontal", "Fire1"). Any scene may place them on
// an object with a RectBox and a receiving Image; key shortcuts work them as a finger would.
#pragma once

#include <string>

#include "platform/core/component_type.h"
#include "platform/ui/pointer.h"

namespace engine::ui {

/// Holds a virtual axis at `value` while a pointer is down on it, and back at 0 when the last
/// one lifts. Two of them on one axis with opposite values make a rudder pair: each names the
/// other as `pair`, so letting one go while the other is held leaves the other's value.
class TouchAxisButton : public Behaviour, public PointerHandler {
  public:
    static void describe(TypeBuilder<TouchAxisButton>& type);

    bool held() const { return pointers_ > 0; }

    /// @name Fields
    /// The virtual axis written: "Horizontal" for yaw.
    std::string axisName = "Horizontal";
    /// -1..1: the axis value while held.
    float value = 1.0f;
    Ref<TouchAxisButton> pair;
    bool interactable = true;

    bool acceptsPointer() const override { return interactable; }
    void onPointerDown(const PointerEventData& event) override;
    void onPointerUp(const PointerEventData& event) override;

  protected:
    /// Hidden while held, the axis is let go as by a lifted finger.
    void onDisabled() override;

  private:
    void release();

    int pointers_ = 0;
};

/// Holds a virtual button ("Fire1") pressed while a pointer is down on it.
class TouchButton : public Behaviour, public PointerHandler {
  public:
    static void describe(TypeBuilder<TouchButton>& type);

    bool held() const { return pointers_ > 0; }

    /// @name Fields
    std::string buttonName = "Fire1";
    bool interactable = true;

    bool acceptsPointer() const override { return interactable; }
    void onPointerDown(const PointerEventData& event) override;
    void onPointerUp(const PointerEventData& event) override;

  protected:
    void onDisabled() override;

  private:
    int pointers_ = 0;
};

}  // namespace engine::ui
