// SPDX-License-Identifier: MIT
#include "clock_caption.h"

#include "platform/services/locale_format.h"

namespace tapisto {

namespace {

// Builds the clock text for the title from a local time and the locale's separators and day name,
// padding each number with twoDigits.
std::string twoDigits(int value)
{
    // The sign is dropped and only the last two digits survive: 7 gives "07", 123 gives "23".
    const int v = value < 0 ? -value : value;
    return std::string(1, char('0' + v / 10 % 10)) + char('0' + v % 10);
}

}  // namespace

std::string clockCaption(const LocalDateTime& now, LocaleFormat& locale)
{
    const std::string ds = locale.dateSeparator(), ts = locale.timeSeparator();
    // Hours 0 and 12 both show as 12, and 13 as 01; AM or PM is chosen from the 24-hour value.
    const int hour12 = now.hour % 12 == 0 ? 12 : now.hour % 12;
    return "'" + twoDigits(now.year % 100) + " " + twoDigits(now.month) + ds + twoDigits(now.day) + " (" +
           locale.shortDayName(now.dayOfWeek) + ") " + (now.hour < 12 ? "AM" : "PM") + " " + twoDigits(hour12) + ts +
           twoDigits(now.minute) + ts + twoDigits(now.second) + "\u3000Tapisto";
}

}  // namespace tapisto
