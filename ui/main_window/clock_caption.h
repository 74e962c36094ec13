#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace tapisto {

// "'yy mm/dd (ddd) AM/PM hh:mm:ss" then a full-width space and "Tapisto",
// with the locale's weekday abbreviation and date and time separators.
QString clockCaption(const QDateTime& now, const QLocale& locale = QLocale());

// The separators the locale writes between date and between time fields.
QString dateSeparator(const QLocale& locale);
QString timeSeparator(const QLocale& locale);

}  // namespace tapisto
