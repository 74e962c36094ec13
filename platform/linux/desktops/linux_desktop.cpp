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
    // LXQt and LXDE draw their desktop windows only while pcmanfm-qt or
    // pcmanfm runs as the desktop; without it the root window is what shows.
    return (kind_ == DesktopKind::Lxqt || kind_ == DesktopKind::Lxde) && x11_.set(pvParam);
}

}  // namespace tapisto
