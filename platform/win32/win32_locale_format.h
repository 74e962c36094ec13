// SPDX-License-Identifier: MIT
#pragma once

#include "platform/services/locale_format.h"

namespace tapisto {

// The user's regional settings (GetLocaleInfoEx on the user's default
// locale), read each time: the user may change them while the program runs.
class Win32LocaleFormat : public LocaleFormat {
public:
    std::string dateSeparator() override;
    std::string timeSeparator() override;
    std::string shortDayName(int dayOfWeek) override;
    std::string groupSeparator() override;
};

}  // namespace tapisto
