// The main window: its controls and captions, menu, focus rules and shortcuts.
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

// Builds a fresh fixture in each test, takes the window from it and compares the live widgets with
// literal numbers, texts and focus targets. Parts reaches the widgets, Inside the window's own
// state, and f.seen holds the messages and questions the window raised. A test with a _data slot
// runs once per row of it, so every row starts with a new window. Apart from the menu test the
// window is shown first, because focus and shortcuts depend on that; its watch timer then runs too
// and moves the focus on its first tick.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void controlsSitAtTheirPlaces_data();
    void controlsSitAtTheirPlaces();
    void longestCaptionEndsBeforeItsField();
    void barsKeepTheirHeightsWhenResized();
    void captionsColoursAndHints();
    void menuItems_data();
    void menuItems();
    void focusCycle();
    void startFocusAndFirstTick();
    void speedFieldHandsTheFocusToTheGrid();
    void shortcutsActOnlyInTheGrid_data();
    void shortcutsActOnlyInTheGrid();
    void speedFieldNeverLooksFocused();
    void iconNameIsTheApplicationsTitle();
};

// Qt Test calls init before each test and each data row. Text left on the clipboard by the desktop
// or an earlier row would otherwise change what a paste or a watch tick finds.
void TestMainWindow::init() { QGuiApplication::clipboard()->clear(); }

void TestMainWindow::controlsSitAtTheirPlaces_data()
{
    // The columns must match the QFETCH names and types in the test below, and the values of a row
    // must follow in this order.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place");  // width or height -1: not fixed by the design
    // Positions are relative to the parent bar, not to the window. This button covers x 16 to 38,
    // which leaves nine free pixels before the next one at 48.
    QTest::newRow("aboutButton") << "aboutButton"
                                 << "bottomBar" << QRect(16, 2, 23, 22);
    QTest::newRow("calculateButton") << "calculateButton"
                                     << "bottomBar" << QRect(48, 2, 23, 22);
    // The box ends at 80 + 169 = 249 while the delay field starts at 248, so the two share one
    // pixel column. That is the expected layout.
    QTest::newRow("watchBox") << "watchBox"
                              << "bottomBar" << QRect(80, 5, 169, 17);
    QTest::newRow("watchDelay") << "watchDelay"
                                << "bottomBar" << QRect(248, 2, 57, 22);
    // A label's size follows its text and font, so the position alone is compared here.
    QTest::newRow("metaTowLabel") << "metaTowLabel"
                                  << "metaBar" << QRect(8, 6, -1, -1);
    QTest::newRow("metaTowField") << "metaTowField"
                                  << "metaBar" << QRect(232, 2, 57, 21);
    QTest::newRow("metaTowBox") << "metaTowBox"
                                << "metaBar" << QRect(304, 4, 209, 17);
    QTest::newRow("speedLabel") << "speedLabel"
                                << "speedBar" << QRect(8, 6, -1, -1);
    QTest::newRow("speedField") << "speedField"
                                << "speedBar" << QRect(72, 2, 137, 21);
    // With -1 everywhere both comparisons are skipped: the grid fills whatever space is left, and
    // the row checks that it exists and sits in the right box.
    QTest::newRow("fleetGrid") << "fleetGrid"
                               << "fleetBox" << QRect(-1, -1, -1, -1);
}

void TestMainWindow::controlsSitAtTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    Fixture f;
    MainWindow& window = f.Shown();
    auto* w = window.findChild<QWidget*>(name);
    // The test has to stop here when the name is unknown, since the next line uses the pointer.
    QVERIFY2(w, qPrintable(name + " is missing"));
    // The parent comes first because the coordinates below mean nothing in another container.
    QCOMPARE(w->parentWidget()->objectName(), parent);
    // A negative x marks a place that the layout decides.
    if (place.x() >= 0) {
        QCOMPARE(w->pos(), place.topLeft());
    }
    // QRect(8, 6, -1, -1) has width -1, so label rows stop after the position.
    if (place.width() > 0) {
        QCOMPARE(w->size(), place.size());
    }
}

// Whatever the desktop's font, the caption's text ends before the field placed after it.
void TestMainWindow::longestCaptionEndsBeforeItsField()
{
    Fixture f;
    MainWindow& window = f.Shown();
    // Both x values are relative to the same bar and can be compared directly. With the label at 8
    // and the field at 232, the text may be at most 223 pixels wide.
    const int textEnd = Parts(window).metaTowLabel->x() +
                        Parts(window).metaTowLabel->fontMetrics().horizontalAdvance(Parts(window).metaTowLabel->text());
    QVERIFY2(textEnd < Parts(window).metaTowField->x(), qPrintable(QString("the caption ends at %1").arg(textEnd)));
    // The measured width holds for the desktop's font only while the label has no font of its own.
    QCOMPARE(Parts(window).metaTowLabel->font(), window.font());
}

