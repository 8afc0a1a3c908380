// The window with a clipboard that another program holds open for a while (a clipboard manager,
// a remote desktop's clipboard, a password manager): the copy is not taken for gone. A stand-in
// back end answers busy as the Windows clipboard does while it cannot open it.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstring>
#include <memory>
#include <vector>

#include "app/gridview.h"
#include "app/mainwindow.h"
#include "app/qtext.h"
#include "app/tests/windowparts.h"
#include "platform/clipboard.h"
#include "platform/clipboard_backend.h"
#include "text/errors.h"

#ifdef Q_OS_WIN
#include <windows.h>

#include <atomic>
#include <thread>
#endif

namespace {

const QString kBusy = QStringLiteral("Clipboard занят другой программой, попробуйте еще раз ...");

class HeldClipboard final : public clip::Backend {
public:
    QString text;
    bool busy = false;
    bool clearBusy = false;  // held only when emptied, after a read that got the text
    int beeps = 0;
    int clears = 0;
    std::vector<qint64> busyReadsAt;  // ms on `clock`
    QElapsedTimer clock;

    void Copy(const QString& copied)
    {
        text = copied;
        if (onChange_) onChange_();
    }

    bool HasText() override { return !text.isEmpty(); }
    bool HasTextFresh() override { return HasText(); }
    clip::TextRead Text() override
    {
        if (busy) {
            busyReadsAt.push_back(clock.elapsed());
            return {std::nullopt, true};
        }
        if (text.isEmpty()) return {};
        return {text};
    }
    void Clear() override
    {
        if (busy || clearBusy) throw AppError("Не удалось очистить Clipboard");
        ++clears;
        text.clear();
        if (onChange_) onChange_();
    }
    void SetChangeHandler(std::function<void()> handler) override { onChange_ = std::move(handler); }
    ClipboardPath Path() override { return ClipboardPath::Direct; }
    void ErrorBeep() override { ++beeps; }

private:
    std::function<void()> onChange_;
};

QString Copy(const QString& name)
{
    return QStringLiteral(
               "GRP # NAME WEIGHT DRV Q CSPEED FLEET STATE RACE\r\n3 5 %1 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx\r\n")
        .arg(name);
}

struct Fixture {
    QTemporaryDir dir;
    QStringList messages;
    HeldClipboard* board = nullptr;
    std::unique_ptr<MainWindow> window;

    // The stand-in, or the system's own clipboard.
    explicit Fixture(bool standIn = true)
    {
        if (!standIn) return;
        auto held = std::make_unique<HeldClipboard>();
        board = held.get();
        board->clock.start();
        clip::InstallBackend(std::move(held));
    }
    ~Fixture()
    {
        window.reset();
        clip::InstallBackend(nullptr);
    }

    MainWindow& Shown()
    {
        MainWindow::Dialogs d = SayingTo(messages);
        window = std::make_unique<MainWindow>(dir.path() + "/", d);
        ShowActive(*window);
        return *window;
    }
    int Rows() { return Inside(*window).Grid().RowCount() - 1; }
    QString Name(int row) { return FromCp(Inside(*window).Grid().Cell(1, row)); }
};

#ifdef Q_OS_WIN
// Another program's window copies `text` (unless empty) and then keeps the clipboard open for
// holdMs, in a thread of its own; Held() is true from the copy on.
class AnotherProgram {
public:
    AnotherProgram(const QString& text, int holdMs)
        : thread_([this, text, holdMs] {
              HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
              if (window && !text.isEmpty() && OpenClipboard(window)) {
                  EmptyClipboard();
                  const std::wstring wide = text.toStdWString();
                  HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
                  std::memcpy(GlobalLock(data), wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
                  GlobalUnlock(data);
                  SetClipboardData(CF_UNICODETEXT, data);
                  CloseClipboard();
              }
              if (window && OpenClipboard(window)) {
                  held_ = true;
                  Sleep(DWORD(holdMs));
                  CloseClipboard();
              }
              if (window) DestroyWindow(window);
              done_ = true;
          })
    {
        while (!held_ && !done_) Sleep(1);
    }
    ~AnotherProgram() { thread_.join(); }
    bool Held() const { return held_; }
    bool Done() const { return done_; }

private:
    std::atomic<bool> held_{false};
    std::atomic<bool> done_{false};
    std::thread thread_;
};
#endif

}  // namespace

class TestBusyClipboard : public QObject {
    Q_OBJECT

private slots:
    // Shift+F5 says the clipboard is busy, not empty; the copy stays for the next try.
    void pasteCommandSaysBusy()
    {
        Fixture f;
        MainWindow& window = f.Shown();
        Inside(window).OnWatchTick();  // past the first tick
        f.board->Copy(Copy("Cruiser"));
        f.board->busy = true;
        Parts(window).fleetGrid->setFocus();
        Parts(window).pasteAction->trigger();
        QCOMPARE(f.messages, QStringList({kBusy}));
        QCOMPARE(f.board->beeps, 1);
        QCOMPARE(f.Rows(), 1);
        QVERIFY(!f.board->text.isEmpty());

        f.board->busy = false;
        Parts(window).pasteAction->trigger();
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.Rows(), 2);
        QCOMPARE(f.Name(2), QString("Cruiser"));
        QVERIFY(f.board->text.isEmpty());

        // An empty clipboard is still told as empty.
        Parts(window).pasteAction->trigger();
        QCOMPARE(f.messages, QStringList({kBusy, "Пусто в Clipboard ..."}));
    }

