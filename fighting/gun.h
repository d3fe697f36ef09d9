// Gun: the player's machine gun. While the fire button is held it fires a volley every 0.8 s,
// starting at once: one AS_Bullet from each of two barrels along the view camera's forward
// direction, with an aim offset and a random spread, and a muzzle flash at each barrel. It draws
// its crosshair (normal or zoomed) in the interface pass. UpdateGun runs every frame tick: it
// cools the gun down after a shot, chambers the next cartridge and eases the zoom.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component_type.h"
#include "platform/core/math.h"

namespace engine::audio {
class AudioSource;
}
namespace engine::render {
class Camera;
}

namespace contrail {

/// Values of Gun::gunState and FireAi::gunState.
namespace gunstate {
inline constexpr int Ready = 0;
inline constexpr int Cooling = 1;
inline constexpr int Empty = 3;
}  // namespace gunstate

/// The cartridge a shot spends, the same for the player's gun and an enemy gunner: in
/// semi-automatic mode the clip chambers the next one (empty when the clip is out), otherwise
/// the gun cools with one cartridge fewer in the chamber.
void spendCartridge(bool semiAuto, int& clip, int& ammoIn, int& gunState);

class Gun : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<Gun>& type);

    /// @name Fire button
    /// Starts the repeating shot (at once, then every 0.8 s); a second press without a release
    /// starts nothing more.
    void DownBtnPress();
    void UpBtnPress();
    /// One of its bullets struck a target: the crosshair flashes for a moment.
    void confirmHit();
    /// Whether the crosshair is showing a hit now.
    bool showingHit() const { return hitMarkLeft_ > 0.0f; }

    /// @name Overridable operations
    /// Each frame tick: cool-down, chambering, reload of an empty clip, zoom easing, pitch.
    virtual void UpdateGun();
    virtual void ZoomDelta(int plus);
    virtual void Reload();
    virtual void Zoom();
    virtual void ZoomToggle();
    virtual void OffsetAdjust(engine::Vec2 adj);
    virtual void ShootAnimation();
    /// One volley.
    virtual void Shoot();

    /// Enables or disables the gun; resets the zoom.
    void SetActive(bool active);

    /// Seconds between volleys while the button is held.
    static constexpr float kVolleyInterval = 0.8f;

    /// @name Fields (scene values and their defaults)
    bool Active = true;
    engine::Ref<engine::SceneObject> Bullets;
    float LifeTimeBullet = 5.0f;
    engine::Ref<engine::SceneObject> MuzzlePoint, MuzzlePoint2;
    engine::Ref<engine::SceneObject> MuzzleFX;
    engine::Ref<engine::render::Camera> NormalCamera;
    engine::Ref<engine::SceneObject> FireOut, FireOut2;
    std::vector<float> ZoomFOVLists;
    int IndexZoom = 0;
    /// Thousandths of a unit of direction.
    engine::Vec2 Offset{0.0f};
    /// Texture names of the crosshair and the zoomed crosshair.
    std::string CrosshairImg, CrosshairZoom;
    std::string SoundGunFire;
    bool Zooming = false;
    bool SemiAuto = false;
    int BulletNum = 1;
    int Spread = 0;
    int Clip = 30;
    int AmmoIn = 1;
    int gunState = gunstate::Ready;
    /// Seconds a shot keeps the gun cooling outside semi-automatic mode (UpdateGun).
    float CoolDown = 0.1f;
    /// Seconds an empty gun takes to reload (UpdateGun).
    float ReloadTime = 1.5f;
    /// Zoom easing rate per second (UpdateGun).
    float ZoomSpeed = 8.0f;
    engine::Ref<engine::audio::AudioSource> audiosource;
    float fovTemp = 60.0f;
    engine::Vec3 positionTemp{0.0f};
    bool showVFX = true;
    bool down = false;

  protected:
    void onCreated() override;
    void onFirstFrame() override;
    void onFrameTick() override;
    void onInterfacePass() override;

  private:
    void fireBarrel(const engine::Ref<engine::SceneObject>& fireOut, const engine::Vec3& aim,
                    const engine::Ref<engine::SceneObject>& muzzle);
    float stateTime_ = 0.0f;
    float hitMarkLeft_ = 0.0f;
};

/// The forward direction plus an offset and a random spread, both in thousandths; r1, r2, r3
/// drawn with -spread <= r < spread.
engine::Vec3 aimWithSpread(const engine::Vec3& forward, engine::Vec2 offset, int spread);

}  // namespace contrail
