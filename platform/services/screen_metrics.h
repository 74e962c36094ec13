// SPDX-License-Identifier: MIT
#pragma once

namespace tapisto {

class ScreenMetrics {
public:
    virtual ~ScreenMetrics() = default;

    // 1440 / the screen's logical DPI: 15 at 96 DPI.
    virtual float twipsPerPixelX() = 0;
    virtual float twipsPerPixelY() = 0;
};

}  // namespace tapisto
