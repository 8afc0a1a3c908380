#include "app/datetext.h"

#include <string_view>

#include <QRegularExpression>

#include "text/cp1251.h"

namespace {

std::u16string_view View(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())};
}

// The locale's own text when the code page holds it; else its format written by the C locale,
// whose digits are Western, without the direction marks right-to-left formats carry.
template <class Value>
QString Holdable(const QLocale& locale, const Value& value, const QString& format)
{
    const QString own = locale.toString(value, format);
    if (Cp1251Holds(View(own))) return own;
    const std::u16string western = WithoutDirectionMarks(View(QLocale::c().toString(value, format)));
    return QString(reinterpret_cast<const QChar*>(western.data()), static_cast<qsizetype>(western.size()));
}

// The long time format without the time zone, which the system's long time never showed; the
// brackets some locales put round the zone (Persian: "H:mm:ss (t)") go with it.
QString LongTimeFormat(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'') quoted = !quoted;
        if (!quoted && c == u't') continue;
        out += c;
    }
    // Brackets left empty held only the zone.
    static const QRegularExpression kEmptyBrackets(QStringLiteral(R"(\(\s*\)|\[\s*\])"));
    out.remove(kEmptyBrackets);
    return out.simplified();
}

}  // namespace

QString ShortDateText(const QLocale& locale, QDate date)
{
    return Holdable(locale, date, locale.dateFormat(QLocale::ShortFormat));
}

QString LongTimeText(const QLocale& locale, QTime time) { return Holdable(locale, time, LongTimeFormat(locale)); }

SystemDateTime SystemDateTimeOf(const QDateTime& when)
{
    const QLocale locale = QLocale::system();
    const QTime time = when.time();
    return {ShortDateText(locale, when.date()), LongTimeText(locale, time),
            time.hour() == 0 && time.minute() == 0 && time.second() == 0};
}
