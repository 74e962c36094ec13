// SPDX-License-Identifier: MIT
#include "platform/win32/win32_high_contrast.h"

#include <windows.h>

namespace tapisto::win32 {

namespace {

std::optional<bool> forced;

}  // namespace

bool highContrast()
{
    if (forced)
        return *forced;
    HIGHCONTRASTW hc{};
    hc.cbSize = sizeof hc;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
}

void overrideHighContrast(std::optional<bool> on)
{
    forced = on;
}

}  // namespace tapisto::win32
