// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace tapisto::win32 {

// The DPI the windows are laid out at. The program is per-monitor DPI aware
// (its manifest): this is the DPI of the monitor the main window is on, as
// Windows last told it (WM_DPICHANGED), and the system's DPI until it has.
// On a single monitor it is always the system's.
int layoutDpi();
void setLayoutDpi(int dpi);

// The system's DPI (the screen's LOGPIXELSY).
int systemDpi();

// AdjustWindowRectEx at a DPI: the frame and title of a window on a monitor
// of that DPI (AdjustWindowRectExForDpi where Windows has it, 10 1607 on).
void adjustWindowRect(RECT& rect, DWORD style, DWORD exStyle, int dpi);

}  // namespace tapisto::win32
