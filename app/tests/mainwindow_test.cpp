// The main window: its controls, focus rules, shortcuts, timer, delay field, commands and files.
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
#include "app/tests/windowparts.h"
#include "platform/clipboard.h"
#include "table/fleet.h"

namespace {

// What the window's dialogs were asked; the answers the test gives.
struct Seen {
    QStringList errors;
    QStringList messages;
    QStringList confirms;
    bool confirmAnswer = true;
    bool closeUnsavedAnswer = false;  // after a failed save at close: keep the window
    QString saveAnswer;
    int abouts = 0;
    std::function<void()> onAbout;
};

MainWindow::Dialogs Hooks(Seen& seen)
{
    MainWindow::Dialogs d;
    d.error = [&seen](const QString& t) { seen.errors << t; };
    d.message = [&seen](const QString& t) { seen.messages << t; };
    d.confirm = [&seen](const QString& t) {
        seen.confirms << t;
        return seen.confirmAnswer;
    };
    d.closeUnsaved = [&seen](const QString& t) {
        seen.errors << t;
        return seen.closeUnsavedAnswer;
    };
    d.saveFile = [&seen] { return seen.saveAnswer; };
    d.about = [&seen] {
        ++seen.abouts;
        if (seen.onAbout) seen.onAbout();
    };
    return d;
}

// A window over its own empty program folder.
struct Fixture {
    QTemporaryDir dir;
    Seen seen;
    std::unique_ptr<MainWindow> window;

    MainWindow& Make(MainWindow::Dialogs dialogs)
    {
        window = std::make_unique<MainWindow>(dir.path() + "/", std::move(dialogs));
        return *window;
    }
    MainWindow& Make() { return Make(Hooks(seen)); }
    MainWindow& Shown()
    {
        Make();
        ShowActive(*window);
        return *window;
    }
    QString Path(const QString& name) const { return dir.path() + "/" + name; }
    QByteArray Read(const QString& name) const
    {
        QFile f(Path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    CellGrid& Grid() { return Inside(*window).Grid(); }
    QString Cell(int col, int row) { return FromCp(Grid().Cell(col, row)); }
    void SetRow(int row, const QStringList& cells)
    {
        for (int c = 0; c < cells.size(); ++c) Grid().SetCell(c + 1, row, ToCp(cells[c]));
    }
};

void SetClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }

QString ClipboardText() { return QGuiApplication::clipboard()->text(); }

QWidget* Focus() { return QApplication::focusWidget(); }

// Pixels of an image close to a colour (each channel within the tolerance).
int CountNear(const QImage& image, QColor colour, int tolerance = 12)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
                 std::abs(c.blue() - colour.blue()) <= tolerance;
        }
    return n;
}

const QString kHeader = QStringLiteral("GRP # NAME WEIGHT DRV Q CSPEED FLEET STATE RACE");

QString Lines(const QStringList& lines) { return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); }

}  // namespace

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
    void timerStopsAndRestarts();
    void newDelayTakesEffectOneTickLate();
    void failedLoadLeavesTheTimerOff();
    void delayFieldOnLeaving_data();
    void delayFieldOnLeaving();
    void delayFieldKeyboardPasteAndSteps();
    void rowCommandsThroughTheMenu();
    void calculationShowsSavesAndFocuses();
    void commandsTakeTheCellBeingTyped();
    void arithmeticErrorStopsBeforeTheSave();
    void failedSaveAfterCalculationSkipsTheFocus();
    void closeKeepsTheWindowWhenASaveFails();
    void closeWithoutSavingAfterAFailedSave();
    void stopFromTheSystemEndsWhateverTheSave();
    void pasteOfTheWorkedExample();
    void pasteRefusals_data();
    void pasteRefusals();
    void pasteTakesTheCellBeingTyped_data();
    void pasteTakesTheCellBeingTyped();
    void pastesNeverInterleave();
    void calculationWaitsForThePaste();
    void rowDeletedDuringAPasteGetsNoCells();
    void reportThroughTheHook();
    void reportThroughTheRealDialog();
    void dateTimeHasNoTimeZone();
    void speedFieldNeverLooksFocused();
    void disabledDelayFieldIsDarkGreyOnSilver();
    void currentCellIsSelectedAfterCommandsPasteLoadAndCalculation();
    void iconNameIsTheApplicationsTitle();
    void failedLoadKeepsEveryFileOfTheTable();
};

void TestMainWindow::init() { QGuiApplication::clipboard()->clear(); }

void TestMainWindow::controlsSitAtTheirPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place");  // width or height -1: not fixed by the design
    QTest::newRow("aboutButton") << "aboutButton"
                                 << "bottomBar" << QRect(16, 2, 23, 22);
    QTest::newRow("calculateButton") << "calculateButton"
                                     << "bottomBar" << QRect(48, 2, 23, 22);
    QTest::newRow("watchBox") << "watchBox"
                              << "bottomBar" << QRect(80, 5, 169, 17);
    QTest::newRow("watchDelay") << "watchDelay"
                                << "bottomBar" << QRect(248, 2, 57, 22);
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
    QVERIFY2(w, qPrintable(name + " is missing"));
    QCOMPARE(w->parentWidget()->objectName(), parent);
    if (place.x() >= 0) {
        QCOMPARE(w->pos(), place.topLeft());
    }
    if (place.width() > 0) {
        QCOMPARE(w->size(), place.size());
    }
}

// Whatever the desktop's font, the caption's text ends before the field placed after it.
void TestMainWindow::longestCaptionEndsBeforeItsField()
{
    Fixture f;
    MainWindow& window = f.Shown();
    const int textEnd = Parts(window).metaTowLabel->x() +
                        Parts(window).metaTowLabel->fontMetrics().horizontalAdvance(Parts(window).metaTowLabel->text());
    QVERIFY2(textEnd < Parts(window).metaTowField->x(), qPrintable(QString("the caption ends at %1").arg(textEnd)));
    QCOMPARE(Parts(window).metaTowLabel->font(), window.font());
}

