// The gun fires a volley from both barrels at once and then every 0.8 s while the button is held,
// keeps firing in semi-automatic mode however long the burst, and draws its crosshair.

#include "fighting_fixture.h"
#include "platform/device/device.h"
#include "platform/render/camera.h"
#include "platform/ui/immediate.h"

namespace contrail::testing {
namespace {

class GunWorld : public FightingWorld {
  protected:
    // All of the gun's fields and the device's memory size are set before the closing frame, which
    // is the gun's first. The camera hangs on the plane and not on the gun, so a test can turn the
    // view while the barrels stay put.
    GunWorld() {
        bullet = bulletTemplate();
        flash = keepTemplate(SceneObject::create("Flash"));
        Ref<SceneObject> plane = world.createObject("Player");
        plane->setTag("Player");
        camera = world.createObject("Camera", plane.get())->addComponent<engine::render::Camera>();
        auto gunObject = SceneObject::create("Gun");
        gun = gunObject->addComponent<Gun>();
        gun->Bullets = bullet;
        gun->MuzzleFX = flash;
        gun->NormalCamera = camera;
        gun->SemiAuto = true;
        gun->CrosshairImg = "hud/crosshair";
        gun->CrosshairZoom = "hud/crosshair_zoom";
        gun->ZoomFOVLists = {40.0f, 20.0f};
        gunObject->setParent(plane.get(), false);
        for (const char* name : {"FireOut", "FireOut2", "Muzzle", "Muzzle2"}) {
            world.createObject(name, gunObject.get());
        }
        gun->FireOut = gunObject->childByName("FireOut");
        gun->FireOut2 = gunObject->childByName("FireOut2");
        gun->MuzzlePoint = gunObject->childByName("Muzzle");
        gun->MuzzlePoint2 = gunObject->childByName("Muzzle2");
        engine::device().setSystemMemoryMb(4096);
        runFrames(1);
    }

    std::size_t bullets() const { return world.findComponents<AS_Bullet>().size(); }

