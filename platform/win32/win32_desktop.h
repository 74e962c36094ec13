// SPDX-License-Identifier: MIT
#pragma once

#include "platform/services/desktop.h"

namespace tapisto {

// The wallpaper through SystemParametersInfoW with flags 0: for the running
// session only, neither written to the profile nor broadcast.
class Win32Desktop : public Desktop {
public:
    // `pvParam` is UTF-8 and goes to the wide call, so a name outside the
    // system code page still names the file; slashes become backslashes.
    bool SystemParametersInfoA(unsigned action, unsigned uiParam, const std::string& pvParam,
                               unsigned fWinIni) override;
};

}  // namespace tapisto
