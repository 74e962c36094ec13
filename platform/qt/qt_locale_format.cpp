// SPDX-License-Identifier: MIT
#include "platform/qt/qt_locale_format.h"

namespace tapisto {

namespace {

// The first run of non-letter, non-space characters between two fields of a
// format such as "M/d/yy" or "HH:mm".
QString separatorOf(const QString& format, const QString& fallback)
{
    int i = 0;
    while (i < format.size() && format[i].isLetter())
        ++i;
    QString separator;
    while (i < format.size() && !format[i].isLetter() && format[i] != ' ' && format[i] != '\'')
        separator += format[i++];
    return separator.isEmpty() ? fallback : separator;
}

}  // namespace

std::string QtLocaleFormat::dateSeparator()
{
    return separatorOf(locale_.dateFormat(QLocale::ShortFormat), QStringLiteral("/")).toStdString();
}

std::string QtLocaleFormat::timeSeparator()
{
    return separatorOf(locale_.timeFormat(QLocale::ShortFormat), QStringLiteral(":")).toStdString();
}

std::string QtLocaleFormat::shortDayName(int dayOfWeek)
{
    return locale_.dayName(dayOfWeek, QLocale::ShortFormat).toStdString();
}

std::string QtLocaleFormat::groupSeparator() { return locale_.groupSeparator().toStdString(); }

}  // namespace tapisto
