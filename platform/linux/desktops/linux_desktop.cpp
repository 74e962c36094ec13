// SPDX-License-Identifier: MIT
#include "platform/linux/desktops/linux_desktop.h"

#include <chrono>

namespace tapisto {

namespace {

// A desktop service that hangs must not hold the window (and the countdown)
// for longer than this.
constexpr std::chrono::milliseconds kDesktopTimeout{2000};

}  // namespace

LinuxDesktop::LinuxDesktop() : LinuxDesktop(chooseDesktop(DesktopEnvironment::fromProcess())) {}

LinuxDesktop::LinuxDesktop(DesktopKind kind) : kind_(kind)
{
    DesktopBackendOptions options;
    options.timeout = kDesktopTimeout;
    backend_ = makeDesktopBackend(kind, options);
}

LinuxDesktop::~LinuxDesktop() = default;

void LinuxDesktop::prepareChange()
{
    if (!backend_)
        x11_.prepare();
}

void LinuxDesktop::releasePrepared() { x11_.release(); }

bool LinuxDesktop::SystemParametersInfoA(unsigned action, unsigned /*uiParam*/, const std::string& pvParam,
                                         unsigned /*fWinIni*/) {
    if (action != spi::SetDeskWallpaper)
        return false;
    // The root window and sway take the wallpaper for the session only; the
    // full desktops keep it in their own settings, which is the only way
    // they show one.
    if (!backend_)
        return x11_.set(pvParam);
    if (backend_->setWallpaper(pvParam))
        return true;
    // A desktop that draws its windows only while a program of its own runs
    // (pcmanfm-qt or pcmanfm, for LXQt and LXDE): without it the root window
    // is what shows.
    return desktopRow(kind_).rootFallback && x11_.set(pvParam);
}

}  // namespace tapisto
