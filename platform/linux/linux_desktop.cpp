#include "platform/linux/linux_desktop.h"

namespace tapisto {

bool LinuxDesktop::SystemParametersInfoA(unsigned action, unsigned /*uiParam*/, const std::string& pvParam,
                                         unsigned /*fWinIni*/) {
    // The wallpaper is set for the running session only, whatever fWinIni
    // asks: nothing is written to any profile.
    if (action != SPI_SETDESKWALLPAPER)
        return false;
    return x11_.set(pvParam);
}

}  // namespace tapisto
