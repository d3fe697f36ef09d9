// TiltInput: turns the device's tilt about one axis into a virtual axis (or a coordinate of the
// virtual pointer). A calibration makes the pose the device is held in read as neutral; until the
// first calibration the source writes nothing.
#pragma once

#include <string>

#include "flight/tilt_steering.h"
#include "platform/core/component_type.h"

namespace contrail {

/// Where a tilt source writes its value. Scenes give it as an integer in this order.
enum class MappingType {
    NamedAxis = 0,
    MousePositionX = 1,
    MousePositionY = 2,
    MousePositionZ = 3
};

/// The device axis a tilt source measures about.
enum class AxisOptions {
    ForwardAxis = 0,   ///< tilting the device's sides up and down: roll
    SidewaysAxis = 1,  ///< tilting its top towards or away from the player: pitch
};

/// Scenes give it as a record: "mapping": {"type": 0, "axisName": "Mouse X"}.
struct AxisMapping {
    MappingType type = MappingType::NamedAxis;
    /// The virtual axis of a NamedAxis mapping ("Mouse X" for roll, "Mouse Y" for pitch).
    std::string axisName;

    static void describe(engine::RecordBuilder<AxisMapping>& record);
};

class TiltInput : public TiltSteering {
  public:
    static void describe(engine::TypeBuilder<TiltInput>& type);

    /// @name Calibration: the current pose becomes neutral, to within a degree
    /// Before the accelerometer's first sample (a zero reading) the axis reads neutral and the
    /// calibration waits: it happens on the first frame tick with a real reading.
    /// About the sideways axis (acceleration z); the remainder goes to newAngleUpDown.
    void resetTiltAngle_SidewayAxis();
    /// About the forward axis (acceleration x); the remainder goes to newAngleLeftRight.
    void resetTiltAngle_ForwardAxis();

    void holdUpDown() override { isUpDownEnable = false; }
    void holdLeftRight() override { isLeftRightEnable = false; }

    /// @name Fields
    AxisMapping mapping;
    AxisOptions tiltAroundAxis = AxisOptions::ForwardAxis;
    /// Degrees of tilt that give a full value of ±1.
    float fullTiltAngle = 25.0f;
    /// Whole degrees added to the measured angle; set by calibration.
    float centreAngleOffset = 0.0f;
    /// While cleared, a forward-axis source holds newAngleLeftRight instead of measuring.
    bool isLeftRightEnable = true;
    /// While cleared, a sideways-axis source holds newAngleUpDown instead of measuring.
    bool isUpDownEnable = true;
    /// Degrees left over by the last forward-axis calibration, within (-1, 1).
    float newAngleLeftRight = 0.0f;
    /// Degrees left over by the last sideways-axis calibration, within (-1, 1).
    float newAngleUpDown = 0.0f;
    /// Set by the first calibration.
    bool isReadyUpdate = false;
    /// A calibration asked for before the first sample, still to come.
    bool calibrationPending() const { return pendingForward_ || pendingSideways_; }

    /// @name What the last frame tick measured, for tests and the debug overlay
    float lastAngle() const { return lastAngle_; }
    /// -1..1.
    float lastValue() const { return lastValue_; }

  protected:
    void onEnabled() override;
    void onDisabled() override;
    void onFrameTick() override;

  private:
    /// Brings the current pose within ±1° by whole degrees of offset; returns the remainder.
    float calibrate(AxisOptions about);
    /// Degrees of tilt about that axis in the current pose, offset included.
    float measuredAngle(AxisOptions about) const;

    /// Calibrates now, or on the first real reading when there is none yet.
    void calibrateWhenRead(AxisOptions about);

    bool ownsAxis_ = false;
    bool pendingForward_ = false;
    bool pendingSideways_ = false;
    /// Stored tilt sensitivity as a factor (1 plain) and the invert-pitch setting.
    float sensitivity_ = 1.0f;
    bool invertedPitch_ = false;
    float lastAngle_ = 0.0f;
    float lastValue_ = 0.0f;
};

}  // namespace contrail
