// TiltSteering: what the flight model asks of the tilt sources when it parks an aircraft. The
// controls implement it, so the flight model reaches them through a type, not a field name.
#pragma once

#include "platform/core/behaviour.h"

namespace contrail {

class TiltSteering : public engine::Behaviour {
  public:
    /// Stops a pitch source measuring; it holds its calibration remainder until re-enabled.
    virtual void holdUpDown() = 0;
    /// Stops a roll source measuring; it holds its calibration remainder until re-enabled.
    virtual void holdLeftRight() = 0;
};

}  // namespace contrail
