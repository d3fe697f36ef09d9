// AudioListener: the ears of the game, on the active camera's object. The output's listener
// follows the placement of the most recently enabled listener; when that one is disabled, the
// one enabled before it takes over again.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"

namespace engine::audio {

class AudioListener : public Behaviour {
  public:
    ~AudioListener() override;

    /// True when this listener is the one the output hears through.
    bool isCurrent() const;

    static void describe(TypeBuilder<AudioListener>& type);

  protected:
    void onEnabled() override;
    void onDisabled() override;
    void onAfterFrame() override;

  private:
    void send(const Vec3& velocity);

    bool tracking_ = false;
    Vec3 lastPosition_{0.0f};
};

}  // namespace engine::audio
