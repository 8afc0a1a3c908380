// The keys outside the menu, what a screen reader is handed (the objects Qt's bridges read on every
// system), and letters set close enough to fit but never into each other.
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "app/aboutbox.h"
#include "app/accessibility.h"
#include "app/controls.h"
#include "app/gridview.h"
#include "app/mainwindow.h"
#include "app/qtext.h"
#include "app/tests/windowparts.h"
#include "table/cellgrid.h"
#include "table/fleet.h"

namespace {

// A main window on a temporary folder with its dialogs answered by lambdas, so that no modal box
// can stop a test. The lambdas keep a pointer to the fixture, which therefore has to stay where it
// is while the window lives. Members are destroyed in reverse order: the window goes first, while
// its folder still exists.
struct Fixture {
    QTemporaryDir dir;
    int abouts = 0;
    QString reportFile;  // what the save dialog answers
    std::unique_ptr<MainWindow> window;

    // Builds and shows the window and gives the grid the focus, where most tests start. It has to
    // run before SetRow, which uses the window; the reference is good for as long as the fixture.
    MainWindow& Shown()
    {
        // Errors are only logged, questions are answered with yes and the save dialog returns
        // reportFile as it stands at the time of the call, so a test may set it after the window
        // is made.
        MainWindow::Dialogs d;
        d.error = [](const QString& text) { qWarning("error box: %s", qPrintable(text)); };
        d.message = [](const QString&) {};
        d.confirm = [](const QString&) { return true; };
        d.saveFile = [this] { return reportFile; };
        d.about = [this] { ++abouts; };
        window = std::make_unique<MainWindow>(dir.path() + "/", std::move(d));
        // A screen reader starting after the window: Qt's bridge tells of it so.
        QAccessible::setActive(true);
        ShowActive(*window);
        Parts(*window).fleetGrid->setFocus();
        return *window;
    }
    // Fills a row from column 1 on: in {"Cruiser", "5"} the name goes to column 1 and the count to
    // column 2. Column 0 is left alone. The cells are written straight into the grid, in cp1251,
    // without going through a command.
    void SetRow(int row, const QStringList& cells)
    {
        for (int c = 0; c < cells.size(); ++c) Inside(*window).Grid().SetCell(c + 1, row, ToCp(cells[c]));
    }
};

// Qt caches and owns the interface, so callers must not delete it. It is null for an object that
// Qt has no interface for.
QAccessibleInterface* Accessible(QObject* o) { return QAccessible::queryAccessibleInterface(o); }

// What the window tells a reader, as it tells it.
struct Told {
    QStringList texts;
    Told()
    {
        // There is a single hook, so one Told at a time can listen. It holds this object's
        // address, which is why the destructor has to clear it.
        a11y::announced = [this](const QString& t) { texts << t; };
    }
    ~Told() { a11y::announced = nullptr; }
};

// The letters of `text` in `font` as they are laid out: each glyph's ink, in pixels from the start.
QList<QRectF> Inks(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<QRectF> inks;
    // One text can fall into several runs when a fallback font supplies some of the letters, and
    // glyph indexes have a meaning only in the font of their own run.
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> places = run.positions();
        // The ink rectangle is relative to the glyph's origin and is moved by x alone, as only
        // sideways gaps are measured. Spaces yield empty rectangles but stay in the list, so that
        // positions still match the letters.
        for (qsizetype i = 0; i < glyphs.size(); ++i) inks << raw.boundingRect(glyphs[i]).translated(places[i].x(), 0);
    }
    return inks;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void keysOfTheGrid_data();
    void keysOfTheGrid();
    void menuKeysOpenTheMenuAtTheCell();
    void controlsHaveNamesAndBuddies();
    void cellsTellTextEditableAndMeaning();
    void delayFieldTellsItsValue();
    void aboutBoxShadowsAreHidden();
    void commandsAreTold_data();
    void commandsAreTold();
    void summaryFollowsUndo();
    void barsAreGroupingsCaptionsSayTheirMeaning();
    void squeezedLettersNeverTouch_data();
    void squeezedLettersNeverTouch();
};

