// SPDX-License-Identifier: MIT
#include "platform/win32/win32_locale_format.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace tapisto {

namespace {

// Asks for one text setting on each call and keeps nothing, so a changed setting shows at the next
// call.
std::string info(LCTYPE type, const char* fallback)
{
    wchar_t buffer[88] = {};
    // Zero means failure, a buffer too small included; the caller's fallback then stands in, so no
    // separator is lost.
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, int(std::size(buffer))) <= 0)
        return fallback;
    return win32::narrow(buffer);
}

}  // namespace

std::string Win32LocaleFormat::dateSeparator()
{
    return info(LOCALE_SDATE, "/");
}

std::string Win32LocaleFormat::timeSeparator()
{
    return info(LOCALE_STIME, ":");
}

std::string Win32LocaleFormat::shortDayName(int dayOfWeek)
{
    // LOCALE_SABBREVDAYNAME1 is Monday, as dayOfWeek 1 is.
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return {};
    static const char* const english[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    // The seven day constants are consecutive: day 7 adds 6 and gives Sunday, with english[6] as
    // its fallback.
    return info(LCTYPE(LOCALE_SABBREVDAYNAME1 + dayOfWeek - 1), english[dayOfWeek - 1]);
}

std::string Win32LocaleFormat::groupSeparator()
{
    return info(LOCALE_STHOUSAND, ",");
}

}  // namespace tapisto
