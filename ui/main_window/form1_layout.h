// SPDX-License-Identifier: MIT
#pragma once

#include <span>

#include "platform/toolkit/layout.h"

namespace tapisto {

inline constexpr uint32_t kTeal = 0x00808000;
inline constexpr int kClientWidthTwips = 2844;
inline constexpr int kClientHeightTwips = 3000;

// The main window's controls, parents before their children.
std::span<const ControlRow> form1Layout();
// What a screen reader calls the controls without a caption of their own.
std::span<const AccessibleNameRow> form1AccessibleNames();

}  // namespace tapisto
