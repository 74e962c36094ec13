#pragma once

#include <QPoint>

class QWidget;

namespace tapisto {

class ScreenMetrics;

// The outer corner of `window` at Left/Top in twips, in the window system's
// (device) pixels: twips per pixel give logical pixels, the window's device
// pixel ratio the rest. X11 coordinates are 16-bit, so a far-off stored
// position is kept in range here, once, for every caller that places the
// window or hands its position on.
QPoint outerCornerPixels(const QWidget& window, float leftTwips, float topTwips, ScreenMetrics& screen);

}  // namespace tapisto
