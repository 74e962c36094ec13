// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "platform/services/clock.h"

namespace tapisto {

class LocaleFormat;

// "'yy mm/dd (ddd) AM/PM hh:mm:ss" then a full-width space and "Tapisto",
// with the locale's weekday abbreviation and date and time separators.
std::string clockCaption(const LocalDateTime& now, LocaleFormat& locale);

}  // namespace tapisto
