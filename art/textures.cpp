#include "art/textures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string_view>

#include "art/mesh_builder.h"

namespace contrail::art {

namespace {

using engine::render::ImageData;
using engine::render::TextureFilter;
using engine::render::TextureWrap;

constexpr float kPi = std::numbers::pi_v<float>;

float hash2(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Value noise that tiles with period `period` cells, so repeating textures show no seams.
float tiledNoise(float x, float y, int period, std::uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    auto at = [&](int ix, int iy) {
        return hash2(((ix % period) + period) % period, ((iy % period) + period) % period, seed);
    };
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sy = fy * fy * (3.0f - 2.0f * fy);
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

void fillRect(ImageData& image, int x0, int y0, int x1, int y1, const Color& color) {
    for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x) {
            image.setPixel(x, y, color);
        }
    }
}

// Blends `color` over pixel (x, y) by `coverage`.
void blend(ImageData& image, int x, int y, const Color& color, float coverage) {
    if (coverage <= 0.0f) {
        return;
    }
    const Color under = image.pixel(x, y);
    const float a = std::clamp(coverage * color.w, 0.0f, 1.0f);
    const float outA = a + under.w * (1.0f - a);
    Vec3 rgbOut =
        outA > 0.0f ? (Vec3(color) * a + Vec3(under) * under.w * (1.0f - a)) / outA : Vec3(0.0f);
    image.setPixel(x, y, Color(rgbOut, outA));
}

// 3 x 5 digits, a row per 3 bits, for runway and deck numbers.
constexpr std::array<std::array<std::uint8_t, 5>, 10> kDigits{{{7, 5, 5, 5, 7},
                                                               {2, 6, 2, 2, 7},
                                                               {7, 1, 7, 4, 7},
                                                               {7, 1, 3, 1, 7},
                                                               {5, 5, 7, 1, 1},
                                                               {7, 4, 7, 1, 7},
                                                               {7, 4, 7, 5, 7},
                                                               {7, 1, 1, 2, 2},
                                                               {7, 5, 7, 5, 7},
                                                               {7, 5, 7, 1, 7}}};

void drawDigits(ImageData& image, std::string_view digits, int x, int y, int cellW, int cellH,
                const Color& color) {
    for (char ch : digits) {
        const auto& glyph = kDigits[static_cast<std::size_t>(ch - '0')];
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 3; ++col) {
                if ((glyph[static_cast<std::size_t>(row)] >> (2 - col)) & 1) {
                    fillRect(image, x + col * cellW, y + row * cellH, x + (col + 1) * cellW,
                             y + (row + 1) * cellH, color);
                }
            }
        }
        x += 4 * cellW;
    }
}

Color asphalt(int x, int y, float base) {
    const float n =
        0.7f * tiledNoise(static_cast<float>(x) / 4.0f, static_cast<float>(y) / 4.0f, 64, 3) +
        0.3f * hash2(x, y, 9);
    const float v = base + (n - 0.5f) * 0.06f;
    return Color(v, v, v * 1.04f, 1.0f);
}

// Runway atlas: the top half is a runway end (its top row is the runway's edge, then threshold
// stripes, the number and touchdown blocks); the bottom half is one centre-line dash and gap,
// repeated down the runway's middle.
ImageData runwayTexture() {
    ImageData image = ImageData::filled(256, 512, Color(0.3f, 0.3f, 0.3f, 1.0f));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            image.setPixel(x, y, asphalt(x, y, 0.30f));
        }
    }
    const Color paint(0.96f, 0.96f, 0.94f, 1.0f);
    fillRect(image, 8, 0, 12, 512, paint);
    fillRect(image, 244, 0, 248, 512, paint);
    for (int i = 0; i < 6; ++i) {
        const int x = 20 + i * 17;
        fillRect(image, x, 8, x + 11, 64, paint);
        fillRect(image, 256 - x - 11, 8, 256 - x, 64, paint);
    }
    drawDigits(image, "09", 128 - 38, 84, 10, 14, paint);
    for (int x : {44, 188}) {
        fillRect(image, x - 14, 180, x + 14, 236, paint);
    }
    fillRect(image, 126, 256, 130, 384, paint);
    return image;
}

ImageData taxiwayTexture() {
    ImageData image = ImageData::filled(64, 64, Color(0.0f));
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            image.setPixel(x, y, asphalt(x, y, 0.34f));
        }
    }
    fillRect(image, 30, 0, 34, 64, Color(1.0f, 0.8f, 0.1f, 1.0f));
    fillRect(image, 2, 0, 4, 64, Color(1.0f, 0.8f, 0.1f, 1.0f));
    fillRect(image, 60, 0, 62, 64, Color(1.0f, 0.8f, 0.1f, 1.0f));
    return image;
}