// F9 and F1 work in the grid and in its cell editor, as the menu's keys do; elsewhere they do nothing.
void AccessibilityTest::keysOfTheGrid_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("acts");
    // Two keys in four places make eight rows. The two fields outside the grid are where the keys
    // must not act.
    for (const auto& [key, name] : {std::pair{int(Qt::Key_F9), "F9"}, std::pair{int(Qt::Key_F1), "F1"}}) {
        QTest::addRow("%s in the grid", name) << "grid" << key << true;
        QTest::addRow("%s in the cell editor", name) << "editor" << key << true;
        QTest::addRow("%s in the metatechnology field", name) << "metaTowField" << key << false;
        QTest::addRow("%s in the delay field", name) << "watchDelay" << key << false;
    }
}

void AccessibilityTest::keysOfTheGrid()
{
    QFETCH(QString, where);
    QFETCH(int, key);
    QFETCH(bool, acts);
    Fixture f;
    MainWindow& window = f.Shown();
    // Gives F9 something to calculate, so that the speed field can move away from its starting
    // text.
    f.SetRow(1, {"Cruiser", "5", "100", "25", "2.5"});
    QWidget* target = Parts(window).fleetGrid;
    if (where == "editor") {
        // Typing a letter opens the cell's editor, which then gets the key in place of the grid.
        QTest::keyClick(Parts(window).fleetGrid, Qt::Key_X);
        target = Parts(window).fleetGrid->CellEditor();
        QVERIFY(target);
    } else if (where != "grid") {
        target = window.findChild<QWidget*>(where);
        target->setFocus();
        // In a spin box the keyboard goes to the line edit inside it, so the key is sent there.
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(target)) target = spin->findChild<QLineEdit*>();
    }
    QTest::keyClick(target, Qt::Key(key));
    // The field reads "0.00" until something is calculated; any other text means that F9 has
    // worked.
    const bool calculated = Parts(window).speedField->text() != "0.00";
    const bool aboutShown = f.abouts > 0;
    // Looks at the effect that belongs to the key pressed. The next line checks that the other
    // key's effect did not happen, which holds in all rows.
    QCOMPARE(key == Qt::Key_F9 ? calculated : aboutShown, acts);
    QVERIFY(!(key == Qt::Key_F9 ? aboutShown : calculated));
}

void AccessibilityTest::menuKeysOpenTheMenuAtTheCell()
{
    for (const bool menuKey : {false, true}) {
        Fixture f;
        MainWindow& window = f.Shown();
        // Column 2, row 1: a cell away from the grid's corner, so that a menu opened at the corner
        // would be noticed.
        Inside(window).Grid().SetCurrent(2, 1);
        if (menuKey) {
            // The event claims position (0, 0), the corner of the grid. The menu has to ignore
            // that for a keyboard request and take its place from the current cell.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0),
                                    Parts(window).fleetGrid->mapToGlobal(QPoint(0, 0)));
            QApplication::sendEvent(Parts(window).fleetGrid, &event);
        } else {
            QTest::keyClick(Parts(window).fleetGrid, Qt::Key_F10, Qt::ShiftModifier);
        }
        QMenu* menu = Parts(window).tableMenu;
        // The menu may open a little after the event, so this waits for it.
        QTRY_VERIFY2(menu->isVisible(), menuKey ? "Menu key" : "Shift+F10");
        // Below the current cell, from its left edge.
        const QRect cell = Parts(window).fleetGrid->visualRect(Parts(window).fleetGrid->currentIndex());
        // visualRect is given in the viewport's coordinates, which begin below and beside the
        // headers; mapping from the grid itself would be off by their size.
        const QPoint under = Parts(window).fleetGrid->viewport()->mapToGlobal(cell.bottomLeft());
        QCOMPARE(menu->pos().x(), under.x());
        // bottomLeft is the last pixel row inside the cell, so a menu starting on it or just
        // beneath it is accepted.
        QVERIFY2(std::abs(menu->pos().y() - under.y()) <= 1, qPrintable(QString::number(menu->pos().y() - under.y())));
        QCOMPARE(menu->actions().size(), 8);  // six items and two separators, no more
        menu->hide();
    }
}

