// SPDX-License-Identifier: MIT
#include "platform/qt/qt_screen_metrics.h"

#include <QGuiApplication>
#include <QScreen>

namespace tapisto {

namespace {

// Looks the primary screen up afresh on each call, so the next result follows a change of screen
// or DPI.
constexpr float twipsPerInch = 1440.0f;
constexpr float defaultTwipsPerPixel = 15.0f;

QScreen* primaryScreen()
{
    // Null without an application and for a QCoreApplication that has no GUI, so callers fall back
    // to 15.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::primaryScreen();
}

float twipsPerPixel(qreal dpi)
{
    // 120 DPI gives 12; the check keeps a zero DPI from dividing.
    return dpi > 0 ? static_cast<float>(twipsPerInch / dpi) : defaultTwipsPerPixel;
}

}  // namespace

float QtScreenMetrics::twipsPerPixelX()
{
    QScreen* s = primaryScreen();
    return s ? twipsPerPixel(s->logicalDotsPerInchX()) : defaultTwipsPerPixel;
}

float QtScreenMetrics::twipsPerPixelY()
{
    QScreen* s = primaryScreen();
    return s ? twipsPerPixel(s->logicalDotsPerInchY()) : defaultTwipsPerPixel;
}

}  // namespace tapisto
