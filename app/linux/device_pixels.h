// SPDX-License-Identifier: MIT
#pragma once

namespace tapisto {

// On X11 the program counts the screen's own pixels, as on Windows: twips
// over 1440 / DPI (Xft.dpi), rounded once. Qt's high-DPI scaling would lay
// the window out in its logical pixels and round again when it scales them
// (95 pixels for 940 twips at 144 DPI, not 94), and can put a window only
// on every other device pixel at a ratio of 2. Wayland keeps Qt's scaling:
// there the compositor's scale is the only way to a sharp window.
class X11DevicePixels {
public:
    // Before the application object, after the plugin is chosen (see
    // WaylandSession); a user's own Qt scaling settings are left alone.
    X11DevicePixels(int argc, char** argv);

    // Once the plugin is loaded: the setting is not passed on to the
    // programs the desktop back ends start.
    void platformLoaded();

private:
    bool set_ = false;
};

}  // namespace tapisto