void AccessibilityTest::controlsHaveNamesAndBuddies()
{
    Fixture f;
    MainWindow& window = f.Shown();
    const struct {
        QWidget* widget;
        QAccessible::Role role;
        const char* name;
    } controls[] = {
        {Parts(window).aboutButton, QAccessible::Button, "О программе"},
        {Parts(window).calculateButton, QAccessible::Button, "Расчет"},
        {Parts(window).watchBox, QAccessible::CheckBox, "АвтоОбработка (Clipboard)"},
        {Parts(window).watchDelay, QAccessible::SpinBox, "Таймер (задержка), мс"},
        {Parts(window).metaTowField, QAccessible::EditableText, "Значение Метатехнологии (буксировка)"},
        {Parts(window).metaTowBox, QAccessible::CheckBox, "Есть МетаТехнлогия"},
        {Parts(window).fleetGrid, QAccessible::Table, "Гипотетический флот"},
        {Parts(window).speedField, QAccessible::EditableText, "Скорость флота"},
    };
    // A missing interface is checked first, because the lines after it would use a null pointer;
    // the message names the control.
    for (const auto& c : controls) {
        QAccessibleInterface* a = Accessible(c.widget);
        QVERIFY2(a, c.name);
        QCOMPARE(a->role(), c.role);
        QCOMPARE(a->text(QAccessible::Name), QString::fromUtf8(c.name));
    }
    // The buddy is what connects a caption with its field for a reader and for the caption's
    // shortcut.
    QCOMPARE(Parts(window).metaTowLabel->buddy(), Parts(window).metaTowField);
    QCOMPARE(Parts(window).speedLabel->buddy(), Parts(window).speedField);
}

void AccessibilityTest::cellsTellTextEditableAndMeaning()
{
    Fixture f;
    MainWindow& window = f.Shown();
    f.SetRow(1, {"Cruiser", "5", "100", "25", "2.5"});
    // The table interface counts from 0 without the grid's heading row and its column 0, so the
    // grid's column ColShipCount in row 1 is cellAt(0, ColShipCount - 1) here.
    QAccessibleTableInterface* table = Accessible(Parts(window).fleetGrid)->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->columnDescription(ColShipCount - 1), QString("Количество кораблей"));
    QAccessibleInterface* cell = table->cellAt(0, ColShipCount - 1);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), QString("5"));
    QCOMPARE(cell->text(QAccessible::Description), QString("Количество кораблей"));
    QVERIFY(cell->state().editable);
    QVERIFY(cell->textInterface());
    // The cell also answers through the text interface, which readers use to go through a text
    // letter by letter.
    QCOMPARE(cell->textInterface()->text(0, cell->textInterface()->characterCount()), QString("5"));
    // The current cell is focused only while the grid has the focus.
    Inside(window).Grid().SetCurrent(ColShipCount, 1);
    // Asked of the same interface before and after the focus moves, so the state has to be worked
    // out at each call.
    QVERIFY(cell->state().focused);
    Parts(window).metaTowField->setFocus();
    QVERIFY(!cell->state().focused);

    // After the calculation the summary row is the fleet's totals, with the speed.
    Parts(window).fleetGrid->setFocus();
    Inside(window).Calculate();
    // Calculating has put the summary row at the end of the table.
    const int summary = table->rowCount() - 1;
    QCOMPARE(table->rowDescription(summary), QString("Итоги флота"));
    const QString said = table->cellAt(summary, 0)->text(QAccessible::Description);
    // Only the beginning is compared, as the description may go on with further totals after the
    // speed.
    QVERIFY2(said.startsWith("Итоги флота, скорость флота " + Parts(window).speedField->text()), qPrintable(said));

    // The editor of a cell is one of the table's children.
    QTest::keyClick(Parts(window).fleetGrid, Qt::Key_X);
    QWidget* editor = Parts(window).fleetGrid->CellEditor();
    QVERIFY(editor);
    QAccessibleInterface* grid = Accessible(Parts(window).fleetGrid);
    // The editor comes after all the cells. Both directions are checked, child by index and index
    // by child, because readers use both and they have to agree.
    QAccessibleInterface* last = grid->child(grid->childCount() - 1);
    QVERIFY(last);
    QCOMPARE(last->object(), editor);
    QCOMPARE(grid->indexOfChild(last), grid->childCount() - 1);
}