void TestMainWindow::barsKeepTheirHeightsWhenResized()
{
    Fixture f;
    MainWindow& window = f.Shown();
    QCOMPARE(window.windowTitle(), QString("Morvane (буксировка) - Tavrena"));
    // The size at start, before any resize.
    QCOMPARE(window.size(), QSize(622, 443));

    // The first size equals the current one, so the first round checks the layout as it starts and
    // the second checks it after growing. A bar that stretches with the window fails in the second
    // round.
    for (QSize size : {QSize(622, 443), QSize(900, 640)}) {
        window.resize(size);
        // The window system may apply a resize later, so the geometry is read after the new size
        // has arrived.
        QTRY_COMPARE(window.size(), size);
        QCOMPARE(Parts(window).bottomBar->height(), 26);
        QCOMPARE(Parts(window).metaBar->height(), 25);
        QCOMPARE(Parts(window).speedBar->height(), 25);
        // The bottom bar lies flush with the bottom edge and spans the width.
        const QRect bar(Parts(window).bottomBar->mapTo(&window, QPoint(0, 0)), Parts(window).bottomBar->size());
        // QRect::bottom is the last row inside the rectangle: with a height of 443 it is 442.
        QCOMPARE(bar.bottom(), window.height() - 1);
        QCOMPARE(bar.width(), window.width());
        // A click at calculateButton's place lands on calculateButton; the copyright keeps to the right edge.
        QCOMPARE(window.childAt(Parts(window).bottomBar->mapTo(&window, QPoint(48 + 11, 2 + 11))),
                 Parts(window).calculateButton);
        // right() is also inclusive, hence the extra 1 after the frame's width is taken off.
        QCOMPARE(Parts(window).copyrightLabel->geometry().right(),
                 Parts(window).bottomBar->width() - Parts(window).bottomBar->frameWidth() - 1);
        // The same width at both window sizes: the label moves with the right edge and does not
        // stretch.
        QCOMPARE(Parts(window).copyrightLabel->width(), 221);
        // The grid takes what the bars leave.
        QVERIFY(Parts(window).fleetGrid->height() > window.height() - 26 - 25 - 25 - 80);
    }
}

void TestMainWindow::captionsColoursAndHints()
{
    Fixture f;
    MainWindow& window = f.Shown();
    QCOMPARE(Parts(window).watchBox->text(), QString("АвтоОбработка (Clipboard)"));
    QCOMPARE(Parts(window).metaTowBox->text(), QString("Есть МетаТехнлогия"));
    QCOMPARE(Parts(window).speedLabel->text(), QString("Скорость = "));
    QCOMPARE(Parts(window).metaTowLabel->text(), QString("Значение Метатехнологии (буксировка) = "));
    QCOMPARE(Parts(window).fleetBox->title(), QString("Гипотетический флот : "));
    QCOMPARE(Parts(window).notebook->count(), 2);
    QCOMPARE(Parts(window).notebook->tabText(0), QString("Расчет"));
    QCOMPARE(Parts(window).notebook->tabText(1), QString("План"));
    QCOMPARE(Parts(window).calculateButton->toolTip(), QString("Расчет"));
    QCOMPARE(Parts(window).watchDelay->toolTip(), QString("Таймер (задержка)"));
    // The one button without a hint; both buttons still need an icon, as they carry no caption
    // here.
    QVERIFY(Parts(window).aboutButton->toolTip().isEmpty());
    QVERIFY(!Parts(window).aboutButton->icon().isNull());
    QVERIFY(!Parts(window).calculateButton->icon().isNull());
    // Without a focus policy a click on a button leaves the focus where it is, and Tab passes the
    // buttons by. Any focus move after a click is then the window's own doing.
    QCOMPARE(Parts(window).aboutButton->focusPolicy(), Qt::NoFocus);
    QCOMPARE(Parts(window).calculateButton->focusPolicy(), Qt::NoFocus);
    // The speed is a result of the calculation, so the user cannot type into its field.
    QVERIFY(Parts(window).speedField->isReadOnly());
    QVERIFY(!Parts(window).watchBox->isChecked());
    QCOMPARE(Parts(window).copyrightLabel->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
    // The casts give the braced list a single element type; the four pointers have different
    // classes.
    for (QWidget* w :
         {static_cast<QWidget*>(Parts(window).speedField), static_cast<QWidget*>(Parts(window).metaTowField),
          static_cast<QWidget*>(Parts(window).watchDelay), static_cast<QWidget*>(Parts(window).fleetGrid)})
        QCOMPARE(w->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));

    // First start in an empty folder.
    QCOMPARE(Parts(window).speedField->text(), QString("0.00"));
    // With nothing stored the window starts from these defaults. The delay of 100 is the interval
    // the timer takes after its first tick.
    QCOMPARE(Parts(window).metaTowField->text(), QString("1"));
    QCOMPARE(Parts(window).watchDelay->Text(), QString("100"));
    // The count includes the heading row 0, so 2 means one empty row for data, already numbered 1
    // in its first column.
    QCOMPARE(f.Grid().RowCount(), 2);
    QCOMPARE(f.Cell(0, 1), QString("1"));
    // A new user can type into the grid at once.
    QVERIFY(Inside(window).Grid().editing);
}

