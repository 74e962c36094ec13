// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace tapisto {

namespace mb {
// Button and icon codes, added together as the callers pass them.
inline constexpr int OkOnly = 0;
inline constexpr int OkCancel = 1;
inline constexpr int YesNo = 4;
inline constexpr int Question = 32;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;

// Answers.
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
}  // namespace mb

// The runtime's MsgBox; not MessageBox, which <windows.h> defines as a macro.
class MsgBox {
public:
    virtual ~MsgBox() = default;

    // Shows a modal box and gives the button pressed. No title shows the
    // program's title, "Tapisto"; an empty title shows a blank one.
    virtual int show(const std::string& prompt, int code,
                     const std::optional<std::string>& title = std::nullopt) = 0;
};

}  // namespace tapisto
