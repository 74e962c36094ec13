// SPDX-License-Identifier: MIT
#include "platform/toolkit/gauge_bar.h"

#include <gtest/gtest.h>

namespace tapisto {
namespace {

// Checks that gaugeBar turns a control's size and a percentage into the bar's rectangle, one pixel
// in from each edge, and passes the colour through. A rectangle reads left, top, width, height: a
// width of 152 leaves 150 inside, and 94% of that is 141.
TEST(GaugeBar, FillsTheShareOfTheInnerWidthInsideTheEdge)
{
    const struct {
        int width, height, percent;
        PixelRect bar;
    } cases[] = {
        {152, 10, 100, {1, 1, 150, 8}},
        {152, 10, 94, {1, 1, 141, 8}},  // 141.0
        {152, 10, 40, {1, 1, 60, 8}},
        {152, 10, 1, {1, 1, 1, 8}},     // 1.5 rounds down
        {152, 10, 0, {1, 1, 0, 8}},
        {152, 10, 150, {1, 1, 150, 8}},  // held to 0..100
        {152, 10, -5, {1, 1, 0, 8}},
        {2, 2, 100, {1, 1, 0, 0}},  // all edge
        {0, 0, 100, {1, 1, 0, 0}},  // not laid out yet: nothing, never negative
    };
    for (const auto& c : cases)
        EXPECT_EQ(gaugeBar(c.width, c.height, c.percent, 0x00FF0000).bar, c.bar)
            << c.width << "x" << c.height << " " << c.percent << "%";
}

TEST(GaugeBar, PaintsInTheFillColourAsGiven)
{
    // Compared whole, so a mix-up of the outer bytes would show.
    for (const Colour bgr : {Colour(0x00FF0000), Colour(0x0000FFFF), Colour(0x000000FF)})
        EXPECT_EQ(gaugeBar(100, 10, 50, bgr).colour, bgr);
}

}  // namespace
}  // namespace tapisto
