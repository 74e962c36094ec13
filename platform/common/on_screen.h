// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "platform/common/pixel_rect.h"

namespace tapisto {

// Whether at least `leastWidth` x `leastHeight` pixels of `outer` (all of it
// where it is smaller) show on one of `monitors`.
bool showsOnAMonitor(const PixelRect& outer, const std::vector<PixelRect>& monitors, int leastWidth,
                     int leastHeight);

// The monitor nearest to `outer`: the one it overlaps most, else the one
// whose edge is closest to it. `monitors` is not empty.
const PixelRect& nearestMonitor(const PixelRect& outer, const std::vector<PixelRect>& monitors);

// `outer` moved the least way that puts it wholly on `monitor`, its left and
// top edges on the monitor's where it is larger.
PixelRect pulledOnto(const PixelRect& outer, const PixelRect& monitor);

}  // namespace tapisto
