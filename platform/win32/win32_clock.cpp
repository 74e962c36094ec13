// SPDX-License-Identifier: MIT
#include "platform/win32/win32_clock.h"

#include <windows.h>

namespace tapisto {

float Win32Clock::secondsSinceMidnight()
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    const int ms = ((t.wHour * 60 + t.wMinute) * 60 + t.wSecond) * 1000 + t.wMilliseconds;
    return static_cast<float>(ms / 1000.0);
}

LocalDateTime Win32Clock::now()
{
    // One reading, so the date and the time belong together across midnight.
    SYSTEMTIME t;
    GetLocalTime(&t);
    LocalDateTime out;
    out.year = t.wYear;
    out.month = t.wMonth;
    out.day = t.wDay;
    out.hour = t.wHour;
    out.minute = t.wMinute;
    out.second = t.wSecond;
    out.dayOfWeek = t.wDayOfWeek == 0 ? 7 : t.wDayOfWeek;  // Windows counts from Sunday = 0
    return out;
}

double Win32ElapsedClock::secondsElapsed() { return double(GetTickCount64()) / 1000.0; }

}  // namespace tapisto
