// SPDX-License-Identifier: MIT
#include "platform/win32/win32_high_contrast.h"

#include <windows.h>

namespace tapisto::win32 {

namespace {

std::optional<bool> forced;
std::optional<bool> known;  // asked once, again after a change of settings

}  // namespace

bool highContrast()
{
    if (forced)
        return *forced;
    if (!known) {
        HIGHCONTRASTW hc{};
        hc.cbSize = sizeof hc;
        known = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
    }
    return *known;
}

void highContrastMayHaveChanged()
{
    known.reset();
}

void overrideHighContrast(std::optional<bool> on)
{
    forced = on;
}

}  // namespace tapisto::win32
