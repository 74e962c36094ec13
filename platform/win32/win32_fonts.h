// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include "platform/toolkit/layout.h"

namespace tapisto::win32 {

// The font of a layout row at a DPI; the default font (the
// system's message font) when the row names none. A family written in
// Japanese asks for the Japanese character set (128), as the tables mean it.
// A Japanese family and the default font (which the Japanese captions use)
// that would draw Japanese as boxes, even with Windows' font linking, become
// an installed Japanese face of the same size and weight. Fonts are made
// once and live for the whole run.
// `dpi` 0: the DPI the windows are laid out at.
HFONT fontFor(const FontChoice& font, int dpi = 0);

}  // namespace tapisto::win32
