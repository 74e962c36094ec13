// SPDX-License-Identifier: MIT
#include "window_pixels.h"

#include <algorithm>
#include <cmath>

#include "core/conversions.h"
#include "platform/services/screen_metrics.h"

namespace tapisto {

namespace {

// Converts a stored window position from twips to device pixels, one axis at a time, and limits
// each coordinate to this distance either side of zero.
constexpr double kFarthest = 32000;

int devicePixel(float twips, float twipsPerPixel, double ratio)
{
    // Written as a negation so that NaN is refused along with zero and negatives.
    if (!(twipsPerPixel > 0))
        return 0;
    // Rounded once, after scaling: 100 twips at 15 per pixel and ratio 1.5 give 10.
    const double device = double(twips) / double(twipsPerPixel) * ratio;
    return roundToInt32(std::isnan(device) ? 0.0 : std::clamp(device, -kFarthest, kFarthest));
}

}  // namespace

DevicePoint outerCornerPixels(double devicePixelRatio, float leftTwips, float topTwips, ScreenMetrics& screen)
{
    return {devicePixel(leftTwips, screen.twipsPerPixelX(), devicePixelRatio),
            devicePixel(topTwips, screen.twipsPerPixelY(), devicePixelRatio)};
}

}  // namespace tapisto
