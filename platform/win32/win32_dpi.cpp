// SPDX-License-Identifier: MIT
#include "platform/win32/win32_dpi.h"

#include <windows.h>

namespace tapisto::win32 {

namespace {

int told = 0;

}  // namespace

int systemDpi()
{
    // Fixed for the process's life: Windows gives a DPI-aware process the
    // system DPI of its start.
    static const int dpi = [] {
        HDC screen = GetDC(nullptr);
        const int found = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
        if (screen)
            ReleaseDC(nullptr, screen);
        return found > 0 ? found : 96;
    }();
    return dpi;
}

int layoutDpi()
{
    return told > 0 ? told : systemDpi();
}

void setLayoutDpi(int dpi)
{
    told = dpi;
}

void adjustWindowRect(RECT& rect, DWORD style, DWORD exStyle, int dpi)
{
    using ForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto forDpi = reinterpret_cast<ForDpi>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    if (forDpi && dpi != systemDpi() && forDpi(&rect, style, FALSE, exStyle, UINT(dpi)))
        return;
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

}  // namespace tapisto::win32
