// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tapisto {

// One way of telling a desktop to show a wallpaper.
class DesktopBackend {
public:
    virtual ~DesktopBackend() = default;
    virtual const char* name() const = 0;
    // Shows the image in `path` (relative to the working directory or
    // absolute) on every monitor. A file that cannot be read or decoded, a
    // desktop that does not answer in time and a name the desktop cannot
    // take change nothing and return false.
    virtual bool setWallpaper(const std::string& path) = 0;
};

enum class DesktopKind { X11Root, Gnome, Cinnamon, Mate, Plasma, Xfce, Wlroots, Lxqt, Lxde };

// What the session says about itself.
struct DesktopEnvironment {
    std::string currentDesktop;  // XDG_CURRENT_DESKTOP
    std::string sessionType;     // XDG_SESSION_TYPE
    std::string waylandDisplay;  // WAYLAND_DISPLAY
    std::string swaySock;        // SWAYSOCK
    std::string desktopSession;  // DESKTOP_SESSION: the session file's name, or a path to it

    static DesktopEnvironment fromProcess();
};

// The first desktop named in XDG_CURRENT_DESKTOP that we know, else the one
// DESKTOP_SESSION names (display managers that set no XDG_CURRENT_DESKTOP
// still set it); otherwise a wlroots-style compositor on Wayland (or where
// SWAYSOCK is set), else the X11 root window.
DesktopKind chooseDesktop(const DesktopEnvironment& env);

const char* desktopKindName(DesktopKind kind);

struct DesktopBackendOptions {
    // Bounds one whole setWallpaper call: every call to the desktop and the
    // swaybg it may start included.
    std::chrono::milliseconds timeout{4000};
    // Where names made for the desktop live (Plasma, the GSettings desktops,
    // LXQt and LXDE keep pointing at them across logins). Empty:
    // $XDG_DATA_HOME/tapisto, else ~/.local/share/tapisto.
    std::string stateDir;
    // Where the running swaybg is noted. Empty: $XDG_RUNTIME_DIR/tapisto,
    // else stateDir.
    std::string runtimeDir;
    // The connected monitors' output names (XFCE keys its settings by them).
    // Empty: the screens Qt knows, when a QGuiApplication exists.
    std::function<std::vector<std::string>()> outputNames;
};

// The back end for `kind`; nullptr for X11Root, which the root-window setter
// (X11RootWallpaper) handles.
std::unique_ptr<DesktopBackend> makeDesktopBackend(DesktopKind kind, DesktopBackendOptions options = {});

// One desktop Tapisto knows: what the chooser, the factory and the fallback
// to the root window read. A new desktop is a row of desktopTable() and its
// back end's file.
struct DesktopRow {
    DesktopKind kind;
    const char* name;  // desktopKindName()'s, and data/desktops' back end
    // What its session puts in XDG_CURRENT_DESKTOP, and the names of its
    // session files (DESKTOP_SESSION); compared lowered.
    std::vector<const char*> desktopNames;
    std::vector<const char*> sessionNames;
    // Makes its back end from options with every default filled in; none
    // for the root window.
    std::unique_ptr<DesktopBackend> (*make)(DesktopBackendOptions options);
    // Whether the root window is set when the back end fails: the desktop
    // draws its background only while a program of its own runs.
    bool rootFallback;
};

// Every desktop, the root window first.
const std::vector<DesktopRow>& desktopTable();

// The row of `kind`.
const DesktopRow& desktopRow(DesktopKind kind);

}  // namespace tapisto
