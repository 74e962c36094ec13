// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tapisto {

// The user's regional formats, as the clock caption and the memory figure
// write them.
class LocaleFormat {
public:
    virtual ~LocaleFormat() = default;

    // Between the fields of a short date ("/") and of a time (":").
    virtual std::string dateSeparator() = 0;
    virtual std::string timeSeparator() = 0;
    // The weekday's short name, 1 Monday .. 7 Sunday ("Sat", "土").
    virtual std::string shortDayName(int dayOfWeek) = 0;
    // Between groups of three digits (",").
    virtual std::string groupSeparator() = 0;
};

}  // namespace tapisto
