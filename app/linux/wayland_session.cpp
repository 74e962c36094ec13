// SPDX-License-Identifier: MIT
#include "app/linux/wayland_session.h"

#include <QGuiApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tapisto {

namespace {

// Steers Qt's choice of plugin through QT_QPA_PLATFORM, which has to be set before the application
// object reads it. The constructor notes in asked_ whether it set the variable, so
// platformLoaded() removes only a value made here and leaves the user's own in place.
bool isSet(const char* value) { return value && *value; }

bool platformOnCommandLine(int argc, char** argv)
{
    // The lengths 10 and 11 take in the equals sign, so -platform=xcb matches but -platformtheme
    // does not.
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "-platform") == 0 || std::strcmp(a, "--platform") == 0 ||
            std::strncmp(a, "-platform=", 10) == 0 || std::strncmp(a, "--platform=", 11) == 0)
            return true;
    }
    return false;
}

// The plugin to ask for, "" for Qt's own choice.
const char* preferredPlatform(const char* qpaPlatform, const char* display, const char* waylandDisplay,
                              bool platformOnCommandLine)
{
    // An empty variable counts as unset; DISPLAY=:0 without WAYLAND_DISPLAY leaves the choice to
    // Qt.
    if (isSet(qpaPlatform) || platformOnCommandLine || !isSet(display) || !isSet(waylandDisplay))
        return "";
    // Wayland stays the fallback: a DISPLAY left over from elsewhere must
    // not keep the program from starting.
    return "xcb;wayland";
}

}  // namespace

WaylandSession::WaylandSession(int argc, char** argv)
{
    const char* platform = preferredPlatform(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                                             std::getenv("WAYLAND_DISPLAY"), platformOnCommandLine(argc, argv));
    if (*platform) {
        ::setenv("QT_QPA_PLATFORM", platform, 1);
        asked_ = true;
    }
}

void WaylandSession::platformLoaded()
{
    if (asked_)
        ::unsetenv("QT_QPA_PLATFORM");
    // Asks which plugin was really loaded, since the fallback or the user's choice can also lead
    // here.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fputs("tapisto: native Wayland session: the stored window position and always-on-top "
                   "are not available here (the compositor places the window)\n",
                   stderr);
        std::fflush(stderr);
    }
}

}  // namespace tapisto