// Detail multiplied over the terrain's vertex colours: near white, so the colours stay bright.
ImageData grassTexture() {
    ImageData image = ImageData::filled(128, 128, Color(1.0f));
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            const float n = 0.55f * tiledNoise(fx / 16.0f, fy / 16.0f, 8, 21) +
                            0.3f * tiledNoise(fx / 5.0f, fy / 5.0f, 25, 22) +
                            0.15f * hash2(x, y, 23);
            const float v = 0.82f + 0.18f * n;
            image.setPixel(x, y, Color(v, std::min(1.0f, v * 1.03f), v * 0.95f, 1.0f));
        }
    }
    return image;
}

ImageData waterTexture() {
    ImageData image = ImageData::filled(128, 128, Color(1.0f));
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            const float n = tiledNoise(fx / 12.0f, fy / 12.0f, 11, 31) * 0.6f +
                            tiledNoise(fx / 4.0f, fy / 4.0f, 32, 32) * 0.4f;
            // Thin bright crests where the noise crosses a band: glints on the swell.
            const float crest = smoothstep(0.04f, 0.0f, std::abs(n - 0.62f));
            const float v = 0.86f + 0.1f * n;
            image.setPixel(
                x, y, Color(glm::mix(Vec3(v * 0.96f, v, 1.0f), Vec3(1.0f), crest * 0.8f), 1.0f));
        }
    }
    return image;
}

// Deck of the carrier: u across the deck, v along it (top row is the bow).
ImageData carrierDeckTexture() {
    const int w = 128, h = 512;
    ImageData image = ImageData::filled(w, h, Color(0.0f));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            image.setPixel(x, y, asphalt(x, y, 0.33f));
        }
    }
    const Color white(0.95f, 0.95f, 0.92f, 1.0f);
    const Color yellow(1.0f, 0.82f, 0.15f, 1.0f);
    fillRect(image, 2, 0, 4, h, white);
    fillRect(image, w - 4, 0, w - 2, h, white);
    // The angled landing area runs from the stern towards the port side, 9 degrees off.
    const float slope = std::tan(9.0f * kPi / 180.0f);
    for (int y = 150; y < h; ++y) {
        const float shift = static_cast<float>(h - y) * slope * 0.5f;
        const int centre = static_cast<int>(76.0f - shift);
        for (int edge : {centre - 22, centre + 22}) {
            if ((y / 12) % 2 == 0) {
                fillRect(image, edge - 1, y, edge + 1, y + 1, white);
            }
        }
        if ((y / 20) % 2 == 0) {
            fillRect(image, centre - 1, y, centre + 1, y + 1, yellow);
        }
    }
    // Bow catapult tracks and the deck number.
    for (int x : {44, 84}) {
        fillRect(image, x - 1, 10, x + 1, 150, yellow);
    }
    drawDigits(image, "72", 36, 180, 8, 10, white);
    return image;
}

// A facade tile: two floors by two bays of windows on a white wall (vertex colours tint it).
// Texel (2, 2) and the left columns are plain wall, for roofs.
ImageData windowsTexture() {
    ImageData image = ImageData::filled(128, 128, Color(1.0f));
    for (int by = 0; by < 2; ++by) {
        for (int bx = 0; bx < 2; ++bx) {
            const int x0 = bx * 64 + 12, y0 = by * 64 + 16;
            for (int y = y0; y < y0 + 36; ++y) {
                for (int x = x0; x < x0 + 40; ++x) {
                    const float t = static_cast<float>(y - y0) / 36.0f;
                    const float glint = (x - x0) + (y - y0) < 18 ? 0.25f : 0.0f;
                    image.setPixel(x, y,
                                   Color(0.25f + glint, 0.38f + glint + 0.15f * t,
                                         0.55f + glint + 0.2f * t, 1.0f));
                }
            }
            fillRect(image, x0 + 19, y0, x0 + 21, y0 + 36, Color(0.85f, 0.87f, 0.9f, 1.0f));
        }
    }
    return image;
}