    Ref<SceneObject> bullet, flash;
    Ref<engine::render::Camera> camera;
    Ref<Gun> gun;
};

TEST_F(GunWorld, HoldingFireShootsAtOnceThenEveryPointEightSeconds) {
    gun->DownBtnPress();
    gun->DownBtnPress();  // a second press without release starts no second repeat
    runFrames(1);
    EXPECT_EQ(bullets(), 2u) << "one bullet from each barrel";
    EXPECT_EQ(world.findByName("Flash") ? 1 : 0, 1) << "muzzle flashes on a big device";
    // The frames so far add up to 0.72 s, just short of the 0.8 s repeat. The next step reaches
    // 0.92 s, past the second volley and well before a third at 1.6 s, hence 2 bullets and then 4.
    runSeconds(0.7f);
    EXPECT_EQ(bullets(), 2u);
    runSeconds(0.2f);
    EXPECT_EQ(bullets(), 4u);
    gun->UpBtnPress();
    runSeconds(2.0f);
    EXPECT_EQ(bullets(), 4u) << "release cancels the next volley";
}

TEST_F(GunWorld, SmallDevicesMakeNoMuzzleFlashes) {
    engine::device().setSystemMemoryMb(2048);
    // The fixture's gun had its first frame with 4096 MB, so a new gun is made after the memory is
    // lowered and gets a first frame of its own. No other gun fires here, so a Flash could come
    // only from this one.
    Ref<Gun> small = world.createObject("Small gun", &gun->object())->addComponent<Gun>();
    small->Bullets = bullet;
    small->MuzzleFX = flash;
    small->MuzzlePoint = gun->MuzzlePoint;
    small->SemiAuto = true;
    runFrames(1);
    small->Shoot();
    EXPECT_FALSE(small->showVFX);
    EXPECT_FALSE(world.findByName("Flash"));
}

TEST_F(GunWorld, WithoutSpreadBothBulletsFlyAlongTheCamera) {
    // A yaw of 90 degrees turns the camera's forward from +Z to +X while the gun keeps facing +Z,
    // so a direction of (1, 0, 0) can come only from the camera.
    camera->object().placement().setEulerAngles(Vec3(0, 90, 0));
    gun->Shoot();
    runFrames(1);
    for (const Ref<AS_Bullet>& shot : world.findComponents<AS_Bullet>()) {
        EXPECT_NEAR(glm::distance(shot->initialDirection, Vec3(1, 0, 0)), 0.0f, 1e-5f);
    }
}

TEST_F(GunWorld, SemiAutomaticFireNeverRunsDry) {
    // 45 shots are more than the 30 cartridges of a full clip, and no frame runs between them, so
    // the gun has to be ready again by the time Shoot returns. Two bullets a shot make the 90
    // counted below.
    for (int shot = 0; shot < 45; ++shot) {
        gun->Shoot();
        ASSERT_EQ(gun->gunState, gunstate::Ready) << "shot " << shot;
    }
    EXPECT_EQ(gun->AmmoIn, 1);
    EXPECT_EQ(bullets(), 90u);
}

TEST_F(GunWorld, OutsideSemiAutomaticModeTheStateUpdateRearmsAndReloads) {
    gun->SemiAuto = false;
    gun->Shoot();
    EXPECT_EQ(gun->gunState, gunstate::Cooling);
    gun->Shoot();
    EXPECT_EQ(bullets(), 2u) << "a cooling gun does not fire";
    // Cooling ends in the frame update, not in Shoot. Rearming replaces the spent cartridge from
    // the clip, which takes it from 30 to 29.
    runSeconds(0.2f);
    EXPECT_EQ(gun->gunState, gunstate::Ready);
    EXPECT_EQ(gun->Clip, 29) << "the next cartridge came from the clip";

    // The cartridge already in AmmoIn still fires with the clip at 0, but rearming then finds
    // nothing and the gun turns Empty. The reload that follows fills the clip to 30 and AmmoIn to
    // 1, so the loaded cartridge is not taken out of the 30.
    gun->Clip = 0;
    gun->Shoot();
    runSeconds(0.2f);
    EXPECT_EQ(gun->gunState, gunstate::Empty);
    runSeconds(1.5f);
    EXPECT_EQ(gun->gunState, gunstate::Ready);
    EXPECT_EQ(gun->Clip, 30);
    EXPECT_EQ(gun->AmmoIn, 1);
}

TEST_F(GunWorld, CrosshairIsDrawnCentredAndZoomedOverflowsTheScreen) {
    engine::device().setScreenSize({1280, 720});
    engine::ui::setTextureSize("hud/crosshair", {64, 64});
    runFrames(1);
    ASSERT_EQ(engine::ui::drawCommands().size(), 1u);
    const engine::ui::DrawCommand normal = engine::ui::drawCommands()[0];
    EXPECT_EQ(normal.texture, "hud/crosshair");
    EXPECT_FLOAT_EQ(normal.rect.x, 640 - 32);
    EXPECT_FLOAT_EQ(normal.rect.y, 360 - 32);
    EXPECT_FLOAT_EQ(normal.tint.w, 0.8f);

    gun->ZoomToggle();
    runFrames(1);
    ASSERT_EQ(engine::ui::drawCommands().size(), 2u);
    // The list holds the latest frame's commands in drawing order, the crosshair before its label.
    // The zoomed picture is 1.8 * 720 = 1296 wide, more than the screen's 1280.
    const engine::ui::DrawCommand zoomed = engine::ui::drawCommands()[0];
    EXPECT_EQ(zoomed.texture, "hud/crosshair_zoom");
    EXPECT_FLOAT_EQ(zoomed.rect.width, 1.8f * 720);
    EXPECT_LT(zoomed.rect.y, 0.0f);
    EXPECT_EQ(engine::ui::drawCommands()[1].text, "H 0 : V 0");
    EXPECT_EQ(engine::ui::drawCommands()[1].style.fontSize, 24);
    runSeconds(1.0f);
    EXPECT_NEAR(camera->fieldOfView, 20.0f, 0.5f) << "the zoom eases the field of view";

    camera->setEnabled(false);
    runFrames(1);
    EXPECT_TRUE(engine::ui::drawCommands().empty());
}

TEST_F(GunWorld, AHitOnATargetFlashesTheCrosshairForAMoment) {
    engine::device().setScreenSize({1280, 720});
    engine::ui::setTextureSize("hud/crosshair", {64, 64});
    addTarget("Balloon", "Enemy", Vec3(0, 0, 40), 60.0f, Vec3(20.0f));
    runFrames(1);
    gun->Shoot();
    runFrames(3);
    ASSERT_TRUE(gun->showingHit());
    const engine::ui::DrawCommand hit = engine::ui::drawCommands()[0];
    EXPECT_GT(hit.tint.x, hit.tint.y) << "red";
    EXPECT_GT(hit.rect.width, 64.0f) << "and larger";
    runSeconds(0.3f);
    EXPECT_FALSE(gun->showingHit());
    EXPECT_FLOAT_EQ(engine::ui::drawCommands()[0].rect.width, 64.0f);

    // A shot that strikes nothing it counts as a target shows nothing.
    addTarget("Parked car", "Cars", Vec3(0, 0, -40), std::nullopt, Vec3(20.0f));
    // The half turn sends the shots toward -Z, at the car and away from the balloon, which would
    // count as a hit again.
    camera->object().placement().setEulerAngles(Vec3(0, 180, 0));
    runFrames(1);
    gun->Shoot();
    runFrames(3);
    EXPECT_FALSE(gun->showingHit());
}

}  // namespace
}  // namespace contrail::testing
