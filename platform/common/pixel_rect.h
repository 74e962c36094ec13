// SPDX-License-Identifier: MIT
#pragma once

namespace tapisto {

// A rectangle in pixels: screen pixels for a window, the parent's client
// area for a control.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace tapisto
