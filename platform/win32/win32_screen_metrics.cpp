// SPDX-License-Identifier: MIT
#include "platform/win32/win32_screen_metrics.h"

#include "platform/win32/win32_dpi.h"

#include <windows.h>

namespace tapisto {

namespace {

int screenDpi(int axis)
{
    // Per monitor, both axes have the monitor's one DPI.
    if (const int dpi = win32::layoutDpi(); dpi != win32::systemDpi())
        return dpi;
    HDC screen = GetDC(nullptr);
    // The 0 means "unknown"; twipsPerPixel turns it into its default.
    if (!screen)
        return 0;
    const int dpi = GetDeviceCaps(screen, axis);
    ReleaseDC(nullptr, screen);
    return dpi;
}

}  // namespace

float Win32ScreenMetrics::twipsPerPixel(int dpi)
{
    // An inch has 1440 twips: 96 DPI gives 15 and 144 DPI gives 10. Zero or less gives 15, the
    // value at 96 DPI, and avoids a division by zero.
    return dpi > 0 ? 1440.0f / float(dpi) : 15.0f;
}

float Win32ScreenMetrics::twipsPerPixelX()
{
    return twipsPerPixel(screenDpi(LOGPIXELSX));
}

float Win32ScreenMetrics::twipsPerPixelY()
{
    return twipsPerPixel(screenDpi(LOGPIXELSY));
}

}  // namespace tapisto
