// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tapisto {

// The desktop call's action, by our own name: <windows.h> defines the Win32
// one as a macro.
namespace spi {
inline constexpr unsigned SetDeskWallpaper = 20;
}

class Desktop {
public:
    virtual ~Desktop() = default;

    // With spi::SetDeskWallpaper: puts the bitmap at `path` on the desktop for
    // the running session only, and returns once the desktop shows it. A file
    // that cannot be read or decoded changes nothing. Returns success.
    virtual bool SystemParametersInfoA(unsigned action, unsigned uiParam,
                                       const std::string& pvParam, unsigned fWinIni) = 0;
};

}  // namespace tapisto
