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
    std::unique_ptr<MainWindow> form;

    MainWindow& Make(MainWindow::Dialogs dialogs)
    {
        form = std::make_unique<MainWindow>(dir.path() + "/", std::move(dialogs));
        return *form;
    }
    MainWindow& Make() { return Make(Hooks(seen)); }
    MainWindow& Shown()
    {
        Make();
        ShowActive(*form);
        return *form;
    }
    QString Path(const QString& name) const { return dir.path() + "/" + name; }
    QByteArray Read(const QString& name) const
    {
        QFile f(Path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    CellGrid& Grid() { return form->Grid(); }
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

class TestTForm1 : public QObject {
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

void TestTForm1::init() { QGuiApplication::clipboard()->clear(); }

void TestTForm1::controlsSitAtTheirPlaces_data()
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

void TestTForm1::controlsSitAtTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    Fixture f;
    MainWindow& form = f.Shown();
    auto* w = form.findChild<QWidget*>(name);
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
void TestTForm1::longestCaptionEndsBeforeItsField()
{
    Fixture f;
    MainWindow& form = f.Shown();
    const int textEnd =
        form.metaTowLabel->x() + form.metaTowLabel->fontMetrics().horizontalAdvance(form.metaTowLabel->text());
    QVERIFY2(textEnd < Parts(form).metaTowField->x(), qPrintable(QString("the caption ends at %1").arg(textEnd)));
    QCOMPARE(form.metaTowLabel->font(), form.font());
}

void TestTForm1::barsKeepTheirHeightsWhenResized()
{
    Fixture f;
    MainWindow& form = f.Shown();
    QCOMPARE(form.windowTitle(), QString("Morvane (буксировка) - Tavrena"));
    QCOMPARE(form.size(), QSize(622, 443));

    for (QSize size : {QSize(622, 443), QSize(900, 640)}) {
        form.resize(size);
        QTRY_COMPARE(form.size(), size);
        QCOMPARE(form.bottomBar->height(), 26);
        QCOMPARE(form.metaBar->height(), 25);
        QCOMPARE(form.speedBar->height(), 25);
        // The bottom bar lies flush with the bottom edge and spans the width.
        const QRect bar(form.bottomBar->mapTo(&form, QPoint(0, 0)), form.bottomBar->size());
        QCOMPARE(bar.bottom(), form.height() - 1);
        QCOMPARE(bar.width(), form.width());
        // A click at calculateButton's place lands on calculateButton; the copyright keeps to the right edge.
        QCOMPARE(form.childAt(form.bottomBar->mapTo(&form, QPoint(48 + 11, 2 + 11))), Parts(form).calculateButton);
        QCOMPARE(form.copyrightLabel->geometry().right(), form.bottomBar->width() - form.bottomBar->frameWidth() - 1);
        QCOMPARE(form.copyrightLabel->width(), 221);
        // The grid takes what the bars leave.
        QVERIFY(Parts(form).fleetGrid->height() > form.height() - 26 - 25 - 25 - 80);
    }
}

void TestTForm1::captionsColoursAndHints()
{
    Fixture f;
    MainWindow& form = f.Shown();
    QCOMPARE(Parts(form).watchBox->text(), QString("АвтоОбработка (Clipboard)"));
    QCOMPARE(Parts(form).metaTowBox->text(), QString("Есть МетаТехнлогия"));
    QCOMPARE(form.speedLabel->text(), QString("Скорость = "));
    QCOMPARE(form.metaTowLabel->text(), QString("Значение Метатехнологии (буксировка) = "));
    QCOMPARE(form.fleetBox->title(), QString("Гипотетический флот : "));
    QCOMPARE(form.notebook->count(), 1);
    QCOMPARE(form.notebook->tabText(0), QString("Расчет"));
    QCOMPARE(Parts(form).calculateButton->toolTip(), QString("Расчет"));
    QCOMPARE(Parts(form).watchDelay->toolTip(), QString("Таймер (задержка)"));
    QVERIFY(Parts(form).aboutButton->toolTip().isEmpty());
    QVERIFY(!Parts(form).aboutButton->icon().isNull());
    QVERIFY(!Parts(form).calculateButton->icon().isNull());
    QCOMPARE(Parts(form).aboutButton->focusPolicy(), Qt::NoFocus);
    QCOMPARE(Parts(form).calculateButton->focusPolicy(), Qt::NoFocus);
    QVERIFY(Parts(form).speedField->isReadOnly());
    QVERIFY(!Parts(form).watchBox->isChecked());
    QCOMPARE(form.copyrightLabel->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
    for (QWidget* w : {static_cast<QWidget*>(Parts(form).speedField), static_cast<QWidget*>(Parts(form).metaTowField),
                       static_cast<QWidget*>(Parts(form).watchDelay), static_cast<QWidget*>(Parts(form).fleetGrid)})
        QCOMPARE(w->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));

    // First start in an empty folder.
    QCOMPARE(Parts(form).speedField->text(), QString("0.00"));
    QCOMPARE(Parts(form).metaTowField->text(), QString("1"));
    QCOMPARE(Parts(form).watchDelay->Text(), QString("100"));
    QCOMPARE(f.Grid().RowCount(), 2);
    QCOMPARE(f.Cell(0, 1), QString("1"));
    QVERIFY(form.Grid().Editing);
}

void TestTForm1::menuItems_data()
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

void TestTForm1::menuItems()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, key);
    Fixture f;
    MainWindow& form = f.Make();
    QStringList order;
    for (QAction* a : form.tableMenu->actions()) order << a->objectName() + (a->isSeparator() ? "-" : "");
    QCOMPARE(order, QStringList({"addRowAction", "pasteAction", "clearRowAction", "deleteLastRowAction",
                                 "reportSeparator-", "reportAction", "clearTableSeparator-", "clearTableAction"}));
    QCOMPARE(Parts(form).fleetGrid->PopupMenu(), form.tableMenu);

    auto* action = form.findChild<QAction*>(name);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), key);
    QCOMPARE(action->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    QVERIFY(Parts(form).fleetGrid->actions().contains(action));
}

