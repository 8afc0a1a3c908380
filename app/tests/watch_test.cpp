// The clipboard watch of the main window on the offscreen platform, whose clipboard lives in this
// process: a text put back at once after a paste (as clipboard managers do) is left alone, and
// the timer ticks only when there is something to do.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "app/gridview.h"
#include "app/mainwindow.h"
#include "app/qtext.h"
#include "platform/clipboard.h"

namespace {

struct Fixture {
    QTemporaryDir dir;
    QStringList messages;
    std::function<void()> about;
    int rowsInsideAbout = -1;
    std::unique_ptr<MainWindow> form;

    MainWindow& Shown()
    {
        MainWindow::Dialogs d;
        d.error = [this](const QString& t) { messages << "error: " + t; };
        d.message = [this](const QString& t) { messages << t; };
        d.about = [this] {
            if (about) about();
        };
        form = std::make_unique<MainWindow>(dir.path() + "/", d);
        form->show();
        if (!QTest::qWaitForWindowActive(form.get())) qWarning("the window did not become active");
        return *form;
    }
    int Rows() { return form->Grid().RowCount() - 1; }
    QString Name(int row) { return FromCp(form->Grid().Cell(1, row)); }
};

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

    void textPutBackAtOnceIsLeftAlone()
    {
        Fixture f;
        MainWindow& form = f.Shown();
        form.OnWatchTick();  // past the first tick
        QTest::mouseClick(form.watchBox, Qt::LeftButton);

        SetClipboard(Copy("Cruiser"));
        form.OnWatchTick();
        QCOMPARE(f.Rows(), 2);
        QVERIFY(ClipboardText().isEmpty());

        // A manager puts the same rows back, its line ends changed: not pasted, not emptied.
        SetClipboard(QString(Copy("Cruiser")).replace("\r\n", "\n"));
        form.OnWatchTick();
        form.OnWatchTick();
        QCOMPARE(f.Rows(), 2);
        QVERIFY(!ClipboardText().isEmpty());
        QVERIFY(f.messages.isEmpty());

        // Other rows copied at once are a new copy.
        SetClipboard(Copy("Scout"));
        form.OnWatchTick();
        QCOMPARE(f.Rows(), 3);
        QCOMPARE(f.Name(3), QString("Scout"));
        QVERIFY(ClipboardText().isEmpty());

        // So is anything else; and what came before it, put back, is still no copy.
        SetClipboard("hello");
        form.OnWatchTick();
        QCOMPARE(f.messages, QStringList({"Незнакомые данные !!!"}));
        SetClipboard(Copy("Scout"));
        form.OnWatchTick();
        QCOMPARE(f.Rows(), 3);

        // The paste command always pastes.
        form.fleetGrid->setFocus();
        form.pasteAction->trigger();
        QCOMPARE(f.Rows(), 4);
        QCOMPARE(f.Name(4), QString("Scout"));
        QVERIFY(ClipboardText().isEmpty());
    }

    void textThereAtTheSwitchOnIsNoCopyWhenPutBack()
    {
        Fixture f;
        MainWindow& form = f.Shown();
        form.OnWatchTick();
        SetClipboard(Copy("Stale"));
        QTest::mouseClick(form.watchBox, Qt::LeftButton);
        QVERIFY(ClipboardText().isEmpty());
        SetClipboard(Copy("Stale"));
        form.OnWatchTick();
        QCOMPARE(f.Rows(), 1);
        QVERIFY(!ClipboardText().isEmpty());
    }

    void idleTimerDoesNotTick()
    {
        Fixture f;
        MainWindow& form = f.Shown();
        QTRY_VERIFY_WITH_TIMEOUT(!form.firstTick, 3000);
        QSignalSpy ticks(form.watchTimer, &WatchTimer::Ticked);
        QTest::qWait(450);
        QCOMPARE(ticks.count(), 0);  // watch off: nothing to do
        QVERIFY(form.watchTimer->IsEnabled());

        QTest::mouseClick(form.watchBox, Qt::LeftButton);
        QTest::qWait(150);  // the switch-on emptied the clipboard: one look at it
        ticks.clear();
        QTest::qWait(450);
        QCOMPARE(ticks.count(), 0);  // watch on, nobody copies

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
        MainWindow& form = f.Shown();
        QTRY_VERIFY_WITH_TIMEOUT(!form.firstTick, 3000);
        QTest::mouseClick(form.watchBox, Qt::LeftButton);
        QTest::mouseClick(form.aboutButton, Qt::LeftButton);
        QCOMPARE(f.rowsInsideAbout, 1);  // the timer is off while the box is open
        QVERIFY(form.watchTimer->IsEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(f.Rows(), 2, 2000);
    }

    void firstTickComesOnceTheTimerIsOn()
    {
        Fixture f;
        MainWindow& form = f.Shown();
        form.watchDelay->setFocus();  // before the first tick
        QTest::qWait(700);
        QVERIFY(form.firstTick);
        form.metaTowField->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(!form.firstTick, 2000);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.fleetGrid));
    }
};

QTEST_MAIN(TestWatch)
#include "watch_test.moc"
