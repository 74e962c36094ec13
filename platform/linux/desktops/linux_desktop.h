// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include <QObject>

#include "platform/services/desktop.h"
#include "platform/linux/desktops/desktop_backend.h"
#include "platform/linux/x11/x11_root_wallpaper.h"

namespace tapisto {

// The Linux desktop: the back end that shows a wallpaper in this session,
// chosen once at start from the session's environment; the X11 root window
// where no desktop of its own draws the background.
class LinuxDesktop : public Desktop {
public:
    LinuxDesktop();
    explicit LinuxDesktop(DesktopKind kind);
    ~LinuxDesktop() override;

    bool SystemParametersInfoA(unsigned action, unsigned uiParam, const std::string& pvParam,
                               unsigned fWinIni) override;

    DesktopKind kind() const { return kind_; }

    // On the root window: the next change's connection and picture memory
    // made now (see X11RootWallpaper::prepare), and let go unused.
    void prepareChange();
    void releasePrepared();

private:
    bool setRoot(const std::string& path);
    void redrawRootOnScreenChanges();

    DesktopKind kind_;
    std::unique_ptr<DesktopBackend> backend_;  // none: the root window
    X11RootWallpaper x11_;
    std::string rootPicture_;  // what the root shows of ours, for a redraw
    std::unique_ptr<QObject> screenWatch_;
};

}  // namespace tapisto