void TestTForm1::focusCycle()
{
    Fixture f;
    MainWindow& form = f.Shown();
    QList<QWidget*> cycle;
    QWidget* w = Parts(form).watchBox;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&form) && w->isEnabled() && !w->focusProxy())
            cycle << w;
        w = w->nextInFocusChain();
    } while (w != Parts(form).watchBox && cycle.size() < 20);
    const QList<QWidget*> expected = {Parts(form).watchBox,   Parts(form).watchDelay,   Parts(form).fleetGrid,
                                      Parts(form).speedField, Parts(form).metaTowField, Parts(form).metaTowBox};
    QCOMPARE(cycle, expected);

    // Tab in the grid reaches speedField, which hands the focus straight back.
    Parts(form).fleetGrid->setFocus();
    QTest::keyClick(Parts(form).fleetGrid, Qt::Key_Tab);
    QCOMPARE(Focus(), Parts(form).fleetGrid);
    // Backwards from watchBox to metaTowBox.
    Parts(form).watchBox->setFocus();
    QTest::keyClick(Parts(form).watchBox, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(Focus(), Parts(form).metaTowBox);
}

void TestTForm1::startFocusAndFirstTick()
{
    Fixture f;
    MainWindow& form = f.Shown();
    QCOMPARE(Focus(), Parts(form).watchBox);
    QVERIFY(form.watchTimer->IsEnabled());
    QCOMPARE(form.watchTimer->Interval(), 500);

    // Half a second later the first tick has put the focus into the grid.
    QTRY_COMPARE_WITH_TIMEOUT(Focus(), static_cast<QWidget*>(Parts(form).fleetGrid), 3000);
    QCOMPARE(form.watchTimer->Interval(), 100);
    QVERIFY(form.watchTimer->IsEnabled());

    // Later ticks leave the focus where the user put it.
    Parts(form).metaTowField->setFocus();
    form.OnWatchTick();
    QCOMPARE(Focus(), Parts(form).metaTowField);
}

void TestTForm1::speedFieldHandsTheFocusToTheGrid()
{
    Fixture f;
    MainWindow& form = f.Shown();
    Parts(form).speedField->setFocus();
    QCOMPARE(Focus(), Parts(form).fleetGrid);
    Parts(form).metaTowField->setFocus();
    QTest::mouseClick(Parts(form).speedField, Qt::LeftButton);
    QCOMPARE(Focus(), Parts(form).fleetGrid);
}

void TestTForm1::shortcutsActOnlyInTheGrid_data()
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