void AccessibilityTest::delayFieldTellsItsValue()
{
    Fixture f;
    MainWindow& window = f.Shown();
    QAccessibleValueInterface* value = Accessible(Parts(window).watchDelay)->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), 100);
    QCOMPARE(value->minimumValue().toInt(), 55);
    QCOMPARE(value->maximumValue().toInt(), 3000);
    // The interface was fetched before the change, so it has to read the value live instead of
    // keeping a copy.
    Parts(window).watchDelay->SetText("250");
    QCOMPARE(value->currentValue().toInt(), 250);
}

void AccessibilityTest::aboutBoxShadowsAreHidden()
{
    AboutBox box;
    QAccessible::setActive(true);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QAccessibleInterface* panel = Accessible(box.findChild<QWidget*>("panel"));
    QStringList names;
    // Lists what a reader would find in the panel. A shadow repeats the text of the part in front
    // of it, so leaving it in would have the same words said twice.
    for (int i = 0; i < panel->childCount(); ++i) names << panel->child(i)->object()->objectName();
    QVERIFY2(!names.contains("addressShadow") && !names.contains("gameNameLight"), qPrintable(names.join(' ')));
    QVERIFY2(names.contains("addressLink") && names.contains("gameName") && names.contains("programIcon"),
             qPrintable(names.join(' ')));
    // The picture keeps its square inside its taller frame.
    const auto* icon = box.findChild<QLabel*>("programIcon");
    const QPixmap pm = icon->pixmap();
    QCOMPARE(pm.width(), pm.height());
    // The interface lookup takes a non-const QObject, although nothing is changed here. A picture
    // has no text of its own, so it needs a name given to it.
    QVERIFY(!Accessible(const_cast<QLabel*>(icon))->text(QAccessible::Name).isEmpty());
    box.close();
}

// Whatever size the desktop's font comes in, the caption fits its room and no two of its letters
// run together; a font that fits by closer spacing alone keeps its size.
void AccessibilityTest::squeezedLettersNeverTouch_data()
{
    QTest::addColumn<int>("pixels");
    for (int px : {8, 11, 13, 16, 20, 24}) QTest::addRow("%d px", px) << px;
}

void AccessibilityTest::squeezedLettersNeverTouch()
{
    QFETCH(int, pixels);
    const QString caption = QStringLiteral("Значение Метатехнологии (буксировка) = ");
    // The width in pixels the caption may take, its trailing space included.
    const int room = 222;
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(pixels);
    // Shaping could join letters into one glyph; without it the glyph at index i stands for
    // caption[i], which the message below relies on.
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setHintingPreference(QFont::PreferFullHinting);
    const QFont fitted = FitCaptions(font, {{caption, room}});
    QVERIFY2(QFontMetrics(fitted).horizontalAdvance(caption) <= room,
             qPrintable(QString::number(QFontMetrics(fitted).horizontalAdvance(caption))));
    // Each pair of letters at most LeanPixels closer than touching, or than the font sets it itself.
    QFont plain = fitted;
    // The same fitted font at normal spacing, to learn how close the font sets its letters by
    // itself.
    plain.setLetterSpacing(QFont::PercentageSpacing, 100);
    const QList<QRectF> inks = Inks(fitted, caption), normal = Inks(plain, caption);
    QCOMPARE(inks.size(), normal.size());
    for (qsizetype i = 0; i + 1 < inks.size(); ++i) {
        if (inks[i].isEmpty() || inks[i + 1].isEmpty()) continue;  // spaces
        // Positive when there is room between the inks of two neighbours, negative when they
        // overlap.
        const qreal gap = inks[i + 1].left() - inks[i].right();
        const qreal own = normal[i + 1].left() - normal[i].right();
        // A pair that normally stands apart may close up to touching and then lean in by
        // LeanPixels; a pair the font already overlaps may lean that much further. With a lean of
        // 0.5, a normal gap of 0.8 allows down to -0.75 and one of -0.3 down to -1.05, a quarter
        // pixel of tolerance included.
        QVERIFY2(gap >= std::min<qreal>(own, 0) - LeanPixels(fitted) - 0.25,
                 qPrintable(QString("letters %1 and %2 run together: %3 px apart, %4 at normal spacing "
                                    "(font %5 px, spacing %6 %)")
                                .arg(caption[i])
                                .arg(caption[i + 1])
                                .arg(gap)
                                .arg(own)
                                .arg(QFontInfo(fitted).pixelSize())
                                .arg(fitted.letterSpacing())));
    }
    // LeastSpacing is a percentage. A caption 240 pixels wide that may go down to 90 % needs 216,
    // fits into 222 and must keep its size; at 95 % it would need 228, and a smaller font is
    // allowed.
    if (QFontMetrics(font).horizontalAdvance(caption) * LeastSpacing(font, caption) / 100 <= room)
        QCOMPARE(QFontInfo(fitted).pixelSize(), pixels);
    if (pixels == 11) QCOMPARE(QFontInfo(fitted).pixelSize(), 11);  // the window's font at 100 %
}

