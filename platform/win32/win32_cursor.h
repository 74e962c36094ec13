#pragma once

#include "platform/cursor.h"

namespace tapisto {

class Win32Cursor : public Cursor {
public:
    // ::GetCursorPos, in screen pixels.
    bool GetCursorPos(POINT& point) override;
    // The primary button's state now, wherever its release was delivered;
    // swapped buttons are taken into account.
    bool leftButtonHeld() override;
};

}  // namespace tapisto
