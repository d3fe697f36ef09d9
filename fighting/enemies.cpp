#include "fighting/enemies.h"

#include "fighting/combat.h"
#include "fighting/fighting_manager.h"
#include "fighting/gun.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"

namespace contrail {

namespace {

constexpr float kMuzzleFlashSeconds = 0.5f;

}  // namespace

void FireAi::describe(engine::TypeBuilder<FireAi>& type) {
    type.field("Active", &FireAi::Active)
        .field("Bullets", &FireAi::Bullets)
        .field("LifeTimeBullet", &FireAi::LifeTimeBullet)
        .field("MuzzlePoint", &FireAi::MuzzlePoint)
        .field("MuzzleFX", &FireAi::MuzzleFX)
        .field("NormalCamera", &FireAi::NormalCamera)
        .field("FireOut", &FireAi::FireOut)
        .field("Offset", &FireAi::Offset)
        .field("SoundGunFire", &FireAi::SoundGunFire)
        .field("audiosource", &FireAi::audiosource)
        .field("SemiAuto", &FireAi::SemiAuto)
        .field("BulletNum", &FireAi::BulletNum)
        .field("Spread", &FireAi::Spread)
        .field("Clip", &FireAi::Clip)
        .field("AmmoIn", &FireAi::AmmoIn)
        .field("gunState", &FireAi::gunState)
        .field("showVFX", &FireAi::showVFX)
        .field("target", &FireAi::target)
        .field("distanceRange", &FireAi::distanceRange)
        .field("shoot", &FireAi::shoot)
        .field("shots", &FireAi::shots)
        .method("FindTarget", &FireAi::FindTarget)
        .method("ShootValue", &FireAi::ShootValue);
}

void FireAi::onCreated() {
    // Enemy shots are heard from the gunner itself, so a gun far away sounds far away.
    if (!audiosource) {
        audiosource = object().component<engine::audio::AudioSource>();
    }
}

void FireAi::onFirstFrame() {
    callLater("FindTarget", kSearchDelay, [this] { FindTarget(); });
}

void FireAi::FindTarget() {
    target = engine::world().findByTag(combat::kPlayerTag);
    cancelAllCalls();
}

void FireAi::onFrameTick() {
    if (!target) {
        return;
    }
    engine::Ref<FightingManager> manager = FightingManager::Instance();
    if (manager && manager->playerDead) {
        return;
    }
    if (glm::distance(placement().position(), target->placement().position()) >= distanceRange) {
        return;
    }
    Shoot();
    if (target) {
        placement().lookAt(target->placement().position());
    }
}

void FireAi::Shoot() {
    if (!Active || gunState != gunstate::Ready || shoot) {
        return;
    }
    if (AmmoIn > 0) {
        if (audiosource && !SoundGunFire.empty()) {
            audiosource->playOneShot(SoundGunFire);
        }
        for (int i = 0; i < BulletNum && Bullets; ++i) {
            const engine::Vec3 forward =
                NormalCamera ? NormalCamera->placement().forward() : placement().forward();
            const engine::Vec3 aim = aimWithSpread(forward, Offset, Spread);
            const engine::Vec3 at =
                FireOut ? FireOut->placement().position() : placement().position();
            engine::Ref<engine::SceneObject> bullet = engine::world().instantiate(
                *Bullets, at, engine::lookRotation(glm::normalize(aim)));
            engine::world().destroy(*bullet, LifeTimeBullet);
            ++shots;
            shoot = true;
            callLater("ShootValue", kRearmSeconds, [this] { ShootValue(); });
            if (showVFX && MuzzleFX && MuzzlePoint) {
                engine::Ref<engine::SceneObject> flash = engine::world().instantiate(
                    *MuzzleFX, MuzzlePoint->placement().position(),
                    MuzzlePoint->placement().rotation(), MuzzlePoint.get());
                engine::world().destroy(*flash, kMuzzleFlashSeconds);
            }
        }
        spendCartridge(SemiAuto, Clip, AmmoIn, gunState);
    }
    if (Clip <= 0) {
        Reload();
    }
}

void FireAi::ShootValue() {
    cancelAllCalls();
    shoot = false;
}

void FireAi::Reload() {
    if (gunState != gunstate::Ready) {
        return;
    }
    AmmoIn = 1;
    Clip = 30;
}

void SelfDestroy::describe(engine::TypeBuilder<SelfDestroy>& type) {
    type.field("target", &SelfDestroy::target);
}

void SelfDestroy::onFirstFrame() {
    target = engine::world().findByTag(combat::kPlayerTag);
}

void SelfDestroy::onFrameTick() {
    if (target) {
        placement().lookAt(target->placement().position());
    }
}

void BallControl::describe(engine::TypeBuilder<BallControl>& type) {
    type.field("balls", &BallControl::balls);
}

void BallControl::onFrameTick() {
    if (!engine::input().keyWentDown(engine::Key::Space)) {
        return;
    }
    const engine::Vec3 up = placement().up();
    for (const auto& ball : balls) {
        if (!ball) {
            continue;
        }
        const engine::Vec3 u = combat::randomOnUnitSphere();
        const auto a = static_cast<float>(combat::randomRange(10, 30));
        ball->setVelocity(engine::Vec3(u.x * a, 0.0f, u.z * a));
        ball->addForce(up * static_cast<float>(combat::randomRange(100, 1000)));
    }
}

}  // namespace contrail
