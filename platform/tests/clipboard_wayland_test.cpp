// The data-control clipboard and the platform choice against real compositors started here:
// sway (wlroots) and KWin, which offer data-control, and Weston, which offers none. Copies come
// from wl-copy, a separate client, as a player's viewer would make them. Needs sway, kwin-wayland,
// weston, wl-clipboard and Xvfb.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>

#include <unistd.h>

#include "platform/clipboard.h"
#include "platform/clipboard_backend.h"
#include "platform/platform_choice.h"
#include "platform/tests/compositor.h"
#include "platform/tests/manager_loss.h"
#include "platform/wayland/clipboard_wayland.h"

namespace {

// Lets the event loop run until the condition holds or the time is up.
template <class F>
bool WaitFor(F&& condition, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// What another data-control client is told about the clipboard (wl-paste would wait forever on
// KWin, which tells a new client nothing while no selection is set).
bool OthersSeeText()
{
    auto other = clip::DataControlClipboard::Connect();
    return other && other->HasText();
}

// wl-copy holding its copy until the clipboard is taken from it.
void CopyAndHold(QProcess& owner, const QString& text, const QStringList& options = {})
{
    owner.start(QStringLiteral("wl-copy"), QStringList{QStringLiteral("--foreground")} + options + QStringList{text});
    QVERIFY(owner.waitForStarted());
}

}  // namespace

class WaylandClipboardTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Compositor> compositor;
    int changes = 0;

    // A compositor of its own with our data-control clipboard installed behind the clip:: functions.
    void StartCompositor(int kind = Compositor::Sway)
    {
        compositor = std::make_unique<Compositor>(Compositor::Kind(kind));
        const QString why = compositor->Start();
        QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("the compositor cannot run here: ") + why));
        auto board = clip::DataControlClipboard::Connect();
        QVERIFY2(board != nullptr, "the compositor's data-control manager was not found");
        board->Start();
        clip::InstallBackend(std::move(board));
        changes = 0;
    }

    static void Compositors()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("sway") << int(Compositor::Sway);
        QTest::newRow("kwin") << int(Compositor::Kwin);
    }

