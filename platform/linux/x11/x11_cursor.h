// SPDX-License-Identifier: MIT
#pragma once

#include "platform/toolkit/cursor.h"

namespace tapisto {

// The pointer on an X11 display: its position as Qt reports it, the left
// button's state asked of the X server over Qt's connection.
class X11Cursor : public Cursor {
public:
    bool GetCursorPos(POINT& point) override;
    bool leftButtonHeld() override;
};

}  // namespace tapisto
