// SPDX-License-Identifier: MIT
#include "platform/linux/desktops/linux_desktop.h"

#include <chrono>

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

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
        return setRoot(pvParam);
    if (backend_->setWallpaper(pvParam))
        return true;
    // A desktop that draws its windows only while a program of its own runs
    // (pcmanfm-qt or pcmanfm, for LXQt and LXDE): without it the root window
    // is what shows.
    return desktopRow(kind_).rootFallback && setRoot(pvParam);
}

bool LinuxDesktop::setRoot(const std::string& path)
{
    if (!x11_.set(path))
        return false;
    rootPicture_ = path;
    redrawRootOnScreenChanges();
    return true;
}

void LinuxDesktop::redrawRootOnScreenChanges()
{
    // The root pixmap is cut to the monitors of its time: a monitor added
    // shows the server's tiling of it, a larger screen a black margin. The
    // desktops redraw their own; on the root nobody else does.
    if (screenWatch_ || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    screenWatch_ = std::make_unique<QObject>();
    // One redraw for the burst of signals one change brings.
    auto* redraw = new QTimer(screenWatch_.get());
    redraw->setSingleShot(true);
    redraw->setInterval(0);
    QObject::connect(redraw, &QTimer::timeout, redraw, [this] { x11_.set(rootPicture_); });
    const auto watch = [redraw](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, redraw, qOverload<>(&QTimer::start));
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, redraw, [watch, redraw](QScreen* screen) {
        watch(screen);
        redraw->start();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, redraw, qOverload<>(&QTimer::start));
}

}  // namespace tapisto
