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
    return ::SystemParametersInfoW(action, uiParam, path.data(), fWinIni) != FALSE;
}

}  // namespace tapisto
