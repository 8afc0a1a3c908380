// Dates and times in the settings file and the report, under locales whose text the code page
// cannot hold. Runs with LC_ALL=ar_EG.UTF-8 (see CMakeLists.txt): Qt writes Arabic-Indic digits
// and right-to-left marks there.
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "app/datetext.h"
#include "app/mainwindow.h"
#include "app/qtext.h"
#include "app/tests/windowparts.h"

namespace {

bool Holds(const QString& text)
{
    return Cp1251Holds(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
}

// Digits of any script but the Western ones, surrogate pairs (Adlam, say) included.
QString ForeignDigits(const QString& text)
{
    QString out;
    for (const char32_t c : text.toUcs4())
        if (QChar::isDigit(c) && !(c >= U'0' && c <= U'9')) out += QString::fromUcs4(&c, 1);
    return out;
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestDateText : public QObject {
    Q_OBJECT

private slots:
    void samples_data();
    void samples();
    void everyLocaleGivesWesternDigits();
    void windowWritesWesternDigitsUnderArabic();
};

void TestDateText::samples_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    // The code page holds these as the locale writes them.
    QTest::newRow("ru_RU") << "ru_RU"
                           << "05.03.2024"
                           << "13:04:05";
    QTest::newRow("en_US") << "en_US"
                           << "3/5/24"
                           << "1:04:05 PM";
    QTest::newRow("de_DE") << "de_DE"
                           << "05.03.24"
                           << "13:04:05";
    // Arabic-Indic, Persian, Bengali and Burmese digits; right-to-left marks; Arabic AM/PM.
    QTest::newRow("ar_EG") << "ar_EG"
                           << "5/3/2024"
                           << "1:04:05 PM";
    QTest::newRow("ar_SA") << "ar_SA"
                           << "5/3/2024"
                           << "1:04:05 PM";
    QTest::newRow("ar_AE marks, western digits") << "ar_AE"
                                                 << "5/3/2024"
                                                 << "1:04:05 PM";
    QTest::newRow("ar_MA marks, 24 hours") << "ar_MA"
                                           << "5/3/2024"
                                           << "13:04:05";
    QTest::newRow("fa_IR") << "fa_IR"
                           << "2024/3/5"
                           << "13:04:05";
    QTest::newRow("bn_BD") << "bn_BD"
                           << "5/3/24"
                           << "1:04:05 PM";
    QTest::newRow("my_MM") << "my_MM"
                           << "05-03-24"
                           << "13:04:05";
}

void TestDateText::samples()
{
    QFETCH(QString, locale);
    QFETCH(QString, date);
    QFETCH(QString, time);
    const QLocale l(locale);
    QCOMPARE(l.name(), locale);
    QCOMPARE(ShortDateText(l, QDate(2024, 3, 5)), date);
    QCOMPARE(LongTimeText(l, QTime(13, 4, 5)), time);
}

// Whatever the locale: only Western digits come out, and a text the code page holds is the
// locale's own.
void TestDateText::everyLocaleGivesWesternDigits()
{
    const QDate date(2026, 12, 17);
    const QTime time(18, 5, 9);
    int fellBack = 0;
    for (const QLocale& l : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const QString d = ShortDateText(l, date);
        const QString t = LongTimeText(l, time);
        QVERIFY2(ForeignDigits(d + t).isEmpty(), qPrintable(l.name() + ": " + d + " " + t));
        // The zone is left out, with whatever marked it off: no empty brackets, no space at an end.
        QVERIFY2(!t.contains(QRegularExpression(R"(\(\s*\)|\[\s*\])")) && t == t.trimmed(),
                 qPrintable(l.name() + ": \"" + t + "\""));
        const QString ownDate = l.toString(date, QLocale::ShortFormat);
        if (Holds(ownDate))
            QCOMPARE(d, ownDate);
        else
            ++fellBack;
    }
    QVERIFY2(fellBack > 0, "no locale needed the Western digits");
}

// The real window under LC_ALL=ar_EG.UTF-8: the report's date line and DateClosePrg.
void TestDateText::windowWritesWesternDigitsUnderArabic()
{
    // Qt takes the system locale from the C library's on Linux, and from the user's regional
    // setting on Windows, which Wine makes of the same variable.
    QVERIFY2(QLocale::system().name() == QString("ar_EG"),
             qPrintable(QString("the system locale is \"%1\", not ar_EG; the test runs under LC_ALL=ar_EG.UTF-8, "
                                "which scripts/deps generates")
                            .arg(QLocale::system().name())));
    // The fault as it was: the system's own text, through the code page.
    QVERIFY(!Holds(QLocale::system().toString(QDate(2026, 12, 17), QLocale::ShortFormat)));

    QTemporaryDir dir;
    MainWindow::Dialogs d;
    QStringList errors;
    d.error = [&errors](const QString& t) { errors << t; };
    d.message = [](const QString&) {};
    d.confirm = [](const QString&) { return true; };
    d.saveFile = [&dir] { return dir.path() + "/rep.TXT"; };
    d.about = [] {};
    const QDate before = QDate::currentDate();
    {
        MainWindow window(dir.path() + "/", d);
        Parts(window).reportAction->trigger();
        QVERIFY(window.close());
    }
    const QDate after = QDate::currentDate();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));

    const auto dayOk = [&](const QString& when) {
        const QString day = when.section(u' ', 0, 0);
        return day == QLocale::c().toString(before, "d/M/yyyy") || day == QLocale::c().toString(after, "d/M/yyyy");
    };
    const QRegularExpression shape(R"(^\d{1,2}/\d{1,2}/\d{4}( \d{1,2}:\d\d:\d\d [AP]M)?$)");

    const QByteArray report = ReadFile(dir.path() + "/rep.TXT");
    const QString line1 = FromCp(report.left(report.indexOf("\r\n")).toStdString());
    QVERIFY2(line1.startsWith("Vornex.   Date = "), qPrintable(line1));
    const QString reportWhen = line1.mid(17);
    QVERIFY2(shape.match(reportWhen).hasMatch() && reportWhen.contains(u':'), qPrintable(line1));
    QVERIFY2(dayOk(reportWhen), qPrintable(line1));

    const QByteArray ini = ReadFile(dir.path() + "/wMorvane.ini");
    const QRegularExpressionMatch m =
        QRegularExpression("\r\nDateClosePrg=([^\r]*)\r\n").match(QString::fromLatin1(ini));
    QVERIFY2(m.hasMatch(), ini.constData());
    QVERIFY2(shape.match(m.captured(1)).hasMatch(), qPrintable(m.captured(1)));
    QVERIFY2(dayOk(m.captured(1)), qPrintable(m.captured(1)));
}

QTEST_MAIN(TestDateText)
#include "datetext_test.moc"
