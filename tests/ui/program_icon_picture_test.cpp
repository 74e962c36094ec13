// SPDX-License-Identifier: MIT
#include "platform/toolkit/program_icon_picture.h"

#include <gtest/gtest.h>

namespace tapisto::icon {
namespace {

// Checks the icon's drawing at three levels: the ink at a point of the grid, a square image of ink
// indices, and a square image of mixed colours. The image tests build on the first one, since a
// pixel is expected to show the ink found at its centre.
TEST(ProgramIconPicture, EachPartHasItsInk)
{
    const struct {
        const char* part;
        double x, y;
        uint8_t ink;
    } cases[] = {
        {"frame", 1, 1, Teal},   {"frame inside edge", 2.9, 15, Teal}, {"sky", 7, 6, Navy},
        {"land", 16, 25, Green}, {"sun", 22.5, 9.5, Yellow},           {"sun's rim", 26, 9.5, Yellow},
        {"hill", 12, 17, Grey},  {"beside the hill", 5, 12, Navy},      {"frame bottom", 16, 30, Teal},
    };
    for (const auto& c : cases)
        EXPECT_EQ(int(inkAt(c.x, c.y)), int(c.ink)) << c.part;
}

TEST(ProgramIconPicture, PixelsSampleTheGridAtTheirCentres)
{
    const std::vector<uint8_t> grid = indexPixels(kGrid);
    ASSERT_EQ(grid.size(), size_t(kGrid * kGrid));
    EXPECT_EQ(grid[0], Teal);
    // At kGrid pixels a side a pixel covers one grid unit, so this one is centred on (16.5, 25.5).
    EXPECT_EQ(grid[size_t(25 * kGrid + 16)], Green);
    const std::vector<uint8_t> small = indexPixels(16);
    ASSERT_EQ(small.size(), 256u);
    EXPECT_EQ(small[size_t(8 * 16 + 6)], inkAt(13, 17));  // pixel (6, 8) is centred on (13, 17)
}

TEST(ProgramIconPicture, SmoothPixelsKeepInsidesAndMixTheEdges)
{
    const std::vector<Rgb> pixels = smoothPixels(64, 4);
    ASSERT_EQ(pixels.size(), 64u * 64u);
    EXPECT_EQ(pixels[size_t(12 * 64 + 14)], kPalette[Navy]);   // the sky at (7, 6)
    EXPECT_EQ(pixels[size_t(50 * 64 + 32)], kPalette[Green]);  // the land at (16, 25)
    // At 16 pixels, pixel (1, 7) spans x 2 to 4 of the grid: half frame,
    // half sky.
    const Rgb edge = smoothPixels(16, 4)[size_t(7 * 16 + 1)];
    // Half of the pixel lies on each ink, so the result is the mean of both colours.
    EXPECT_EQ(edge.r, 0);
    EXPECT_EQ(edge.g, 64);
    EXPECT_EQ(edge.b, 128);
}

}  // namespace
}  // namespace tapisto::icon
