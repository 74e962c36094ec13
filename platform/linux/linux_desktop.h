#pragma once

#include "platform/desktop.h"
#include "platform/linux/x11_root_wallpaper.h"

namespace tapisto {

// The Linux desktop: picks the back end that can show a wallpaper in this
// session. Today that is the X11 root window.
class LinuxDesktop : public Desktop {
public:
    LinuxDesktop() = default;

    bool SystemParametersInfoA(unsigned action, unsigned uiParam, const std::string& pvParam,
                               unsigned fWinIni) override;

private:
    X11RootWallpaper x11_;
};

}  // namespace tapisto
