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

// The desktop that goes by `name` (lowered): a session may put either kind
// of name in either variable, so both of a row's lists are looked up.
std::optional<DesktopKind> known(const std::string& name)
{
    for (const DesktopRow& row : desktopTable()) {
        for (const auto* names : {&row.desktopNames, &row.sessionNames}) {
            for (const char* n : *names) {
                if (name == lowered(n))
                    return row.kind;
            }
        }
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

}  // namespace tapisto
