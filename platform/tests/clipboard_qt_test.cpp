// The clipboard layer on the offscreen platform, whose clipboard lives in this process.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalBlocker>
#include <QtTest>

#include "app/qtext.h"
#include "platform/clipboard.h"

// Each test plays the other program by writing to Qt's clipboard through Board(), then checks what
// the clip:: functions make of it. Both ends share one process, so no test runs the event loop
// between a copy and the question about it.
class ClipboardTest : public QObject {
    Q_OBJECT

private:
    static QClipboard* Board() { return QGuiApplication::clipboard(); }

private slots:
    // Runs before each test and each data row. The fresh question also replaces whatever answer
    // the previous test left kept.
    void init()
    {
        Board()->clear();
        QVERIFY(!clip::HasTextFresh());
    }

    void hasTextFollowsChanges()
    {
        QVERIFY(!clip::HasText());
        Board()->setText("GRP # NAME");
        QVERIFY(clip::HasText());
        Board()->clear();
        QVERIFY(!clip::HasText());
        // The same program copying the same text again is a new copy.
        Board()->setText("GRP # NAME");
        QVERIFY(clip::HasText());
        clip::Clear();
        QVERIFY(!clip::HasText());
        Board()->setText("GRP # NAME");
        QVERIFY(clip::HasText());
    }

    void hasTextKeepsItsAnswerUntilAChangeIsReported()
    {
        QVERIFY(!clip::HasText());
        {
            // A change the clipboard does not report is not seen by the kept answer...
            const QSignalBlocker quiet(Board());
            // With signals blocked dataChanged is not emitted, so the kept "no text" is not
            // dropped. The scope ends the blocking before the questions below.
            Board()->setText("x");
        }
        QVERIFY(!clip::HasText());
        // ...but a fresh test sees it, and keeps the new answer.
        QVERIFY(clip::HasTextFresh());
        QVERIFY(clip::HasText());
    }

    void nonTextDataIsNoText()
    {
        // setMimeData takes ownership, so the test does not delete the data.
        auto* data = new QMimeData;
        data->setData("image/png", QByteArray("\x89PNG", 4));
        Board()->setMimeData(data);
        QVERIFY(!clip::HasText());
        QVERIFY(!clip::Text().text.has_value());
        clip::Clear();
        const QMimeData* left = Board()->mimeData();
        // An emptied clipboard may give no data object or one without formats; both pass.
        QVERIFY(left == nullptr || left->formats().isEmpty());
    }

    // This is the sole format offered, so the text is found by the exact MIME name and its bytes
    // are decoded as UTF-8.
    void utf8UnderItsMimeNameIsText()
    {
        auto* data = new QMimeData;
        data->setData("text/plain;charset=utf-8", QString::fromUtf8("GRP Крейсер").toUtf8());
        Board()->setMimeData(data);
        QVERIFY(clip::HasText());
        const std::optional<QString> got = clip::Text().text;
        QVERIFY(got.has_value());
        QCOMPARE(*got, QString::fromUtf8("GRP Крейсер"));
        clip::Clear();
        QVERIFY(!clip::HasTextFresh());
    }

