// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include <QObject>

#include "platform/toolkit/window_system.h"

namespace tapisto {

// The window system of an X11 session: Motif hints for the frame, EWMH for
// the window manager's states and extents, Qt for what Qt must keep knowing
// (the client position, the stay-on-top flag without a window manager).
//
// It talks to the server on a connection of its own, so that it can wait for
// the window manager's answers without taking events from Qt. Off X11 (the
// offscreen platform, Wayland) it does what Qt alone can do, and nothing else.
class X11WindowSystem : public WindowSystem {
public:
    X11WindowSystem();
    ~X11WindowSystem() override;
    X11WindowSystem(const X11WindowSystem&) = delete;
    X11WindowSystem& operator=(const X11WindowSystem&) = delete;

    bool hasWindowManager() override;
    void makeToolWindow(WindowHandle window) override;
    void setDecorated(WindowHandle window, bool decorated) override;
    void requestFrameExtents(WindowHandle window) override;
    bool waitForFrameExtents(WindowHandle window, int timeoutMs) override;
    FrameExtents frameExtents(WindowHandle window) override;
    PixelRect outerRect(WindowHandle window) override;
    void moveOuter(WindowHandle window, int x, int y) override;
    void SetWindowPos(WindowHandle hWnd, int hWndInsertAfter, int X, int Y, int cx, int cy,
                      unsigned uFlags) override;
    bool startSystemMove(WindowHandle window) override;
    std::vector<PixelRect> monitors() override;
    void onMonitorsChanged(std::function<void()> changed) override;
    bool isAbove(WindowHandle window) override;
    void clearTitle(WindowHandle window) override;

private:
    class Server;
    void setAbove(WindowHandle window, bool above);
    void resizeOuter(WindowHandle window, int cx, int cy);

    std::unique_ptr<Server> x_;  // null off X11
    std::unique_ptr<QObject> monitorWatch_;  // the monitor signals' connections
};

}  // namespace tapisto
