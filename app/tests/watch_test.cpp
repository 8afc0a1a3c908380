// The clipboard watch of the main window on the offscreen platform, whose clipboard lives in this
// process: its switch, the paste on a tick, a text put back at once after a paste (as clipboard
// managers do) left alone, a failed paste that stops it until the player acts, and the timer that
// ticks only when there is something to do.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "app/gridview.h"
#include "app/mainwindow.h"
#include "app/qtext.h"
#include "app/tests/windowparts.h"
#include "platform/clipboard.h"

namespace {

struct Fixture {
    QTemporaryDir dir;
    QStringList messages;
    std::function<void()> about;
    int rowsInsideAbout = -1;
    std::unique_ptr<MainWindow> window;

    MainWindow& Shown()
    {
        MainWindow::Dialogs d = SayingTo(messages);
        d.about = [this] {
            if (about) about();
        };
        window = std::make_unique<MainWindow>(dir.path() + "/", d);
        ShowActive(*window);
        return *window;
    }
    int Rows() { return Inside(*window).Grid().RowCount() - 1; }
    QString Name(int row) { return FromCp(Inside(*window).Grid().Cell(1, row)); }
};

// The first tick's visible effect: the focus went into the grid.
bool GridHasFocus(const MainWindow& window) { return QApplication::focusWidget() == Parts(window).fleetGrid; }

void SetClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }
QString ClipboardText() { return QGuiApplication::clipboard()->text(); }

QString Copy(const QString& name)
{
    return QStringLiteral(
               "GRP # NAME WEIGHT DRV Q CSPEED FLEET STATE RACE\r\n3 5 %1 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx\r\n")
        .arg(name);
}

}  // namespace

class TestWatch : public QObject {
    Q_OBJECT

private slots:
    void init() { QGuiApplication::clipboard()->clear(); }

    void watchSwitch()
    {
        Fixture f;
        MainWindow& window = f.Shown();
        SetClipboard("hello");
        Parts(window).pasteAction->trigger();  // not the viewer's copy: told, its line kept
        QCOMPARE(Inside(window).clipboardLines(), std::vector<std::string>{"hello"});
        f.messages.clear();
        SetClipboard("hello");
        Parts(window).metaTowField->setFocus();

        QTest::mouseClick(Parts(window).watchBox, Qt::LeftButton);
        QVERIFY(Parts(window).watchBox->isChecked());
        QVERIFY(!Parts(window).watchDelay->isEnabled());
        QVERIFY(Inside(window).clipboardLines().empty());
        QVERIFY(ClipboardText().isEmpty());
        QCOMPARE(QApplication::focusWidget(), Parts(window).fleetGrid);
        QVERIFY(Parts(window).watchTimer->IsEnabled());
        QVERIFY(f.messages.isEmpty());  // what was there is never pasted

        QTest::mouseClick(Parts(window).watchBox, Qt::LeftButton);
        QVERIFY(!Parts(window).watchBox->isChecked());
        QVERIFY(Parts(window).watchDelay->isEnabled());
    }

    void watchPastesOnATick()
    {
        Fixture f;
        MainWindow& window = f.Shown();
        QTest::mouseClick(Parts(window).watchBox, Qt::LeftButton);
        SetClipboard(Copy("Cruiser"));
        Inside(window).OnWatchTick();
        QCOMPARE(Inside(*f.window).Grid().RowCount(), 3);
        QCOMPARE(f.Name(2), QString("Cruiser"));
        QVERIFY(ClipboardText().isEmpty());
        QVERIFY(Parts(window).watchTimer->IsEnabled());

        // Anything else copied meanwhile is taken and refused once.
        SetClipboard("hello");
        Inside(window).OnWatchTick();
        QCOMPARE(f.messages, QStringList({"Незнакомые данные !!!"}));
        QVERIFY(ClipboardText().isEmpty());
        Inside(window).OnWatchTick();
        QCOMPARE(f.messages.size(), 1);
        QVERIFY(Parts(window).watchTimer->IsEnabled());
    }

