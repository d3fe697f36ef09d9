#include "fighting/fighting.h"

#include "fighting/bullet.h"
#include "fighting/combat.h"
#include "fighting/enemies.h"
#include "fighting/fighting_manager.h"
#include "fighting/gun.h"
#include "fighting/health.h"
#include "fighting/missiles.h"
#include "fighting/screen_marker.h"
#include "flight/flight.h"
#include "mission/collision_check.h"

namespace contrail {

void registerFightingComponents() {
    registerFlightComponents();
    auto& registry = engine::componentRegistry();
    registry.add<FightingManager>("FightingManager");
    registry.add<CollisionCheck>("CollisionCheck");
    registry.add<carFire>("carFire");
    registry.add<MyMissile>("MyMissile");
    registry.add<Gun>("Gun");
    registry.add<AS_Bullet>("AS_Bullet");
    registry.add<BulletHitEffect>("BulletHitEffect");
    registry.add<FireAi>("FireAi");
    registry.add<HealthbarAi>("HealthbarAi");
    registry.add<ScreenMarker>("ScreenMarker");
    registry.add<SelfDestroy>("SelfDestroy");
    registry.add<BallControl>("BallControl");
    registry.add<combat::TimedRemoval>("TimedRemoval");
    registry.add<combat::TimedHide>("TimedHide");
}

}  // namespace contrail