void TestTForm1::shortcutsActOnlyInTheGrid()
{
    QFETCH(QString, target);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, effect);

    Fixture f;
    MainWindow& form = f.Shown();
    form.watchTimer->Disable();
    form.firstTick = false;
    f.Grid().SetRowCount(3);
    f.Grid().SetCell(ColShipName, 1, "keep");
    f.Grid().SetRow(1);
    f.seen.confirmAnswer = false;

    if (target == "editor") {
        Parts(form).fleetGrid->setFocus();
        f.Grid().SetCurrent(ColText, 2);
        QTest::keyClick(Parts(form).fleetGrid, Qt::Key_X);
        QVERIFY(Parts(form).fleetGrid->isAncestorOf(Focus()));
    } else {
        form.findChild<QWidget*>(target)->setFocus();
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

void TestTForm1::timerStopsAndRestarts()
{
    Fixture f;
    MainWindow& form = f.Shown();
    form.OnWatchTick();  // past the first tick

    Parts(form).watchDelay->setFocus();
    QVERIFY(!form.watchTimer->IsEnabled());
    Parts(form).metaTowField->setFocus();
    QVERIFY(form.watchTimer->IsEnabled());

    bool activeInsideAbout = true;
    f.seen.onAbout = [&] { activeInsideAbout = form.watchTimer->IsEnabled(); };
    QTest::mouseClick(Parts(form).aboutButton, Qt::LeftButton);
    QCOMPARE(f.seen.abouts, 1);
    QVERIFY(!activeInsideAbout);
    QVERIFY(form.watchTimer->IsEnabled());
    QCOMPARE(Focus(), Parts(form).fleetGrid);

    Parts(form).metaTowField->setFocus();
    QTest::mouseClick(Parts(form).watchBox, Qt::LeftButton);
    QVERIFY(form.watchTimer->IsEnabled());
    QCOMPARE(Focus(), Parts(form).fleetGrid);

    // A tick stops the timer while it works and starts it again at the end.
    form.OnWatchTick();
    QVERIFY(form.watchTimer->IsEnabled());
}

void TestTForm1::newDelayTakesEffectOneTickLate()
{
    Fixture f;
    MainWindow& form = f.Shown();
    form.OnWatchTick();
    QCOMPARE(form.watchTimer->Interval(), 100);
    Parts(form).watchDelay->setFocus();
    Parts(form).watchDelay->SetText("300");
    Parts(form).metaTowField->setFocus();
    QCOMPARE(form.watchTimer->Interval(), 100);  // the wait already running keeps the old delay
    form.OnWatchTick();
    QCOMPARE(form.watchTimer->Interval(), 300);
}

void TestTForm1::failedLoadLeavesTheTimerOff()
{
    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir("~2.col"));  // exists but cannot be read
    QFile ini(f.Path("wMorvane.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[RESULT]\r\nRowCount=4\r\nSpeedFleet=7.500\r\n");
    ini.close();

    MainWindow& form = f.Make();
    QCOMPARE(f.seen.errors.size(), 1);
    QVERIFY2(f.seen.errors[0].contains("~2.col"), qPrintable(f.seen.errors[0]));
    QVERIFY(!form.watchTimer->IsEnabled());
    QCOMPARE(Parts(form).speedField->text(), QString("7.500"));
    QCOMPARE(f.Grid().RowCount(), 4);
    // Leaving the delay field is one of the ways the timer comes back.
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    Parts(form).watchDelay->setFocus();
    Parts(form).metaTowField->setFocus();
    QVERIFY(form.watchTimer->IsEnabled());
}

void TestTForm1::delayFieldOnLeaving_data()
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

void TestTForm1::delayFieldOnLeaving()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, delay);
    Fixture f;
    MainWindow& form = f.Shown();
    Parts(form).watchDelay->setFocus();
    Parts(form).watchDelay->SetText(typed);
    Parts(form).metaTowField->setFocus();
    QCOMPARE(Parts(form).watchDelay->Text(), shown);
    QCOMPARE(Parts(form).watchDelay->Value(), delay);
    QVERIFY(form.watchTimer->IsEnabled());
    form.OnWatchTick();
    QCOMPARE(form.watchTimer->Interval(), delay);
}

