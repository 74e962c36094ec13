// SPDX-License-Identifier: MIT
#pragma once

namespace tapisto {

// Maps the window's font families to faces this machine has, so Japanese
// captions render in a Japanese face whatever the locale.
void registerFontSubstitutes();

}  // namespace tapisto