// A propeller's blur: `stage` 1 shows ghosts of the blades, 3 an even disc with a bright rim.
ImageData propellerBlurTexture(int stage) {
    const int n = 128;
    ImageData image = ImageData::filled(n, n, Color(0.0f));
    image.wrap = TextureWrap::Clamp;
    const float spread = static_cast<float>(stage) / static_cast<float>(kPropellerBlurCount);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float px = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
            const float py = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
            const float r = std::sqrt(px * px + py * py);
            if (r > 1.0f) {
                continue;
            }
            const float angle = std::atan2(py, px);
            // Blades smear into lobes that widen with speed until they fill the disc.
            const float lobes = 0.5f + 0.5f * std::cos(2.0f * angle);
            const float sharp = std::pow(lobes, 1.0f + 6.0f * (1.0f - spread));
            float alpha = glm::mix(sharp, 0.55f, spread) * 0.55f;
            alpha *= smoothstep(0.1f, 0.25f, r) * smoothstep(1.0f, 0.93f, r);
            const float rim = smoothstep(0.05f, 0.0f, std::abs(r - 0.9f));
            const Vec3 c = glm::mix(Vec3(0.22f, 0.23f, 0.25f), Vec3(0.95f, 0.95f, 0.9f), rim);
            alpha = std::max(alpha, rim * 0.6f * spread);
            image.setPixel(x, y, Color(c, alpha));
        }
    }
    return image;
}

// Along the ring (u, repeats eight times) chevrons point the way; across the tube (v) the glow
// peaks in the middle.
ImageData ringGlowTexture(bool passed) {
    const int w = 64, h = 32;
    ImageData image = ImageData::filled(w, h, Color(1.0f));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float v = (static_cast<float>(y) + 0.5f) / h;
            const float u = (static_cast<float>(x) + 0.5f) / w;
            const float across = 1.0f - std::abs(v - 0.5f) * 2.0f;
            const float chevron = std::fmod(u + std::abs(v - 0.5f) * 0.6f, 1.0f);
            const float stripe = passed ? 0.0f : (chevron < 0.22f ? 1.0f : 0.0f);
            const float lum = 0.72f + 0.28f * across + 0.25f * stripe;
            image.setPixel(
                x, y,
                Color(std::min(lum, 1.0f), std::min(lum, 1.0f), std::min(lum * 0.95f, 1.0f), 1.0f));
        }
    }
    return image;
}

ImageData particleTexture(bool smoke) {
    const int n = 64;
    ImageData image = ImageData::filled(n, n, Color(1.0f, 1.0f, 1.0f, 0.0f));
    image.wrap = TextureWrap::Clamp;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float px = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
            const float py = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
            float r = std::sqrt(px * px + py * py);
            if (smoke) {
                r +=
                    (tiledNoise(static_cast<float>(x) / 8.0f, static_cast<float>(y) / 8.0f, 8, 41) -
                     0.5f) *
                    0.5f;
            }
            const float a = smoothstep(1.0f, 0.0f, r);
            image.setPixel(x, y, Color(1.0f, 1.0f, 1.0f, a * a));
        }
    }
    return image;
}

ImageData streakTexture() {
    ImageData image = ImageData::filled(64, 8, Color(1.0f, 1.0f, 1.0f, 0.0f));
    image.wrap = TextureWrap::Clamp;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / 64.0f;
            const float v = (static_cast<float>(y) + 0.5f) / 8.0f;
            const float a = std::sin(u * kPi) * smoothstep(0.5f, 0.1f, std::abs(v - 0.5f));
            image.setPixel(x, y, Color(1.0f, 1.0f, 1.0f, a));
        }
    }
    return image;
}

// Coverage of a stroke of half width `half` at distance `d` from its centre line, one pixel of
// anti-aliasing.
float stroke(float d, float half) {
    return std::clamp(half + 0.5f - std::abs(d), 0.0f, 1.0f);
}

// White lines over a dark outline, so the marker reads over sky and ground alike.
void outlined(ImageData& image, const std::function<float(float x, float y, float grow)>& shape,
              const Color& color) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            blend(image, x, y, Color(0.05f, 0.05f, 0.08f, 0.7f), shape(fx, fy, 1.5f));
            blend(image, x, y, color, shape(fx, fy, 0.0f));
        }
    }
}

ImageData crosshairTexture() {
    const int n = 128;
    ImageData image = ImageData::filled(n, n, Color(1.0f, 1.0f, 1.0f, 0.0f));
    image.wrap = TextureWrap::Clamp;
    const float c = n * 0.5f;
    outlined(
        image,
        [&](float x, float y, float grow) {
            const float dx = x - c, dy = y - c;
            const float r = std::sqrt(dx * dx + dy * dy);
            float cover = stroke(r - 40.0f, 2.0f + grow);
            cover = std::max(cover, stroke(r, 3.0f + grow));
            const bool onVertical = std::abs(dx) < 2.0f + grow && std::abs(dy) > 20.0f - grow &&
                                    std::abs(dy) < 58.0f + grow;
            const bool onHorizontal = std::abs(dy) < 2.0f + grow && std::abs(dx) > 20.0f - grow &&
                                      std::abs(dx) < 58.0f + grow;
            return std::max(cover, onVertical || onHorizontal ? 1.0f : 0.0f);
        },
        Color(1.0f, 1.0f, 1.0f, 1.0f));
    return image;
}

