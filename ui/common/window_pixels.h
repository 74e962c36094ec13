// SPDX-License-Identifier: MIT
#pragma once

namespace tapisto {

class ScreenMetrics;

// A point in the window system's (device) pixels.
struct DevicePoint {
    int x = 0, y = 0;
    friend bool operator==(const DevicePoint&, const DevicePoint&) = default;
};

// The outer corner at Left/Top in twips, in the window system's (device)
// pixels: twips per pixel give the toolkit's pixels, the window's device
// pixel ratio the rest. X11 coordinates are 16-bit, so a far-off stored
// position is kept in range here, once, for every caller that places the
// window or hands its position on.
DevicePoint outerCornerPixels(double devicePixelRatio, float leftTwips, float topTwips, ScreenMetrics& screen);

}  // namespace tapisto
