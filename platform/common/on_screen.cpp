// SPDX-License-Identifier: MIT
#include "platform/common/on_screen.h"

#include <algorithm>
#include <cstdint>

namespace tapisto {

namespace {

// Signed length of the overlap of [a, a + al) and [b, b + bl): negative is
// the gap between them. 64 bits: stored positions reach far.
int64_t overlap(int64_t a, int64_t al, int64_t b, int64_t bl)
{
    return std::min(a + al, b + bl) - std::max(a, b);
}

}  // namespace

bool showsOnAMonitor(const PixelRect& outer, const std::vector<PixelRect>& monitors, int leastWidth,
                     int leastHeight)
{
    const int64_t needW = std::min(leastWidth, outer.width), needH = std::min(leastHeight, outer.height);
    return std::any_of(monitors.begin(), monitors.end(), [&](const PixelRect& m) {
        return overlap(outer.x, outer.width, m.x, m.width) >= needW &&
               overlap(outer.y, outer.height, m.y, m.height) >= needH;
    });
}

const PixelRect& nearestMonitor(const PixelRect& outer, const std::vector<PixelRect>& monitors)
{
    // Overlapping area counts first; a gap counts as its squared distance.
    auto closeness = [&](const PixelRect& m) {
        const int64_t w = overlap(outer.x, outer.width, m.x, m.width);
        const int64_t h = overlap(outer.y, outer.height, m.y, m.height);
        if (w > 0 && h > 0)
            return w * h;
        const int64_t gx = std::max<int64_t>(0, -w), gy = std::max<int64_t>(0, -h);
        return -(gx * gx + gy * gy);
    };
    return *std::max_element(monitors.begin(), monitors.end(),
                             [&](const PixelRect& a, const PixelRect& b) { return closeness(a) < closeness(b); });
}

PixelRect pulledOnto(const PixelRect& outer, const PixelRect& monitor)
{
    PixelRect r = outer;
    r.x = std::max(monitor.x, std::min(outer.x, monitor.x + monitor.width - outer.width));
    r.y = std::max(monitor.y, std::min(outer.y, monitor.y + monitor.height - outer.height));
    return r;
}

}  // namespace tapisto