void TestMainWindow::menuItems_data()
{
    // The name finds the action, while the caption and key are what the user sees in the menu.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("key");
    QTest::newRow("addRowAction") << "addRowAction"
                                  << "Добавить строку" << QKeySequence(Qt::Key_F5);
    QTest::newRow("pasteAction") << "pasteAction"
                                 << "Вставить информацию из Clipboard (из Vexar)"
                                 << QKeySequence(Qt::SHIFT | Qt::Key_F5);
    QTest::newRow("clearRowAction") << "clearRowAction"
                                    << "Очистить строку" << QKeySequence(Qt::Key_F3);
    QTest::newRow("deleteLastRowAction") << "deleteLastRowAction"
                                         << "Удалить ПОСЛЕДНЮЮ строку" << QKeySequence(Qt::Key_F8);
    // An empty key sequence equals the shortcut of an action that has none, so this row proves
    // that the report has no key.
    QTest::newRow("reportAction") << "reportAction"
                                  << "Результат - в текст файл." << QKeySequence();
    // Clearing everything needs Ctrl on top of the key that deletes one row.
    QTest::newRow("clearTableAction") << "clearTableAction"
                                      << "Очистить ВСЮ таблицу" << QKeySequence(Qt::CTRL | Qt::Key_F8);
}

void TestMainWindow::menuItems()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, key);
    Fixture f;
    // Actions can be inspected without focus, so the window is made but not shown.
    MainWindow& window = f.Make();
    QStringList order;
    // A separator gets a trailing "-", so the comparison fails if a separator becomes an ordinary
    // item or the other way round.
    for (QAction* a : Parts(window).tableMenu->actions()) order << a->objectName() + (a->isSeparator() ? "-" : "");
    QCOMPARE(order, QStringList({"addRowAction", "pasteAction", "clearRowAction", "deleteLastRowAction",
                                 "reportSeparator-", "reportAction", "clearTableSeparator-", "clearTableAction"}));
    // The grid must open this very menu object, otherwise the items checked here would not be the
    // ones the user gets.
    QCOMPARE(Parts(window).fleetGrid->PopupMenu(), Parts(window).tableMenu);

    auto* action = window.findChild<QAction*>(name);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), key);
    // This context and the membership checked below work together: the key fires while the focus
    // is in the grid or in a child of it, such as a cell editor, and stays silent elsewhere in the
    // window.
    QCOMPARE(action->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    QVERIFY(Parts(window).fleetGrid->actions().contains(action));
}