void TestMainWindow::barsKeepTheirHeightsWhenResized()
{
    Fixture f;
    MainWindow& window = f.Shown();
    QCOMPARE(window.windowTitle(), QString("Morvane (буксировка) - Tavrena"));
    QCOMPARE(window.size(), QSize(622, 443));

    for (QSize size : {QSize(622, 443), QSize(900, 640)}) {
        window.resize(size);
        QTRY_COMPARE(window.size(), size);
        QCOMPARE(Parts(window).bottomBar->height(), 26);
        QCOMPARE(Parts(window).metaBar->height(), 25);
        QCOMPARE(Parts(window).speedBar->height(), 25);
        // The bottom bar lies flush with the bottom edge and spans the width.
        const QRect bar(Parts(window).bottomBar->mapTo(&window, QPoint(0, 0)), Parts(window).bottomBar->size());
        QCOMPARE(bar.bottom(), window.height() - 1);
        QCOMPARE(bar.width(), window.width());
        // A click at calculateButton's place lands on calculateButton; the copyright keeps to the right edge.
        QCOMPARE(window.childAt(Parts(window).bottomBar->mapTo(&window, QPoint(48 + 11, 2 + 11))),
                 Parts(window).calculateButton);
        QCOMPARE(Parts(window).copyrightLabel->geometry().right(),
                 Parts(window).bottomBar->width() - Parts(window).bottomBar->frameWidth() - 1);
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
    QVERIFY(Parts(window).aboutButton->toolTip().isEmpty());
    QVERIFY(!Parts(window).aboutButton->icon().isNull());
    QVERIFY(!Parts(window).calculateButton->icon().isNull());
    QCOMPARE(Parts(window).aboutButton->focusPolicy(), Qt::NoFocus);
    QCOMPARE(Parts(window).calculateButton->focusPolicy(), Qt::NoFocus);
    QVERIFY(Parts(window).speedField->isReadOnly());
    QVERIFY(!Parts(window).watchBox->isChecked());
    QCOMPARE(Parts(window).copyrightLabel->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
    for (QWidget* w :
         {static_cast<QWidget*>(Parts(window).speedField), static_cast<QWidget*>(Parts(window).metaTowField),
          static_cast<QWidget*>(Parts(window).watchDelay), static_cast<QWidget*>(Parts(window).fleetGrid)})
        QCOMPARE(w->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));

    // First start in an empty folder.
    QCOMPARE(Parts(window).speedField->text(), QString("0.00"));
    QCOMPARE(Parts(window).metaTowField->text(), QString("1"));
    QCOMPARE(Parts(window).watchDelay->Text(), QString("100"));
    QCOMPARE(f.Grid().RowCount(), 2);
    QCOMPARE(f.Cell(0, 1), QString("1"));
    QVERIFY(Inside(window).Grid().editing);
}

void TestMainWindow::menuItems_data()
{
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
    QTest::newRow("reportAction") << "reportAction"
                                  << "Результат - в текст файл." << QKeySequence();
    QTest::newRow("clearTableAction") << "clearTableAction"
                                      << "Очистить ВСЮ таблицу" << QKeySequence(Qt::CTRL | Qt::Key_F8);
}

void TestMainWindow::menuItems()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, key);
    Fixture f;
    MainWindow& window = f.Make();
    QStringList order;
    for (QAction* a : Parts(window).tableMenu->actions()) order << a->objectName() + (a->isSeparator() ? "-" : "");
    QCOMPARE(order, QStringList({"addRowAction", "pasteAction", "clearRowAction", "deleteLastRowAction",
                                 "reportSeparator-", "reportAction", "clearTableSeparator-", "clearTableAction"}));
    QCOMPARE(Parts(window).fleetGrid->PopupMenu(), Parts(window).tableMenu);

    auto* action = window.findChild<QAction*>(name);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), key);
    QCOMPARE(action->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    QVERIFY(Parts(window).fleetGrid->actions().contains(action));
}

void TestMainWindow::focusCycle()
{
    Fixture f;
    MainWindow& window = f.Shown();
    QList<QWidget*> cycle;
    QWidget* w = Parts(window).watchBox;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&window) && w->isEnabled() && !w->focusProxy())
            cycle << w;
        w = w->nextInFocusChain();
    } while (w != Parts(window).watchBox && cycle.size() < 20);
    const QList<QWidget*> expected = {Parts(window).watchBox,   Parts(window).watchDelay,   Parts(window).fleetGrid,
                                      Parts(window).speedField, Parts(window).metaTowField, Parts(window).metaTowBox};
    QCOMPARE(cycle, expected);

    // Tab in the grid reaches speedField, which hands the focus straight back.
    Parts(window).fleetGrid->setFocus();
    QTest::keyClick(Parts(window).fleetGrid, Qt::Key_Tab);
    QCOMPARE(Focus(), Parts(window).fleetGrid);
    // Backwards from watchBox to metaTowBox.
    Parts(window).watchBox->setFocus();
    QTest::keyClick(Parts(window).watchBox, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(Focus(), Parts(window).metaTowBox);
}

void TestMainWindow::startFocusAndFirstTick()
{
    Fixture f;
    MainWindow& window = f.Shown();
    QCOMPARE(Focus(), Parts(window).watchBox);
    QVERIFY(Parts(window).watchTimer->IsEnabled());
    QCOMPARE(Parts(window).watchTimer->Interval(), 500);

    // Half a second later the first tick has put the focus into the grid.
    QTRY_COMPARE_WITH_TIMEOUT(Focus(), static_cast<QWidget*>(Parts(window).fleetGrid), 3000);
    QCOMPARE(Parts(window).watchTimer->Interval(), 100);
    QVERIFY(Parts(window).watchTimer->IsEnabled());

    // Later ticks leave the focus where the user put it.
    Parts(window).metaTowField->setFocus();
    Inside(window).OnWatchTick();
    QCOMPARE(Focus(), Parts(window).metaTowField);
}

