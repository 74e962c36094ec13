// SPDX-License-Identifier: MIT
#pragma once

#include "platform/services/screen_metrics.h"

namespace tapisto {

// 1440 / the screen's DPI (LOGPIXELSX, LOGPIXELSY). The program is DPI aware
// by its manifest, so these are the real pixels' DPI, not a scaled 96; per
// monitor, the DPI of the main window's monitor.
class Win32ScreenMetrics : public ScreenMetrics {
public:
    float twipsPerPixelX() override;
    float twipsPerPixelY() override;

    static float twipsPerPixel(int dpi);
};

}  // namespace tapisto
