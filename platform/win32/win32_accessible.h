// SPDX-License-Identifier: MIT
#pragma once

// What MSAA clients (screen readers) are told of a control: the standard
// object Windows makes for its window, with the role, name and value the
// control gives in place of the standard ones where it gives them.

#include <windows.h>

#include <optional>
#include <string>

namespace tapisto::win32 {

struct AccessibleFacts {
    long role = 0;                     // 0: the standard object's
    std::string name;                  // empty: the standard object's
    std::optional<std::string> value;  // none: the standard object's
    bool hidesChildren = false;        // what lies inside is decoration
};

class AccessibleSource {
public:
    virtual ~AccessibleSource() = default;
    // Asked afresh on every question, so a changing value stays current.
    virtual AccessibleFacts accessibleFacts() const = 0;
};

// The answer to WM_GETOBJECT for the client area of `hwnd`, whose facts
// `source` gives; false for any other object, which the caller leaves to
// the default handling.
bool answerGetObject(HWND hwnd, const AccessibleSource& source, WPARAM wParam, LPARAM lParam,
                     LRESULT& result);

// Answers WM_GETOBJECT for a native control (an edit, a list) from
// `source`, whose lifetime must cover the window's.
void subclassForAccessibility(HWND hwnd, const AccessibleSource& source);

// Tells MSAA clients that the value or name of `hwnd` has changed.
void announceValueChange(HWND hwnd);
void announceNameChange(HWND hwnd);

}  // namespace tapisto::win32
