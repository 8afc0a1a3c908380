// The date and time as the system's locale writes them, in a form the code page can hold.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

// The short date. Where the locale's text has a character Windows-1251 lacks (Arabic-Indic
// digits, say), the same format with Western digits.
QString ShortDateText(const QLocale& locale, QDate date);

// The long time without the time zone, with the same fallback as the date.
QString LongTimeText(const QLocale& locale, QTime time);
