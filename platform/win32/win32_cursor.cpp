// SPDX-License-Identifier: MIT
#include "platform/win32/win32_cursor.h"

#include <windows.h>

namespace tapisto {

bool Win32Cursor::GetCursorPos(tapisto::POINT& point)
{
    ::POINT p{};
    const bool ok = ::GetCursorPos(&p) != FALSE;
    point.x = p.x;
    point.y = p.y;
    return ok;
}

bool Win32Cursor::leftButtonHeld()
{
    const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    // While a window of this thread holds the mouse capture (a pressed strip
    // does), the release comes to it: the thread's own button state is then
    // the one to trust. Without the capture, another window may have had
    // the release: ask for the state at this moment.
    if (GetCapture())
        return GetKeyState(button) < 0;
    return (GetAsyncKeyState(button) & 0x8000) != 0;
}

}  // namespace tapisto
