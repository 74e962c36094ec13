// SPDX-License-Identifier: MIT
#include "platform/linux/system/linux_clock.h"

#include <QDateTime>

#include <time.h>

namespace tapisto {

float LinuxClock::secondsSinceMidnight()
{
    // A float steps by 1/128 s from 65536 s (18:12:16) on, so the last 3 ms before midnight round
    // up to 86400.
    return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay() / 1000.0);
}

LocalDateTime LinuxClock::now()
{
    // One reading, so the date and the time belong together across midnight.
    const QDateTime t = QDateTime::currentDateTime();
    const QDate d = t.date();
    const QTime h = t.time();
    LocalDateTime out;
    out.year = d.year();
    out.month = d.month();
    out.day = d.day();
    out.hour = h.hour();
    out.minute = h.minute();
    out.second = h.second();
    // Qt counts from 1 for Monday to 7 for Sunday.
    out.dayOfWeek = d.dayOfWeek();
    return out;
}

double LinuxElapsedClock::secondsElapsed()
{
    // Zeroed, so a failed clock_gettime gives 0 seconds.
    timespec t{};
    clock_gettime(CLOCK_BOOTTIME, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

}  // namespace tapisto
