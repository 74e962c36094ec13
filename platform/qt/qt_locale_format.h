// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>

#include "platform/services/locale_format.h"

namespace tapisto {

// The formats of a QLocale, the user's by default.
class QtLocaleFormat : public LocaleFormat {
public:
    explicit QtLocaleFormat(const QLocale& locale = QLocale()) : locale_(locale) {}

    std::string dateSeparator() override;
    std::string timeSeparator() override;
    std::string shortDayName(int dayOfWeek) override;
    std::string groupSeparator() override;

private:
    QLocale locale_;
};

}  // namespace tapisto
