/*
 * Turns a held fire button into volleys and paces them through the ready, cooling and empty
 * states. DownBtnPress starts a repeating call to Shoot, which spawns the bullets and lets
 * spendCartridge change gunState, Clip and AmmoIn; UpdateGun then moves the state on as stateTime_
 * grows. onCreated has to run before SetActive, because it stores the position and field of view
 * that SetActive restores. The interface pass only reads the gun's state to draw the crosshair.
 */
#include "fighting/gun.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "fighting/bullet.h"
#include "fighting/combat.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/device/device.h"
#include "platform/render/camera.h"
#include "platform/ui/immediate.h"

namespace contrail {

// With clip 30 and ammoIn 1, a semi-automatic shot leaves 29 and 1 and does not touch the state,
// so the gun can fire again at once. The other mode leaves 30 and 0; for the player's gun,
// UpdateGun draws on the clip later.
void spendCartridge(bool semiAuto, int& clip, int& ammoIn, int& gunState) {
    if (semiAuto) {
        if (clip <= 0) {
            gunState = gunstate::Empty;
        } else {
            ammoIn = 1;
            --clip;
        }
    } else {
        gunState = gunstate::Cooling;
        --ammoIn;
    }
}

namespace {

constexpr float kMuzzleFlashSeconds = 0.5f;
// Devices with this much memory or less make no muzzle flashes.
constexpr int kFlashMemoryMb = 2048;
// How long the crosshair shows a hit: long enough to see at a glance, short enough that a
// burst of hits flickers.
constexpr float kHitMarkSeconds = 0.2f;

}  // namespace

// The sum is not of unit length, so fireBarrel normalises it. An offset of 5 with a drawn value of
// -2 shifts that axis by 0.003.
engine::Vec3 aimWithSpread(const engine::Vec3& forward, engine::Vec2 offset, int spread) {
    const int r1 = combat::randomRange(-spread, spread);
    const int r2 = combat::randomRange(-spread, spread);
    const int r3 = combat::randomRange(-spread, spread);
    return forward + engine::Vec3((offset.x + static_cast<float>(r1)) * 0.001f,
                                  (offset.y + static_cast<float>(r2)) * 0.001f,
                                  static_cast<float>(r3) * 0.001f);
}

void Gun::describe(engine::TypeBuilder<Gun>& type) {
    type.field("Active", &Gun::Active)
        .field("Bullets", &Gun::Bullets)
        .field("LifeTimeBullet", &Gun::LifeTimeBullet)
        .field("MuzzlePoint", &Gun::MuzzlePoint)
        .field("MuzzlePoint2", &Gun::MuzzlePoint2)
        .field("MuzzleFX", &Gun::MuzzleFX)
        .field("NormalCamera", &Gun::NormalCamera)
        .field("FireOut", &Gun::FireOut)
        .field("FireOut2", &Gun::FireOut2)
        .field("ZoomFOVLists", &Gun::ZoomFOVLists)
        .field("IndexZoom", &Gun::IndexZoom)
        .field("Offset", &Gun::Offset)
        .field("CrosshairImg", &Gun::CrosshairImg)
        .field("CrosshairZoom", &Gun::CrosshairZoom)
        .field("SoundGunFire", &Gun::SoundGunFire)
        .field("Zooming", &Gun::Zooming)
        .field("SemiAuto", &Gun::SemiAuto)
        .field("BulletNum", &Gun::BulletNum)
        .field("Spread", &Gun::Spread)
        .field("Clip", &Gun::Clip)
        .field("AmmoIn", &Gun::AmmoIn)
        .field("gunState", &Gun::gunState)
        .field("CoolDown", &Gun::CoolDown)
        .field("ReloadTime", &Gun::ReloadTime)
        .field("ZoomSpeed", &Gun::ZoomSpeed)
        .field("showVFX", &Gun::showVFX)
        .field("down", &Gun::down)
        .method("DownBtnPress", &Gun::DownBtnPress)
        .method("UpBtnPress", &Gun::UpBtnPress)
        .method("Shoot", &Gun::Shoot)
        .method("Reload", &Gun::Reload)
        .method("SetActive", &Gun::SetActive)
        .method("ZoomDelta", &Gun::ZoomDelta)
        .method("Zoom", &Gun::Zoom)
        .method("ZoomToggle", &Gun::ZoomToggle);
}

void Gun::onCreated() {
    // Keeps the position as placed. SetActive lowers the gun 1 unit from this value again;
    // lowering it from the current position would sink it further on each call.
    positionTemp = placement().localPosition();
    placement().setLocalPosition(positionTemp - engine::Vec3(0.0f, 1.0f, 0.0f));
    audiosource = object().component<engine::audio::AudioSource>();
    Zooming = false;
    if (NormalCamera) {
        fovTemp = NormalCamera->fieldOfView;
    }
    AmmoIn = std::min(AmmoIn, 1);
}

void Gun::onFirstFrame() {
    showVFX = engine::device().systemMemoryMb() > kFlashMemoryMb;
}

void Gun::onFrameTick() {
    UpdateGun();
    hitMarkLeft_ = std::max(0.0f, hitMarkLeft_ - engine::world().time().delta());
}

void Gun::confirmHit() {
    hitMarkLeft_ = kHitMarkSeconds;
}

void Gun::DownBtnPress() {
    if (down || !object().activeInHierarchy()) {
        return;
    }
    // The name "Shoot" is the key that UpBtnPress cancels by, so both must use the same one.
    callRepeating("Shoot", 0.0f, kVolleyInterval, [this] { Shoot(); });
    down = true;
}

void Gun::UpBtnPress() {
    if (!down || !object().activeInHierarchy()) {
        return;
    }
    cancelCall("Shoot");
    down = false;
}

void Gun::Shoot() {
    // The repeating call keeps coming while the gun cools or reloads; those volleys are dropped,
    // not queued.
    if (!Active || gunState != gunstate::Ready) {
        return;
    }
    if (AmmoIn > 0) {
        if (audiosource && !SoundGunFire.empty()) {
            audiosource->playOneShot(SoundGunFire);
        }
        // Testing Bullets here guards the dereference in fireBarrel. Without a template the volley
        // still sounds, and it costs one cartridge whatever BulletNum is.
        for (int i = 0; i < BulletNum && Bullets; ++i) {
            const engine::Vec3 forward =
                NormalCamera ? NormalCamera->placement().forward() : placement().forward();
            fireBarrel(FireOut, aimWithSpread(forward, Offset, Spread), MuzzlePoint);
            fireBarrel(FireOut2, aimWithSpread(forward, Offset, Spread), MuzzlePoint2);
        }
        ShootAnimation();
        spendCartridge(SemiAuto, Clip, AmmoIn, gunState);
        stateTime_ = 0.0f;
    }
    // In semi-automatic mode the state is still Ready, so the volley that takes Clip from 1 to 0
    // refills it here at once. In the other mode the shot has set Cooling, and Reload returns
    // without effect.
    if (Clip <= 0) {
        Reload();
    }
}

void Gun::fireBarrel(const engine::Ref<engine::SceneObject>& fireOut, const engine::Vec3& aim,
                     const engine::Ref<engine::SceneObject>& muzzle) {
    const engine::Vec3 at = fireOut ? fireOut->placement().position() : placement().position();
    engine::Ref<engine::SceneObject> bullet =
        engine::world().instantiate(*Bullets, at, engine::lookRotation(glm::normalize(aim)));
    if (auto shot = bullet->component<AS_Bullet>()) {
        shot->shooter = engine::Ref<Gun>(this);
    }
    engine::world().destroy(*bullet, LifeTimeBullet);
    // The flash condition names the first muzzle for both barrels, as the gun always had it.
    if (showVFX && MuzzleFX && MuzzlePoint && muzzle) {
        engine::Ref<engine::SceneObject> flash =
            engine::world().instantiate(*MuzzleFX, muzzle->placement().position(),
                                        muzzle->placement().rotation(), muzzle.get());
        engine::world().destroy(*flash, kMuzzleFlashSeconds);
    }
}

// Works only from Ready, so UpdateGun sets that state before calling it. Cartridges left in the
// clip are not added: 12 left also becomes 30.
void Gun::Reload() {
    if (gunState != gunstate::Ready) {
        return;
    }
    AmmoIn = 1;
    Clip = 30;
}

void Gun::UpdateGun() {
    const float dt = engine::world().time().delta();
    stateTime_ += dt;
    // Outside semi-automatic mode, a clip of 30 and one chambered cartridge give 31 volleys: each
    // cooling moves one cartridge up, and after the 31st none is left, so the state turns Empty.
    if (gunState == gunstate::Cooling && stateTime_ >= CoolDown) {
        // The bolt comes back: chamber the next cartridge from the clip, or run dry.
        if (AmmoIn <= 0 && Clip > 0) {
            AmmoIn = 1;
            --Clip;
        }
        gunState = AmmoIn > 0 ? gunstate::Ready : gunstate::Empty;
        // Starts the reload time from zero, so the time spent cooling does not count towards it.
        stateTime_ = 0.0f;
    } else if (gunState == gunstate::Empty && stateTime_ >= ReloadTime) {
        gunState = gunstate::Ready;
        Reload();
    }
    if (NormalCamera && !ZoomFOVLists.empty()) {
        // IndexZoom can come from the scene, so it is clamped to the list; the test for an empty
        // list keeps size() - 1 from wrapping.
        const std::size_t step =
            std::min(static_cast<std::size_t>(std::max(IndexZoom, 0)), ZoomFOVLists.size() - 1);
        const float goal = Zooming ? ZoomFOVLists[step] : fovTemp;
        // Exponential easing closes the gap at the same rate whatever the frame rate. With
        // ZoomSpeed 8 and a 1/60 s frame, blend is about 0.125, so going from 60 to 20 starts with
        // a step of 5.
        const float blend = 1.0f - std::exp(-ZoomSpeed * dt);
        NormalCamera->fieldOfView += (goal - NormalCamera->fieldOfView) * blend;
    }
    if (audiosource) {
        audiosource->pitch = engine::world().time().scale();
    }
}

void Gun::SetActive(bool active) {
    Active = active;
    object().setActive(active);
    Zooming = false;
    IndexZoom = 0;
    placement().setLocalPosition(positionTemp - engine::Vec3(0.0f, 1.0f, 0.0f));
    if (NormalCamera) {
        NormalCamera->fieldOfView = fovTemp;
    }
}

// Only the sign of `plus` counts: 5 moves one step up, and 0 moves one step down. With an empty
// list `last` is -1, so stepping up does nothing.
void Gun::ZoomDelta(int plus) {
    if (!Active) {
        return;
    }
    const int last = static_cast<int>(ZoomFOVLists.size()) - 1;
    if (plus > 0) {
        if (IndexZoom < last) {
            ++IndexZoom;
        }
    } else if (IndexZoom > 0) {
        --IndexZoom;
    }
}

void Gun::Zoom() {
    Zooming = !Zooming;
}

// With three entries and index 0, presses lead to entry 1, entry 2, then the normal view at index
// 0. With one entry or none, a press leaves the zoom off.
void Gun::ZoomToggle() {
    Zooming = true;
    if (IndexZoom < static_cast<int>(ZoomFOVLists.size()) - 1) {
        ++IndexZoom;
    } else {
        Zooming = false;
        IndexZoom = 0;
    }
}

void Gun::OffsetAdjust(engine::Vec2 adj) {
    Offset += adj;
}

// Empty hook for subclasses; Shoot calls it once per volley, after the bullets and before the
// cartridge is spent.
void Gun::ShootAnimation() {}

void Gun::onInterfacePass() {
    if (!Active || !NormalCamera || !NormalCamera->isLive()) {
        return;
    }
    const auto W = static_cast<float>(engine::device().screenWidth());
    const auto H = static_cast<float>(engine::device().screenHeight());
    const glm::ivec2 size = engine::ui::textureSize(CrosshairImg).value_or(glm::ivec2(64, 64));
    const auto w = static_cast<float>(size.x);
    const auto h = static_cast<float>(size.y);
    if (Zooming) {
        if (CrosshairZoom.empty()) {
            return;
        }
        // The zoom image is a square taller than the screen: at 1920 by 1080, S is 1944, and the
        // image starts at x -12, y -432 and covers the view.
        const float S = 1.8f * H;
        engine::ui::drawTexture({W / 2 - S / 2, H / 2 - S / 2, S, S}, CrosshairZoom);
        engine::ui::labelStyle().fontSize = 24;
        engine::ui::labelStyle().textColor = engine::Color(0.0f, 0.0f, 0.0f, 1.0f);
        engine::ui::drawLabel({W / 2 - 0.2f * w + 30, H / 2 - 0.2f * h, 200, 30},
                              fmt::format("H {} : V {}", Offset.x, Offset.y));
    } else if (!CrosshairImg.empty()) {
        // A hit turns the crosshair red and a little larger.
        const float k = showingHit() ? 1.25f : 1.0f;
        engine::ui::setDrawTint(showingHit() ? engine::Color(1.0f, 0.3f, 0.2f, 1.0f)
                                             : engine::Color(1.0f, 1.0f, 1.0f, 0.8f));
        engine::ui::drawTexture({W / 2 - k * w / 2, H / 2 - k * h / 2, k * w, k * h}, CrosshairImg);
        // The tint stays in force for later draws, so it is put back to white.
        engine::ui::setDrawTint({1.0f, 1.0f, 1.0f, 1.0f});
    }
}

}  // namespace contrail