// Each command of the table tells a reader what it did, in the order a player runs them.
constexpr int kReport = -1;  // the menu's report item, which has no key
void AccessibilityTest::commandsAreTold_data()
{
    // The keys are pressed in turn and only the last message is compared, so the earlier ones
    // merely prepare the table. Modifiers are packed into the same int as the key.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("told");
    using L = QList<int>;
    // The table starts with two ships under its heading row, so the new row is number 3. With a
    // summary row present, as in the next case, the number stays the same.
    QTest::addRow("F5") << L{Qt::Key_F5} << "Добавлена строка 3";
    QTest::addRow("F5 under the summary row") << L{Qt::Key_F9, Qt::Key_F5} << "Добавлена строка 3";
    QTest::addRow("F3") << L{Qt::Key_F3} << "Строка 1 очищена";
    // F8 takes the last row and not the current one: the cursor stands in row 1, which is the row
    // F3 reports. After a calculation the last row is the summary.
    QTest::addRow("F8") << L{Qt::Key_F8} << "Удалена строка 2";
    QTest::addRow("F8 of the summary row") << L{Qt::Key_F9, Qt::Key_F8} << "Удалена строка итогов";
    // The first F8 leaves one row, and the second has to refuse and say why.
    QTest::addRow("F8 of the one row") << L{Qt::Key_F8, Qt::Key_F8} << "Строка не удалена: в таблице одна строка";
    QTest::addRow("F9") << L{Qt::Key_F9} << "Расчет: скорость флота 12.788";
    QTest::addRow("undo of F3") << L{Qt::Key_F3, int(Qt::CTRL | Qt::Key_Z)} << "Отменено: очистка строки";
    QTest::addRow("redo of F3") << L{Qt::Key_F3, int(Qt::CTRL | Qt::Key_Z), int(Qt::CTRL | Qt::Key_Y)}
                                << "Повторено: очистка строки";
    // The rows are filled by writing to the grid directly, which leaves nothing to undo.
    QTest::addRow("undo with nothing done") << L{int(Qt::CTRL | Qt::Key_Z)} << "Нечего отменять";
    QTest::addRow("Ctrl+F8") << L{int(Qt::CTRL | Qt::Key_F8)} << "Таблица очищена";
    // The message gives the file's name without its folder.
    QTest::addRow("report") << L{kReport} << "Отчет сохранен в файл fleet.txt";
}

