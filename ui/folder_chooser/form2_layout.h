// SPDX-License-Identifier: MIT
#pragma once

#include <span>

#include "platform/toolkit/layout.h"

namespace tapisto {

inline constexpr uint32_t kChooserBack = 0x0080FFFF;
inline constexpr int kChooserClientWidthTwips = 4956;
inline constexpr int kChooserClientHeightTwips = 3804;

// The folder chooser's controls.
std::span<const ControlRow> form2Layout();
// What a screen reader calls the controls without a caption of their own.
std::span<const AccessibleNameRow> form2AccessibleNames();

}  // namespace tapisto
