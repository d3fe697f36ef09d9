// The fighting module's entry point: registers the fighting mission manager, the weapons, the
// enemy gunners and the health component under their documented names.
#pragma once

namespace contrail {

/// Registers FightingManager, carFire, MyMissile, Gun, AS_Bullet, BulletHitEffect, FireAi,
/// HealthbarAi, SelfDestroy, BallControl, TimedRemoval and TimedHide. Calling again is harmless.
void registerFightingComponents();

}  // namespace contrail
