// SPDX-License-Identifier: MIT
#pragma once

#include "platform/services/screen_metrics.h"

namespace tapisto {

// Twips per pixel from the primary screen's logical DPI; 15 (96 DPI) when
// there is no screen.
class QtScreenMetrics : public ScreenMetrics {
public:
    float twipsPerPixelX() override;
    float twipsPerPixelY() override;
};

}  // namespace tapisto
