#include "clock/date_time_text.h"

using namespace Qt::StringLiterals;

namespace shoeshop::clock {

namespace {

constexpr QChar Quote = u'\'';
constexpr QChar ZoneField = u't';

// Punctuation that some locales put between the time and its zone ("h:mm:ss AP, t").
bool isListSeparator(QChar c)
{
    return c == u',' || c == u';' || c == u'\u060C' || c == u'\u3001' || c == u'\uFF0C';
}

// Some locales wrap the zone: "H:mm:ss (t)", "APh:mm:ss [t]".
QChar closingBracketFor(QChar c)
{
    switch (c.unicode()) {
    case u'(':
        return u')';
    case u'[':
        return u']';
    case u'\uFF08':
        return u'\uFF09';
    case u'\uFF3B':
        return u'\uFF3D';
    default:
        return {};
    }
}

} // namespace

QString timeFormatWithoutZone(const QString &format)
{
    QString result = format;
    const auto isSpaceAt = [&result](qsizetype i) { return result.at(i).isSpace(); };
    const auto isSeparatorAt = [&result](qsizetype i) {
        return result.at(i).isSpace() || isListSeparator(result.at(i));
    };

    bool quoted = false;
    qsizetype i = 0;
    while (i < result.size()) {
        const QChar c = result.at(i);
        if (c == Quote) {
            // "''" toggles twice, so an escaped quote leaves the state as it was.
            quoted = !quoted;
            ++i;
            continue;
        }
        if (quoted || c != ZoneField) {
            ++i;
            continue;
        }

        qsizetype begin = i;
        qsizetype end = i;
        while (end < result.size() && result.at(end) == ZoneField)
            ++end;

        // Anything found by walking outwards over unquoted text stops at a quote mark, so quoted
        // literals are never touched.
        qsizetype b = begin;
        while (b > 0 && isSpaceAt(b - 1))
            --b;
        qsizetype e = end;
        while (e < result.size() && isSpaceAt(e))
            ++e;
        if (b > 0 && e < result.size()) {
            const QChar closing = closingBracketFor(result.at(b - 1));
            if (!closing.isNull() && result.at(e) == closing) {
                begin = b - 1;
                end = e + 1;
            }
        }

        qsizetype left = begin;
        while (left > 0 && isSpaceAt(left - 1))
            --left;
        qsizetype right = end;
        while (right < result.size() && isSpaceAt(right))
            ++right;

        QString joint;
        if (right == result.size()) {
            while (left > 0 && isSeparatorAt(left - 1))
                --left;
        } else if (left == 0) {
            while (right < result.size() && isSeparatorAt(right))
                ++right;
        } else {
            // In the middle the two halves still need the space that separated them.
            const qsizetype spaceAt = left < begin ? left : (end < right ? end : -1);
            while (right < result.size() && isSeparatorAt(right))
                ++right;
            if (spaceAt >= 0)
                joint = result.at(spaceAt);
        }
        result.replace(left, right - left, joint);
        i = left + joint.size();
    }
    return result;
}

QString dateTimeText(const QDateTime &moment, const QLocale &locale)
{
    if (!moment.isValid())
        return {};
    const QString timeFormat = timeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat));
    return locale.toString(moment.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(moment.time(), timeFormat);
}

} // namespace shoeshop::clock
