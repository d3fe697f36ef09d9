// The test-flight frame as a player sees it, on SDL's offscreen driver: sky across the top, the
// ground across the bottom and the aircraft in the middle, at a phone's, a wide phone's and a
// tablet's shape, on desktop GL and through the phones' GL ES. Pixel statistics, not a golden
// image, so a change of art or light does not break it while a black, blue or empty frame does.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "app/runner.h"
#include "app/testflight_setup.h"
#include "app/window/png.h"
#include "app/window_driver.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/render/image.h"
#include "state/run_values.h"

namespace {

using engine::render::ImageData;

struct Shot {
    const char* name;
    int width;
    int height;
    bool gles;
};

void PrintTo(const Shot& shot, std::ostream* out) {
    *out << shot.name;
}

const Shot kShots[] = {
    {"phone_gl", 1280, 720, false},
    {"phone_gles", 1280, 720, true},
    {"wide_phone", 2400, 1080, false},
    {"tablet_gles", 2048, 1536, true},
};

bool isSky(const std::uint8_t* p) {
    return p[2] > 150 && p[2] > p[0] + 20 && p[2] >= p[1];
}

// Grass, runway, markings: anything the sky is not, and not a blank black frame.
bool isGround(const std::uint8_t* p) {
    return !isSky(p) && p[0] + p[1] + p[2] > 60;
}

// Share of pixels in the box (fractions of the frame) that pass `test`.
template <typename Test>
float share(const ImageData& image, float x0, float y0, float x1, float y1, Test test) {
    int hits = 0, all = 0;
    for (int y = static_cast<int>(y0 * image.height); y < static_cast<int>(y1 * image.height);
         ++y) {
        for (int x = static_cast<int>(x0 * image.width); x < static_cast<int>(x1 * image.width);
             ++x) {
            hits += test(image.at(x, y)) ? 1 : 0;
            ++all;
        }
    }
    return all > 0 ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
}

class TestFlightFrame : public ::testing::TestWithParam<Shot> {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::app::registerTestFlightComponents();
    }
    void TearDown() override { contrail::RunValues::carno = 0; }
};

TEST_P(TestFlightFrame, SkyAboveGroundBelowAircraftInTheMiddle) {
    const Shot& shot = GetParam();
    engine::app::Runner runner;
    contrail::RunValues::carno = 0;
    engine::app::WindowDriverDef def;
    def.window.size = {shot.width, shot.height};
    def.window.gles = shot.gles;
    def.window.hidden = true;
    def.fixedDelta = true;
    auto driver = engine::app::WindowDriver::open(runner, def);
    if (!driver) {
        GTEST_SKIP() << "no GL context here: " << driver.error();
    }
    auto loaded = runner.loadScene("TestFlight");
    ASSERT_TRUE(loaded) << loaded.error();
    runner.runFrames(60);
    const ImageData frame = driver.value()->window().readPixels();
    // CONTRAIL_TESTFLIGHT_SHOTS=DIR keeps each frame as DIR/<name>.png for a look.
    if (const char* dir = std::getenv("CONTRAIL_TESTFLIGHT_SHOTS")) {
        (void)engine::window::writePng(std::string(dir) + "/" + shot.name + ".png", frame);
    }
    ASSERT_EQ(frame.width, shot.width);
    ASSERT_EQ(frame.height, shot.height);

    // Between the HUD's top panels and the horizon, and below the horizon between the buttons
    // on the left and the throttle on the right.
    EXPECT_GT(share(frame, 0.0f, 0.14f, 1.0f, 0.26f, isSky), 0.8f);
    EXPECT_GT(share(frame, 0.36f, 0.85f, 0.84f, 1.0f, isGround), 0.95f);

    // The aircraft is what changes when its body is hidden: in the middle across, and a little
    // below the middle, as the chase camera looks past it at the runway ahead.
    auto setup = runner.world().findComponent<engine::app::TestFlightSetup>();
    ASSERT_TRUE(setup && setup->aircraft());
    setup->aircraft()->findChild("PlaneBody")->setActive(false);
    runner.runFrames(1);
    const ImageData without = driver.value()->window().readPixels();
    double sumX = 0.0, sumY = 0.0;
    int changed = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const std::uint8_t* a = frame.at(x, y);
            const std::uint8_t* b = without.at(x, y);
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60) {
                sumX += x;
                sumY += y;
                ++changed;
            }
        }
    }
    ASSERT_GT(changed, frame.width * frame.height / 50) << "the aircraft covers too little";
    EXPECT_NEAR(sumX / changed / frame.width, 0.5, 0.1);
    EXPECT_NEAR(sumY / changed / frame.height, 0.65, 0.12);
}

INSTANTIATE_TEST_SUITE_P(Screens, TestFlightFrame, ::testing::ValuesIn(kShots),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
