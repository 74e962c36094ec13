// SPDX-License-Identifier: MIT
#include "platform/win32/win32_single_instance.h"

#include "platform/win32/win32_control_core.h"

#include <windows.h>

namespace tapisto {

namespace {

// The first program's main window: a visible window of ours without owner.
HWND mainWindowOfOther()
{
    HWND found = nullptr;
    EnumWindows(
        [](HWND w, LPARAM out) -> BOOL {
            wchar_t cls[32] = {};
            GetClassNameW(w, cls, 32);
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (lstrcmpW(cls, win32::WindowClass) == 0 && pid != GetCurrentProcessId()
                && IsWindowVisible(w) && !GetWindow(w, GW_OWNER)) {
                *reinterpret_cast<HWND*>(out) = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

Win32SingleInstance::Win32SingleInstance(std::wstring name)
    : name_(std::move(name))
{
}

Win32SingleInstance::~Win32SingleInstance()
{
    if (mutex_)
        CloseHandle(mutex_);
}

bool Win32SingleInstance::claim()
{
    if (mutex_)
        return true;
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name_.c_str());
    if (!mutex)
        return true;  // no way to tell: better two programs than none
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
        mutex_ = mutex;
        return true;
    }
    CloseHandle(mutex);
    if (HWND other = mainWindowOfOther()) {
        // A modal chooser or a message box is what the user must answer first.
        HWND front = GetLastActivePopup(other);
        SetForegroundWindow(front ? front : other);
    }
    return false;
}

}  // namespace tapisto
