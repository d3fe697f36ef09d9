// The ad manager stand-in: one manager for the whole run, kept across scene changes.
#include <gtest/gtest.h>

#include "ads/ads.h"
#include "ads/ads_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace contrail {
namespace {

using engine::Ref;
using engine::SceneObject;

std::shared_ptr<SceneObject> managerObject(const std::string& name) {
    auto object = SceneObject::create(name);
    object->addComponent<AdsManager>();
    return object;
}

TEST(AdsManager, TheFirstManagerLivesAcrossScenesAndLaterCopiesStepAside) {
    engine::World world;
    EXPECT_FALSE(AdsManager::Instance()) << "no scene holds one yet";

    world.replaceScene("Loading", {managerObject("Ads")});
    world.runFrame(0.02f);
    Ref<AdsManager> first = AdsManager::Instance();
    ASSERT_TRUE(first);

    world.replaceScene("Mainmenu", {managerObject("Ads copy")});
    world.runFrame(0.02f);
    world.runFrame(0.02f);
    EXPECT_EQ(AdsManager::Instance(), first);
    EXPECT_EQ(world.findComponents<AdsManager>().size(), 1u);

    first->ShowInterstitail();
    first->ShowRewardBasedVideo(2);
    EXPECT_EQ(first->interstitialsShown, 1);
    EXPECT_EQ(first->rewardedRequested, 1);
    world.destroyNow(first->object());
    EXPECT_FALSE(AdsManager::Instance());
}

}  // namespace
}  // namespace contrail
