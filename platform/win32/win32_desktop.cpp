// SPDX-License-Identifier: MIT
#include "platform/win32/win32_desktop.h"

#include "platform/win32/wide_text.h"
#ifdef TAPISTO_START_MARK
#include "platform/win32/win32_start_mark.h"
#endif

#include <windows.h>

namespace tapisto {

namespace {

void redrawOwnWindows()
{
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM) -> BOOL {
            if (IsWindowVisible(window))
                RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
            return TRUE;
        },
        0);
}

// Wine's virtual desktop draws its new wallpaper over the windows that stand
// on it, the chooser of a preview among them, and tells them nothing. The
// desktop paints in another process, a moment later: the program's own
// windows are drawn again at once and three times in the next half second.
// On Windows these are repaints more, nothing else.
void redrawOverTheDesktop()
{
    redrawOwnWindows();
    static UINT_PTR timer = 0;
    static int left = 0;
    left = 3;
    timer = SetTimer(nullptr, timer, 150, [](HWND, UINT, UINT_PTR id, DWORD) {
        redrawOwnWindows();
        if (--left <= 0) {
            KillTimer(nullptr, id);
            timer = 0;
        }
    });
}

}  // namespace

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
    const bool done = ::SystemParametersInfoW(action, uiParam, path.data(), fWinIni) != FALSE;
#ifdef TAPISTO_START_MARK
    static bool marked = false;  // the first wallpaper's moment only
    if (!marked) {
        marked = true;
        tapistoStartMark();
    }
#endif
    if (done)
        redrawOverTheDesktop();
    return done;
}

}  // namespace tapisto