void TestMainWindow::speedFieldHandsTheFocusToTheGrid()
{
    Fixture f;
    MainWindow& window = f.Shown();
    Parts(window).speedField->setFocus();
    QCOMPARE(Focus(), Parts(window).fleetGrid);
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
    const int none = Qt::NoModifier;
    for (const char* target : {"metaTowField", "watchBox", "metaTowBox", "watchDelay"})
        QTest::newRow(qPrintable(QString("F5 in %1").arg(target))) << target << int(Qt::Key_F5) << none << "nothing";
    QTest::newRow("F5 in the grid") << "fleetGrid" << int(Qt::Key_F5) << none << "row added";
    QTest::newRow("F5 in the cell editor") << "editor" << int(Qt::Key_F5) << none << "row added";
    QTest::newRow("F8 in metaTowField") << "metaTowField" << int(Qt::Key_F8) << none << "nothing";
    QTest::newRow("F8 in the grid") << "fleetGrid" << int(Qt::Key_F8) << none << "row removed";
    QTest::newRow("F3 in watchDelay") << "watchDelay" << int(Qt::Key_F3) << none << "nothing";
    QTest::newRow("F3 in the grid") << "fleetGrid" << int(Qt::Key_F3) << none << "row cleared";
    QTest::newRow("Ctrl+F8 in metaTowBox") << "metaTowBox" << int(Qt::Key_F8) << int(Qt::ControlModifier) << "nothing";
    QTest::newRow("Ctrl+F8 in the grid") << "fleetGrid" << int(Qt::Key_F8) << int(Qt::ControlModifier) << "asked";
    QTest::newRow("Shift+F5 in metaTowField")
        << "metaTowField" << int(Qt::Key_F5) << int(Qt::ShiftModifier) << "nothing";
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
    Parts(window).watchTimer->Disable();
    Inside(window).firstTick() = false;
    f.Grid().SetRowCount(3);
    f.Grid().SetCell(ColShipName, 1, "keep");
    f.Grid().SetRow(1);
    f.seen.confirmAnswer = false;

    if (target == "editor") {
        Parts(window).fleetGrid->setFocus();
        f.Grid().SetCurrent(ColText, 2);
        QTest::keyClick(Parts(window).fleetGrid, Qt::Key_X);
        QVERIFY(Parts(window).fleetGrid->isAncestorOf(Focus()));
    } else {
        window.findChild<QWidget*>(target)->setFocus();
    }
    QWidget* receiver = Focus();
    QVERIFY(receiver);
    QTest::keyClick(receiver, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QString seen = "nothing";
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

void TestMainWindow::timerStopsAndRestarts()
{
    Fixture f;
    MainWindow& window = f.Shown();
    Inside(window).OnWatchTick();  // past the first tick

    Parts(window).watchDelay->setFocus();
    QVERIFY(!Parts(window).watchTimer->IsEnabled());
    Parts(window).metaTowField->setFocus();
    QVERIFY(Parts(window).watchTimer->IsEnabled());

    bool activeInsideAbout = true;
    f.seen.onAbout = [&] { activeInsideAbout = Parts(window).watchTimer->IsEnabled(); };
    QTest::mouseClick(Parts(window).aboutButton, Qt::LeftButton);
    QCOMPARE(f.seen.abouts, 1);
    QVERIFY(!activeInsideAbout);
    QVERIFY(Parts(window).watchTimer->IsEnabled());
    QCOMPARE(Focus(), Parts(window).fleetGrid);

    Parts(window).metaTowField->setFocus();
    QTest::mouseClick(Parts(window).watchBox, Qt::LeftButton);
    QVERIFY(Parts(window).watchTimer->IsEnabled());
    QCOMPARE(Focus(), Parts(window).fleetGrid);

    // A tick stops the timer while it works and starts it again at the end.
    Inside(window).OnWatchTick();
    QVERIFY(Parts(window).watchTimer->IsEnabled());
}

void TestMainWindow::newDelayTakesEffectOneTickLate()
{
    Fixture f;
    MainWindow& window = f.Shown();
    Inside(window).OnWatchTick();
    QCOMPARE(Parts(window).watchTimer->Interval(), 100);
    Parts(window).watchDelay->setFocus();
    Parts(window).watchDelay->SetText("300");
    Parts(window).metaTowField->setFocus();
    QCOMPARE(Parts(window).watchTimer->Interval(), 100);  // the wait already running keeps the old delay
    Inside(window).OnWatchTick();
    QCOMPARE(Parts(window).watchTimer->Interval(), 300);
}

void TestMainWindow::failedLoadLeavesTheTimerOff()
{
    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir("~2.col"));  // exists but cannot be read
    QFile ini(f.Path("wMorvane.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[RESULT]\r\nRowCount=4\r\nSpeedFleet=7.500\r\n");
    ini.close();

    MainWindow& window = f.Make();
    QCOMPARE(f.seen.errors.size(), 1);
    QVERIFY2(f.seen.errors[0].contains("~2.col"), qPrintable(f.seen.errors[0]));
    QVERIFY(!Parts(window).watchTimer->IsEnabled());
    QCOMPARE(Parts(window).speedField->text(), QString("7.500"));
    QCOMPARE(f.Grid().RowCount(), 4);
    // Leaving the delay field is one of the ways the timer comes back.
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    Parts(window).watchDelay->setFocus();
    Parts(window).metaTowField->setFocus();
    QVERIFY(Parts(window).watchTimer->IsEnabled());
}

void TestMainWindow::delayFieldOnLeaving_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("delay");
    QTest::newRow("blank") << ""
                           << "100" << 100;
    QTest::newRow("spaces") << "   "
                            << "100" << 100;
    QTest::newRow("below the range") << "20"
                                     << "55" << 55;
    QTest::newRow("above the range") << "5000"
                                     << "3000" << 3000;
    QTest::newRow("in range") << "70"
                              << "70" << 70;
    QTest::newRow("no number stays") << "abc"
                                     << "abc" << 55;
}

void TestMainWindow::delayFieldOnLeaving()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, delay);
    Fixture f;
    MainWindow& window = f.Shown();
    Parts(window).watchDelay->setFocus();
    Parts(window).watchDelay->SetText(typed);
    Parts(window).metaTowField->setFocus();
    QCOMPARE(Parts(window).watchDelay->Text(), shown);
    QCOMPARE(Parts(window).watchDelay->Value(), delay);
    QVERIFY(Parts(window).watchTimer->IsEnabled());
    Inside(window).OnWatchTick();
    QCOMPARE(Parts(window).watchTimer->Interval(), delay);
}