    void watchTriesAnUnreadableCopyOnce()
    {
        Fixture f;
        MainWindow& window = f.Shown();
        QTest::mouseClick(Parts(window).watchBox, Qt::LeftButton);
        // Text offered, none given (as from an owner slower than the clipboard's timeout).
        SetClipboard("");
        Inside(window).OnWatchTick();
        QCOMPARE(f.messages, QStringList({"Пусто в Clipboard ..."}));
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasText());  // left as it was
        Inside(window).OnWatchTick();
        QCOMPARE(f.messages.size(), 1);  // not tried again until the clipboard changes
        QVERIFY(Parts(window).watchTimer->IsEnabled());
        SetClipboard(Copy("Cruiser"));
        Inside(window).OnWatchTick();
        QCOMPARE(f.Name(2), QString("Cruiser"));
        QCOMPARE(f.messages.size(), 1);
    }

    void textPutBackAtOnceIsLeftAlone()
    {
        Fixture f;
        MainWindow& window = f.Shown();
        Inside(window).OnWatchTick();  // past the first tick
        QTest::mouseClick(Parts(window).watchBox, Qt::LeftButton);

        SetClipboard(Copy("Cruiser"));
        Inside(window).OnWatchTick();
        QCOMPARE(f.Rows(), 2);
        QVERIFY(ClipboardText().isEmpty());

        // A manager puts the same rows back, its line ends changed: not pasted, not emptied.
        SetClipboard(QString(Copy("Cruiser")).replace("\r\n", "\n"));
        Inside(window).OnWatchTick();
        Inside(window).OnWatchTick();
        QCOMPARE(f.Rows(), 2);
        QVERIFY(!ClipboardText().isEmpty());
        QVERIFY(f.messages.isEmpty());

        // Other rows copied at once are a new copy.
        SetClipboard(Copy("Scout"));
        Inside(window).OnWatchTick();
        QCOMPARE(f.Rows(), 3);
        QCOMPARE(f.Name(3), QString("Scout"));
        QVERIFY(ClipboardText().isEmpty());

        // So is anything else; and what came before it, put back, is still no copy.
        SetClipboard("hello");
        Inside(window).OnWatchTick();
        QCOMPARE(f.messages, QStringList({"Незнакомые данные !!!"}));
        SetClipboard(Copy("Scout"));
        Inside(window).OnWatchTick();
        QCOMPARE(f.Rows(), 3);

        // The paste command always pastes.
        Parts(window).fleetGrid->setFocus();
        Parts(window).pasteAction->trigger();
        QCOMPARE(f.Rows(), 4);
        QCOMPARE(f.Name(4), QString("Scout"));
        QVERIFY(ClipboardText().isEmpty());
    }

    void textThereAtTheSwitchOnIsNoCopyWhenPutBack()
    {
        Fixture f;
        MainWindow& window = f.Shown();
        Inside(window).OnWatchTick();
        SetClipboard(Copy("Stale"));
        QTest::mouseClick(Parts(window).watchBox, Qt::LeftButton);
        QVERIFY(ClipboardText().isEmpty());
        SetClipboard(Copy("Stale"));
        Inside(window).OnWatchTick();
        QCOMPARE(f.Rows(), 1);
        QVERIFY(!ClipboardText().isEmpty());
    }

    void idleTimerDoesNotTick()
    {
        Fixture f;
        MainWindow& window = f.Shown();
        QTRY_VERIFY_WITH_TIMEOUT(GridHasFocus(window), 3000);  // the first tick
        QSignalSpy ticks(Parts(window).watchTimer, &WatchTimer::Ticked);
        QTest::qWait(450);
        QCOMPARE(ticks.count(), 0);  // watch off: nothing to do
        QVERIFY(Parts(window).watchTimer->IsEnabled());

        // The switch-on emptied the clipboard: one look at it, then none while nobody copies.
        ticks.clear();
        QTest::mouseClick(Parts(window).watchBox, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ticks.count(), 1, 5000);
        ticks.clear();
        QTest::qWait(450);
        QCOMPARE(ticks.count(), 0);

        // A copy wakes the watch, which takes it at its next tick.
        SetClipboard(Copy("Cruiser"));
        QTRY_COMPARE_WITH_TIMEOUT(f.Rows(), 2, 2000);
        QVERIFY(ticks.count() >= 1);
    }

    void copyWhileTheAboutBoxIsOpenIsTakenAfterIt()
    {
        Fixture f;
        f.about = [&f] {
            SetClipboard(Copy("Cruiser"));
            QTest::qWait(300);
            f.rowsInsideAbout = f.Rows();
        };
        MainWindow& window = f.Shown();
        QTRY_VERIFY_WITH_TIMEOUT(GridHasFocus(window), 3000);  // the first tick
        QTest::mouseClick(Parts(window).watchBox, Qt::LeftButton);
        QTest::mouseClick(Parts(window).aboutButton, Qt::LeftButton);
        QCOMPARE(f.rowsInsideAbout, 1);  // the timer is off while the box is open
        QVERIFY(Parts(window).watchTimer->IsEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(f.Rows(), 2, 2000);
    }

    // A paste that fails part way (a mass past the range of a double) shows its error, keeps the
    // rows before the failing line, and leaves the watch off until the player acts: then a copy
    // made meanwhile is taken.
    void pasteFailingPartWayStopsTheWatchUntilThePlayerActs()
    {
        Fixture f;
        MainWindow& window = f.Shown();
        QTRY_VERIFY_WITH_TIMEOUT(GridHasFocus(window), 3000);  // the first tick
        QTest::mouseClick(Parts(window).watchBox, Qt::LeftButton);
        SetClipboard(
            QStringLiteral("GRP # NAME WEIGHT DRV Q CSPEED FLEET STATE RACE\r\n"
                           "1 2 Alpha 10 2.5 0.5 12.5 F1 IN_ORBIT Rx\r\n"
                           "2 3 Huge 1.7e308 2.5 1.7e308 12.5 F1 IN_ORBIT Rx\r\n"
                           "3 4 Late 10 2.5 0.5 12.5 F1 IN_ORBIT Rx\r\n"));
        QTRY_VERIFY_WITH_TIMEOUT(!f.messages.isEmpty(), 3000);
        QCOMPARE(f.messages, QStringList({"error: Переполнение при вычислении массы"}));
        QCOMPARE(f.Rows(), 2);
        QCOMPARE(f.Name(2), QString("Alpha"));
        QVERIFY(Parts(window).watchBox->isChecked());  // the box keeps the player's choice

        // Off: a new copy stays on the clipboard for many delays.
        SetClipboard(Copy("Next"));
        QTest::qWait(4 * Parts(window).watchDelay->Value() + 200);
        QCOMPARE(f.Rows(), 2);
        QCOMPARE(ClipboardText(), Copy("Next"));

        // The player opens and closes the about box: the watch runs again and takes the copy.
        QTest::mouseClick(Parts(window).aboutButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(f.Rows(), 3, 3000);
        QCOMPARE(f.Name(3), QString("Next"));
        QVERIFY(ClipboardText().isEmpty());
        QCOMPARE(f.messages.size(), 1);
    }

    void firstTickComesOnceTheTimerIsOn()
    {
        Fixture f;
        MainWindow& window = f.Shown();
        Parts(window).watchDelay->setFocus();  // before the first tick
        QTest::qWait(700);
        QCOMPARE(QApplication::focusWidget(), Parts(window).watchDelay);  // no tick has moved it
        Parts(window).metaTowField->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(GridHasFocus(window), 2000);
    }
};

QTEST_MAIN(TestWatch)
#include "watch_test.moc"
