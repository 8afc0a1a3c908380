// The main window's watch timer and its delay field.
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "app/datetext.h"
#include "app/gridview.h"
#include "app/mainwindow.h"
#include "app/qtext.h"
#include "app/tests/windowfixture.h"
#include "app/tests/windowparts.h"
#include "platform/clipboard.h"
#include "table/fleet.h"

// Works the watch timer by calling its tick handler directly and by moving the focus, so hardly
// any test has to wait for real time. The rule behind most steps is that entering the delay field
// stops the timer, leaving it settles the text and starts the timer again, and the next tick takes
// over the new interval. Typed, pasted and stepped values go through the same field but are
// treated differently. Each test builds its own fixture and window.
class TestMainWindowTimer : public QObject {
    Q_OBJECT

private slots:
    void init();
    void timerStopsAndRestarts();
    void newDelayTakesEffectOneTickLate();
    void failedLoadLeavesTheTimerOff();
    void delayFieldOnLeaving_data();
    void delayFieldOnLeaving();
    void delayFieldKeyboardPasteAndSteps();
    void disabledDelayFieldIsDarkGreyOnSilver();
};

// A tick may read the clipboard, so it starts empty for every test and data row.
void TestMainWindowTimer::init() { QGuiApplication::clipboard()->clear(); }

void TestMainWindowTimer::timerStopsAndRestarts()
{
    Fixture f;
    MainWindow& window = f.Shown();
    Inside(window).OnWatchTick();  // past the first tick

    // The timer must stand still while the user edits the delay.
    Parts(window).watchDelay->setFocus();
    QVERIFY(!Parts(window).watchTimer->IsEnabled());
    Parts(window).metaTowField->setFocus();
    QVERIFY(Parts(window).watchTimer->IsEnabled());

    // Starts as true so that the check below fails if the callback never runs.
    bool activeInsideAbout = true;
    // The callback runs while the about box counts as open, the one moment at which the pause can
    // be seen; afterwards the timer is already back.
    f.seen.onAbout = [&] { activeInsideAbout = Parts(window).watchTimer->IsEnabled(); };
    QTest::mouseClick(Parts(window).aboutButton, Qt::LeftButton);
    QCOMPARE(f.seen.abouts, 1);
    QVERIFY(!activeInsideAbout);
    QVERIFY(Parts(window).watchTimer->IsEnabled());
    // The button takes no focus itself, so it is the window that sends the focus to the grid.
    QCOMPARE(Focus(), Parts(window).fleetGrid);

    // Moved away again, so that the click on the box has to bring the focus back.
    Parts(window).metaTowField->setFocus();
    QTest::mouseClick(Parts(window).watchBox, Qt::LeftButton);
    QVERIFY(Parts(window).watchTimer->IsEnabled());
    QCOMPARE(Focus(), Parts(window).fleetGrid);

    // A tick stops the timer while it works and starts it again at the end.
    Inside(window).OnWatchTick();
    QVERIFY(Parts(window).watchTimer->IsEnabled());
}

void TestMainWindowTimer::newDelayTakesEffectOneTickLate()
{
    Fixture f;
    MainWindow& window = f.Shown();
    // Uses up the first tick and its 500 ms, after which the interval comes from the field.
    Inside(window).OnWatchTick();
    QCOMPARE(Parts(window).watchTimer->Interval(), 100);
    Parts(window).watchDelay->setFocus();
    Parts(window).watchDelay->SetText("300");
    // Leaving the field accepts the 300 and starts the timer, still with 100.
    Parts(window).metaTowField->setFocus();
    QCOMPARE(Parts(window).watchTimer->Interval(), 100);  // the wait already running keeps the old delay
    // The tick reads the field when it sets the next wait, so 300 appears here and not earlier.
    Inside(window).OnWatchTick();
    QCOMPARE(Parts(window).watchTimer->Interval(), 300);
}

void TestMainWindowTimer::failedLoadLeavesTheTimerOff()
{
    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir("~2.col"));  // exists but cannot be read
    // The ini file is valid and asks for values other than the defaults, so it can be seen how far
    // the load came.
    QFile ini(f.Path("wMorvane.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Opened without text mode, so the line ends are written exactly as given.
    ini.write("[RESULT]\r\nRowCount=4\r\nSpeedFleet=7.500\r\n");
    ini.close();

    // The files have to be in place before this, because the window loads them while it is made.
    MainWindow& window = f.Make();
    // One failure gives one message, and the message names the file.
    QCOMPARE(f.seen.errors.size(), 1);
    QVERIFY2(f.seen.errors[0].contains("~2.col"), qPrintable(f.seen.errors[0]));
    QVERIFY(!Parts(window).watchTimer->IsEnabled());
    // The values from the ini file are taken over although the column file failed.
    QCOMPARE(Parts(window).speedField->text(), QString("7.500"));
    // Four rows including the heading.
    QCOMPARE(f.Grid().RowCount(), 4);
    // Leaving the delay field is one of the ways the timer comes back.
    window.show();
    // Focus changes reach the widgets only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    Parts(window).watchDelay->setFocus();
    Parts(window).metaTowField->setFocus();
    QVERIFY(Parts(window).watchTimer->IsEnabled());
}

void TestMainWindowTimer::delayFieldOnLeaving_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("delay");
    // Blank text and text of spaces both fall back to the default of 100, not to the lower limit.
    QTest::newRow("blank") << ""
                           << "100" << 100;
    QTest::newRow("spaces") << "   "
                            << "100" << 100;
    // The range is 55 to 3000, and values outside it move to the nearer limit: 20 becomes 55 and
    // 5000 becomes 3000.
    QTest::newRow("below the range") << "20"
                                     << "55" << 55;
    QTest::newRow("above the range") << "5000"
                                     << "3000" << 3000;
    QTest::newRow("in range") << "70"
                              << "70" << 70;
    // Text that is no number stays visible as typed, but the delay counts as 55, the lower limit.
    // Text and value differ in this row alone.
    QTest::newRow("no number stays") << "abc"
                                     << "abc" << 55;
}

