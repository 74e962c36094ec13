// SPDX-License-Identifier: MIT
// The least a Windows program does to set a wallpaper: one call with the
// bitmap named on its command line, for the session only, then it ends.
// The reference for tapisto.exe's start to its first wallpaper; it writes
// the benchmark's mark when the call returns.
#include <windows.h>

#include "platform/win32/win32_start_mark.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR commandLine, int show)
{
    (void)instance;
    (void)previous;
    (void)show;
    const BOOL done = SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, commandLine, 0);
    tapistoStartMark();
    return done ? 0 : 1;
}
