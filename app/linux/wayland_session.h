// SPDX-License-Identifier: MIT
#pragma once

namespace tapisto {

// Which of Qt's window-system plugins the program runs on in a Wayland
// session. A Wayland client may not place its own window, keep it above
// others or read the pointer outside its surfaces; through XWayland it can,
// so where the session offers X11 beside Wayland the program asks for X11.
class WaylandSession {
public:
    // Before the application object: asks for "xcb" first (with Wayland as
    // the fallback) when both DISPLAY and WAYLAND_DISPLAY are set, unless the
    // user chose a plugin (QT_QPA_PLATFORM, -platform).
    WaylandSession(int argc, char** argv);

    // Once the plugin is loaded: the choice is not passed on to the programs
    // the desktop back ends start, and a native Wayland run says once, on
    // stderr, what the session cannot give it.
    void platformLoaded();

private:
    bool asked_ = false;
};

}  // namespace tapisto