void TestMainWindowTimer::delayFieldOnLeaving()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, delay);
    Fixture f;
    MainWindow& window = f.Shown();
    Parts(window).watchDelay->setFocus();
    Parts(window).watchDelay->SetText(typed);
    // The text is settled at this moment; SetText alone does not do it.
    Parts(window).metaTowField->setFocus();
    QCOMPARE(Parts(window).watchDelay->Text(), shown);
    QCOMPARE(Parts(window).watchDelay->Value(), delay);
    QVERIFY(Parts(window).watchTimer->IsEnabled());
    // One tick is needed before the interval can be compared, as the running wait keeps the old
    // one.
    Inside(window).OnWatchTick();
    QCOMPARE(Parts(window).watchTimer->Interval(), delay);
}

void TestMainWindowTimer::delayFieldKeyboardPasteAndSteps()
{
    Fixture f;
    MainWindow& window = f.Shown();
    DelaySpinBox* spin = Parts(window).watchDelay;
    spin->setFocus();
    spin->SetText("");
    // Letters are dropped key by key, while digits, the dot and the signs pass: "a1b.-+x" leaves
    // "1.-+". The result need not be a number.
    QTest::keyClicks(spin, "a1b.-+x");
    QCOMPARE(spin->Text(), QString("1.-+"));

    // Pasting goes round the filter for typed keys, so letters and spaces arrive unchanged.
    SetClipboard("x y");
    spin->SetText("");
    QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(spin->Text(), QString("x y"));

    struct Step {
        const char* from;
        int steps;
        const char* to;
    };
    // Steps stop at the limits: 2999 + 5 would be 3004 and becomes 3000, 56 - 5 would be 51 and
    // becomes 55. "abc" counts as 55, so one step up gives 56.
    const Step cases[] = {{"100", 1, "101"}, {"2999", 5, "3000"}, {"56", -5, "55"}, {"abc", 1, "56"}};
    for (const Step& s : cases) {
        spin->SetText(s.from);
        spin->stepBy(s.steps);
        // The starting text is the message, which tells the cases apart when one fails.
        QVERIFY2(spin->Text() == s.to, s.from);
    }
    spin->SetText("3000");
    // At the upper limit the arrow upwards is switched off.
    QVERIFY(!(spin->stepEnabled() & QAbstractSpinBox::StepUpEnabled));
    spin->SetText("100");
    // The arrow key takes the same path as a single step.
    QTest::keyClick(spin, Qt::Key_Up);
    QCOMPARE(spin->Text(), QString("101"));
}

// While the watch runs the delay field is disabled; its digits stay readable, dark grey on silver.
void TestMainWindowTimer::disabledDelayFieldIsDarkGreyOnSilver()
{
    Fixture f;
    MainWindow& window = f.Shown();
    // Ticking the box starts the watch and thereby disables the field.
    QTest::mouseClick(Parts(window).watchBox, Qt::LeftButton);
    QVERIFY(!Parts(window).watchDelay->isEnabled());
    QCOMPARE(Parts(window).watchDelay->Text(), QString("100"));
    QCOMPARE(Parts(window).watchDelay->palette().color(QPalette::Disabled, QPalette::Text), QColor(0x80, 0x80, 0x80));

    // The digits as drawn: the darkest pixel of the text is the grey, on the silver ground.
    const QImage image = Parts(window).watchDelay->grab().toImage();
    // The inner editor's rectangle is relative to the spin box, which is what was grabbed. Two
    // pixels come off each side to keep the frame out of the measurement.
    const QRect text = Parts(window).watchDelay->findChild<QLineEdit*>()->geometry().adjusted(2, 2, -2, -2);
    // Starts at white, so any drawn pixel can lower it.
    int darkest = 255;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
    // Smoothed glyph edges are lighter than the text colour, so the darkest pixel stands for it. A
    // grey level from 120 to 136 is accepted.
    QVERIFY2(std::abs(darkest - 0x80) <= 8, qPrintable(QString("darkest text pixel %1").arg(darkest, 0, 16)));
    // More than half of the area must be silver, so the grey found above is the text and not the
    // ground.
    QVERIFY(CountNear(image.copy(text), QColor(0xC0, 0xC0, 0xC0), 2) > text.width() * text.height() / 2);
}

// Each of these test sources is a program of its own with its own main.
QTEST_MAIN(TestMainWindowTimer)
#include "mainwindow_timer_test.moc"
