// SPDX-License-Identifier: MIT
#pragma once

#include "platform/cursor.h"

namespace tapisto {

// Declares a Cursor that answers for pointer position and left button.
class QtCursor : public Cursor {
public:
    bool GetCursorPos(POINT& point) override;
    bool leftButtonHeld() override;
};

}  // namespace tapisto
