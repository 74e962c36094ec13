// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/common/on_screen.h"
#include "platform/common/pixel_rect.h"

namespace tapisto {

// A top-level window as the window system knows it (QWidget::winId()).
using WindowHandle = std::uintptr_t;

// Where SetWindowPos puts the window in the stacking order. The names are
// our own: <windows.h> defines the Win32 ones as macros.
namespace zorder {
inline constexpr int Topmost = -1;
inline constexpr int NoTopmost = -2;
}  // namespace zorder

// SetWindowPos flags; 0 (what the callers pass) does everything.
namespace swp {
inline constexpr unsigned NoSize = 0x0001;
inline constexpr unsigned NoMove = 0x0002;
inline constexpr unsigned NoZOrder = 0x0004;
inline constexpr unsigned NoActivate = 0x0010;
}  // namespace swp

// Pixels here are the window system's own (device pixels): on a high-DPI
// screen the toolkit's logical pixels are these divided by the window's
// device pixel ratio.

// How far the window manager's frame reaches beyond the client area, in pixels.
struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
    friend bool operator==(const FrameExtents&, const FrameExtents&) = default;
};

// The frame, stacking and placement of top-level windows. Every call takes a
// window whose native window already exists; none of them unmaps, hides or
// recreates it. Positions are the outer frame's, as the caller's Left/Top are.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    virtual bool hasWindowManager() = 0;

    // A tool window: border and title only (no minimise or maximise),
    // movable but not resizable, closable from outside (a manager may then
    // draw a close box in the title), and kept off the task bar and the pager.
    // Best called before the first show, so the window manager frames the
    // window that way from the start; afterwards it changes the live window.
    virtual void makeToolWindow(WindowHandle window) = 0;

    // Drops the frame (false) or gives back border and title (true) in place.
    // Returns once the window manager has applied it (bounded), so that
    // frameExtents() already tells the new frame.
    virtual void setDecorated(WindowHandle window, bool decorated) = 0;

    // Asks the window manager, before the first show, what frame it will give
    // the window; waitForFrameExtents() then waits up to `timeoutMs` for the
    // answer. False when none came (no window manager, or one that does not
    // answer); frameExtents() then holds what is known, zero when nothing is.
    virtual void requestFrameExtents(WindowHandle window) = 0;
    virtual bool waitForFrameExtents(WindowHandle window, int timeoutMs) = 0;
    virtual FrameExtents frameExtents(WindowHandle window) = 0;

    // The outer rectangle as the server has it now: the client area grown by
    // the frame extents.
    virtual PixelRect outerRect(WindowHandle window) = 0;

    // Puts the outer corner at (x, y) with the current frame extents, and
    // returns once the server shows it there (bounded). Nothing happens when
    // it is there already.
    virtual void moveOuter(WindowHandle window, int x, int y) = 0;

    // With zorder::Topmost gives, with zorder::NoTopmost takes the always-on-top
    // state; keeps the window at the outer rectangle (X, Y, cx, cy), moving or
    // resizing only when it is elsewhere; activates it.
    virtual void SetWindowPos(WindowHandle hWnd, int hWndInsertAfter, int X, int Y, int cx, int cy,
                              unsigned uFlags) = 0;

    // Hands a drag that the left button has just begun to the window
    // manager's own interactive move, where the program cannot move the
    // window itself (a Wayland compositor, a manager that refuses moves).
    // False when the program is to move the window itself.
    virtual bool startSystemMove(WindowHandle /*window*/) { return false; }

    // The monitors' rectangles. Empty where the window system does not tell
    // (no screen positions at all, as on Wayland).
    virtual std::vector<PixelRect> monitors() { return {}; }

    // Where the outer rectangle `outer` is to go so that the user can reach
    // it: where it is when at least leastWidth x leastHeight of it shows on
    // a monitor, else wholly on the monitor nearest to it.
    virtual PixelRect reachable(const PixelRect& outer, int leastWidth, int leastHeight)
    {
        const std::vector<PixelRect> all = monitors();
        if (all.empty() || showsOnAMonitor(outer, all, leastWidth, leastHeight))
            return outer;
        return pulledOnto(outer, nearestMonitor(outer, all));
    }

    // Calls `changed` after monitors come, go or change their size.
    virtual void onMonitorsChanged(std::function<void()> /*changed*/) {}

    virtual bool isAbove(WindowHandle window) = 0;
    // Leaves the window's title truly empty. A toolkit may put the program's
    // name in place of an empty title; a title-less strip must not show one
    // in window lists either.
    virtual void clearTitle(WindowHandle window) = 0;
};

}  // namespace tapisto
