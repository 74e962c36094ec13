// SPDX-License-Identifier: MIT
#include "platform/linux/desktops/desktop_backend.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

namespace tapisto {

namespace {

std::string lowered(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s)
        out.push_back(static_cast<char>(std::tolower(c)));
    return out;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Every name a desktop goes by: the names its session puts in
// XDG_CURRENT_DESKTOP and the names of its session files, which display
// managers put in DESKTOP_SESSION. Looked up lowered.
const std::pair<const char*, DesktopKind> kDesktopNames[] = {
    // Desktops that keep their background in org.gnome.desktop.background.
    {"gnome", DesktopKind::Gnome},
    {"gnome-xorg", DesktopKind::Gnome},
    {"gnome-wayland", DesktopKind::Gnome},
    {"gnome-classic", DesktopKind::Gnome},
    {"gnome-classic-xorg", DesktopKind::Gnome},
    {"gnome-classic-wayland", DesktopKind::Gnome},
    {"gnome-flashback", DesktopKind::Gnome},
    {"gnome-flashback-metacity", DesktopKind::Gnome},
    {"unity", DesktopKind::Gnome},
    {"budgie", DesktopKind::Gnome},
    {"budgie-desktop", DesktopKind::Gnome},
    {"pantheon", DesktopKind::Gnome},
    {"x-cinnamon", DesktopKind::Cinnamon},
    {"cinnamon", DesktopKind::Cinnamon},
    {"cinnamon2d", DesktopKind::Cinnamon},
    {"mate", DesktopKind::Mate},
    {"kde", DesktopKind::Plasma},
    {"plasma", DesktopKind::Plasma},
    {"plasmawayland", DesktopKind::Plasma},
    {"xfce", DesktopKind::Xfce},
    {"xfce4", DesktopKind::Xfce},
    // pcmanfm-qt's and pcmanfm's desktop windows cover the root window.
    {"lxqt", DesktopKind::Lxqt},
    {"lxde", DesktopKind::Lxde},
    // Compositors with the layer shell that swaybg draws on.
    {"sway", DesktopKind::Wlroots},
    {"swayfx", DesktopKind::Wlroots},
    {"hyprland", DesktopKind::Wlroots},
    {"river", DesktopKind::Wlroots},
    {"wlroots", DesktopKind::Wlroots},
    {"wayfire", DesktopKind::Wlroots},
    {"labwc", DesktopKind::Wlroots},
    {"niri", DesktopKind::Wlroots},
    {"dwl", DesktopKind::Wlroots},
};

std::optional<DesktopKind> known(const std::string& name)
{
    for (const auto& [key, kind] : kDesktopNames) {
        if (name == key)
            return kind;
    }
    return std::nullopt;
}

std::string envOrEmpty(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

DesktopEnvironment DesktopEnvironment::fromProcess()
{
    return {envOrEmpty("XDG_CURRENT_DESKTOP"), envOrEmpty("XDG_SESSION_TYPE"),
            envOrEmpty("WAYLAND_DISPLAY"), envOrEmpty("SWAYSOCK"), envOrEmpty("DESKTOP_SESSION")};
}

DesktopKind chooseDesktop(const DesktopEnvironment& env)
{
    std::string_view rest = env.currentDesktop;
    while (true) {
        const auto colon = rest.find(':');
        const std::string name = lowered(trimmed(rest.substr(0, colon)));
        if (const auto kind = known(name))
            return *kind;
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    // Some display managers give the session file's path, with or without
    // its suffix.
    std::string session = lowered(trimmed(env.desktopSession));
    session.erase(0, session.rfind('/') + 1);
    if (session.size() > 8 && session.compare(session.size() - 8, 8, ".desktop") == 0)
        session.resize(session.size() - 8);
    if (const auto kind = known(session))
        return *kind;
    const std::string type = lowered(trimmed(env.sessionType));
    if (type == "x11")
        return DesktopKind::X11Root;
    // The root window of Xwayland shows nowhere; a layer-shell background is
    // the one thing an unknown Wayland compositor may still draw.
    if (type == "wayland" || !env.waylandDisplay.empty() || !env.swaySock.empty())
        return DesktopKind::Wlroots;
    return DesktopKind::X11Root;
}

const char* desktopKindName(DesktopKind kind)
{
    switch (kind) {
    case DesktopKind::X11Root: return "x11-root";
    case DesktopKind::Gnome: return "gnome";
    case DesktopKind::Cinnamon: return "cinnamon";
    case DesktopKind::Mate: return "mate";
    case DesktopKind::Plasma: return "plasma";
    case DesktopKind::Xfce: return "xfce";
    case DesktopKind::Wlroots: return "wlroots";
    case DesktopKind::Lxqt: return "lxqt";
    case DesktopKind::Lxde: return "lxde";
    }
    return "unknown";
}

}  // namespace tapisto
