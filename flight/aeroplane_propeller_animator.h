// AeroplanePropellerAnimator: spins the propeller model every frame and swaps the solid
// propeller for a blurred disc, with a blur texture chosen by the throttle. An aircraft named
// "A8" has no propeller renderers: it spins its model and swaps nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component_type.h"
#include "platform/render/mesh_renderer.h"

namespace contrail {

class AeroplaneController;

class AeroplanePropellerAnimator : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<AeroplanePropellerAnimator>& type);

    /// @name Fields
    engine::Ref<engine::SceneObject> m_PropellorModel;
    engine::Ref<engine::SceneObject> m_PropellorBlur;
    /// Texture names; index 0 stands for the solid propeller and is never put on the disc.
    std::vector<std::string> m_PropellorBlurTextures;
    float m_ThrottleBlurStart = 0.25f;
    float m_ThrottleBlurEnd = 0.5f;
    /// Degrees added to every frame's turn, whatever the throttle.
    float m_MaxRpm = 2000.0f;
    /// Taken on creation.
    engine::Ref<AeroplaneController> m_Plane;
    /// The blur texture shown; -1 until the first frame tick chose one.
    int m_PropellorBlurState = -1;
    static constexpr float k_RpmToDps = 60.0f;
    engine::Ref<engine::render::MeshRenderer> m_PropellorModelRenderer;
    engine::Ref<engine::render::MeshRenderer> m_PropellorBlurRenderer;

  protected:
    void onCreated() override;
    void onFrameTick() override;
};

}  // namespace contrail