    void clearEmpties_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("header line") << QString("GRP # NAME WEIGHT DRV Q CSPEED FLEET STATE RACE\r\n");
        // Setting an empty text still offers text/plain, and HasText goes by formats, not content,
        // so this row too starts as text and has to be emptied.
        QTest::newRow("empty text") << QString();
        QTest::newRow("one line break") << QString("\n");
    }

    void clearEmpties()
    {
        QFETCH(QString, text);
        Board()->setText(text);
        QVERIFY(clip::HasText());
        clip::Clear();
        QVERIFY(!clip::HasText());
        // The line above may be served from the kept answer; this one asks the clipboard again.
        QVERIFY(!clip::HasTextFresh());
        const QMimeData* left = Board()->mimeData();
        QVERIFY(left == nullptr || !left->hasText());
        QVERIFY(!clip::Text().text.has_value());
    }

    void clearOfAnEmptyClipboardIsFine()
    {
        clip::Clear();
        clip::Clear();
        QVERIFY(!clip::HasText());
    }

    void textRoundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("cp1251");
        QTest::newRow("latin") << QString("3 5 Cruiser 99.5") << QByteArray("3 5 Cruiser 99.5");
        // Ё and ё are 0xA8 and 0xB8 in cp1251, apart from the other Russian letters at 0xC0 to
        // 0xFF, so a conversion by a fixed offset would fail here.
        QTest::newRow("cyrillic") << QString::fromUtf8("Крейсер\tЁж ёж")
                                  << QByteArray("\xCA\xF0\xE5\xE9\xF1\xE5\xF0\t\xA8\xE6 \xB8\xE6");
        QTest::newRow("line breaks kept") << QString("a\r\nb\rc\n") << QByteArray("a\r\nb\rc\n");
    }

    void textRoundTrips()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, cp1251);
        // Starting from the bytes brings both conversions into the test: FromCp must give the
        // expected text, and ToCp must give the same bytes back.
        Board()->setText(FromCp(cp1251.toStdString()));
        const std::optional<QString> got = clip::Text().text;
        QVERIFY(got.has_value());
        QCOMPARE(*got, text);
        QCOMPARE(QByteArray::fromStdString(ToCp(*got)), cp1251);
    }

    // Each form as Qt hands it over: STRING and TEXT as Latin-1 text/plain, COMPOUND_TEXT as bytes.
    void textForms_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QByteArray utf8 = QString::fromUtf8("3 Крейсер µ").toUtf8();
        QTest::newRow("UTF8_STRING") << "text/plain" << utf8 << QString::fromUtf8("3 Крейсер µ");
        QTest::newRow("utf-8 MIME name") << "text/plain;charset=utf-8" << utf8 << QString::fromUtf8("3 Крейсер µ");
        // "latin-1" is no real format but a mark for textForms, which then sets one character per
        // byte. К, in UTF-8 0xD0 0x9A, arrives as U+00D0 U+009A; with nothing above U+00FF the
        // bytes are restored and read as UTF-8.
        QTest::newRow("STRING holding UTF-8") << "latin-1" << utf8 << QString::fromUtf8("3 Крейсер µ");
        // Read as Latin-1; then, with no Cyrillic letter, é is taken as the cp1251 byte 0xE9 (it
        // could only have been "?" in the table).
        QTest::newRow("STRING holding Latin-1")
            << "latin-1" << QByteArray("Caf\xE9 \xB5") << QString::fromUtf8("Cafй µ");
        // ESC - L selects ISO 8859-5 for the high bytes, where 0xBA is К; ESC - A selects Latin-1,
        // where 0xB5 is µ.
        QTest::newRow("COMPOUND_TEXT") << "COMPOUND_TEXT" << QByteArray("\x1b-L\xba\xe0\xd5\xd9\xe1\xd5\xe0 \x1b-A\xb5")
                                       << QString::fromUtf8("Крейсер µ");
        // К is 0xCA in cp1251 and shows as Ê, U+00CA. The characters all fit Latin-1 but their
        // bytes are not valid UTF-8, so the Cyrillic comes back in the last step of Text().
        QTest::newRow("cp1251 read as cp1252 by Wine")
            << "text/plain" << QString::fromUtf8("3 Êðåéñåð ¸").toUtf8() << QString::fromUtf8("3 Крейсер ё");
    }

    void textForms()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        auto* data = new QMimeData;
        if (format == "latin-1")
            data->setText(QString::fromLatin1(bytes));
        else
            data->setData(format, bytes);
        Board()->setMimeData(data);
        QVERIFY(clip::HasText());
        const std::optional<QString> got = clip::Text().text;
        QVERIFY(got.has_value());
        QCOMPARE(*got, text);
    }

    // Text offered but none given: nothing read, the clipboard left alone, and the kept answer
    // says no text until the clipboard changes.
    void noTextGivenLeavesTheClipboard()
    {
        Board()->setText("");
        QVERIFY(clip::HasText());
        // The empty read marks the kept answer as "no text", which the next line sees although Qt
        // still offers the format.
        QVERIFY(!clip::Text().text.has_value());
        QVERIFY(!clip::HasText());
        QVERIFY(Board()->mimeData()->hasText());
        // Asking afresh looks at the formats again and so says yes; the copy below is a reported
        // change, after which HasText asks anew by itself.
        QVERIFY(clip::HasTextFresh());
        Board()->setText("x");
        QVERIFY(clip::HasText());
        QCOMPARE(clip::Text().text.value_or(QString()), QString("x"));
    }
};

// Makes the application object the clipboard needs. The offscreen platform is not chosen here and
// has to be named from outside, as with QT_QPA_PLATFORM; on a desktop platform init() would empty
// the user's own clipboard.
QTEST_MAIN(ClipboardTest)
#include "clipboard_qt_test.moc"
