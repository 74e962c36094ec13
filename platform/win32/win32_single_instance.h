// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tapisto {

// One program per logon session: a named mutex in the session's namespace.
// A later start finds the first one's main window and brings it, or the box
// or chooser open over it, to the front.
class Win32SingleInstance {
public:
    explicit Win32SingleInstance(std::wstring name = L"Local\\KWZ.Tapisto");
    ~Win32SingleInstance();
    Win32SingleInstance(const Win32SingleInstance&) = delete;
    Win32SingleInstance& operator=(const Win32SingleInstance&) = delete;

    // True for the first program of the session; false for a later one,
    // which has then raised the first one's window.
    bool claim();

private:
    std::wstring name_;
    void* mutex_ = nullptr;
};

}  // namespace tapisto
