// The date-and-time line under the clock face.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace shoeshop::clock {

// The locale's short date and its time with seconds, joined by one space, e.g. "12/13/26 7:05:09
// PM" in en_US or "13.12.26 19:05:09" in de_DE. The moment is shown in its own time spec, with no
// zone name. An invalid moment gives an empty string.
QString dateTimeText(const QDateTime &moment, const QLocale &locale);

// A QLocale/QTime format with its time-zone field ('t' runs outside quotes) removed, along with
// the brackets, separator and whitespace that only served to attach it.
QString timeFormatWithoutZone(const QString &format);

} // namespace shoeshop::clock
