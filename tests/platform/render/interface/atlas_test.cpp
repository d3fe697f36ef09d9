// The interface drawer fills the middle of every rounded shape and shadow without a texture
// lookup, as plain colour: that is only the same picture while the middle of both tiles, and
// every texel smooth sampling reaches from there, is solid white.
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "platform/render/interface/font.h"

namespace engine::render {
namespace {

const char* const kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(FontAtlas, TheMiddleOfEveryTileIsSolidWhite) {
    auto loaded = Font::load(kSystemFont);
    ASSERT_TRUE(loaded) << loaded.error();
    const Font& font = *loaded.value();
    const ImageData& atlas = font.atlas();
    for (const AtlasShape shape : {AtlasShape::RoundedTile, AtlasShape::SoftTile}) {
        SCOPED_TRACE(shape == AtlasShape::RoundedTile ? "rounded tile" : "soft tile");
        const Vec4 uv = font.shapeUv(shape);
        const int x0 = static_cast<int>(std::lround(uv.x * static_cast<float>(atlas.width)));
        const int y0 = static_cast<int>(std::lround(uv.y * static_cast<float>(atlas.height)));
        const int side = static_cast<int>(std::lround((uv.z - uv.x) * atlas.width));
        // The middle piece spans the tile less a corner on each side; filtering reaches one
        // texel further.
        const int from = Font::kRoundedTileCorner - 1;
        const int to = side - Font::kRoundedTileCorner;
        ASSERT_LT(from, to);
        int notSolid = 0;
        for (int y = y0 + from; y <= y0 + to; ++y) {
            for (int x = x0 + from; x <= x0 + to; ++x) {
                const std::uint8_t* texel = atlas.at(x, y);
                notSolid += texel[0] == 255 && texel[1] == 255 && texel[2] == 255 && texel[3] == 255
                                ? 0
                                : 1;
            }
        }
        EXPECT_EQ(notSolid, 0);
    }
}

}  // namespace
}  // namespace engine::render