void TestMainWindow::delayFieldKeyboardPasteAndSteps()
{
    Fixture f;
    MainWindow& window = f.Shown();
    DelaySpinBox* spin = Parts(window).watchDelay;
    spin->setFocus();
    spin->SetText("");
    QTest::keyClicks(spin, "a1b.-+x");
    QCOMPARE(spin->Text(), QString("1.-+"));

    SetClipboard("x y");
    spin->SetText("");
    QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(spin->Text(), QString("x y"));

    struct Step {
        const char* from;
        int steps;
        const char* to;
    };
    const Step cases[] = {{"100", 1, "101"}, {"2999", 5, "3000"}, {"56", -5, "55"}, {"abc", 1, "56"}};
    for (const Step& s : cases) {
        spin->SetText(s.from);
        spin->stepBy(s.steps);
        QVERIFY2(spin->Text() == s.to, s.from);
    }
    spin->SetText("3000");
    QVERIFY(!(spin->stepEnabled() & QAbstractSpinBox::StepUpEnabled));
    spin->SetText("100");
    QTest::keyClick(spin, Qt::Key_Up);
    QCOMPARE(spin->Text(), QString("101"));
}

void TestMainWindow::rowCommandsThroughTheMenu()
{
    Fixture f;
    MainWindow& window = f.Make();
    Parts(window).addRowAction->trigger();
    QCOMPARE(f.Grid().RowCount(), 3);
    QCOMPARE(f.Cell(0, 2), QString("2"));

    f.SetRow(2, {"Scout", "4"});
    f.Grid().SetRow(2);
    Parts(window).clearRowAction->trigger();
    QCOMPARE(f.Cell(ColShipName, 2), QString());
    QCOMPARE(f.Cell(0, 2), QString("2"));

    Parts(window).deleteLastRowAction->trigger();
    QCOMPARE(f.Grid().RowCount(), 2);
    Parts(window).deleteLastRowAction->trigger();  // one data row left: nothing happens
    QCOMPARE(f.Grid().RowCount(), 2);

    Parts(window).addRowAction->trigger();
    Parts(window).addRowAction->trigger();
    f.SetRow(3, {"Big"});
    f.seen.confirmAnswer = false;
    Parts(window).clearTableAction->trigger();
    QCOMPARE(f.seen.confirms, QStringList({"Вы желаете удалисть ВСЕ из таблицы ?"}));
    QCOMPARE(f.Grid().RowCount(), 4);
    f.seen.confirmAnswer = true;
    Parts(window).clearTableAction->trigger();
    QCOMPARE(f.Grid().RowCount(), 2);
    QCOMPARE(f.Cell(0, 1), QString("1"));
    Parts(window).addRowAction->trigger();
    QCOMPARE(f.Cell(ColShipName, 2), QString());  // nothing of the old row 2 is back
}

void TestMainWindow::calculationShowsSavesAndFocuses()
{
    Fixture f;
    MainWindow& window = f.Shown();
    f.Grid().SetRowCount(3);
    f.SetRow(1, {"A", "2", "10", "5", "2"});
    f.SetRow(2, {"B", "1", "20", "4", "1.5"});
    f.Grid().SetCell(0, 2, "2");
    Parts(window).metaTowField->setFocus();

    QTest::mouseClick(Parts(window).calculateButton, Qt::LeftButton);
    QVERIFY2(f.seen.errors.isEmpty(), qPrintable(f.seen.errors.join('\n')));
    QCOMPARE(Parts(window).speedField->text(), QString("13.000"));
    QCOMPARE(f.Cell(ColShipSpeed, 1), QString("20.000"));
    QCOMPARE(f.Cell(ColShipSpeed, 2), QString("6.000"));
    QCOMPARE(f.Grid().RowCount(), 4);
    QStringList summary;
    for (int c = 0; c < 8; ++c) summary << f.Cell(c, 3);
    QCOMPARE(summary, QStringList({"RES", "-", "3", "40.000", "14.000", "-", "13.000", "-"}));
    QCOMPARE(f.Grid().Row(), 3);
    QCOMPARE(Focus(), Parts(window).fleetGrid);

    QCOMPARE(f.Read("~0.col"), QByteArray("N\r\n1\r\n2\r\nRES\r\n"));
    QVERIFY(QFile::exists(f.Path("~7.col")));
    const QByteArray ini = f.Read("wMorvane.ini");
    QVERIFY2(ini.contains("RowCount=4") && ini.contains("SpeedFleet=13.000"), ini.constData());
}

void TestMainWindow::commandsTakeTheCellBeingTyped()
{
    Fixture f;
    MainWindow& window = f.Shown();
    Parts(window).watchTimer->Disable();
    f.SetRow(1, {"A", "", "10", "5", "2"});
    Parts(window).fleetGrid->setFocus();
    f.Grid().SetCurrent(ColShipCount, 1);
    QTest::keyClick(Focus(), Qt::Key_7);
    QVERIFY(Parts(window).fleetGrid->isAncestorOf(Focus()));  // still typing
    QTest::mouseClick(Parts(window).calculateButton, Qt::LeftButton);
    QCOMPARE(f.Cell(ColShipCount, 2), QString("7"));  // the summary counts the ships just typed

    // Closing the window while a cell is typed into saves what was typed.
    f.Grid().SetCurrent(ColShipName, 1);
    QTest::keyClick(Focus(), Qt::Key_B);
    QVERIFY(window.close());
    QCOMPARE(f.Read("~1.col"), QByteArray("NameShip\r\nb\r\n-\r\n"));
}

void TestMainWindow::arithmeticErrorStopsBeforeTheSave()
{
    Fixture f;
    MainWindow& window = f.Shown();
    f.SetRow(1, {"A", "1", "10", "5", "0"});
    Parts(window).metaTowBox->setChecked(true);
    Parts(window).metaTowField->setText("3");
    Parts(window).speedField->setText("5.000");
    Parts(window).metaTowField->setFocus();
    Inside(window).Calculate();
    QCOMPARE(f.seen.errors.size(), 1);
    QCOMPARE(Parts(window).speedField->text(), QString("0.000"));
    QCOMPARE(f.Grid().RowCount(), 2);  // no summary row
    QVERIFY(!QFile::exists(f.Path("~0.col")));
    QVERIFY(!QFile::exists(f.Path("wMorvane.ini")));
    QCOMPARE(Focus(), Parts(window).metaTowField);
}

void TestMainWindow::failedSaveAfterCalculationSkipsTheFocus()
{
    Fixture f;
    MainWindow& window = f.Shown();
    QVERIFY(QDir(f.dir.path()).mkdir("~0.col"));
    f.SetRow(1, {"A", "2", "10", "5", "2"});
    Parts(window).metaTowField->setFocus();
    Inside(window).Calculate();
    QCOMPARE(f.seen.errors.size(), 1);
    QVERIFY2(f.seen.errors[0].contains("~0.col"), qPrintable(f.seen.errors[0]));
    QCOMPARE(Parts(window).speedField->text(), QString("20.000"));  // the result stays
    QCOMPARE(f.Cell(0, 2), QString("RES"));
    QCOMPARE(Focus(), Parts(window).metaTowField);
}

