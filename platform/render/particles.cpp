/*
 * Simulates one emitter's particles on the CPU and keeps them in a flat vector that the renderer
 * reads. Each frame tick runs simulate, which first ages, moves and culls the living particles,
 * then, while playing, turns elapsed time into new ones through emitOne. play seeds the random
 * generator that emitOne draws from, so the order of its draws decides how a run looks. Emission
 * and life are separate: stopping ends the first and lets the second run out.
 */
#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/device/device.h"

namespace engine::render {

namespace {
constexpr float kGravity = 9.81f;

float density() {
    return std::clamp(device().quality().particleDensity, 0.0f, 1.0f);
}
}  // namespace

void ParticleEffect::play() {
    // Reseeding on play makes every run of the effect the same, whatever ran before.
    rng_ = static_cast<std::uint32_t>(seed) * 2654435761u ^ 0x9e3779b9u;
    // Xorshift never leaves zero, and emit reads zero as "not seeded yet", so the one seed that
    // hashes to zero gets 1 instead.
    if (rng_ == 0) {
        rng_ = 1;
    }
    playing_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
}

void ParticleEffect::stop() {
    playing_ = false;
}

void ParticleEffect::clear() {
    playing_ = false;
    particles_.clear();
}

float ParticleEffect::random01() {
    // xorshift32: tiny, fast and the same on every platform.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result can reach 0 but not 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleEffect::emitOne() {
    // At the cap nothing is drawn from the generator, so a refused particle does not advance the
    // random sequence.
    if (static_cast<int>(particles_.size()) >= std::max(maxParticles, 0)) {
        return;
    }
    const float twoPi = 2.0f * std::numbers::pi_v<float>;
    Vec3 direction;
    Vec3 start;
    if (shape == EmitterShape::Cone) {
        // sqrt spreads directions evenly over the cone's cap instead of bunching at its axis.
        const float theta =
            glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)) * std::sqrt(random01());
        const float phi = twoPi * random01();
        direction = {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi),
                     std::cos(theta)};
        // The square root evens out the disc's area: a draw of 0.25 lands at half the radius.
        const float r = radius * std::sqrt(random01());
        const float psi = twoPi * random01();
        start = {r * std::cos(psi), r * std::sin(psi), 0.0f};
    } else {
        const float z = 2.0f * random01() - 1.0f;
        const float phi = twoPi * random01();
        const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
        direction = {ring * std::cos(phi), ring * std::sin(phi), z};
        // Volume grows with the cube of the radius, so the cube root fills the ball evenly: a draw
        // of 0.125 lands at half the radius.
        start = direction * (radius * std::cbrt(random01()));
    }
    Particle particle;
    // simulate and colorAt divide by the lifetime, so it must stay above zero.
    particle.lifetime = std::max(lifetime, 1e-3f);
    particle.size = startSize;
    if (simulationSpace == SimulationSpace::World) {
        const Placement& at = object().placement();
        particle.position = at.transformPoint(start);
        particle.velocity = at.transformDirection(direction) * startSpeed;
    } else {
        particle.position = start;
        particle.velocity = direction * startSpeed;
    }
    particles_.push_back(particle);
}

void ParticleEffect::emit(int count) {
    if (count <= 0) {
        return;
    }
    // A burst before the first play still needs a seed; play supplies it, and clearing the flag
    // keeps continuous emission off.
    if (rng_ == 0) {
        play();
        playing_ = false;
    }
    particles_.reserve(static_cast<std::size_t>(std::max(maxParticles, 0)));
    // Rounds to nearest, so a small burst can vanish: 1 at density 0.4 gives 0.
    const int scaled = static_cast<int>(std::lround(static_cast<float>(count) * density()));
    for (int i = 0; i < scaled; ++i) {
        emitOne();
    }
}

void ParticleEffect::simulate(float seconds) {
    if (seconds <= 0.0f) {
        return;
    }
    Vec3 pull{0.0f, -kGravity * gravity, 0.0f};
    // Local velocities are in the emitter's axes, so world-down gravity is turned into them every
    // step, following the emitter's rotation.
    if (simulationSpace == SimulationSpace::Local && gravity != 0.0f) {
        pull = object().placement().inverseTransformDirection(pull);
    }
    const float sizeChange = endSizeFactor - 1.0f;
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += seconds;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, and i stays put so that it is updated too. Order in
            // the vector is not kept.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += pull * seconds;
        p.position += p.velocity * seconds;
        // With an endSizeFactor of 3, a particle at half its life is twice startSize.
        p.size = startSize * (1.0f + sizeChange * (p.age / p.lifetime));
        ++i;
    }
    if (!playing_) {
        return;
    }
    particles_.reserve(static_cast<std::size_t>(std::max(maxParticles, 0)));
    cycleTime_ += seconds;
    // Fractions carry over between frames: 10 a second over 0.25 s adds 2.5, which emits 2 and
    // keeps 0.5.
    emitDebt_ += std::max(emissionRate, 0.0f) * density() * seconds;
    while (emitDebt_ >= 1.0f) {
        emitOne();
        // Paid even when emitOne refuses at the cap, so no backlog bursts out later.
        emitDebt_ -= 1.0f;
    }
    if (cycleTime_ >= duration) {
        if (looping) {
            // Keeps the overshoot, so 5.25 s of a 5 s cycle becomes 0.25; the floor avoids a
            // division by zero.
            cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
        } else {
            playing_ = false;
        }
    }
}

Vec3 ParticleEffect::worldPosition(const Particle& particle) const {
    return simulationSpace == SimulationSpace::World
               ? particle.position
               : object().placement().transformPoint(particle.position);
}

Color ParticleEffect::colorAt(const Particle& particle) const {
    const float t = std::clamp(particle.age / particle.lifetime, 0.0f, 1.0f);
    return glm::mix(startColor, endColor, t);
}

void ParticleEffect::onEnabled() {
    live_.add(this);
    if (playOnAwake) {
        play();
    }
}

void ParticleEffect::onDisabled() {
    live_.remove(this);
    // A hidden effect shown again starts afresh, as a new burst of smoke would.
    clear();
}

void ParticleEffect::onFrameTick() {
    simulate(time().delta());
}

void ParticleEffect::describe(TypeBuilder<ParticleEffect>& type) {
    using P = ParticleEffect;
    type.field("emissionRate", &P::emissionRate)
        .field("playOnAwake", &P::playOnAwake)
        .field("looping", &P::looping)
        .field("duration", &P::duration)
        .field("lifetime", &P::lifetime)
        .field("startSpeed", &P::startSpeed)
        .field("startSize", &P::startSize)
        .field("endSizeFactor", &P::endSizeFactor)
        .field("startColor", &P::startColor)
        .field("endColor", &P::endColor)
        .field("gravity", &P::gravity)
        .field("shape", &P::shape)
        .field("coneAngle", &P::coneAngle)
        .field("radius", &P::radius)
        .field("simulationSpace", &P::simulationSpace)
        .field("blend", &P::blend)
        .field("texture", &P::texture)
        .field("maxParticles", &P::maxParticles)
        .field("seed", &P::seed)
        .method("play", &P::play)
        .method("stop", &P::stop);
}

}  // namespace engine::render
