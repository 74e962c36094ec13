// SPDX-License-Identifier: MIT
#pragma once

#include "platform/services/msg_box.h"

namespace tapisto {

// MessageBoxW, modal over the owner window. The codes are Windows' own MB_
// values and the answers its ID values, so they pass through as they are.
class Win32MsgBox : public MsgBox {
public:
    // The window the box is modal over (an HWND) when no window of the
    // program is active, or none.
    void setOwner(void* owner) { owner_ = owner; }

    int show(const std::string& prompt, int code,
             const std::optional<std::string>& title = std::nullopt) override;

private:
    void* owner_ = nullptr;
};

}  // namespace tapisto
