// SPDX-License-Identifier: MIT
#pragma once

#include "platform/toolkit/window_system.h"

namespace tapisto {

// Frames, stacking and placement by the Win32 calls. Windows has always a
// window manager and knows a window's frame as soon as it exists.
class Win32WindowSystem : public WindowSystem {
public:
    bool hasWindowManager() override { return true; }
    // WS_EX_TOOLWINDOW with a caption and no system menu.
    void makeToolWindow(WindowHandle window) override;
    // Takes away (false) or gives back (true) the title bar, keeping the
    // thin border and the outer corner.
    void setDecorated(WindowHandle window, bool decorated) override;
    void requestFrameExtents(WindowHandle) override {}
    bool waitForFrameExtents(WindowHandle, int) override { return true; }
    FrameExtents frameExtents(WindowHandle window) override;
    PixelRect outerRect(WindowHandle window) override;
    void moveOuter(WindowHandle window, int x, int y) override;
    // ::SetWindowPos with HWND_TOPMOST or HWND_NOTOPMOST, as it is.
    void SetWindowPos(WindowHandle hWnd, int hWndInsertAfter, int X, int Y, int cx, int cy,
                      unsigned uFlags) override;
    std::vector<PixelRect> monitors() override;
    // The nearest monitor as MonitorFromRect finds it, its work area.
    PixelRect reachable(const PixelRect& outer, int leastWidth, int leastHeight) override;
    // Called on WM_DISPLAYCHANGE, which the program's windows hear of.
    void onMonitorsChanged(std::function<void()> changed) override;
    bool isAbove(WindowHandle window) override;
    void clearTitle(WindowHandle window) override;
};

namespace win32 {
// A window's WM_DISPLAYCHANGE: monitors came, went or changed their size.
void monitorsChanged();
}  // namespace win32

}  // namespace tapisto