void TestTForm1::delayFieldKeyboardPasteAndSteps()
{
    Fixture f;
    MainWindow& form = f.Shown();
    DelaySpinBox* spin = Parts(form).watchDelay;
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

void TestTForm1::rowCommandsThroughTheMenu()
{
    Fixture f;
    MainWindow& form = f.Make();
    Parts(form).addRowAction->trigger();
    QCOMPARE(f.Grid().RowCount(), 3);
    QCOMPARE(f.Cell(0, 2), QString("2"));

    f.SetRow(2, {"Scout", "4"});
    f.Grid().SetRow(2);
    Parts(form).clearRowAction->trigger();
    QCOMPARE(f.Cell(ColShipName, 2), QString());
    QCOMPARE(f.Cell(0, 2), QString("2"));

    Parts(form).deleteLastRowAction->trigger();
    QCOMPARE(f.Grid().RowCount(), 2);
    Parts(form).deleteLastRowAction->trigger();  // one data row left: nothing happens
    QCOMPARE(f.Grid().RowCount(), 2);

    Parts(form).addRowAction->trigger();
    Parts(form).addRowAction->trigger();
    f.SetRow(3, {"Big"});
    f.seen.confirmAnswer = false;
    Parts(form).clearTableAction->trigger();
    QCOMPARE(f.seen.confirms, QStringList({"Вы желаете удалисть ВСЕ из таблицы ?"}));
    QCOMPARE(f.Grid().RowCount(), 4);
    f.seen.confirmAnswer = true;
    Parts(form).clearTableAction->trigger();
    QCOMPARE(f.Grid().RowCount(), 2);
    QCOMPARE(f.Cell(0, 1), QString("1"));
    Parts(form).addRowAction->trigger();
    QCOMPARE(f.Cell(ColShipName, 2), QString());  // nothing of the old row 2 is back
}

void TestTForm1::calculationShowsSavesAndFocuses()
{
    Fixture f;
    MainWindow& form = f.Shown();
    f.Grid().SetRowCount(3);
    f.SetRow(1, {"A", "2", "10", "5", "2"});
    f.SetRow(2, {"B", "1", "20", "4", "1.5"});
    f.Grid().SetCell(0, 2, "2");
    Parts(form).metaTowField->setFocus();

    QTest::mouseClick(Parts(form).calculateButton, Qt::LeftButton);
    QVERIFY2(f.seen.errors.isEmpty(), qPrintable(f.seen.errors.join('\n')));
    QCOMPARE(Parts(form).speedField->text(), QString("13.000"));
    QCOMPARE(f.Cell(ColShipSpeed, 1), QString("20.000"));
    QCOMPARE(f.Cell(ColShipSpeed, 2), QString("6.000"));
    QCOMPARE(f.Grid().RowCount(), 4);
    QStringList summary;
    for (int c = 0; c < 8; ++c) summary << f.Cell(c, 3);
    QCOMPARE(summary, QStringList({"RES", "-", "3", "40.000", "14.000", "-", "13.000", "-"}));
    QCOMPARE(f.Grid().Row(), 3);
    QCOMPARE(Focus(), Parts(form).fleetGrid);

    QCOMPARE(f.Read("~0.col"), QByteArray("N\r\n1\r\n2\r\nRES\r\n"));
    QVERIFY(QFile::exists(f.Path("~7.col")));
    const QByteArray ini = f.Read("wMorvane.ini");
    QVERIFY2(ini.contains("RowCount=4") && ini.contains("SpeedFleet=13.000"), ini.constData());
}

void TestTForm1::commandsTakeTheCellBeingTyped()
{
    Fixture f;
    MainWindow& form = f.Shown();
    form.watchTimer->Disable();
    f.SetRow(1, {"A", "", "10", "5", "2"});
    Parts(form).fleetGrid->setFocus();
    f.Grid().SetCurrent(ColShipCount, 1);
    QTest::keyClick(Focus(), Qt::Key_7);
    QVERIFY(Parts(form).fleetGrid->isAncestorOf(Focus()));  // still typing
    QTest::mouseClick(Parts(form).calculateButton, Qt::LeftButton);
    QCOMPARE(f.Cell(ColShipCount, 2), QString("7"));  // the summary counts the ships just typed

    // Closing the window while a cell is typed into saves what was typed.
    f.Grid().SetCurrent(ColShipName, 1);
    QTest::keyClick(Focus(), Qt::Key_B);
    QVERIFY(form.close());
    QCOMPARE(f.Read("~1.col"), QByteArray("NameShip\r\nb\r\n-\r\n"));
}

void TestTForm1::arithmeticErrorStopsBeforeTheSave()
{
    Fixture f;
    MainWindow& form = f.Shown();
    f.SetRow(1, {"A", "1", "10", "5", "0"});
    Parts(form).metaTowBox->setChecked(true);
    Parts(form).metaTowField->setText("3");
    Parts(form).speedField->setText("5.000");
    Parts(form).metaTowField->setFocus();
    form.Calculate();
    QCOMPARE(f.seen.errors.size(), 1);
    QCOMPARE(Parts(form).speedField->text(), QString("0.000"));
    QCOMPARE(f.Grid().RowCount(), 2);  // no summary row
    QVERIFY(!QFile::exists(f.Path("~0.col")));
    QVERIFY(!QFile::exists(f.Path("wMorvane.ini")));
    QCOMPARE(Focus(), Parts(form).metaTowField);
}

void TestTForm1::failedSaveAfterCalculationSkipsTheFocus()
{
    Fixture f;
    MainWindow& form = f.Shown();
    QVERIFY(QDir(f.dir.path()).mkdir("~0.col"));
    f.SetRow(1, {"A", "2", "10", "5", "2"});
    Parts(form).metaTowField->setFocus();
    form.Calculate();
    QCOMPARE(f.seen.errors.size(), 1);
    QVERIFY2(f.seen.errors[0].contains("~0.col"), qPrintable(f.seen.errors[0]));
    QCOMPARE(Parts(form).speedField->text(), QString("20.000"));  // the result stays
    QCOMPARE(f.Cell(0, 2), QString("RES"));
    QCOMPARE(Focus(), Parts(form).metaTowField);
}

void TestTForm1::closeKeepsTheWindowWhenASaveFails()
{
    Fixture f;
    MainWindow& form = f.Shown();
    QVERIFY(QDir(f.dir.path()).mkdir("~3.col"));
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    QCOMPARE(f.seen.errors.size(), 1);
    QVERIFY2(f.seen.errors[0].contains("~3.col"), qPrintable(f.seen.errors[0]));
    QVERIFY(!form.close());  // every attempt runs the save again
    QCOMPARE(f.seen.errors.size(), 2);

    QVERIFY(QDir(f.dir.path()).rmdir("~3.col"));
    QVERIFY(form.close());
    QVERIFY(!form.isVisible());
    QVERIFY(!form.watchTimer->IsEnabled());
    QCOMPARE(f.Read("~3.col"), QByteArray("MassShip\r\n0\r\n"));  // blank cells were filled
    const QByteArray ini = f.Read("wMorvane.ini");
    QVERIFY2(ini.contains("[COMMON]") && ini.contains("DateClosePrg="), ini.constData());
}

// The player may leave when the save keeps failing: the box's other answer closes the window and
// writes nothing more.
void TestTForm1::closeWithoutSavingAfterAFailedSave()
{
    Fixture f;
    MainWindow& form = f.Shown();
    QVERIFY(QDir(f.dir.path()).mkdir("wMorvane.ini"));
    f.seen.closeUnsavedAnswer = true;
    QVERIFY(form.close());
    QVERIFY(!form.isVisible());
    QCOMPARE(f.seen.errors.size(), 1);
    QVERIFY2(f.seen.errors[0].contains("wMorvane.ini"), qPrintable(f.seen.errors[0]));
}

// SIGTERM or a log-off: the window saves what it can and closes with no box at all, also when the
// save fails; a failure is no question nobody may be there to answer.
void TestTForm1::stopFromTheSystemEndsWhateverTheSave()
{
    Fixture f;
    MainWindow& form = f.Shown();
    QVERIFY(QDir(f.dir.path()).mkdir("wMorvane.ini"));
    QVERIFY(form.CloseForStop());
    QVERIFY(!form.isVisible());
    QVERIFY(f.seen.errors.isEmpty());
    QVERIFY(f.seen.messages.isEmpty());
    QCOMPARE(f.Read("~0.col").left(3), QByteArray("N\r\n"));  // the column files come first
}

void TestTForm1::pasteOfTheWorkedExample()
{
    Fixture f;
    MainWindow& form = f.Make();
    f.Grid().SetRowCount(3);
    f.SetRow(1, {"Old", "1"});
    f.Grid().SetCell(0, 2, "RES");
    f.SetRow(2, {"-", "1", "10.000"});
    SetClipboard(Lines({kHeader, "3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx", "4 2 Scout 10 1 0 20 in_space Rx",
                        "     2 Scout 10 0 0 0 IN_SPACE Rx", "Total 7"}));
    Parts(form).pasteAction->trigger();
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
    QCOMPARE(form.columnMap.ColRace, 10);
}

void TestTForm1::pasteRefusals_data()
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

void TestTForm1::pasteRefusals()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, message);
    Fixture f;
    MainWindow& form = f.Make();
    f.Grid().SetCell(0, 1, "RES");
    if (!clipboard.isEmpty()) SetClipboard(clipboard);
    Parts(form).pasteAction->trigger();
    QCOMPARE(f.seen.messages, QStringList({message}));
    QCOMPARE(f.Grid().RowCount(), 2);
    QCOMPARE(f.Cell(0, 1), QString("RES"));  // the table is not touched
    QVERIFY(ClipboardText().isEmpty());
}

