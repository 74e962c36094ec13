// SPDX-License-Identifier: MIT
#include "platform/win32/win32_desktop.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace tapisto {

bool Win32Desktop::SystemParametersInfoA(unsigned action, unsigned uiParam,
                                         const std::string& pvParam, unsigned fWinIni)
{
    std::wstring path = win32::widen(pvParam);
    // The shared code joins folder and name with a slash; Windows' own
    // separator is the backslash, and the desktop keeps the path as given.
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    // The desktop keeps its wallpaper's name in a buffer of MAX_PATH: a
    // longer path goes in its short form, where the volume gives one.
    if (path.size() >= MAX_PATH) {
        std::wstring shortPath(path.size() + 1, L'\0');
        const DWORD n = GetShortPathNameW(path.c_str(), shortPath.data(), DWORD(shortPath.size()));
        if (n > 0 && n < shortPath.size()) {
            shortPath.resize(n);
            path = std::move(shortPath);
        }
    }
    return ::SystemParametersInfoW(action, uiParam, path.data(), fWinIni) != FALSE;
}

}  // namespace tapisto
