#include "clock_caption.h"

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

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QChar('0')); }

}  // namespace

QString dateSeparator(const QLocale& locale)
{
    return separatorOf(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
}

QString timeSeparator(const QLocale& locale)
{
    return separatorOf(locale.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
}

QString clockCaption(const QDateTime& now, const QLocale& locale)
{
    const QDate d = now.date();
    const QTime t = now.time();
    const QString ds = dateSeparator(locale), ts = timeSeparator(locale);
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QLatin1Char('\'') + twoDigits(d.year() % 100) + QLatin1Char(' ') + twoDigits(d.month()) + ds +
           twoDigits(d.day()) + QStringLiteral(" (") + locale.dayName(d.dayOfWeek(), QLocale::ShortFormat) +
           QStringLiteral(") ") + (t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM")) +
           QLatin1Char(' ') + twoDigits(hour12) + ts + twoDigits(t.minute()) + ts + twoDigits(t.second()) +
           QStringLiteral("\u3000Tapisto");
}

}  // namespace tapisto