void TestTForm1::pasteTakesTheCellBeingTyped_data()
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

void TestTForm1::pasteTakesTheCellBeingTyped()
{
    QFETCH(int, typedRow);
    QFETCH(QString, clipboard);
    QFETCH(QString, start);
    QFETCH(bool, yieldEachStep);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, messages);
    Fixture f;
    MainWindow& form = f.Shown();
    form.watchTimer->Disable();
    form.firstTick = false;
    if (yieldEachStep) form.pasteYieldMs = 0;
    f.Grid().SetRowCount(3);
    f.SetRow(1, {"Old", "1"});
    f.Grid().SetCell(0, 2, "RES");
    f.SetRow(2, {"-", "1", "10.000"});
    Parts(form).fleetGrid->setFocus();
    f.Grid().SetCurrent(ColText, typedRow);
    QTest::keyClick(Parts(form).fleetGrid, Qt::Key_T);      // opens the cell editor
    QVERIFY(Parts(form).fleetGrid->isAncestorOf(Focus()));  // still typing
    QTest::keyClicks(Focus(), "yped");
    SetClipboard(clipboard);

    // The paste empties the clipboard right after reading it, before it changes a row.
    QString typedAtRead = "<clipboard never emptied>";
    const auto watch = connect(clip::Notifier(), &clip::Changes::Changed, this, [&] {
        if (ClipboardText().isEmpty()) typedAtRead = f.Cell(ColText, typedRow);
    });
    if (start == "watch") {
        Parts(form).watchBox->setChecked(true);
        form.OnWatchTick();
    } else {
        QTest::keyClick(Focus(), Qt::Key_F5, Qt::ShiftModifier);
    }
    disconnect(watch);
    QCOMPARE(f.seen.messages, messages);
    QCOMPARE(typedAtRead, QString("typed"));

    // Whatever the keys and the focus do next, an editor left open would write its text now.
    QTest::keyClick(Focus(), Qt::Key_Return);
    Parts(form).calculateButton->setFocus();
    QCoreApplication::processEvents();
    QStringList gotTexts;
    for (int r = 1; r < f.Grid().RowCount(); ++r) gotTexts << f.Cell(ColText, r);
    QCOMPARE(gotTexts, texts);
    QCOMPARE(f.Cell(ColShipName, 1), QString("Old"));
}

