#pragma once

#include <string>

namespace tapisto {

inline constexpr unsigned SPI_SETDESKWALLPAPER = 20;

class Desktop {
public:
    virtual ~Desktop() = default;

    // With SPI_SETDESKWALLPAPER: puts the bitmap at `path` on the desktop for
    // the running session only, and returns once the desktop shows it. A file
    // that cannot be read or decoded changes nothing. Returns success.
    virtual bool SystemParametersInfoA(unsigned action, unsigned uiParam,
                                       const std::string& pvParam, unsigned fWinIni) = 0;
};

}  // namespace tapisto