// The zoomed sight: dark outside a round lens, fine cross hairs with range ticks inside. It is
// drawn as a square 1.8 screen heights wide, so the lens fills the screen's height.
ImageData crosshairZoomTexture() {
    const int n = 512;
    ImageData image = ImageData::filled(n, n, Color(0.0f, 0.0f, 0.0f, 0.0f));
    image.wrap = TextureWrap::Clamp;
    const float c = n * 0.5f;
    const float lens = n * 0.3f;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - c,
                        dy = static_cast<float>(y) + 0.5f - c;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float outside = std::clamp(r - lens, 0.0f, 1.0f);
            blend(image, x, y, Color(0.02f, 0.02f, 0.03f, 1.0f), outside);
            blend(image, x, y, Color(0.1f, 0.1f, 0.1f, 1.0f), stroke(r - lens, 2.5f));
            const bool hair = (std::abs(dx) < 1.0f || std::abs(dy) < 1.0f) && r < lens;
            const bool tick = (std::abs(dx) < 6.0f && std::fmod(std::abs(dy), 24.0f) < 1.5f) ||
                              (std::abs(dy) < 6.0f && std::fmod(std::abs(dx), 24.0f) < 1.5f);
            if (hair || (tick && r < lens && r > 4.0f)) {
                blend(image, x, y, Color(0.0f, 0.0f, 0.0f, 0.9f), 1.0f);
            }
        }
    }
    return image;
}

// The aircraft at the minimap's centre, nose up (+y), white for tinting.
ImageData minimapPlaneTexture() {
    const int n = 64;
    ImageData image = ImageData::filled(n, n, Color(1.0f, 1.0f, 1.0f, 0.0f));
    image.wrap = TextureWrap::Clamp;
    outlined(
        image,
        [&](float x, float y, float grow) {
            // -1..1 across the texture, v up; the outline grows each part by `grow` pixels.
            const float g = grow * 2.0f / n;
            // Image rows run from the top of the picture down.
            const float u = std::abs(x * 2.0f / n - 1.0f), v = 1.0f - y * 2.0f / n;
            const bool fuselage = u < 0.11f + g && v > -0.78f - g && v < 0.86f + g - u * 1.5f;
            const bool wing = u < 0.86f + g && std::abs(v - 0.12f + 0.38f * u) < 0.13f + g;
            const bool tail = u < 0.36f + g && std::abs(v + 0.66f + 0.18f * u) < 0.08f + g;
            return fuselage || wing || tail ? 1.0f : 0.0f;
        },
        Color(1.0f, 1.0f, 1.0f, 1.0f));
    return image;
}

// A destination on the minimap: a ring round a dot, white for tinting.
ImageData minimapMarkerTexture() {
    const int n = 64;
    ImageData image = ImageData::filled(n, n, Color(1.0f, 1.0f, 1.0f, 0.0f));
    image.wrap = TextureWrap::Clamp;
    const float c = n * 0.5f;
    outlined(
        image,
        [&](float x, float y, float grow) {
            const float r = std::hypot(x - c, y - c);
            return std::max(stroke(r - 22.0f, 4.0f + grow), r < 9.0f + grow ? 1.0f : 0.0f);
        },
        Color(1.0f, 1.0f, 1.0f, 1.0f));
    return image;
}

ImageData lockTexture() {
    const int n = 128;
    ImageData image = ImageData::filled(n, n, Color(1.0f, 0.0f, 0.0f, 0.0f));
    image.wrap = TextureWrap::Clamp;
    const float c = n * 0.5f;
    outlined(
        image,
        [&](float x, float y, float grow) {
            const float dx = std::abs(x - c), dy = std::abs(y - c);
            // Four corner brackets of a square and a diamond inside.
            const float edge = 52.0f;
            const bool bracketX =
                std::abs(dx - edge) < 2.5f + grow && dy > 30.0f - grow && dy < edge + 2.5f + grow;
            const bool bracketY =
                std::abs(dy - edge) < 2.5f + grow && dx > 30.0f - grow && dx < edge + 2.5f + grow;
            const float diamond = stroke(dx + dy - 22.0f, 2.0f + grow);
            return std::max(bracketX || bracketY ? 1.0f : 0.0f, diamond);
        },
        Color(1.0f, 0.25f, 0.2f, 1.0f));
    return image;
}