void TestMainWindow::closeKeepsTheWindowWhenASaveFails()
{
    Fixture f;
    MainWindow& window = f.Shown();
    QVERIFY(QDir(f.dir.path()).mkdir("~3.col"));
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QCOMPARE(f.seen.errors.size(), 1);
    QVERIFY2(f.seen.errors[0].contains("~3.col"), qPrintable(f.seen.errors[0]));
    QVERIFY(!window.close());  // every attempt runs the save again
    QCOMPARE(f.seen.errors.size(), 2);

    QVERIFY(QDir(f.dir.path()).rmdir("~3.col"));
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    QVERIFY(!Parts(window).watchTimer->IsEnabled());
    QCOMPARE(f.Read("~3.col"), QByteArray("MassShip\r\n0\r\n"));  // blank cells were filled
    const QByteArray ini = f.Read("wMorvane.ini");
    QVERIFY2(ini.contains("[COMMON]") && ini.contains("DateClosePrg="), ini.constData());
}

// The player may leave when the save keeps failing: the box's other answer closes the window and
// writes nothing more.
void TestMainWindow::closeWithoutSavingAfterAFailedSave()
{
    Fixture f;
    MainWindow& window = f.Shown();
    QVERIFY(QDir(f.dir.path()).mkdir("wMorvane.ini"));
    f.seen.closeUnsavedAnswer = true;
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    QCOMPARE(f.seen.errors.size(), 1);
    QVERIFY2(f.seen.errors[0].contains("wMorvane.ini"), qPrintable(f.seen.errors[0]));
}

// SIGTERM or a log-off: the window saves what it can and closes with no box at all, also when the
// save fails; a failure is no question nobody may be there to answer.
void TestMainWindow::stopFromTheSystemEndsWhateverTheSave()
{
    Fixture f;
    MainWindow& window = f.Shown();
    QVERIFY(QDir(f.dir.path()).mkdir("wMorvane.ini"));
    QVERIFY(window.CloseForStop());
    QVERIFY(!window.isVisible());
    QVERIFY(f.seen.errors.isEmpty());
    QVERIFY(f.seen.messages.isEmpty());
    QCOMPARE(f.Read("~0.col").left(3), QByteArray("N\r\n"));  // the column files come first
}

void TestMainWindow::pasteOfTheWorkedExample()
{
    Fixture f;
    MainWindow& window = f.Make();
    f.Grid().SetRowCount(3);
    f.SetRow(1, {"Old", "1"});
    f.Grid().SetCell(0, 2, "RES");
    f.SetRow(2, {"-", "1", "10.000"});
    SetClipboard(Lines({kHeader, "3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx", "4 2 Scout 10 1 0 20 in_space Rx",
                        "     2 Scout 10 0 0 0 IN_SPACE Rx", "Total 7"}));
    Parts(window).pasteAction->trigger();
    QVERIFY(f.seen.messages.isEmpty());

    QCOMPARE(f.Grid().RowCount(), 7);
    QCOMPARE(f.Cell(ColShipName, 1), QString("Old"));
    // The summary row became an empty numbered row.
    QCOMPARE(f.Cell(0, 2), QString("2"));
    QCOMPARE(f.Cell(ColShipName, 2), QString());
    // clang-format off
    const QList<QStringList> rows = {
        {"3", "Cruiser", "5", "100.000", "25.000", "2.5", "12.5", "Rx Grp=3  [IN_ORBIT]  Fleet=F1"},
        {"4", "Scout", "2", "10.000", "10.000", "1", "20", "Rx Grp=4  [in_space]  Fleet=-"},
        {"5", "Scout", "2", "10.000", "0.000", "0", "0", "Rx Grp=-1  [IN_SPACE]  Fleet=-"},
        {"6", "", "", "", "", "", "", ""},
    };
    // clang-format on
    for (int i = 0; i < rows.size(); ++i) {
        QStringList got;
        for (int c = 0; c < 8; ++c) got << f.Cell(c, 3 + i);
        QCOMPARE(got, rows[i]);
    }
    QCOMPARE(f.Grid().Row(), 6);
    QVERIFY(ClipboardText().isEmpty());
    QCOMPARE(Inside(window).columnMap().race, 10);
}

void TestMainWindow::pasteRefusals_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing on the clipboard") << QString() << "Пусто в Clipboard ...";
    QTest::newRow("no header") << "hello"
                               << "Незнакомые данные !!!";
    QTest::newRow("nine headings") << "GRP # NAME WEIGHT DRV Q CSPEED FLEET STATE\r\n1 2 3"
                                   << "Незнакомые данные !!!";
    QTest::newRow("header on line 2") << "\r\n" + kHeader << "Незнакомые данные !!!";
}

void TestMainWindow::pasteRefusals()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, message);
    Fixture f;
    MainWindow& window = f.Make();
    f.Grid().SetCell(0, 1, "RES");
    if (!clipboard.isEmpty()) SetClipboard(clipboard);
    Parts(window).pasteAction->trigger();
    QCOMPARE(f.seen.messages, QStringList({message}));
    QCOMPARE(f.Grid().RowCount(), 2);
    QCOMPARE(f.Cell(0, 1), QString("RES"));  // the table is not touched
    QVERIFY(ClipboardText().isEmpty());
}

void TestMainWindow::pasteTakesTheCellBeingTyped_data()
{
    QTest::addColumn<int>("typedRow");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("start");       // "keys": Shift+F5 in the cell editor; "watch": a tick
    QTest::addColumn<bool>("yieldEachStep");  // the window takes input after every step of the paste
    QTest::addColumn<QStringList>("texts");   // column 7 of rows 1.. afterwards
    QTest::addColumn<QStringList>("messages");
    const QString copy = Lines({kHeader, "3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx"});
    const QString pasted = "Rx Grp=3  [IN_ORBIT]  Fleet=F1";
    // Typed into the summary row, the text is in the table when the paste starts; the paste then
    // turns that row into an empty numbered row as always. It must not reach the new data row
    // there later, when the editor closes part way through the paste.
    QTest::newRow("summary row, pasted") << 2 << copy << "keys" << false << QStringList({"", "", pasted})
                                         << QStringList();
    QTest::newRow("summary row, pasted taking input")
        << 2 << copy << "keys" << true << QStringList({"", "", pasted}) << QStringList();
    QTest::newRow("summary row, pasted by the watch")
        << 2 << copy << "watch" << true << QStringList({"", "", pasted}) << QStringList();
    QTest::newRow("summary row, copy refused")
        << 2 << "hello"
        << "keys" << false << QStringList({"", "typed"}) << QStringList({"Незнакомые данные !!!"});
    QTest::newRow("data row, pasted taking input")
        << 1 << copy << "keys" << true << QStringList({"typed", "", pasted}) << QStringList();
}