private slots:
    void initTestCase()
    {
        // The window's one change notification, fed by whichever clipboard serves.
        connect(clip::Notifier(), &clip::Changes::Changed, this, [this] { ++changes; });
    }

    void cleanup()
    {
        clip::InstallBackend(nullptr);
        compositor.reset();
    }

    void copiesAreSeenReadAndEmptiedWithoutFocus_data() { Compositors(); }
    void copiesAreSeenReadAndEmptiedWithoutFocus()
    {
        QFETCH(int, kind);
        StartCompositor(kind);
        QVERIFY(!clip::HasText());
        const QString rows = QString::fromUtf8("GRP # NAME\r\n7 3 Крейсер-М 50 2\r\n");
        QProcess owner;
        CopyAndHold(owner, rows);
        QVERIFY2(WaitFor([] { return clip::HasText(); }), "a copy by another client is not seen");
        QVERIFY(changes >= 1);
        const std::optional<QString> got = clip::Text().text;
        QVERIFY(got.has_value());
        QCOMPARE(*got, rows);

        const int before = changes;
        clip::Clear();
        QVERIFY(!clip::HasText());
        QVERIFY(!clip::HasTextFresh());
        QVERIFY2(owner.waitForFinished(5000), "the owner was not told that its copy is gone");
        QVERIFY2(!OthersSeeText(), "another client still sees text after the emptying");
        QVERIFY2(changes > before, "our own emptying reported no change");

        // The same text copied again is a new copy.
        const int emptied = changes;
        QProcess again;
        CopyAndHold(again, rows);
        QVERIFY(WaitFor([] { return clip::HasText(); }));
        QVERIFY(changes > emptied);
        QCOMPARE(clip::Text().text.value_or(QString()), rows);
        clip::Clear();
        QVERIFY(again.waitForFinished(5000));
    }

    // Each type a copier may offer text under, alone, with its bytes read as the type says.
    void textTypes_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("isText");
        QTest::addColumn<QString>("text");
        const QByteArray utf8 = QString::fromUtf8("GRP Крейсер").toUtf8();
        const QString cyrillic = QString::fromUtf8("GRP Крейсер");
        QTest::newRow("utf-8 by MIME name") << QStringList{"text/plain;charset=utf-8"} << utf8 << true << cyrillic;
        QTest::newRow("UTF8_STRING of X11") << QStringList{"UTF8_STRING"} << utf8 << true << cyrillic;
        QTest::newRow("text/plain, UTF-8 bytes") << QStringList{"text/plain"} << utf8 << true << cyrillic;
        // Windows-1251 bytes under a Latin-1 type, as Wine offers them under a non-Russian locale.
        const QByteArray cp1251("GRP \xca\xf0\xe5\xe9\xf1\xe5\xf0");
        QTest::newRow("text/plain, cp1251 bytes") << QStringList{"text/plain"} << cp1251 << true << cyrillic;
        QTest::newRow("STRING of X11, cp1251 bytes") << QStringList{"STRING"} << cp1251 << true << cyrillic;
        QTest::newRow("COMPOUND_TEXT of X11")
            << QStringList{"COMPOUND_TEXT"} << QByteArray("GRP # NAME") << true << QStringLiteral("GRP # NAME");
        QTest::newRow("TEXT of X11") << QStringList{"TEXT"} << utf8 << true << cyrillic;
        QTest::newRow("the UTF-8 type first")
            << QStringList{"STRING", "text/plain;charset=utf-8"} << utf8 << true << cyrillic;
        QTest::newRow("a picture") << QStringList{"image/png"} << QByteArray("\x89PNG", 4) << false << QString();
        QTest::newRow("HTML only") << QStringList{"text/html"} << QByteArray("<b>GRP</b>") << false << QString();
    }

    void textTypes()
    {
        QFETCH(QStringList, types);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, isText);
        QFETCH(QString, text);
        StartCompositor();
        QProcess owner;
        owner.start(qEnvironmentVariable("WL_OFFER", QStringLiteral("wl_offer")), types);
        QVERIFY2(owner.waitForStarted(), "the test's copier wl_offer does not start");
        owner.write(bytes);
        owner.closeWriteChannel();
        QVERIFY2(owner.waitForReadyRead(5000), owner.readAllStandardError().constData());
        QVERIFY(WaitFor([this] { return changes >= 1; }));
        QCOMPARE(clip::HasText(), isText);
        const std::optional<QString> got = clip::Text().text;
        QCOMPARE(got.has_value(), isText);
        if (isText) QCOMPARE(*got, text);
        clip::Clear();
        QVERIFY(owner.waitForFinished(5000));
    }

    void dataWithoutTextIsNoText_data() { Compositors(); }
    void dataWithoutTextIsNoText()
    {
        QFETCH(int, kind);
        StartCompositor(kind);
        QProcess owner;
        CopyAndHold(owner, QStringLiteral("PNG"), {QStringLiteral("--type"), QStringLiteral("image/png")});
        QVERIFY(WaitFor([this] { return changes >= 1; }));
        QVERIFY(!clip::HasText());
        QVERIFY(!clip::HasTextFresh());
        QVERIFY(!clip::Text().text.has_value());
        clip::Clear();
        QVERIFY2(owner.waitForFinished(5000), "the emptying did not take the picture off the clipboard");
    }

    void anEmptyingByAnotherClientIsAChange_data() { Compositors(); }
    void anEmptyingByAnotherClientIsAChange()
    {
        QFETCH(int, kind);
        StartCompositor(kind);
        QProcess owner;
        CopyAndHold(owner, QStringLiteral("GRP"));
        QVERIFY(WaitFor([] { return clip::HasText(); }));
        const int before = changes;
        QProcess other;
        other.start(QStringLiteral("wl-copy"), {QStringLiteral("--clear")});
        QVERIFY(WaitFor([] { return !clip::HasText(); }));
        QVERIFY(changes > before);
        for (QProcess* p : {&owner, &other}) {
            p->kill();
            p->waitForFinished();
        }
    }

    // An owner that announces text and never sends it costs one bounded wait, then counts as no
    // text; the emptying still works.
    void anOwnerThatNeverSendsCountsAsNoText_data() { Compositors(); }
    void anOwnerThatNeverSendsCountsAsNoText()
    {
        QFETCH(int, kind);
        StartCompositor(kind);
        // The test's own copier, told to accept every request for its text and never send it.
        QProcess owner;
        owner.start(qEnvironmentVariable("WL_OFFER", QStringLiteral("wl_offer")),
                    {QStringLiteral("--hang"), QStringLiteral("text/plain;charset=utf-8")});
        QVERIFY2(owner.waitForStarted(), "the test's copier wl_offer does not start");
        owner.write("GRP # NAME");
        owner.closeWriteChannel();
        QVERIFY(WaitFor([] { return clip::HasText(); }));
        QElapsedTimer clock;
        clock.start();
        const std::optional<QString> got = clip::Text().text;
        const qint64 waited = clock.elapsed();
        QVERIFY(!got.has_value());
        QVERIFY2(waited < clip::DataControlClipboard::kReadMs + 1000, qPrintable(QString::number(waited)));
        // The watch does not ask again; a paste asked for afresh does.
        QVERIFY(!clip::HasText());
        QVERIFY(clip::HasTextFresh());
        clip::Clear();
        QVERIFY2(owner.waitForFinished(5000), "the owner was not told that its offer is gone");
    }

    // The compositor going away leaves a clipboard with no text, and nothing waits on it.
    void aBrokenConnectionIsNoText_data() { Compositors(); }
    void aBrokenConnectionIsNoText()
    {
        QFETCH(int, kind);
        StartCompositor(kind);
        QProcess owner;
        CopyAndHold(owner, QStringLiteral("GRP"));
        QVERIFY(WaitFor([] { return clip::HasText(); }));
        const int before = changes;
        compositor->Kill();
        QVERIFY2(WaitFor([this, before] { return changes > before; }), "the lost connection was not noticed");
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!clip::HasText());
        QVERIFY(!clip::HasTextFresh());
        QVERIFY(!clip::Text().text.has_value());
        clip::Clear();
        QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));
    }

    // A compositor that takes its data-control manager away (none here does it on demand, so a
    // stand-in does): no text from then on, nothing waits, and a manager offered again serves.
    void aManagerThatGoesAwayIsNoText_data()
    {
        QTest::addColumn<bool>("ext");
        QTest::newRow("wlroots protocol") << false;
        QTest::newRow("ext protocol") << true;  // newer compositors; none here offers it
    }

    void aManagerThatGoesAwayIsNoText()
    {
        QFETCH(bool, ext);
        QTemporaryDir runtime;
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        ManagerLoss server;
        const QString socket = server.Start(ext);
        QVERIFY2(!socket.isEmpty(), "the stand-in compositor does not listen");
        qputenv("WAYLAND_DISPLAY", socket.toLocal8Bit());
        auto board = clip::DataControlClipboard::Connect();
        QVERIFY(board != nullptr);
        clip::DataControlClipboard* seen = board.get();
        board->Start();
        clip::InstallBackend(std::move(board));
        changes = 0;
        QVERIFY(seen->Serving());

        server.RemoveManager();
        QVERIFY2(WaitFor([seen] { return !seen->Serving(); }), "the manager's removal was not noticed");
        QVERIFY(changes >= 1);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!clip::HasText());
        QVERIFY(!clip::HasTextFresh());
        QVERIFY(!clip::Text().text.has_value());
        clip::Clear();
        QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));

        server.AddManager();
        QVERIFY2(WaitFor([seen] { return seen->Serving(); }), "a manager offered again is not taken up");
        clip::InstallBackend(nullptr);
    }

    void noCompositorAtTheSocketGivesNoBackEnd()
    {
        QTemporaryDir dir;
        qputenv("WAYLAND_DISPLAY", QFile::encodeName(dir.path() + QStringLiteral("/wayland-none")));
        QVERIFY(clip::DataControlClipboard::Connect() == nullptr);
    }

    // What start-up chooses, asked of real compositors.
    void platformChoice_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("xDisplay");
        QTest::addColumn<QString>("userPlatform");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("dataControl");
        QTest::newRow("sway") << int(Compositor::Sway) << false << QString() << "wayland;xcb" << true;
        QTest::newRow("sway, the user's platform") << int(Compositor::Sway) << false << "xcb"
                                                   << "xcb" << true;
        QTest::newRow("kwin") << int(Compositor::Kwin) << true << QString() << "wayland;xcb" << true;
        QTest::newRow("weston with X") << int(Compositor::Weston) << true << QString() << "xcb" << false;
        QTest::newRow("weston alone") << int(Compositor::Weston) << false << QString() << "wayland" << false;
        QTest::newRow("weston, the user's platform") << int(Compositor::Weston) << true << "wayland"
                                                     << "wayland" << false;
    }

    void platformChoice()
    {
        QFETCH(int, kind);
        QFETCH(bool, xDisplay);
        QFETCH(QString, userPlatform);
        QFETCH(QString, platform);
        QFETCH(bool, dataControl);
        compositor = std::make_unique<Compositor>(Compositor::Kind(kind));
        const QString why = compositor->Start();
        QVERIFY2(why.isEmpty(), qPrintable(why));

        QProcess xvfb;
        const QByteArray savedDisplay = qgetenv("DISPLAY");
        qunsetenv("DISPLAY");
        if (xDisplay) {
            xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            QVERIFY2(xvfb.waitForReadyRead(10000), "Xvfb does not start");
            qputenv("DISPLAY", ":" + xvfb.readLine().trimmed());
        }
        if (userPlatform.isEmpty())
            qunsetenv("QT_QPA_PLATFORM");
        else
            qputenv("QT_QPA_PLATFORM", userPlatform.toUtf8());

        platform::Choice choice = platform::Choose();
        const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
        const bool gotDataControl = dynamic_cast<clip::DataControlClipboard*>(choice.board.get()) != nullptr;
        platform::Apply(choice);
        const bool keptAfterwards = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");

        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("DISPLAY", savedDisplay);
        xvfb.kill();
        xvfb.waitForFinished();
        QCOMPARE(chosen, platform);
        QCOMPARE(gotDataControl, dataControl);
        QCOMPARE(dynamic_cast<clip::DataControlClipboard*>(clip::InstalledBackend()) != nullptr, dataControl);
        // Our own choice is for our application object only; the user's stays for everyone.
        QCOMPARE(keptAfterwards, !userPlatform.isEmpty());
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    WaylandClipboardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "clipboard_wayland_test.moc"
