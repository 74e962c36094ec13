// SPDX-License-Identifier: MIT
#include "platform/linux/desktops/desktop_backend.h"

#include "platform/linux/desktops/backend_support.h"

namespace tapisto {

namespace backends {

// Each in its back end's file.
std::unique_ptr<DesktopBackend> makeGnomeBackend(DesktopBackendOptions options);
std::unique_ptr<DesktopBackend> makeCinnamonBackend(DesktopBackendOptions options);
std::unique_ptr<DesktopBackend> makeMateBackend(DesktopBackendOptions options);
std::unique_ptr<DesktopBackend> makePlasmaBackend(DesktopBackendOptions options);
std::unique_ptr<DesktopBackend> makeXfceBackend(DesktopBackendOptions options);
std::unique_ptr<DesktopBackend> makeWlrootsBackend(DesktopBackendOptions options);
std::unique_ptr<DesktopBackend> makeLxqtBackend(DesktopBackendOptions options);
std::unique_ptr<DesktopBackend> makeLxdeBackend(DesktopBackendOptions options);

}  // namespace backends

// Built on the first call and never changed after, so the references desktopRow returns stay valid
// while the program runs.
const std::vector<DesktopRow>& desktopTable()
{
    using namespace backends;
    using K = DesktopKind;
    // chooseDesktop takes the first row with a matching name, so a name listed in two rows would
    // go to the earlier one. Both sides are lowered before they are compared, so the case used
    // here is free: "ubuntu:GNOME" finds no row for "ubuntu", then "gnome" matches the Gnome row.
    // X11Root has no names and is reached only as a fallback. It must stay first, since desktopRow
    // returns the front row for a kind it cannot find.
    static const std::vector<DesktopRow> rows = {
        {K::X11Root, "x11-root", {}, {}, nullptr, false},
        // Desktops that keep their background in org.gnome.desktop.background.
        {K::Gnome, "gnome",
         {"GNOME", "GNOME-Classic", "GNOME-Flashback", "Unity", "Budgie", "Pantheon"},
         {"gnome", "gnome-xorg", "gnome-wayland", "gnome-classic", "gnome-classic-xorg", "gnome-classic-wayland",
          "gnome-flashback", "gnome-flashback-metacity", "unity", "budgie-desktop", "pantheon"},
         makeGnomeBackend, false},
        {K::Cinnamon, "cinnamon", {"X-Cinnamon"}, {"cinnamon", "cinnamon2d"}, makeCinnamonBackend, false},
        {K::Mate, "mate", {"MATE"}, {"mate"}, makeMateBackend, false},
        {K::Plasma, "plasma", {"KDE"}, {"plasma", "plasmawayland"}, makePlasmaBackend, false},
        {K::Xfce, "xfce", {"XFCE"}, {"xfce", "xfce4"}, makeXfceBackend, false},
        // Compositors with the layer shell that swaybg draws on.
        {K::Wlroots, "wlroots",
         {"sway", "SwayFX", "Hyprland", "river", "wlroots", "Wayfire", "labwc", "niri", "dwl"},
         {"sway", "swayfx", "hyprland", "river", "wayfire", "labwc", "niri", "dwl"},
         makeWlrootsBackend, false},
        // pcmanfm-qt's and pcmanfm's desktop windows cover the root window.
        {K::Lxqt, "lxqt", {"LXQt"}, {"lxqt"}, makeLxqtBackend, true},
        {K::Lxde, "lxde", {"LXDE"}, {"LXDE"}, makeLxdeBackend, true},
    };
    return rows;
}

// The result's kind can differ from the one asked for, so a caller that needs an exact match must
// compare them.
const DesktopRow& desktopRow(DesktopKind kind)
{
    for (const DesktopRow& row : desktopTable()) {
        if (row.kind == kind)
            return row;
    }
    return desktopTable().front();
}

// Searches the table itself, because desktopRow would give a kind without a row the name
// "x11-root".
const char* desktopKindName(DesktopKind kind)
{
    for (const DesktopRow& row : desktopTable()) {
        if (row.kind == kind)
            return row.name;
    }
    return "unknown";
}

std::unique_ptr<DesktopBackend> makeDesktopBackend(DesktopKind kind, DesktopBackendOptions options)
{
    const DesktopRow& row = desktopRow(kind);
    // The first test catches desktopRow's fallback, the second a row without a factory: X11Root
    // gives null here.
    if (row.kind != kind || !row.make)
        return nullptr;
    return row.make(backends::withDefaults(std::move(options)));
}

}  // namespace tapisto