void TestMainWindow::pasteTakesTheCellBeingTyped()
{
    QFETCH(int, typedRow);
    QFETCH(QString, clipboard);
    QFETCH(QString, start);
    QFETCH(bool, yieldEachStep);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, messages);
    Fixture f;
    MainWindow& window = f.Shown();
    Parts(window).watchTimer->Disable();
    Inside(window).firstTick() = false;
    if (yieldEachStep) Inside(window).pasteYieldMs() = 0;
    f.Grid().SetRowCount(3);
    f.SetRow(1, {"Old", "1"});
    f.Grid().SetCell(0, 2, "RES");
    f.SetRow(2, {"-", "1", "10.000"});
    Parts(window).fleetGrid->setFocus();
    f.Grid().SetCurrent(ColText, typedRow);
    QTest::keyClick(Parts(window).fleetGrid, Qt::Key_T);      // opens the cell editor
    QVERIFY(Parts(window).fleetGrid->isAncestorOf(Focus()));  // still typing
    QTest::keyClicks(Focus(), "yped");
    SetClipboard(clipboard);

    // The paste empties the clipboard right after reading it, before it changes a row.
    QString typedAtRead = "<clipboard never emptied>";
    const auto watch = connect(clip::Notifier(), &clip::Changes::Changed, this, [&] {
        if (ClipboardText().isEmpty()) typedAtRead = f.Cell(ColText, typedRow);
    });
    if (start == "watch") {
        Parts(window).watchBox->setChecked(true);
        Inside(window).OnWatchTick();
    } else {
        QTest::keyClick(Focus(), Qt::Key_F5, Qt::ShiftModifier);
    }
    disconnect(watch);
    QCOMPARE(f.seen.messages, messages);
    QCOMPARE(typedAtRead, QString("typed"));

    // Whatever the keys and the focus do next, an editor left open would write its text now.
    QTest::keyClick(Focus(), Qt::Key_Return);
    Parts(window).calculateButton->setFocus();
    QCoreApplication::processEvents();
    QStringList gotTexts;
    for (int r = 1; r < f.Grid().RowCount(); ++r) gotTexts << f.Cell(ColText, r);
    QCOMPARE(gotTexts, texts);
    QCOMPARE(f.Cell(ColShipName, 1), QString("Old"));
}

void TestMainWindow::pastesNeverInterleave()
{
    Fixture f;
    MainWindow& window = f.Shown();
    Parts(window).watchTimer->Disable();
    Inside(window).pasteYieldMs() = 0;  // let the window take input after every step
    const QString first = Lines(
        {kHeader, "1 1 Alpha 1 1 0 1 F IN_ORBIT R", "2 1 Beta 1 1 0 1 F IN_ORBIT R", "3 1 Gamma 1 1 0 1 F IN_ORBIT R"});
    const QString second = Lines({kHeader, "9 1 Other 1 1 0 1 F IN_ORBIT R"});
    SetClipboard(first);

    // As soon as the paste waits for the window: new text arrives, the user presses Shift+F5
    // and the watch ticks.
    bool pastingThen = false;
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(Parts(window).fleetGrid->Model(), &QAbstractItemModel::rowsInserted, this, [&, once] {
        disconnect(*once);
        QTimer::singleShot(0, this, [&] {
            pastingThen = Inside(window).Pasting();
            SetClipboard(second);
            Parts(window).pasteAction->trigger();
            Parts(window).watchBox->setChecked(true);
            Inside(window).OnWatchTick();
        });
    });
    Parts(window).pasteAction->trigger();
    QVERIFY(pastingThen);
    QStringList names;
    for (int r = 1; r < f.Grid().RowCount(); ++r) names << f.Cell(ColShipName, r);
    QCOMPARE(names, QStringList({"", "Alpha", "Beta", "Gamma"}));
    QCOMPARE(ClipboardText(), second);  // left for the next paste

    Parts(window).pasteAction->trigger();
    QCOMPARE(f.Cell(ColShipName, 5), QString("Other"));
}

// F9 and the calculator while the paste waits for the window: no summary row lands among the rows,
// none is written over; the calculation after the paste appends one, last.
void TestMainWindow::calculationWaitsForThePaste()
{
    Fixture f;
    MainWindow& window = f.Shown();
    Parts(window).watchTimer->Disable();
    Inside(window).pasteYieldMs() = 0;
    SetClipboard(Lines({kHeader, "1 1 Alpha 1 1 0 1 F IN_ORBIT R", "2 1 Beta 1 1 0 1 F IN_ORBIT R",
                        "3 1 Gamma 1 1 0 1 F IN_ORBIT R"}));
    int pressed = 0;
    const auto press = connect(Parts(window).fleetGrid->Model(), &QAbstractItemModel::rowsInserted, this, [&] {
        QTimer::singleShot(0, this, [&] {
            if (!Inside(window).Pasting()) return;
            ++pressed;
            QTest::keyClick(Parts(window).fleetGrid, Qt::Key_F9);
            Parts(window).calculateButton->click();
        });
    });
    Parts(window).pasteAction->trigger();
    disconnect(press);
    QVERIFY(pressed >= 2);
    QVERIFY2(f.seen.errors.isEmpty(), qPrintable(f.seen.errors.join('\n')));
    QStringList rows;
    for (int r = 1; r < f.Grid().RowCount(); ++r) rows << f.Cell(0, r) + ":" + f.Cell(ColShipName, r);
    QCOMPARE(rows, QStringList({"1:", "2:Alpha", "3:Beta", "4:Gamma"}));

    Parts(window).calculateButton->click();
    QVERIFY(IsSummaryRow(f.Grid()));
    QCOMPARE(f.Grid().RowCount(), 6);
}