void TestMainWindow::focusCycle()
{
    Fixture f;
    MainWindow& window = f.Shown();
    QList<QWidget*> cycle;
    // The walk may start anywhere, since the focus chain is a ring; the expected list starts at
    // the same widget.
    QWidget* w = Parts(window).watchBox;
    do {
        // The chain also holds widgets that Tab never stops at: bars, labels, hidden pages and
        // inner editors that pass their focus to an owner, as the line edit of a spin box does.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&window) && w->isEnabled() && !w->focusProxy())
            cycle << w;
        // Coming back to the start ends the walk. The limit of 20 ends it too if the start is
        // never met again while stops keep being added.
        w = w->nextInFocusChain();
    } while (w != Parts(window).watchBox && cycle.size() < 20);
    // The speed field counts as a stop although it keeps no focus, because its policy still
    // accepts Tab.
    const QList<QWidget*> expected = {Parts(window).watchBox,   Parts(window).watchDelay,   Parts(window).fleetGrid,
                                      Parts(window).speedField, Parts(window).metaTowField, Parts(window).metaTowBox};
    QCOMPARE(cycle, expected);

    // Tab in the grid reaches speedField, which hands the focus straight back.
    Parts(window).fleetGrid->setFocus();
    // Forward from the grid the next stop is the speed field, so the focus ends where it began.
    QTest::keyClick(Parts(window).fleetGrid, Qt::Key_Tab);
    QCOMPARE(Focus(), Parts(window).fleetGrid);
    // Backwards from watchBox to metaTowBox.
    Parts(window).watchBox->setFocus();
    // Tab with Shift is handled as a step backwards, and from the first stop the ring leads to the
    // last.
    QTest::keyClick(Parts(window).watchBox, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(Focus(), Parts(window).metaTowBox);
}

void TestMainWindow::startFocusAndFirstTick()
{
    Fixture f;
    MainWindow& window = f.Shown();
    // This has to be read before the first tick, which moves the focus away after 500 ms.
    QCOMPARE(Focus(), Parts(window).watchBox);
    QVERIFY(Parts(window).watchTimer->IsEnabled());
    QCOMPARE(Parts(window).watchTimer->Interval(), 500);

    // Half a second later the first tick has put the focus into the grid.
    QTRY_COMPARE_WITH_TIMEOUT(Focus(), static_cast<QWidget*>(Parts(window).fleetGrid), 3000);
    // The long first wait is over and the timer now follows the delay field, whose default is 100.
    QCOMPARE(Parts(window).watchTimer->Interval(), 100);
    QVERIFY(Parts(window).watchTimer->IsEnabled());

    // Later ticks leave the focus where the user put it.
    Parts(window).metaTowField->setFocus();
    // Calling the handler directly avoids waiting for the timer. The first tick is already spent,
    // so nothing moves the focus now.
    Inside(window).OnWatchTick();
    QCOMPARE(Focus(), Parts(window).metaTowField);
}

void TestMainWindow::speedFieldHandsTheFocusToTheGrid()
{
    Fixture f;
    MainWindow& window = f.Shown();
    // The comparison has no retry, so the focus must have moved on by the time setFocus returns.
    Parts(window).speedField->setFocus();
    QCOMPARE(Focus(), Parts(window).fleetGrid);
    // The focus has to leave the grid first, or the click below would prove nothing.
    Parts(window).metaTowField->setFocus();
    QTest::mouseClick(Parts(window).speedField, Qt::LeftButton);
    QCOMPARE(Focus(), Parts(window).fleetGrid);
}

void TestMainWindow::shortcutsActOnlyInTheGrid_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("effect");
    // Plain int, because a value must have exactly the type of its column.
    const int none = Qt::NoModifier;
    // None of these controls lies inside the grid, so F5 must do nothing in any of them. The C
    // string is stored as a QString and fits the column.
    for (const char* target : {"metaTowField", "watchBox", "metaTowBox", "watchDelay"})
        QTest::newRow(qPrintable(QString("F5 in %1").arg(target))) << target << int(Qt::Key_F5) << none << "nothing";
    QTest::newRow("F5 in the grid") << "fleetGrid" << int(Qt::Key_F5) << none << "row added";
    // "editor" is no widget name; the test opens a cell editor for it.
    QTest::newRow("F5 in the cell editor") << "editor" << int(Qt::Key_F5) << none << "row added";
    QTest::newRow("F8 in metaTowField") << "metaTowField" << int(Qt::Key_F8) << none << "nothing";
    QTest::newRow("F8 in the grid") << "fleetGrid" << int(Qt::Key_F8) << none << "row removed";
    QTest::newRow("F3 in watchDelay") << "watchDelay" << int(Qt::Key_F3) << none << "nothing";
    QTest::newRow("F3 in the grid") << "fleetGrid" << int(Qt::Key_F3) << none << "row cleared";
    QTest::newRow("Ctrl+F8 in metaTowBox") << "metaTowBox" << int(Qt::Key_F8) << int(Qt::ControlModifier) << "nothing";
    // The answer given is no, so the question itself is the visible effect.
    QTest::newRow("Ctrl+F8 in the grid") << "fleetGrid" << int(Qt::Key_F8) << int(Qt::ControlModifier) << "asked";
    QTest::newRow("Shift+F5 in metaTowField")
        << "metaTowField" << int(Qt::Key_F5) << int(Qt::ShiftModifier) << "nothing";
    // init has emptied the clipboard, so the paste is expected to end in a message instead of new
    // rows.
    QTest::newRow("Shift+F5 in the grid") << "fleetGrid" << int(Qt::Key_F5) << int(Qt::ShiftModifier) << "told";
}

