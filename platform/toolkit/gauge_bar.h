// SPDX-License-Identifier: MIT
#pragma once

#include "platform/common/pixel_rect.h"
#include "platform/toolkit/layout.h"

#include <algorithm>

namespace tapisto {

// A fill percentage as the gauge holds it: 0 to 100.
inline int clampedGaugePercent(int percent)
{
    return std::clamp(percent, 0, 100);
}

// What a toolkit paints for the countdown gauge: the whole panel in the
// face colour with a one-pixel sunken edge around it, and the bar inside
// the edge from the left, `percent` of the inner width (rounded down), in
// the fill colour. The toolkits differ only in how they paint it.
struct GaugeBar {
    PixelRect bar;  // width 0 when nothing is filled
    Colour colour;  // 0x00BBGGRR
};

// The bar of a gauge `width` x `height` pixels filled to `percent` in `fill`.
inline GaugeBar gaugeBar(int width, int height, int percent, Colour fill)
{
    const int innerWidth = std::max(width - 2, 0);
    const int innerHeight = std::max(height - 2, 0);
    return {{1, 1, innerWidth * clampedGaugePercent(percent) / 100, innerHeight}, fill};
}

}  // namespace tapisto
