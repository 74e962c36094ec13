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
    return (GetAsyncKeyState(button) & 0x8000) != 0;
}

}  // namespace tapisto
