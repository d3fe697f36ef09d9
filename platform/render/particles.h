// ParticleEffect: a CPU-simulated particle emitter drawn as camera-facing quads. It emits
// `emissionRate` particles a second (scaled by the quality preset's particle density) while
// playing, from a cone or a sphere, in world or local space. Seeded, so runs repeat exactly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/component_type.h"
#include "platform/render/live_list.h"
#include "platform/render/material.h"

namespace engine::render {

enum class EmitterShape {
    Cone,    ///< along the object's forward axis, spread by coneAngle, from a disc of `radius`
    Sphere,  ///< outwards in every direction, from inside a ball of `radius`
};

enum class SimulationSpace {
    World,  ///< particles stay where they were emitted when the emitter moves (smoke trails)
    Local,  ///< particles move with the emitter (an engine glow)
};

struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
};

class ParticleEffect : public Behaviour {
  public:
    /// Particles per second while playing; game code writes it at run time.
    float emissionRate = 10.0f;
    bool playOnAwake = true;
    bool looping = true;
    /// Seconds of one cycle; a non-looping effect stops emitting after it.
    float duration = 5.0f;
    /// Seconds each particle lives.
    float lifetime = 1.0f;
    /// Units per second along the emission direction.
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    /// Size at the end of life as a multiple of the start size.
    float endSizeFactor = 1.0f;
    /// @name Colour over life: from startColor to endColor (alpha included)
    Color startColor{1.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    /// Multiple of 9.81 units/s² pulling down the world y axis.
    float gravity = 0.0f;
    EmitterShape shape = EmitterShape::Cone;
    /// Degrees from the axis of the cone to its side.
    float coneAngle = 25.0f;
    float radius = 0.5f;
    SimulationSpace simulationSpace = SimulationSpace::World;
    /// Additive or Transparent; Opaque draws as Transparent.
    BlendMode blend = BlendMode::Additive;
    /// Name in the texture library; empty: a soft round spot.
    std::string texture;
    /// Most particles alive at once.
    int maxParticles = 500;
    /// Seed of the emitter's random numbers; the same seed gives the same particles.
    int seed = 1;

    /// Starts (or restarts) emitting; a looping effect emits until stopped.
    void play();
    /// Stops emitting; particles already out live on.
    void stop();
    /// Stops and removes every particle.
    void clear();
    /// Emitting, or particles still alive.
    bool isPlaying() const { return playing_ || !particles_.empty(); }
    bool isEmitting() const { return playing_; }
    /// Emits this many at once (whatever the emission rate), scaled by the particle density.
    void emit(int count);
    void setEmissionRate(float perSecond) { emissionRate = perSecond; }
    /// Advances by `seconds`; the frame tick calls it with the game-time delta.
    void simulate(float seconds);

    /// Living particles, in world space for World simulation and local space for Local.
    const std::vector<Particle>& particles() const { return particles_; }
    /// Where a particle of this effect is in the world.
    Vec3 worldPosition(const Particle& particle) const;
    /// Colour of a particle at its age.
    Color colorAt(const Particle& particle) const;

    static const std::vector<ParticleEffect*>& all() { return live_.items(); }
    static void describe(TypeBuilder<ParticleEffect>& type);

  protected:
    void onEnabled() override;
    void onDisabled() override;
    void onFrameTick() override;

  public:
    ~ParticleEffect() override { live_.remove(this); }

  private:
    float random01();
    void emitOne();

    static inline LiveList<ParticleEffect> live_;
    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    std::uint32_t rng_ = 0;
};

}  // namespace engine::render