// The tutorial's pointer: a thick arrow pointing right (+x), white for tinting, on a dark
// outline so it reads over the sky, the ground and the panels.
ImageData arrowTexture() {
    const int w = 128, h = 96;
    ImageData image = ImageData::filled(w, h, Color(1.0f, 1.0f, 1.0f, 0.0f));
    image.wrap = TextureWrap::Clamp;
    const float mid = h * 0.5f;
    const auto inside = [&](float x, float y, float grow) {
        const float dy = std::abs(y - mid);
        const bool shaft = x > 10.0f - grow && x < 72.0f && dy < 12.0f + grow;
        // The head narrows from 40 above and below the middle at its base to nothing at the tip.
        const bool head = x > 64.0f - grow && dy < (118.0f - x) * (40.0f / 54.0f) + grow * 1.25f;
        return shaft || head;
    };
    // 4 × 4 samples a pixel smooth the slanted edges.
    const auto cover = [&](int x, int y, float grow) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy) {
            for (int sx = 0; sx < 4; ++sx) {
                hits += inside(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f,
                               static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f, grow)
                            ? 1
                            : 0;
            }
        }
        return static_cast<float>(hits) / 16.0f;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            blend(image, x, y, Color(0.05f, 0.05f, 0.08f, 0.85f), cover(x, y, 5.0f));
            blend(image, x, y, Color(1.0f, 1.0f, 1.0f, 1.0f), cover(x, y, 0.0f));
        }
    }
    return image;
}

// Rounded rectangles for the interface: white fill (tinted by the image colour), a grey border
// and, for buttons, a soft top-to-bottom shade. Corners are 24 px, for nine-slicing.
ImageData roundedTexture(int w, int h, float radius, bool button) {
    ImageData image = ImageData::filled(w, h, Color(1.0f, 1.0f, 1.0f, 0.0f));
    image.wrap = TextureWrap::Clamp;
    image.mipmaps = false;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            const float qx = std::max(std::abs(fx - w * 0.5f) - (w * 0.5f - radius), 0.0f);
            const float qy = std::max(std::abs(fy - h * 0.5f) - (h * 0.5f - radius), 0.0f);
            const float d = std::sqrt(qx * qx + qy * qy) - radius;
            const float inside = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (inside <= 0.0f) {
                continue;
            }
            const float border = std::clamp(d + 4.5f, 0.0f, 1.0f);
            const float t = fy / static_cast<float>(h);
            const float fill = button ? 1.0f - 0.18f * t : 1.0f;
            const Vec3 c = glm::mix(Vec3(fill), Vec3(0.72f, 0.75f, 0.8f), border);
            image.setPixel(x, y, Color(c, inside));
        }
    }
    return image;
}

}  // namespace

std::vector<std::pair<std::string, ImageData>> buildTextures() {
    std::vector<std::pair<std::string, ImageData>> out;
    out.emplace_back("ground/runway", runwayTexture());
    out.emplace_back("ground/taxiway", taxiwayTexture());
    out.emplace_back("ground/grass", grassTexture());
    out.emplace_back("ground/water", waterTexture());
    out.emplace_back("ground/carrier_deck", carrierDeckTexture());
    out.emplace_back("building/windows", windowsTexture());
    for (int i = 1; i <= kPropellerBlurCount; ++i) {
        out.emplace_back("fx/propeller_blur_" + std::to_string(i), propellerBlurTexture(i));
    }
    out.emplace_back("fx/ring_glow", ringGlowTexture(false));
    out.emplace_back("fx/ring_glow_passed", ringGlowTexture(true));
    out.emplace_back("fx/particle", particleTexture(false));
    out.emplace_back("fx/smoke", particleTexture(true));
    out.emplace_back("fx/speed_streak", streakTexture());
    out.emplace_back("hud/crosshair", crosshairTexture());
    out.emplace_back("hud/crosshair_zoom", crosshairZoomTexture());
    out.emplace_back("hud/lock", lockTexture());
    out.emplace_back("hud/minimap_plane", minimapPlaneTexture());
    out.emplace_back("hud/minimap_marker", minimapMarkerTexture());
    out.emplace_back("ui/panel", roundedTexture(96, 96, 24.0f, false));
    out.emplace_back("ui/button", roundedTexture(96, 96, 24.0f, true));
    out.emplace_back("ui/round_button", roundedTexture(96, 96, 48.0f, true));
    out.emplace_back("ui/arrow", arrowTexture());
    return out;
}

}  // namespace contrail::art