void TestMainWindow::rowDeletedDuringAPasteGetsNoCells()
{
    Fixture f;
    MainWindow& window = f.Shown();
    Parts(window).watchTimer->Disable();
    Inside(window).pasteYieldMs() = 0;
    SetClipboard(Lines({kHeader, "1 1 Alpha 1 1 0 1 F IN_ORBIT R", "2 1 Beta 1 1 0 1 F IN_ORBIT R",
                        "3 1 Gamma 1 1 0 1 F IN_ORBIT R"}));
    // While the paste waits after adding the row of the first line, the user deletes that row
    // and adds one of his own at the same place.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(Parts(window).fleetGrid->Model(), &QAbstractItemModel::rowsInserted, this, [&, once] {
        disconnect(*once);
        QTimer::singleShot(0, this, [&] {
            Parts(window).deleteLastRowAction->trigger();
            Parts(window).addRowAction->trigger();
        });
    });
    Parts(window).pasteAction->trigger();
    QStringList names;
    for (int r = 1; r < f.Grid().RowCount(); ++r) names << f.Cell(0, r) + ":" + f.Cell(ColShipName, r);
    QCOMPARE(names, QStringList({"1:", "2:", "3:Beta", "4:Gamma"}));
}

void TestMainWindow::reportThroughTheHook()
{
    Fixture f;
    MainWindow& window = f.Make();
    f.SetRow(1, {"A", "", "10"});

    f.seen.saveAnswer.clear();  // cancelled
    Parts(window).reportAction->trigger();
    QCOMPARE(f.Cell(ColShipCount, 1), QString());
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), QStringList());

    f.seen.saveAnswer = f.Path("rep.TXT");
    Parts(window).reportAction->trigger();
    QVERIFY2(f.seen.errors.isEmpty(), qPrintable(f.seen.errors.join('\n')));
    QCOMPARE(f.Cell(ColShipCount, 1), QString("0"));
    const QByteArray report = f.Read("rep.TXT");
    QVERIFY2(report.startsWith("Vornex.   Date = "), report.constData());

    f.seen.saveAnswer = f.Path("no/such/folder/rep.TXT");
    Parts(window).reportAction->trigger();
    QCOMPARE(f.seen.errors.size(), 1);
}

