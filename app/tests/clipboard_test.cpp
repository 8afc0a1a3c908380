// The clipboard layer on the offscreen platform, whose clipboard lives in this process.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalBlocker>
#include <QtTest>

#include "app/clipboard.h"
#include "app/qtext.h"

// The tests play the other program by writing to Qt's clipboard through Board(), then look at the
// result through clip::. That clipboard is shared by the whole process, so what one test leaves
// there would reach the next without init().
class ClipboardTest : public QObject {
    Q_OBJECT

private:
    static QClipboard* Board() { return QGuiApplication::clipboard(); }

private slots:
    // Runs before every test and every data row. The fresh test also renews the kept answer, which
    // would otherwise be stale if an earlier change had gone unreported.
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
        // Makes sure an answer, "no text", is already kept before the unreported change.
        QVERIFY(!clip::HasText());
        {
            // A change the clipboard does not report is not seen by the kept answer...
            const QSignalBlocker quiet(Board());
            // The blocker holds back the clipboard's change signal only until the closing brace;
            // later changes are reported again.
            Board()->setText("x");
        }
        QVERIFY(!clip::HasText());
        // ...but a fresh test sees it, and keeps the new answer.
        QVERIFY(clip::HasTextFresh());
        QVERIFY(clip::HasText());
    }

    void nonTextDataIsNoText()
    {
        // The clipboard takes ownership of the data in setMimeData, so it is not deleted here.
        auto* data = new QMimeData;
        data->setData("image/png", QByteArray("\x89PNG", 4));
        Board()->setMimeData(data);
        QVERIFY(!clip::HasText());
        QVERIFY(!clip::Text().has_value());
        clip::Clear();
        // An emptied clipboard may give no data object or one without formats; both count as
        // empty. Clear must remove data that is not text as well.
        const QMimeData* left = Board()->mimeData();
        QVERIFY(left == nullptr || left->formats().isEmpty());
    }

    void utf8UnderItsMimeNameIsText()
    {
        auto* data = new QMimeData;
        // Only the name with the charset is set, not plain "text/plain", so the layer has to
        // recognise this one and decode its bytes as UTF-8.
        data->setData("text/plain;charset=utf-8", QString::fromUtf8("GRP Крейсер").toUtf8());
        Board()->setMimeData(data);
        QVERIFY(clip::HasText());
        const std::optional<QString> got = clip::Text();
        QVERIFY(got.has_value());
        QCOMPARE(*got, QString::fromUtf8("GRP Крейсер"));
        clip::Clear();
        QVERIFY(!clip::HasTextFresh());
    }

    void clearEmpties_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("header line") << QString("GRP # NAME WEIGHT DRV Q CSPEED FLEET STATE RACE\r\n");
        // Empty text still counts as text: HasText() must be true for this row before the
        // clearing, so the answer can't rest on the length.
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
        QVERIFY(!clip::HasTextFresh());
        const QMimeData* left = Board()->mimeData();
        QVERIFY(left == nullptr || !left->hasText());
        QVERIFY(!clip::Text().has_value());
    }

    void clearOfAnEmptyClipboardIsFine()
    {
        clip::Clear();
        // The second call certainly meets a clipboard that is already empty.
        clip::Clear();
        QVERIFY(!clip::HasText());
    }

    void textRoundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("cp1251");
        QTest::newRow("latin") << QString("3 5 Cruiser 99.5") << QByteArray("3 5 Cruiser 99.5");
        QTest::newRow("cyrillic") << QString::fromUtf8("Крейсер\tЁж ёж")
                                  << QByteArray("\xCA\xF0\xE5\xE9\xF1\xE5\xF0\t\xA8\xE6 \xB8\xE6");
        QTest::newRow("line breaks kept") << QString("a\r\nb\rc\n") << QByteArray("a\r\nb\rc\n");
        QTest::newRow("empty") << QString("") << QByteArray("");
    }

    void textRoundTrips()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, cp1251);
        // The text goes in decoded from the cp1251 bytes, and is compared both as a QString and
        // encoded back. The Cyrillic row has 13 characters and 13 bytes, one each.
        Board()->setText(FromCp(cp1251.toStdString()));
        const std::optional<QString> got = clip::Text();
        // For the empty row this tells an empty string from no text at all, which clearEmpties()
        // expects after Clear().
        QVERIFY(got.has_value());
        QCOMPARE(*got, text);
        QCOMPARE(QByteArray::fromStdString(ToCp(*got)), cp1251);
    }
};

QTEST_MAIN(ClipboardTest)
#include "clipboard_test.moc"
