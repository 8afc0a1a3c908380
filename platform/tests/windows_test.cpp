// The Windows clipboard back end against the real clipboard of the test's Wine server: copies are
// made by another thread's window, as by another program. And the session: paths, folders, and a
// log-off request that closes the window or is refused.
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <windows.h>

#include "platform/clipboard.h"
#include "platform/clipboard_backend.h"
#include "platform/platform_choice.h"
#include "platform/session.h"
#include "platform/windows/clipboard_windows.h"
#include "text/errors.h"

namespace {

struct Form {
    UINT format;
    QByteArray bytes;  // as SetClipboardData takes it, the final NUL included
};

QByteArray Unicode(const QString& text)
{
    QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), (text.size() + 1) * 2);
    bytes[bytes.size() - 2] = 0;
    bytes[bytes.size() - 1] = 0;
    return bytes;
}

QByteArray Ansi(const QByteArray& cp1251) { return cp1251 + '\0'; }

QByteArray Locale(LCID locale) { return QByteArray(reinterpret_cast<const char*>(&locale), sizeof locale); }

// Runs `work` with the clipboard opened by a window of another thread, as another program would.
template <class Work>
bool AsAnotherWindow(Work work)
{
    bool ok = false;
    std::thread other([&] {
        HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        if (!window || !OpenClipboard(window)) return;
        ok = work();
        ok = CloseClipboard() && ok;
        DestroyWindow(window);
    });
    other.join();
    return ok;
}

bool Copy(const QList<Form>& forms)
{
    return AsAnotherWindow([&] {
        if (!EmptyClipboard()) return false;
        for (const Form& form : forms) {
            HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, SIZE_T(form.bytes.size()));
            std::memcpy(GlobalLock(data), form.bytes.constData(), size_t(form.bytes.size()));
            GlobalUnlock(data);
            if (!SetClipboardData(form.format, data)) return false;
        }
        return true;
    });
}

bool AnyText() { return IsClipboardFormatAvailable(CF_UNICODETEXT) || IsClipboardFormatAvailable(CF_TEXT); }

// Another program holding the clipboard open for holdMs: held once made, let go by Join at the latest.
class ClipboardHold {
public:
    explicit ClipboardHold(int holdMs)
        : holder_([this, holdMs] {
              AsAnotherWindow([&] {
                  holding_ = true;
                  Sleep(DWORD(holdMs));
                  return true;
              });
          })
    {
        while (!holding_) Sleep(1);
    }
    ~ClipboardHold() { Join(); }
    ClipboardHold(const ClipboardHold&) = delete;
    ClipboardHold& operator=(const ClipboardHold&) = delete;
    void Join()
    {
        if (holder_.joinable()) holder_.join();
    }

private:
    std::atomic<bool> holding_{false};
    std::thread holder_;
};

// A window whose close is refused, as the main window's is when its save failed.
class Window : public QWidget {
public:
    bool refuse = false;
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closes;
        event->setAccepted(!refuse);
    }
};

}  // namespace

Q_DECLARE_METATYPE(Form)

class WindowsPlatformTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        platform::Choice choice = platform::Choose();
        platform::Apply(choice);
        QVERIFY(dynamic_cast<clip::WindowsClipboard*>(clip::InstalledBackend()) != nullptr);
    }

    void init() { QVERIFY(Copy({})); }

    void readsEachTextForm_data()
    {
        QTest::addColumn<QList<Form>>("forms");
        QTest::addColumn<QString>("text");
        const QString rows = QString::fromUtf8("GRP # NAME\r\n3 Крейсер Ёж ёж 99.5\r\n");
        const QByteArray cp1251("GRP # NAME\r\n3 \xCA\xF0\xE5\xE9\xF1\xE5\xF0 \xA8\xE6 \xB8\xE6 99.5\r\n");
        QTest::newRow("unicode only") << QList<Form>{{CF_UNICODETEXT, Unicode(rows)}} << rows;
        // No language of the keyboard (en-US here) makes cp1251 of it.
        QTest::newRow("8-bit only, cp1251") << QList<Form>{{CF_TEXT, Ansi(cp1251)}} << rows;
        QTest::newRow("8-bit, Russian stated")
            << QList<Form>{{CF_TEXT, Ansi(cp1251)}, {CF_LOCALE, Locale(0x419)}} << rows;
        QTest::newRow("both, unicode first")
            << QList<Form>{{CF_UNICODETEXT, Unicode(rows)}, {CF_TEXT, Ansi(cp1251)}} << rows;
        QTest::newRow("both, 8-bit first")
            << QList<Form>{{CF_TEXT, Ansi(cp1251)}, {CF_UNICODETEXT, Unicode(rows)}} << rows;
        // What a letter outside cp1251 looks like is the owner's business: Unicode keeps it.
        QTest::newRow("unicode beyond cp1251")
            << QList<Form>{{CF_UNICODETEXT, Unicode(QString::fromUtf8("Ω € ✓"))}} << QString::fromUtf8("Ω € ✓");
    }

    void readsEachTextForm()
    {
        QFETCH(QList<Form>, forms);
        QFETCH(QString, text);
        QVERIFY(Copy(forms));
        QVERIFY(clip::HasText());
        QVERIFY(clip::HasTextFresh());
        const std::optional<QString> got = clip::Text().text;
        QVERIFY(got.has_value());
        QCOMPARE(*got, text);
        QVERIFY(AnyText());  // reading leaves the copy where it is
    }

    void noText_data()
    {
        QTest::addColumn<QList<Form>>("forms");
        const UINT png = RegisterClipboardFormatW(L"PNG");
        QTest::newRow("empty clipboard") << QList<Form>{};
        QTest::newRow("a picture") << QList<Form>{{png, QByteArray("\x89PNG\r\n", 6)}};
    }

    void noText()
    {
        QFETCH(QList<Form>, forms);
        QVERIFY(Copy(forms));
        QVERIFY(!clip::HasText());
        QVERIFY(!clip::Text().text.has_value());
        clip::Clear();
        QVERIFY(!clip::HasText());
    }

    // An empty text cannot be pasted: no text, until the clipboard changes.
    void emptyTextCountsAsNone()
    {
        QVERIFY(Copy({{CF_UNICODETEXT, Unicode(QString())}}));
        QVERIFY(clip::HasText());
        QVERIFY(!clip::Text().text.has_value());
        QVERIFY(!clip::HasText());
        QVERIFY(Copy({{CF_UNICODETEXT, Unicode(QStringLiteral("3"))}}));
        QVERIFY(clip::HasText());
        QCOMPARE(clip::Text().text.value_or(QString()), QStringLiteral("3"));
    }

    void clearEmpties()
    {
        const UINT png = RegisterClipboardFormatW(L"PNG");
        QVERIFY(Copy({{CF_TEXT, Ansi("3 5 Cruiser")}, {png, QByteArray("x", 1)}}));
        clip::Clear();
        QVERIFY(!clip::HasText());
        QVERIFY(!AnyText());
        QVERIFY(!IsClipboardFormatAvailable(png));  // every format goes
        clip::Clear();                              // an empty clipboard is fine too
        QVERIFY(!clip::HasText());
    }

    // Another program holding the clipboard open: a short hold is waited out, a long one is an error.
    void clearWhileAnotherHoldsIt_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("a moment") << 40 << true;
        QTest::newRow("seconds") << 3000 << false;
    }

    void clearWhileAnotherHoldsIt()
    {
        QFETCH(int, holdMs);
        QFETCH(bool, emptied);
        QVERIFY(Copy({{CF_UNICODETEXT, Unicode(QStringLiteral("3 5 Cruiser"))}}));
        ClipboardHold hold(holdMs);
        QString error;
        try {
            clip::Clear();
        } catch (const AppError& e) {
            error = QString::fromUtf8(e.what());
        }
        hold.Join();
        QCOMPARE(error.isEmpty(), emptied);
        QCOMPARE(AnyText(), !emptied);
        if (!emptied) QCOMPARE(error, QStringLiteral("Не удалось очистить Clipboard"));
    }

    // Reading while another program holds the clipboard open: a moment is waited out; a longer
    // hold is busy, not empty, and the copy is read once it lets go.
    void readWhileAnotherHoldsIt_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<bool>("busy");
        QTest::newRow("a moment") << 40 << false;
        QTest::newRow("300 ms") << 300 << true;
    }

    void readWhileAnotherHoldsIt()
    {
        QFETCH(int, holdMs);
        QFETCH(bool, busy);
        const QString rows = QStringLiteral("GRP # NAME\r\n3 5 Cruiser\r\n");
        QVERIFY(Copy({{CF_UNICODETEXT, Unicode(rows)}}));
        ClipboardHold hold(holdMs);
        const clip::TextRead read = clip::Text();
        const bool offeredMeanwhile = clip::HasText();
        hold.Join();
        QCOMPARE(read.busy, busy);
        QCOMPARE(read.text.has_value(), !busy);
        QVERIFY(offeredMeanwhile);
        QVERIFY(clip::HasText());  // still offered after the hold
        const clip::TextRead after = clip::Text();
        QVERIFY(!after.busy);
        QCOMPARE(after.text.value_or(QString()), rows);
    }

    // A copy by another window reaches the window's change notification through the event loop;
    // so does our own emptying.
    void changesAreReported()
    {
        QSignalSpy changes(clip::Notifier(), &clip::Changes::Changed);
        QCoreApplication::processEvents();
        changes.clear();
        const unsigned before = clip::ChangeCount();
        QVERIFY(Copy({{CF_UNICODETEXT, Unicode(QStringLiteral("GRP # NAME"))}}));
        QTRY_VERIFY_WITH_TIMEOUT(changes.size() >= 1, 5000);
        QVERIFY(clip::ChangeCount() > before);
        QVERIFY(clip::LastChange() <= std::chrono::steady_clock::now());
        changes.clear();
        clip::Clear();
        QTRY_VERIFY_WITH_TIMEOUT(changes.size() >= 1, 5000);
    }

    void copiesComeDirectly() { QCOMPARE(clip::Path(), ClipboardPath::Direct); }

    void corePathsAreUtf8()
    {
        const QString path = QString::fromUtf8("C:/Игры/Морвейн Ёж/wMorvane.ini");
        const std::string core = session::CorePath(path);
        QCOMPARE(QByteArray::fromStdString(core), path.toUtf8());
        QCOMPARE(session::FromCorePath(core), path);
    }

    void folders()
    {
        QVERIFY(session::DisplayAvailable());
        QVERIFY(session::InstallFolders({"/usr/games", "C:/Program Files/wMorvane"}).empty());
        QCOMPARE(session::FromCorePath(session::ProgramFolder()), QCoreApplication::applicationDirPath());

        // Set as Windows programs get it: in UTF-16 (qputenv would go through the ANSI code page).
        const std::wstring saved = qEnvironmentVariable("APPDATA").toStdWString();
        _wputenv_s(L"APPDATA", QString::fromUtf8("C:\\users\\Игрок\\AppData\\Roaming").toStdWString().c_str());
        const std::string user = session::UserFolder();
        _wputenv_s(L"APPDATA", L"");
        const std::string none = session::UserFolder();
        _wputenv_s(L"APPDATA", saved.c_str());
        QCOMPARE(session::FromCorePath(user), QString::fromUtf8("C:/users/Игрок/AppData/Roaming/wMorvane"));
        QVERIFY(none.empty());
    }

    // Windows asks before a log-off (WM_QUERYENDSESSION): the window closes as on Alt+F4, or, when it
    // refuses (its save failed), the log-off is refused.
    void logOffClosesTheWindow_data()
    {
        QTest::addColumn<bool>("refuse");
        QTest::newRow("closes") << false;
        QTest::newRow("save failed") << true;
    }

    void logOffClosesTheWindow()
    {
        QFETCH(bool, refuse);
        Window window;
        window.refuse = refuse;
        session::CloseOnStopRequest(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const HWND hwnd = reinterpret_cast<HWND>(window.winId());
        // Whatever an earlier row asked did not end the session after all (a window closed by then
        // hears no more).
        SendMessageW(hwnd, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
        const LRESULT mayEnd = SendMessageW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
        QCOMPARE(window.closes, 1);
        QCOMPARE(mayEnd != 0, !refuse);
        QCOMPARE(window.isVisible(), refuse);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);  // the log-off test closes its window
    WindowsPlatformTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "windows_test.moc"