void AccessibilityTest::commandsAreTold()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, told);
    Fixture f;
    MainWindow& window = f.Shown();
    const WindowParts parts = Parts(window);
    // Created after the window is shown, so whatever is said while it opens is not recorded.
    const Told said;
    // Three rows counting the heading in row 0, which leaves rows 1 and 2 for the ships.
    Inside(window).Grid().SetRowCount(3);
    f.SetRow(1, {"Cruiser", "5", "100", "25", "2.5"});
    f.SetRow(2, {"Scout", "2", "10", "10", "1"});
    // SetRow begins at column 1, so the second row's number in column 0 is written separately.
    Inside(window).Grid().SetCell(0, 2, "2");
    Inside(window).Grid().SetCurrent(1, 1);
    f.reportFile = f.dir.filePath("fleet.txt");
    for (int key : keys) {
        // A command may move the focus, for instance into a cell editor, so it is brought back
        // before each key.
        parts.fleetGrid->setFocus();
        if (key == kReport) {
            parts.reportAction->trigger();
            continue;
        }
        // Splits the packed value again: the mask keeps the modifier bits and its complement the
        // key.
        QTest::keyClick(parts.fleetGrid, Qt::Key(key & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
    }
    // If nothing was said, an empty string is compared and the row fails with a readable message;
    // back() on an empty list is not allowed.
    QCOMPARE(said.texts.isEmpty() ? QString() : said.texts.back(), told);
}

// After undo and redo of a calculation the summary row names the speed it holds.
void AccessibilityTest::summaryFollowsUndo()
{
    Fixture f;
    MainWindow& window = f.Shown();
    const WindowParts parts = Parts(window);
    f.SetRow(1, {"Cruiser", "5", "100", "25", "2.5"});
    Inside(window).Calculate();
    // A different value in the fourth column makes the second calculation give another speed.
    f.SetRow(1, {"Cruiser", "5", "100", "50", "2.5"});
    Inside(window).Grid().SetCurrent(1, 1);
    Inside(window).Calculate();
    const QString second = parts.speedField->text();
    Inside(window).Undo();
    const QString first = parts.speedField->text();
    // With equal speeds the checks below would pass even if the summary row never changed.
    QVERIFY(first != second);
    QAccessibleTableInterface* table = Accessible(parts.fleetGrid)->tableInterface();
    // RowCount includes the heading and the table interface does not, so the last row is RowCount
    // - 2: heading, one ship and summary make 3 rows, and the summary has index 1.
    const int summary = Inside(window).Grid().RowCount() - 2;
    QVERIFY(table->cellAt(summary, 0)->text(QAccessible::Description).contains("скорость флота " + first));
    // The description has to follow forward as well as back, so a text stored at the time of the
    // calculation would not do.
    Inside(window).Redo();
    QVERIFY(table->cellAt(summary, 0)->text(QAccessible::Description).contains("скорость флота " + second));
}

// The bars reach a reader as groupings (a frame would be taken for a window of its own); a caption
// is said by its meaning, the code after it; an empty cell is said to be empty.
void AccessibilityTest::barsAreGroupingsCaptionsSayTheirMeaning()
{
    Fixture f;
    MainWindow& window = f.Shown();
    const WindowParts parts = Parts(window);
    // The casts give the list a single element type, which the loop needs to deduce it.
    for (QWidget* bar : {static_cast<QWidget*>(parts.bottomBar), static_cast<QWidget*>(parts.metaBar),
                         static_cast<QWidget*>(parts.speedBar)})
        QCOMPARE(Accessible(bar)->role(), QAccessible::Grouping);
    QAccessibleTableInterface* table = Accessible(parts.fleetGrid)->tableInterface();
    // Reaches the heading the way a reader does, from the cell to the headings that belong to it.
    const QList<QAccessibleInterface*> headers =
        table->cellAt(0, ColShipCount - 1)->tableCellInterface()->columnHeaderCells();
    QCOMPARE(headers.size(), 1);
    QCOMPARE(headers.front()->text(QAccessible::Name), QString("Количество кораблей"));
    QCOMPARE(headers.front()->text(QAccessible::Description), QString("Count"));
    QAccessibleInterface* empty = table->cellAt(0, ColShipName - 1);
    // Confirms that the cell is empty in the grid, so the word checked next comes from the
    // interface and not from the data.
    QCOMPARE(Inside(window).Grid().Cell(ColShipName, 1), std::string());
    QCOMPARE(empty->text(QAccessible::Name), QString("пусто"));
}

// Creates the QApplication that widgets and fonts need, then runs the slots in the order of their
// declaration.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
