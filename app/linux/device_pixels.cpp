// SPDX-License-Identifier: MIT
#include "app/linux/device_pixels.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace tapisto {

namespace {

bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// The plugin named on the command line (-platform xcb, --platform=xcb),
// else the first that QT_QPA_PLATFORM names; "" for Qt's own choice.
std::string requestedPlatform(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-platform", "--platform"}) {
            const size_t n = std::strlen(option);
            if (std::strcmp(argv[i], option) == 0)
                return i + 1 < argc ? argv[i + 1] : "";
            if (std::strncmp(argv[i], option, n) == 0 && argv[i][n] == '=')
                return argv[i] + n + 1;
        }
    }
    const char* env = std::getenv("QT_QPA_PLATFORM");
    const std::string list = env ? env : "";
    return list.substr(0, list.find(';'));
}

// Whether Qt is going to load its X11 plugin.
bool onX11(int argc, char** argv)
{
    const std::string platform = requestedPlatform(argc, argv);
    if (!platform.empty())
        return platform == "xcb" || platform.rfind("xcb:", 0) == 0;
    // Left to Qt, a Wayland session may well get the Wayland plugin.
    const char* session = std::getenv("XDG_SESSION_TYPE");
    return isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !(session && std::strcmp(session, "wayland") == 0);
}

}  // namespace

X11DevicePixels::X11DevicePixels(int argc, char** argv)
{
    for (const char* name : {"QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                             "QT_USE_PHYSICAL_DPI", "QT_SCALE_FACTOR_ROUNDING_POLICY"})
        if (isSet(name))
            return;
    if (!onX11(argc, argv))
        return;
    ::setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    set_ = true;
}

void X11DevicePixels::platformLoaded()
{
    if (set_)
        ::unsetenv("QT_ENABLE_HIGHDPI_SCALING");
}

}  // namespace tapisto
