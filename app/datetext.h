// The date and time as the system's locale writes them, in a form the code page can hold.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

// The short date. Where the locale's text has a character Windows-1251 lacks (Arabic-Indic
// digits, say), the same format with Western digits.
QString ShortDateText(const QLocale& locale, QDate date);

// The long time without the time zone, with the same fallback as the date.
QString LongTimeText(const QLocale& locale, QTime time);

// A moment as the system writes it, in its locale: the short date and the long time, and whether
// it is exactly midnight (the close's save leaves the time out then).
struct SystemDateTime {
    QString date;
    QString time;
    bool midnight = false;
    QString Text() const { return date + u' ' + time; }  // one space between
};
SystemDateTime SystemDateTimeOf(const QDateTime& when);