void TestMainWindow::shortcutsActOnlyInTheGrid()
{
    QFETCH(QString, target);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, effect);

    Fixture f;
    MainWindow& window = f.Shown();
    // A tick during the test could move the focus or act on the table and hide the effect of the
    // key.
    Parts(window).watchTimer->Disable();
    // Leaving the delay field starts the timer again, so the first-tick rule is switched off as
    // well.
    Inside(window).firstTick() = false;
    // The heading and two data rows: a count of 4 then means one row added and 2 means one
    // removed.
    f.Grid().SetRowCount(3);
    // The mark in row 1 shows clearing, which leaves the count alone. Row 1 is made current so
    // that F3 hits it.
    f.Grid().SetCell(ColShipName, 1, "keep");
    f.Grid().SetRow(1);
    // A yes would clear the table and look like another effect.
    f.seen.confirmAnswer = false;

    if (target == "editor") {
        Parts(window).fleetGrid->setFocus();
        f.Grid().SetCurrent(ColText, 2);
        // Typing a letter opens the editor. The focus must then lie within the grid for the row to
        // test what it says.
        QTest::keyClick(Parts(window).fleetGrid, Qt::Key_X);
        QVERIFY(Parts(window).fleetGrid->isAncestorOf(Focus()));
    } else {
        window.findChild<QWidget*>(target)->setFocus();
    }
    // The key goes to the widget that really has the focus, as a user's key press would.
    QWidget* receiver = Focus();
    QVERIFY(receiver);
    QTest::keyClick(receiver, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QString seen = "nothing";
    // The first match decides: changes to the table come before questions and messages, so a key
    // that does both is reported by its change.
    if (f.Grid().RowCount() == 4)
        seen = "row added";
    else if (f.Grid().RowCount() == 2)
        seen = "row removed";
    else if (f.Grid().Cell(ColShipName, 1).empty())
        seen = "row cleared";
    else if (!f.seen.confirms.isEmpty())
        seen = "asked";
    else if (!f.seen.messages.isEmpty())
        seen = "told";
    QCOMPARE(seen, effect);
}

// The speed field hands the focus to the grid; on the way its text must not end up selected.
void TestMainWindow::speedFieldNeverLooksFocused()
{
    Fixture f;
    MainWindow& window = f.Shown();
    // An empty field could not show a selection, so there has to be some text.
    Parts(window).speedField->setText("13.000");
    const QColor highlight = Parts(window).speedField->palette().color(QPalette::Active, QPalette::Highlight);
    // A failed comparison inside the lambda leaves the lambda but not the test; the failure is
    // still recorded.
    auto looksPlain = [&](const char* how) {
        QCOMPARE(Focus(), Parts(window).fleetGrid);
        QVERIFY2(!Parts(window).speedField->hasSelectedText(), how);
        // The selection state is not enough: the field is also drawn into an image, which must
        // hold no pixel near the highlight colour.
        QVERIFY2(CountNear(Parts(window).speedField->grab().toImage(), highlight) == 0, how);
    };

    Parts(window).fleetGrid->setFocus();
    // A line edit normally selects all its text when Tab brings the focus, which is the case to
    // rule out.
    QTest::keyClick(Parts(window).fleetGrid, Qt::Key_Tab);
    looksPlain("Tab from the grid");
    Parts(window).metaTowField->setFocus();
    // The same from the other side, since the speed field lies just before this one in the cycle.
    QTest::keyClick(Parts(window).metaTowField, Qt::Key_Tab, Qt::ShiftModifier);
    looksPlain("Shift+Tab from the metatechnology field");
    // A double click would normally select the word under the mouse.
    QTest::mouseDClick(Parts(window).speedField, Qt::LeftButton, {}, QPoint(10, 10));
    looksPlain("a double click");
    // Pressing, moving and releasing separately makes a drag from x 2 to 100, which would select
    // text in an ordinary field.
    QTest::mousePress(Parts(window).speedField, Qt::LeftButton, {}, QPoint(2, 10));
    QTest::mouseMove(Parts(window).speedField, QPoint(100, 10));
    QTest::mouseRelease(Parts(window).speedField, Qt::LeftButton, {}, QPoint(100, 10));
    looksPlain("a drag over the text");
}

void TestMainWindow::iconNameIsTheApplicationsTitle()
{
    Fixture f;
    MainWindow& window = f.Shown();
    // The short name, unlike the longer window title checked above.
    QCOMPARE(window.windowIconText(), QString("Morvane"));
}

// Provides main with an application object and runs the slots. The class is declared in this
// source file, so its moc output has to be included here.
QTEST_MAIN(TestMainWindow)
#include "mainwindow_test.moc"
