// CameraShake: shakes its camera about the resting local position on request (the engine fire
// of a mission). On a low-memory device it also shortens the camera's far clip to 8000.
#pragma once

#include <random>

#include "platform/core/component_type.h"

namespace contrail {

class CameraShake : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<CameraShake>& type);

    /// Starts shaking. shaketime is not refilled: once it has run out, a new shake ends at once.
    void Shake();

    /// @name Fields
    bool isshake = false;
    /// The camera's resting local position, taken on the first frame.
    engine::Vec3 NormalPos{0.0f};
    /// Radius of the random offset, units.
    float shakeamount = 0.1f;
    /// What is left of the shake; each frame removes the fraction dt of it.
    float shaketime = 10.0f;

  protected:
    void onFirstFrame() override;
    void onFrameTick() override;

  private:
    engine::Vec3 randomInsideUnitSphere();

    // Seeded alike in every run, so a shaking frame is the same in tests and replays.
    std::minstd_rand random_{20240611u};
};

}  // namespace contrail
