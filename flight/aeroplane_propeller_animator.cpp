/*
 * Turns the propeller model every frame and picks between the solid propeller and a blurred disc
 * from the aircraft's throttle. On creation it looks up the controller on its own object and the
 * two renderers on the model and disc. Each frame tick then reads the throttle, turns the model,
 * and asks flight::propellerBlurState for a state, which it acts on only when it differs from the
 * stored one.
 */
#include "flight/aeroplane_propeller_animator.h"

#include "flight/aeroplane_controller.h"
#include "flight/flight_math.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace contrail {

namespace {
// The one aircraft whose propeller is part of its body mesh.
constexpr std::string_view kNoRendererAircraft = "A8";
}  // namespace

void AeroplanePropellerAnimator::describe(engine::TypeBuilder<AeroplanePropellerAnimator>& type) {
    type.field("m_PropellorModel", &AeroplanePropellerAnimator::m_PropellorModel)
        .field("m_PropellorBlur", &AeroplanePropellerAnimator::m_PropellorBlur)
        .field("m_PropellorBlurTextures", &AeroplanePropellerAnimator::m_PropellorBlurTextures)
        .field("m_ThrottleBlurStart", &AeroplanePropellerAnimator::m_ThrottleBlurStart)
        .field("m_ThrottleBlurEnd", &AeroplanePropellerAnimator::m_ThrottleBlurEnd)
        .field("m_MaxRpm", &AeroplanePropellerAnimator::m_MaxRpm)
        .field("m_Plane", &AeroplanePropellerAnimator::m_Plane)
        .field("m_PropellorBlurState", &AeroplanePropellerAnimator::m_PropellorBlurState)
        .field("m_PropellorModelRenderer", &AeroplanePropellerAnimator::m_PropellorModelRenderer)
        .field("m_PropellorBlurRenderer", &AeroplanePropellerAnimator::m_PropellorBlurRenderer);
}

// Both part references must be set for an aircraft that swaps renderers, since they are followed
// here without a test. The name must equal "A8" in full; such an aircraft leaves here with both
// renderer fields as they were.
void AeroplanePropellerAnimator::onCreated() {
    m_Plane = object().component<AeroplaneController>();
    if (object().name() == kNoRendererAircraft) {
        return;
    }
    m_PropellorModelRenderer = m_PropellorModel->component<engine::render::MeshRenderer>();
    m_PropellorBlurRenderer = m_PropellorBlur->component<engine::render::MeshRenderer>();
    // The disc spins with the model from now on.
    m_PropellorBlur->setParent(m_PropellorModel.get(), true);
}

void AeroplanePropellerAnimator::onFrameTick() {
    // The terms add, as the aircraft were tuned with: a fast turn at any throttle.
    float degrees = m_MaxRpm + m_Plane->Throttle() + k_RpmToDps * engine::time().delta();
    // Only the remainder after whole turns shows: with m_MaxRpm 2000, throttle 0.5 and a 0.02 s
    // frame, the turn is 2001.7°, seen as 201.7°.
    m_PropellorModel->placement().rotate({0.0f, degrees, 0.0f}, engine::Space::Self);

    int state =
        flight::propellerBlurState(m_Plane->Throttle(), m_ThrottleBlurStart, m_ThrottleBlurEnd,
                                   static_cast<int>(m_PropellorBlurTextures.size()));
    if (state == m_PropellorBlurState) {
        return;
    }
    // Stored before the name test, so "A8" also keeps a current state and leaves early on later
    // frames.
    m_PropellorBlurState = state;
    if (object().name() == kNoRendererAircraft) {
        return;
    }
    if (state == 0) {
        m_PropellorModelRenderer->setEnabled(true);
        m_PropellorBlurRenderer->setEnabled(false);
    } else {
        m_PropellorModelRenderer->setEnabled(false);
        m_PropellorBlurRenderer->setEnabled(true);
        // The index is in range: a state above 0 needs at least two textures and never exceeds the
        // last index.
        m_PropellorBlurRenderer->setTexture(
            "_MainTex", m_PropellorBlurTextures[static_cast<std::size_t>(state)]);
    }
}

}  // namespace contrail