void TestMainWindow::reportThroughTheRealDialog()
{
    Fixture f;
    MainWindow::Dialogs hooks = Hooks(f.seen);
    hooks.saveFile = nullptr;  // the window's own reportDialog
    MainWindow& window = f.Make(hooks);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Start-up does not build a dialog that may never be opened.
    QVERIFY(!Inside(window).reportDialog().Made());
    QVERIFY(!window.findChild<QFileDialog*>());
    QCOMPARE(Inside(window).reportDialog()->defaultSuffix(), QString("TXT"));
    QCOMPARE(window.findChildren<QFileDialog*>().size(), 1);
    QCOMPARE(Inside(window).reportDialog()->nameFilters(), QStringList({"Текстовые файлы (*.TXT)", "Все файлы (*)"}));
    QCOMPARE(Inside(window).reportDialog()->acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(Inside(window).reportDialog()->testOption(QFileDialog::DontUseNativeDialog));
    QVERIFY(!Inside(window).reportDialog()->testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(QDir(Inside(window).reportDialog()->directory()).canonicalPath(), QDir(f.dir.path()).canonicalPath());

    QString offered;
    auto answer = [&](bool accept) {
        QTimer::singleShot(50, this, [&, accept] {
            QTRY_VERIFY(Inside(window).reportDialog()->isVisible());
            offered = Inside(window).reportDialog()->selectedFiles().value(0);
            if (accept) {
                auto* name = Inside(window).reportDialog()->findChild<QLineEdit*>("fileNameEdit");
                QVERIFY(name);
                name->setText("report");
                QMetaObject::invokeMethod(Inside(window).reportDialog(), "accept");
            } else {
                Inside(window).reportDialog()->reject();
            }
        });
    };
    answer(true);
    Parts(window).reportAction->trigger();
    QVERIFY(QFile::exists(f.Path("report.TXT")));

    // The next time the dialog offers the name chosen last.
    QFile::remove(f.Path("report.TXT"));
    answer(false);
    Parts(window).reportAction->trigger();
    QCOMPARE(QFileInfo(offered).fileName(), QString("report.TXT"));
    QVERIFY(!QFile::exists(f.Path("report.TXT")));
}

void TestMainWindow::dateTimeHasNoTimeZone()
{
    const QDateTime when(QDate(2024, 3, 5), QTime(13, 4, 5));
    const QString text = SystemDateTimeOf(when).Text();
    const QString date = QLocale::system().toString(when.date(), QLocale::ShortFormat);
    QVERIFY2(text.startsWith(date + " "), qPrintable(text));
    QVERIFY2(text.contains("04:05"), qPrintable(text));
    QVERIFY2(!text.contains(when.timeZoneAbbreviation()), qPrintable(text));
}

// The speed field hands the focus to the grid; on the way its text must not end up selected.
void TestMainWindow::speedFieldNeverLooksFocused()
{
    Fixture f;
    MainWindow& window = f.Shown();
    Parts(window).speedField->setText("13.000");
    const QColor highlight = Parts(window).speedField->palette().color(QPalette::Active, QPalette::Highlight);
    auto looksPlain = [&](const char* how) {
        QCOMPARE(Focus(), Parts(window).fleetGrid);
        QVERIFY2(!Parts(window).speedField->hasSelectedText(), how);
        QVERIFY2(CountNear(Parts(window).speedField->grab().toImage(), highlight) == 0, how);
    };

    Parts(window).fleetGrid->setFocus();
    QTest::keyClick(Parts(window).fleetGrid, Qt::Key_Tab);
    looksPlain("Tab from the grid");
    Parts(window).metaTowField->setFocus();
    QTest::keyClick(Parts(window).metaTowField, Qt::Key_Tab, Qt::ShiftModifier);
    looksPlain("Shift+Tab from the metatechnology field");
    QTest::mouseDClick(Parts(window).speedField, Qt::LeftButton, {}, QPoint(10, 10));
    looksPlain("a double click");
    QTest::mousePress(Parts(window).speedField, Qt::LeftButton, {}, QPoint(2, 10));
    QTest::mouseMove(Parts(window).speedField, QPoint(100, 10));
    QTest::mouseRelease(Parts(window).speedField, Qt::LeftButton, {}, QPoint(100, 10));
    looksPlain("a drag over the text");
}

// While the watch runs the delay field is disabled; its digits stay readable, dark grey on silver.
void TestMainWindow::disabledDelayFieldIsDarkGreyOnSilver()
{
    Fixture f;
    MainWindow& window = f.Shown();
    QTest::mouseClick(Parts(window).watchBox, Qt::LeftButton);
    QVERIFY(!Parts(window).watchDelay->isEnabled());
    QCOMPARE(Parts(window).watchDelay->Text(), QString("100"));
    QCOMPARE(Parts(window).watchDelay->palette().color(QPalette::Disabled, QPalette::Text), QColor(0x80, 0x80, 0x80));

    // The digits as drawn: the darkest pixel of the text is the grey, on the silver ground.
    const QImage image = Parts(window).watchDelay->grab().toImage();
    const QRect text = Parts(window).watchDelay->findChild<QLineEdit*>()->geometry().adjusted(2, 2, -2, -2);
    int darkest = 255;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
    QVERIFY2(std::abs(darkest - 0x80) <= 8, qPrintable(QString("darkest text pixel %1").arg(darkest, 0, 16)));
    QVERIFY(CountNear(image.copy(text), QColor(0xC0, 0xC0, 0xC0), 2) > text.width() * text.height() / 2);
}

void TestMainWindow::currentCellIsSelectedAfterCommandsPasteLoadAndCalculation()
{
    auto selected = [](MainWindow& window, const char* after) {
        GridView* g = Parts(window).fleetGrid;
        QCoreApplication::processEvents();
        QVERIFY2(
            g->currentIndex() == g->model()->index(Inside(window).Grid().Row() - 1, Inside(window).Grid().Col() - 1),
            after);
        QVERIFY2(g->selectionModel()->isSelected(g->currentIndex()), after);
    };
    // Load: a saved table of five rows.
    Fixture f;
    for (int c = 0; c < 8; ++c) {
        QFile col(f.Path(QString("~%1.col").arg(c)));
        QVERIFY(col.open(QIODevice::WriteOnly));
        col.write(c == 0 ? "N\r\n1\r\n2\r\n3\r\n4\r\n5\r\n" : "C\r\nx\r\nx\r\nx\r\nx\r\nx\r\n");
    }
    QFile ini(f.Path("wMorvane.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[RESULT]\r\nRowCount=6\r\n");
    ini.close();
    MainWindow& window = f.Shown();
    selected(window, "load");

    f.Grid().SetCurrent(ColShipCount, 5);
    Parts(window).deleteLastRowAction->trigger();
    selected(window, "F8 on the current last row");
    f.Grid().SetCurrent(ColShipMass, 3);
    Parts(window).clearTableAction->trigger();
    selected(window, "Ctrl+F8 from row 3");

    f.Grid().SetCurrent(ColShipCount, 1);
    SetClipboard(Lines({kHeader, "3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx", "4 2 Scout 10 1 0 20 in_space Rx"}));
    Parts(window).pasteAction->trigger();
    selected(window, "paste");
    QTest::mouseClick(Parts(window).calculateButton, Qt::LeftButton);
    QVERIFY(f.seen.errors.isEmpty());
    selected(window, "calculation");
    Parts(window).deleteLastRowAction->trigger();
    selected(window, "F8 on the summary row after a calculation");
}

void TestMainWindow::iconNameIsTheApplicationsTitle()
{
    Fixture f;
    MainWindow& window = f.Shown();
    QCOMPARE(window.windowIconText(), QString("Morvane"));
}

// A column file that could not be read at the start, readable again later: the player is told
// where the table stays; the calculation still shows its result but writes nothing, and the close
// writes nothing, says so once, and closes.
void TestMainWindow::failedLoadKeepsEveryFileOfTheTable()
{
    Fixture f;
    auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile file(f.Path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    put("wMorvane.ini", "[RESULT]\r\nRowCount=3\r\nSpeedFleet=7.500\r\n");
    for (int c = 0; c < 8; ++c)
        if (c != 3) put(QString("~%1.col").arg(c), c == 1 ? "NameShip\r\nA\r\nB\r\n" : "C\r\n2\r\n3\r\n");
    QVERIFY(QDir(f.dir.path()).mkdir("~3.col"));  // there, but cannot be read

    MainWindow& window = f.Make();
    QCOMPARE(f.seen.errors.size(), 1);
    QVERIFY2(f.seen.errors[0].contains("~3.col"), qPrintable(f.seen.errors[0]));
    QCOMPARE(f.seen.messages.size(), 1);
    const QString told = f.seen.messages[0];
    QVERIFY2(told.contains("~3.col, ~4.col, ~5.col, ~6.col, ~7.col") &&
                 told.contains(QDir::toNativeSeparators(f.dir.path())) && told.contains("не перезаписываются"),
             qPrintable(told));
    QVERIFY(!Parts(window).watchTimer->IsEnabled());
    QCOMPARE(f.Cell(1, 2), QString("B"));

    QVERIFY(QDir(f.dir.path()).rmdir("~3.col"));
    put("~3.col", "MassShip\r\n10\r\n20\r\n");
    QStringList names = QDir(f.dir.path()).entryList(QDir::Files, QDir::Name);
    QMap<QString, QByteArray> before;
    for (const QString& name : names) before[name] = f.Read(name);
    QCOMPARE(before.size(), 9);

    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    f.SetRow(1, {"changed", "2", "10", "5", "2"});
    f.SetRow(2, {"B", "1", "20", "4", "1.5"});
    Inside(window).Calculate();
    QVERIFY(f.seen.errors.size() == 1 && f.seen.messages.size() == 1);
    QCOMPARE(f.Cell(0, 3), QString("RES"));  // the calculation ran
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    QCOMPARE(f.seen.errors.size(), 1);
    QCOMPARE(f.seen.messages.size(), 2);
    QVERIFY2(f.seen.messages[1].contains("не сохранена") && f.seen.messages[1].contains("~3.col"),
             qPrintable(f.seen.messages[1]));
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files, QDir::Name), names);
    for (const QString& name : names) QVERIFY2(f.Read(name) == before[name], qPrintable(name));
}

QTEST_MAIN(TestMainWindow)
#include "mainwindow_test.moc"