    // The watch looks again, less often the longer the hold lasts, and pastes the copy once the
    // clipboard is free; the player is told nothing meanwhile.
    void watchWaitsOutTheHold()
    {
        Fixture f;
        MainWindow& window = f.Shown();
        QTRY_VERIFY_WITH_TIMEOUT(!Inside(window).firstTick(), 3000);
        Parts(window).watchDelay->SetValue(55);
        QTest::mouseClick(Parts(window).watchBox, Qt::LeftButton);
        QVERIFY(Parts(window).watchBox->isChecked());

        f.board->busy = true;
        f.board->Copy(Copy("Cruiser"));
        constexpr int kHoldMs = 1200;
        QTimer::singleShot(kHoldMs, [&f] { f.board->busy = false; });
        QTRY_COMPARE_WITH_TIMEOUT(f.Rows(), 2, 6000);
        QCOMPARE(f.Name(2), QString("Cruiser"));
        QVERIFY(f.board->text.isEmpty());
        QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join(" | ")));
        QCOMPARE(f.board->beeps, 0);

        // Looked again while held, but not at every 55 ms beat (that would be some 20 looks):
        // each wait longer than the one before.
        const std::vector<qint64>& at = f.board->busyReadsAt;
        QVERIFY2(at.size() >= 2 && at.size() <= 7, qPrintable(QString::number(at.size())));
        for (size_t i = 2; i < at.size(); ++i)
            QVERIFY2(at[i] - at[i - 1] > at[i - 1] - at[i - 2],
                     qPrintable(QStringLiteral("look %1 after %2 ms").arg(i).arg(at[i] - at[i - 1])));

        // Once free, the watch is back to its own delay: the next copy comes within a few beats.
        f.board->Copy(Copy("Scout"));
        QTRY_COMPARE_WITH_TIMEOUT(f.Rows(), 3, 400);
    }

    // A hold at the switching on or at the watch's emptying: no box, the watch stays on, the
    // emptying is done once the hold passes, and nothing is pasted twice or from before the switch.
    void watchSurvivesAHoldAtEveryStep_data()
    {
        QTest::addColumn<bool>("atSwitch");
        QTest::newRow("held while the box is ticked") << true;
        QTest::newRow("held at the emptying after the read") << false;
    }

    void watchSurvivesAHoldAtEveryStep()
    {
        QFETCH(bool, atSwitch);
        Fixture f;
        MainWindow& window = f.Shown();
        QTRY_VERIFY_WITH_TIMEOUT(!Inside(window).firstTick(), 3000);
        Parts(window).watchDelay->SetValue(55);
        constexpr int kHoldMs = 500;
        if (atSwitch) {
            f.board->Copy(Copy("Before"));  // there before the watch: never pasted
            f.board->busy = true;
            QTest::mouseClick(Parts(window).watchBox, Qt::LeftButton);
            QTimer::singleShot(kHoldMs, [&f] { f.board->busy = false; });
        } else {
            QTest::mouseClick(Parts(window).watchBox, Qt::LeftButton);
            f.board->clearBusy = true;
            f.board->Copy(Copy("Cruiser"));
            QTimer::singleShot(kHoldMs, [&f] { f.board->clearBusy = false; });
        }
        QVERIFY(Parts(window).watchBox->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(f.board->text.isEmpty(), 5000);
        QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join(" | ")));
        QCOMPARE(f.board->beeps, 0);
        QVERIFY(Parts(window).watchBox->isChecked());
        QTest::qWait(300);  // a few more beats: the copy is not pasted (again)
        QCOMPARE(f.Rows(), atSwitch ? 1 : 2);
        if (!atSwitch) QCOMPARE(f.Name(2), QString("Cruiser"));

        // The watch goes on looking at its own delay.
        f.board->Copy(Copy("Scout"));
        QTRY_COMPARE_WITH_TIMEOUT(f.Rows(), atSwitch ? 2 : 3, 1000);
        QCOMPARE(f.Name(f.Rows()), QString("Scout"));
        QVERIFY(f.messages.isEmpty());
    }

#ifdef Q_OS_WIN
    // The same with the Win32 clipboard and another program's window holding it: Shift+F5 says
    // busy; the watch, hearing of a copy held for 300 ms, pastes it once it is let go.
    void windowsClipboardHeldByAnotherProgram()
    {
        Fixture f(false);
        MainWindow& window = f.Shown();
        QTRY_VERIFY_WITH_TIMEOUT(!Inside(window).firstTick(), 3000);
        {
            // Longer than the back end's own tries, with room for a slow machine.
            AnotherProgram other(Copy("Cruiser"), 600);
            QVERIFY(other.Held());
            Parts(window).fleetGrid->setFocus();
            Parts(window).pasteAction->trigger();
            QVERIFY(!other.Done());
        }
        QCOMPARE(f.messages, QStringList({kBusy}));
        QCOMPARE(f.Rows(), 1);
        Parts(window).pasteAction->trigger();  // let go: the copy is still there
        QCOMPARE(f.Rows(), 2);

        Parts(window).watchDelay->SetValue(55);
        QTest::mouseClick(Parts(window).watchBox, Qt::LeftButton);
        QVERIFY(Parts(window).watchBox->isChecked());
        {
            // Copied and held at once: the watch hears of the copy while it is held.
            AnotherProgram other(Copy("Scout"), 300);
            QVERIFY(other.Held());
            QTRY_VERIFY_WITH_TIMEOUT(other.Done(), 2000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(f.Rows(), 3, 5000);
        QCOMPARE(f.Name(3), QString("Scout"));
        QCOMPARE(f.messages, QStringList({kBusy}));
    }
#endif
};

QTEST_MAIN(TestBusyClipboard)
#include "busyclipboard_test.moc"
