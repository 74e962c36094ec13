// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

namespace tapisto::win32 {

// Whether the user has high contrast on (SPI_GETHIGHCONTRAST). Then every
// control shows the system's colours, which the user's scheme makes
// readable, instead of the layout's own.
// Windows is asked once; highContrastMayHaveChanged() (on WM_SETTINGCHANGE
// or WM_SYSCOLORCHANGE) makes the next call ask again.
bool highContrast();
void highContrastMayHaveChanged();

// Tests only: answers `on` instead of asking Windows (wine cannot switch
// high contrast on); nullopt asks again.
void overrideHighContrast(std::optional<bool> on);

}  // namespace tapisto::win32