void TestTForm1::pastesNeverInterleave()
{
    Fixture f;
    MainWindow& form = f.Shown();
    form.watchTimer->Disable();
    form.pasteYieldMs = 0;  // let the window take input after every step
    const QString first = Lines(
        {kHeader, "1 1 Alpha 1 1 0 1 F IN_ORBIT R", "2 1 Beta 1 1 0 1 F IN_ORBIT R", "3 1 Gamma 1 1 0 1 F IN_ORBIT R"});
    const QString second = Lines({kHeader, "9 1 Other 1 1 0 1 F IN_ORBIT R"});
    SetClipboard(first);

    // As soon as the paste waits for the window: new text arrives, the user presses Shift+F5
    // and the watch ticks.
    bool pastingThen = false;
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(Parts(form).fleetGrid->Model(), &QAbstractItemModel::rowsInserted, this, [&, once] {
        disconnect(*once);
        QTimer::singleShot(0, this, [&] {
            pastingThen = form.Pasting();
            SetClipboard(second);
            Parts(form).pasteAction->trigger();
            Parts(form).watchBox->setChecked(true);
            form.OnWatchTick();
        });
    });
    Parts(form).pasteAction->trigger();
    QVERIFY(pastingThen);
    QStringList names;
    for (int r = 1; r < f.Grid().RowCount(); ++r) names << f.Cell(ColShipName, r);
    QCOMPARE(names, QStringList({"", "Alpha", "Beta", "Gamma"}));
    QCOMPARE(ClipboardText(), second);  // left for the next paste

    Parts(form).pasteAction->trigger();
    QCOMPARE(f.Cell(ColShipName, 5), QString("Other"));
}

void TestTForm1::rowDeletedDuringAPasteGetsNoCells()
{
    Fixture f;
    MainWindow& form = f.Shown();
    form.watchTimer->Disable();
    form.pasteYieldMs = 0;
    SetClipboard(Lines({kHeader, "1 1 Alpha 1 1 0 1 F IN_ORBIT R", "2 1 Beta 1 1 0 1 F IN_ORBIT R",
                        "3 1 Gamma 1 1 0 1 F IN_ORBIT R"}));
    // While the paste waits after adding the row of the first line, the user deletes that row
    // and adds one of his own at the same place.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(Parts(form).fleetGrid->Model(), &QAbstractItemModel::rowsInserted, this, [&, once] {
        disconnect(*once);
        QTimer::singleShot(0, this, [&] {
            Parts(form).deleteLastRowAction->trigger();
            Parts(form).addRowAction->trigger();
        });
    });
    Parts(form).pasteAction->trigger();
    QStringList names;
    for (int r = 1; r < f.Grid().RowCount(); ++r) names << f.Cell(0, r) + ":" + f.Cell(ColShipName, r);
    QCOMPARE(names, QStringList({"1:", "2:", "3:Beta", "4:Gamma"}));
}

void TestTForm1::reportThroughTheHook()
{
    Fixture f;
    MainWindow& form = f.Make();
    f.SetRow(1, {"A", "", "10"});

    f.seen.saveAnswer.clear();  // cancelled
    Parts(form).reportAction->trigger();
    QCOMPARE(f.Cell(ColShipCount, 1), QString());
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), QStringList());

    f.seen.saveAnswer = f.Path("rep.TXT");
    Parts(form).reportAction->trigger();
    QVERIFY2(f.seen.errors.isEmpty(), qPrintable(f.seen.errors.join('\n')));
    QCOMPARE(f.Cell(ColShipCount, 1), QString("0"));
    const QByteArray report = f.Read("rep.TXT");
    QVERIFY2(report.startsWith("Vornex.   Date = "), report.constData());

    f.seen.saveAnswer = f.Path("no/such/folder/rep.TXT");
    Parts(form).reportAction->trigger();
    QCOMPARE(f.seen.errors.size(), 1);
}

