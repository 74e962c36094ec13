// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace tapisto {

struct POINT {
    int32_t x = 0;
    int32_t y = 0;
};

class Cursor {
public:
    virtual ~Cursor() = default;

    // The cursor's screen position in pixels.
    virtual bool GetCursorPos(POINT& point) = 0;
    // Whether the left button is held right now, wherever the release went.
    virtual bool leftButtonHeld() = 0;
};

}  // namespace tapisto
