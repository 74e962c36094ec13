// SPDX-License-Identifier: MIT
#include "platform/win32/win32_window_system.h"

#include "platform/win32/win32_dpi.h"

#include <windows.h>

#include <functional>
#include <utility>

namespace tapisto {

namespace {

// Carries out frame, stacking and placement requests on the native window behind each handle,
// reading styles and rectangles back from Windows instead of keeping copies. The one state held
// here is the monitor-change handler, a function-local static shared by every instance.
// onMonitorsChanged stores it, replacing the one before, and monitorsChanged runs it when a
// window's procedure receives WM_DISPLAYCHANGE. Placement is in outer screen coordinates, and
// reachable works from a fresh list of monitors each time.
std::function<void()>& monitorsChangedHandler()
{
    static std::function<void()> handler;
    return handler;
}

HWND hwndOf(WindowHandle window)
{
    return reinterpret_cast<HWND>(window);
}

}  // namespace

void Win32WindowSystem::makeToolWindow(WindowHandle window)
{
    HWND hwnd = hwndOf(window);
    LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    style = (style | WS_CAPTION) & ~LONG_PTR(WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    // Windows keeps the old frame after a style write until the SWP_FRAMECHANGED call below makes
    // it work the frame out again.
    SetWindowLongPtrW(hwnd, GWL_STYLE, style);
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32WindowSystem::setDecorated(WindowHandle window, bool decorated)
{
    HWND hwnd = hwndOf(window);
    LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    // WS_CAPTION is the title bar and the border; the border stays.
    const LONG_PTR wanted = decorated ? (style | WS_CAPTION) : ((style & ~LONG_PTR(WS_CAPTION)) | WS_BORDER);
    if (wanted == style)
        return;
    SetWindowLongPtrW(hwnd, GWL_STYLE, wanted);
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

FrameExtents Win32WindowSystem::frameExtents(WindowHandle window)
{
    // From the style, not from the window's rectangles: a window smaller
    // than its frame (the strip getting its title bar back) has an empty
    // client rectangle, and the difference would be the whole outer size.
    HWND hwnd = hwndOf(window);
    RECT r{0, 0, 0, 0};
    win32::adjustWindowRect(r, DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)),
                            DWORD(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)), win32::layoutDpi());
    // Growing an empty rectangle leaves the frame alone: {-3, -22, 3, 3} gives left 3, right 3,
    // top 22, bottom 3.
    return {-r.left, r.right, -r.top, r.bottom};
}

PixelRect Win32WindowSystem::outerRect(WindowHandle window)
{
    RECT r{};
    GetWindowRect(hwndOf(window), &r);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void Win32WindowSystem::moveOuter(WindowHandle window, int x, int y)
{
    RECT r{};
    GetWindowRect(hwndOf(window), &r);
    if (r.left == x && r.top == y)
        return;
    ::SetWindowPos(hwndOf(window), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32WindowSystem::SetWindowPos(WindowHandle hWnd, int hWndInsertAfter, int X, int Y, int cx,
                                     int cy, unsigned uFlags)
{
    // Every value other than zorder::Topmost becomes HWND_NOTOPMOST, so a caller that must not
    // change the stacking has to pass SWP_NOZORDER.
    const HWND after = hWndInsertAfter == zorder::Topmost ? HWND_TOPMOST : HWND_NOTOPMOST;
    ::SetWindowPos(hwndOf(hWnd), after, X, Y, cx, cy, uFlags);
}

std::vector<PixelRect> Win32WindowSystem::monitors()
{
    std::vector<PixelRect> found;
    // The enumeration finishes before the call returns, so the callback can fill the local vector
    // through the LPARAM; returning TRUE asks for the next monitor.
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR, HDC, LPRECT r, LPARAM all) -> BOOL {
            reinterpret_cast<std::vector<PixelRect>*>(all)->push_back(
                {int(r->left), int(r->top), int(r->right - r->left), int(r->bottom - r->top)});
            return TRUE;
        },
        LPARAM(&found));
    return found;
}

PixelRect Win32WindowSystem::reachable(const PixelRect& outer, int leastWidth, int leastHeight)
{
    const std::vector<PixelRect> all = monitors();
    // With no monitor listed there is nothing to pull the window onto, so it keeps its place.
    if (all.empty() || showsOnAMonitor(outer, all, leastWidth, leastHeight))
        return outer;
    // Windows' own idea of the nearest monitor, and its work area: the task
    // bar does not cover the window pulled in.
    const RECT r{outer.x, outer.y, outer.x + outer.width, outer.y + outer.height};
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // Without the monitor's details the window is still pulled in, but onto the whole monitor
    // rectangle instead of the work area.
    if (!GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info))
        return pulledOnto(outer, nearestMonitor(outer, all));
    const RECT& w = info.rcWork;
    // RECT holds edges, PixelRect a corner and a size: edges 1920, 0, 3840, 1040 become x 1920, y
    // 0, width 1920, height 1040.
    return pulledOnto(outer, {int(w.left), int(w.top), int(w.right - w.left), int(w.bottom - w.top)});
}

void Win32WindowSystem::onMonitorsChanged(std::function<void()> changed)
{
    monitorsChangedHandler() = std::move(changed);
}

void win32::monitorsChanged()
{
    // A copy: the handler may replace itself.
    if (const std::function<void()> handler = monitorsChangedHandler())
        handler();
}

bool Win32WindowSystem::isAbove(WindowHandle window)
{
    return (GetWindowLongPtrW(hwndOf(window), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

void Win32WindowSystem::clearTitle(WindowHandle window)
{
    SetWindowTextW(hwndOf(window), L"");
}

}  // namespace tapisto