void TestTForm1::reportThroughTheRealDialog()
{
    Fixture f;
    MainWindow::Dialogs hooks = Hooks(f.seen);
    hooks.saveFile = nullptr;  // the window's own reportDialog
    MainWindow& form = f.Make(hooks);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Start-up does not build a dialog that may never be opened.
    QVERIFY(!form.reportDialog.Made());
    QVERIFY(!form.findChild<QFileDialog*>());
    QCOMPARE(form.reportDialog->defaultSuffix(), QString("TXT"));
    QCOMPARE(form.findChildren<QFileDialog*>().size(), 1);
    QCOMPARE(form.reportDialog->nameFilters(), QStringList({"Текстовые файлы (*.TXT)", "Все файлы (*)"}));
    QCOMPARE(form.reportDialog->acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(form.reportDialog->testOption(QFileDialog::DontUseNativeDialog));
    QVERIFY(!form.reportDialog->testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(QDir(form.reportDialog->directory()).canonicalPath(), QDir(f.dir.path()).canonicalPath());

    QString offered;
    auto answer = [&](bool accept) {
        QTimer::singleShot(50, this, [&, accept] {
            QTRY_VERIFY(form.reportDialog->isVisible());
            offered = form.reportDialog->selectedFiles().value(0);
            if (accept) {
                auto* name = form.reportDialog->findChild<QLineEdit*>("fileNameEdit");
                QVERIFY(name);
                name->setText("report");
                QMetaObject::invokeMethod(form.reportDialog, "accept");
            } else {
                form.reportDialog->reject();
            }
        });
    };
    answer(true);
    Parts(form).reportAction->trigger();
    QVERIFY(QFile::exists(f.Path("report.TXT")));

    // The next time the dialog offers the name chosen last.
    QFile::remove(f.Path("report.TXT"));
    answer(false);
    Parts(form).reportAction->trigger();
    QCOMPARE(QFileInfo(offered).fileName(), QString("report.TXT"));
    QVERIFY(!QFile::exists(f.Path("report.TXT")));
}

void TestTForm1::dateTimeHasNoTimeZone()
{
    const QDateTime when(QDate(2024, 3, 5), QTime(13, 4, 5));
    const QString text = MainWindow::DateTimeText(when);
    const QString date = QLocale::system().toString(when.date(), QLocale::ShortFormat);
    QVERIFY2(text.startsWith(date + " "), qPrintable(text));
    QVERIFY2(text.contains("04:05"), qPrintable(text));
    QVERIFY2(!text.contains(when.timeZoneAbbreviation()), qPrintable(text));
}

// The speed field hands the focus to the grid; on the way its text must not end up selected.
void TestTForm1::speedFieldNeverLooksFocused()
{
    Fixture f;
    MainWindow& form = f.Shown();
    Parts(form).speedField->setText("13.000");
    const QColor highlight = Parts(form).speedField->palette().color(QPalette::Active, QPalette::Highlight);
    auto looksPlain = [&](const char* how) {
        QCOMPARE(Focus(), Parts(form).fleetGrid);
        QVERIFY2(!Parts(form).speedField->hasSelectedText(), how);
        QVERIFY2(CountNear(Parts(form).speedField->grab().toImage(), highlight) == 0, how);
    };

    Parts(form).fleetGrid->setFocus();
    QTest::keyClick(Parts(form).fleetGrid, Qt::Key_Tab);
    looksPlain("Tab from the grid");
    Parts(form).metaTowField->setFocus();
    QTest::keyClick(Parts(form).metaTowField, Qt::Key_Tab, Qt::ShiftModifier);
    looksPlain("Shift+Tab from the metatechnology field");
    QTest::mouseDClick(Parts(form).speedField, Qt::LeftButton, {}, QPoint(10, 10));
    looksPlain("a double click");
    QTest::mousePress(Parts(form).speedField, Qt::LeftButton, {}, QPoint(2, 10));
    QTest::mouseMove(Parts(form).speedField, QPoint(100, 10));
    QTest::mouseRelease(Parts(form).speedField, Qt::LeftButton, {}, QPoint(100, 10));
    looksPlain("a drag over the text");
}

// While the watch runs the delay field is disabled; its digits stay readable, dark grey on silver.
void TestTForm1::disabledDelayFieldIsDarkGreyOnSilver()
{
    Fixture f;
    MainWindow& form = f.Shown();
    QTest::mouseClick(Parts(form).watchBox, Qt::LeftButton);
    QVERIFY(!Parts(form).watchDelay->isEnabled());
    QCOMPARE(Parts(form).watchDelay->Text(), QString("100"));
    QCOMPARE(Parts(form).watchDelay->palette().color(QPalette::Disabled, QPalette::Text), QColor(0x80, 0x80, 0x80));

    // The digits as drawn: the darkest pixel of the text is the grey, on the silver ground.
    const QImage image = Parts(form).watchDelay->grab().toImage();
    const QRect text = Parts(form).watchDelay->findChild<QLineEdit*>()->geometry().adjusted(2, 2, -2, -2);
    int darkest = 255;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
    QVERIFY2(std::abs(darkest - 0x80) <= 8, qPrintable(QString("darkest text pixel %1").arg(darkest, 0, 16)));
    QVERIFY(CountNear(image.copy(text), QColor(0xC0, 0xC0, 0xC0), 2) > text.width() * text.height() / 2);
}

void TestTForm1::currentCellIsSelectedAfterCommandsPasteLoadAndCalculation()
{
    auto selected = [](MainWindow& form, const char* after) {
        GridView* g = Parts(form).fleetGrid;
        QCoreApplication::processEvents();
        QVERIFY2(g->currentIndex() == g->model()->index(form.Grid().Row() - 1, form.Grid().Col() - 1), after);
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
    MainWindow& form = f.Shown();
    selected(form, "load");

    f.Grid().SetCurrent(ColShipCount, 5);
    Parts(form).deleteLastRowAction->trigger();
    selected(form, "F8 on the current last row");
    f.Grid().SetCurrent(ColShipMass, 3);
    Parts(form).clearTableAction->trigger();
    selected(form, "Ctrl+F8 from row 3");

    f.Grid().SetCurrent(ColShipCount, 1);
    SetClipboard(Lines({kHeader, "3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx", "4 2 Scout 10 1 0 20 in_space Rx"}));
    Parts(form).pasteAction->trigger();
    selected(form, "paste");
    QTest::mouseClick(Parts(form).calculateButton, Qt::LeftButton);
    QVERIFY(f.seen.errors.isEmpty());
    selected(form, "calculation");
    Parts(form).deleteLastRowAction->trigger();
    selected(form, "F8 on the summary row after a calculation");
}

void TestTForm1::iconNameIsTheApplicationsTitle()
{
    Fixture f;
    MainWindow& form = f.Shown();
    QCOMPARE(form.windowIconText(), QString("Morvane"));
}

// A column file that could not be read at the start, readable again later: the player is told
// where the table stays; the calculation still shows its result but writes nothing, and the close
// writes nothing, says so once, and closes.
void TestTForm1::failedLoadKeepsEveryFileOfTheTable()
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

    MainWindow& form = f.Make();
    QCOMPARE(f.seen.errors.size(), 1);
    QVERIFY2(f.seen.errors[0].contains("~3.col"), qPrintable(f.seen.errors[0]));
    QCOMPARE(f.seen.messages.size(), 1);
    const QString told = f.seen.messages[0];
    QVERIFY2(told.contains("~3.col, ~4.col, ~5.col, ~6.col, ~7.col") &&
                 told.contains(QDir::toNativeSeparators(f.dir.path())) && told.contains("не перезаписываются"),
             qPrintable(told));
    QVERIFY(!form.watchTimer->IsEnabled());
    QCOMPARE(f.Cell(1, 2), QString("B"));

    QVERIFY(QDir(f.dir.path()).rmdir("~3.col"));
    put("~3.col", "MassShip\r\n10\r\n20\r\n");
    QStringList names = QDir(f.dir.path()).entryList(QDir::Files, QDir::Name);
    QMap<QString, QByteArray> before;
    for (const QString& name : names) before[name] = f.Read(name);
    QCOMPARE(before.size(), 9);

    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    f.SetRow(1, {"changed", "2", "10", "5", "2"});
    f.SetRow(2, {"B", "1", "20", "4", "1.5"});
    form.Calculate();
    QVERIFY(f.seen.errors.size() == 1 && f.seen.messages.size() == 1);
    QCOMPARE(f.Cell(0, 3), QString("RES"));  // the calculation ran
    QVERIFY(form.close());
    QVERIFY(!form.isVisible());
    QCOMPARE(f.seen.errors.size(), 1);
    QCOMPARE(f.seen.messages.size(), 2);
    QVERIFY2(f.seen.messages[1].contains("не сохранена") && f.seen.messages[1].contains("~3.col"),
             qPrintable(f.seen.messages[1]));
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files, QDir::Name), names);
    for (const QString& name : names) QVERIFY2(f.Read(name) == before[name], qPrintable(name));
}

QTEST_MAIN(TestTForm1)
#include "mainwindow_test.moc"
