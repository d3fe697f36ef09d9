// The ads as drawn in the window, on SDL's offscreen driver: the banner across the top centre,
// the rectangle in the bottom-left corner, and a full-screen card whose close button is there
// from its first frame. Colours of regions, not a golden image.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "ads/ads_manager.h"
#include "app/runner.h"
#include "app/window/png.h"
#include "app/window_driver.h"
#include "platform/adsdk/local_network.h"
#include "platform/render/image.h"

namespace contrail {
namespace {

using engine::render::ImageData;

// Share of pixels in the box (pixels, rows from the top) within `tolerance` of the colour.
float share(const ImageData& image, int x0, int y0, int x1, int y1, glm::ivec3 colour,
            int tolerance = 30) {
    int hits = 0, all = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = image.at(x, y);
            hits +=
                std::abs(p[0] - colour.x) + std::abs(p[1] - colour.y) + std::abs(p[2] - colour.z) <
                        tolerance
                    ? 1
                    : 0;
            ++all;
        }
    }
    return static_cast<float>(hits) / static_cast<float>(all);
}

TEST(AdsFrame, BannersAtTheirPlacesAndAFullScreenCardWithItsCloseButton) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::app::RunnerDef runDef;
    runDef.adNetwork.fill = engine::adsdk::FillMode::Random;
    engine::app::Runner runner(runDef);
    engine::app::WindowDriverDef def;
    def.window.size = {1280, 720};
    def.window.hidden = true;
    def.fixedDelta = true;
    auto driver = engine::app::WindowDriver::open(runner, def);
    if (!driver) {
        GTEST_SKIP() << "no GL context here: " << driver.error();
    }
    ASSERT_TRUE(runner.loadScene("AdsShowcase"));
    runner.runFor(2.0);
    engine::Ref<AdsManager> ads = AdsManager::Instance();
    ASSERT_TRUE(ads);
    ads->showBanner();
    ads->showsmartBanner();
    runner.runFrames(2);
    const ImageData banners = driver.value()->window().readPixels();
    // CONTRAIL_ADS_SHOTS=DIR keeps the frames as PNGs for a look.
    const char* dir = std::getenv("CONTRAIL_ADS_SHOTS");
    if (dir != nullptr) {
        (void)engine::window::writePng(std::string(dir) + "/banners.png", banners);
    }
    const glm::ivec3 orange{217, 115, 26};
    const glm::ivec3 green{51, 140, 89};
    EXPECT_GT(share(banners, 330, 5, 950, 95, orange, 40), 0.7f) << "320x50 at the top centre";
    EXPECT_LT(share(banners, 0, 5, 300, 95, orange, 40), 0.01f);
    EXPECT_GT(share(banners, 10, 230, 590, 710, green, 40), 0.8f) << "300x250 bottom left";
    EXPECT_LT(share(banners, 700, 230, 1270, 710, green, 40), 0.01f);

    ads->ShowInterstitail();
    runner.runFrames(1);
    const ImageData card = driver.value()->window().readPixels();
    if (dir != nullptr) {
        (void)engine::window::writePng(std::string(dir) + "/interstitial.png", card);
    }
    EXPECT_GT(share(card, 200, 200, 1080, 300, {245, 245, 237}, 20), 0.8f) << "the card";
    EXPECT_GT(share(card, 1010, 110, 1020, 120, {64, 64, 71}, 30), 0.9f) << "its close button";
    EXPECT_LT(share(card, 10, 650, 180, 710, green, 40), 0.01f) << "the backdrop dims the rest";
}

}  // namespace
}  // namespace contrail
