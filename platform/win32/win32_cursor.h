// SPDX-License-Identifier: MIT
#pragma once

#include "platform/toolkit/cursor.h"

namespace tapisto {

class Win32Cursor : public Cursor {
public:
    // ::GetCursorPos, in screen pixels.
    bool GetCursorPos(POINT& point) override;
    // Whether the primary button is down, wherever its release went: the
    // thread's state while it holds the capture, the state at this moment
    // otherwise. Swapped buttons are taken into account.
    bool leftButtonHeld() override;
};

}  // namespace tapisto
