// The about box: closing, the texts, the pointer over its parts and the web address.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <functional>

#include "app/aboutbox.h"
#include "text/product.h"

namespace {

// Looks a part up by object name. findChild searches descendants only, so the box itself, which
// the tables name "AboutBox", needs its own case. The result is null when no child has both the
// name and the type T.
template <class T = QWidget>
T* Part(AboutBox& box, const char* name)
{
    if (QLatin1String(name) == QLatin1String("AboutBox")) return qobject_cast<T*>(&box);
    return box.findChild<T*>(QString::fromLatin1(name));
}

// "hand", "default" or the name of another override shape.
QString Pointer()
{
    // Qt keeps a stack of override cursors and returns its top, or null when the stack is empty.
    // Null therefore means that no part has a pointer of its own in force.
    const QCursor* c = QGuiApplication::overrideCursor();
    if (!c) return QStringLiteral("default");
    if (c->shape() == Qt::PointingHandCursor) return QStringLiteral("hand");
    return QStringLiteral("shape %1").arg(int(c->shape()));
}

// Runs ShowAbout and, while the box is open, the given steps; a box the steps leave open is
// closed with OK after a while so a fault cannot hang the run.
bool ShowAndDo(AboutBox& box, const std::function<void()>& steps)
{
    // Queued before ShowAbout is called, because that call returns only once the box has closed;
    // the timer fires in the event loop running meanwhile. A QVERIFY that fails in here leaves
    // just the lambda: the failure is recorded, the steps are skipped and the guard below ends the
    // showing.
    QTimer::singleShot(0, &box, [&box, steps] {
        QVERIFY(box.isVisible());
        steps();
    });
    // A local timer: when the steps close the box in time, returning from this function destroys
    // it and the warning is never given.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &box, [&box] {
        qWarning("the about box was still open, closing it");
        box.done(QDialog::Rejected);
    });
    guard.start(5000);
    // Hands on how the box was closed: closing() expects true for the OK button and false for the
    // title bar.
    return box.ShowAbout();
}

// The ways of closing the box that closing() tries, one per data row.
enum class Action { ClickOK, EnterOnButton, KeypadEnterOnButton, SpaceOnButton, CloseWindow };

}  // namespace

// Lets addColumn and QFETCH carry an Action through QVariant. The macro specialises a Qt template,
// so it has to stand at global scope, after the unnamed namespace has ended.
Q_DECLARE_METATYPE(Action)

class AboutBoxTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and data row, failed ones included. openUrl is
    // static and may hold a lambda that refers to locals of the test just finished, and the
    // override pointer belongs to the whole application, so both would leak into the next test.
    void cleanup()
    {
        AboutBox::openUrl = nullptr;
        SetDefaultAppPointer();
    }

    // Qt Test pairs slots by name: layout_data fills the table and layout then runs once per row.
    // A slot ending in _data is not run as a test itself.
    void layout_data();
    void layout();
    void memoText();
    void closing_data();
    void closing();
    void keysThatKeepItOpen_data();
    void keysThatKeepItOpen();
    void versionAtEveryShowing();
    void pointerFollowsTheMouse();
    void webAddressOpensThePage_data();
    void webAddressOpensThePage();
    void dataFolder();
};

// Places are relative to the parent named in the row. The numbers fit together: debugLabel ends at
// 272 + 13 = 285, the height of the box, and the memo at 2 + 277 = 279 and 120 + 111 = 231, two
// pixels short of the panel's 281 by 233. An empty text means that a label's text is not compared.
void AboutBoxTest::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place");  // width or height -1: sized by its text
    QTest::addColumn<QString>("text");

    const QString address = QString::fromLatin1(product::kWebAddress);
    QTest::newRow("debugLabel") << "debugLabel"
                                << "AboutBox" << QRect(0, 272, 298, 13) << QString::fromUtf8("Отладочная версия");
    QTest::newRow("panel") << "panel"
                           << "AboutBox" << QRect(8, 8, 281, 233) << QString();
    QTest::newRow("programIcon") << "programIcon"
                                 << "panel" << QRect(8, 8, 49, 57) << QString();
    QTest::newRow("productName") << "productName"
                                 << "panel" << QRect(80, 32, 149, 20) << "wMorvane.exe";
    QTest::newRow("versionCaption") << "versionCaption"
                                    << "panel" << QRect(64, 56, -1, -1) << QString::fromUtf8("Версия :");
    QTest::newRow("copyright") << "copyright"
                               << "panel" << QRect(8, 80, -1, -1) << QString::fromLatin1(product::kCopyright);
    // The shadow lies one pixel above the link, so the link covers all of it but its top row.
    // pointerFollowsTheMouse depends on that row staying free.
    QTest::newRow("addressShadow") << "addressShadow"
                                   << "panel" << QRect(8, 96, -1, -1) << address;
    QTest::newRow("addressLink") << "addressLink"
                                 << "panel" << QRect(8, 97, -1, -1) << address;
    // The light copy starts one pixel left of and above gameName, which leaves its corner at (0,
    // 0) uncovered for the pointer test.
    QTest::newRow("gameNameLight") << "gameNameLight"
                                   << "panel" << QRect(80, 8, 100, 19) << "Vornex";
    QTest::newRow("gameName") << "gameName"
                              << "panel" << QRect(81, 9, 100, 19) << "Vornex";
    // The text is left open here because it is written at each showing; versionAtEveryShowing
    // checks it.
    QTest::newRow("version") << "version"
                             << "panel" << QRect(120, 56, -1, -1) << QString();
    QTest::newRow("memo") << "memo"
                          << "panel" << QRect(2, 120, 277, 111) << QString();
    QTest::newRow("okButton") << "okButton"
                              << "AboutBox" << QRect(111, 244, 75, 25) << "OK";
}

// Runs once per row on a new box that is never shown, so these are the places set at construction.
// The checks of the box itself are repeated for each row.
void AboutBoxTest::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    QFETCH(QString, text);

    AboutBox box;
    QCOMPARE(box.windowTitle(), QStringLiteral("About"));
    QCOMPARE(box.size(), QSize(298, 285));
    // Equal minimum and maximum sizes are what keep the user from resizing the box.
    QCOMPARE(box.minimumSize(), box.maximumSize());
    QVERIFY(!(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    QWidget* w = box.findChild<QWidget*>(name);
    QVERIFY2(w, qPrintable(name));
    QCOMPARE(w->parentWidget()->objectName(), parent);
    QCOMPARE(w->pos(), place.topLeft());
    // The rows use -1 for both sides or for neither, so testing the width is enough. The position
    // still counts for them: QRect(64, 56, -1, -1) keeps its top left corner at (64, 56).
    if (place.width() >= 0) QCOMPARE(w->size(), place.size());
    // The intersection equals the geometry only if no edge sticks out of the parent. For parts
    // sized by their text this is the one check on their size, and it catches a font that makes
    // them too wide.
    QVERIFY2(w->geometry().intersected(w->parentWidget()->rect()) == w->geometry(), "lies inside its parent");
    // Skips widgets that are no labels and rows without a text, such as the icon and the version.
    if (auto* label = qobject_cast<QLabel*>(w); label && !text.isEmpty()) QCOMPARE(label->text(), text);
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        QCOMPARE(button->text(), text);
        // The default button is the one a QDialog presses for Enter.
        QVERIFY(button->isDefault());
    }
}

void AboutBoxTest::memoText()
{
    // Trailing spaces and the doubled space before "Shift" are part of the text.
    const QStringList expected = {
        QString::fromUtf8("Расчет скорости флота при буксировке."),
        QString::fromUtf8("(Для Таврены)."),
        QString(),
        QString::fromUtf8("В этой версии учитывается возможность "),
        QString::fromUtf8("использования Метатехнологии (буксировка)."),
        QString(),
        QString(41, QLatin1Char('*')),
        QString::fromUtf8("Есть доп. возможность \"брать\" "),
        QString::fromUtf8("данные напрямую из Vexar (через Clipboard)."),
        QString(),
        QString::fromUtf8("Для этого, надо запустить Vexar (открыть "),
        QString::fromUtf8("отчет)."),
        QString::fromUtf8("\"Открыть\" группы кораблей (таблицу) НА "),
        QString::fromUtf8("планете."),
        QString::fromUtf8("Пометить нужные строки и нажать клавиши Ctrl + "),
        QString::fromUtf8("Insert."),
        QString::fromUtf8("Если CheckBox \"АвтоОбработка\"(Clipboard) "),
        QString::fromUtf8("включен, то данные сразу же \"попадут\" в "),
        QString::fromUtf8("таблицу."),
        QString::fromUtf8("Если \"выключен\" , то вставка через меню "),
        QString::fromUtf8("\"Вставить информацию из Clipboard (из Vexar)\"."),
        QString::fromUtf8("Или с помощью \"горячих клавиш\"  Shift + F5."),
        QString(),
        QString::fromUtf8("В остальном - все то же самое ..."),
    };

    AboutBox box;
    auto* memo = Part<QTextEdit>(box, "memo");
    QVERIFY(memo);
    // toPlainText puts a newline between paragraphs and none where a line merely wraps on screen,
    // so the comparison does not depend on the font. The empty strings in the list are blank
    // paragraphs.
    const QStringList shown = memo->toPlainText().split(QLatin1Char('\n'));
    // Has to come before the loop, which indexes shown by the length of expected.
    QCOMPARE(shown.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(shown[i].toUtf8() == expected[i].toUtf8(),
                 qPrintable(QStringLiteral("line %1: [%2] instead of [%3]").arg(i + 1).arg(shown[i], expected[i])));

    // Alignment is stored per paragraph, so a single one added without it would show at the left
    // edge. Hence the walk over all blocks; blockNumber counts from 0 and the message from 1.
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
        QVERIFY2(b.blockFormat().alignment() & Qt::AlignHCenter,
                 qPrintable(QStringLiteral("line %1 is not centred").arg(b.blockNumber() + 1)));
    QVERIFY(memo->isReadOnly());
    // Tab has to pass the memo by, so that the keyboard stays with the button. Focus by other
    // means is still possible, and keysThatKeepItOpen relies on setFocus working here.
    QVERIFY(!(memo->focusPolicy() & Qt::TabFocus));
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // A fixed grey instead of the desktop's base colour, which would be white in most themes.
    QCOMPARE(memo->palette().color(QPalette::Base), QColor(192, 192, 192));
}

// The result column is what ShowAbout has to return for that way of closing.
void AboutBoxTest::closing_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("result");
    QTest::newRow("click on OK") << Action::ClickOK << true;
    QTest::newRow("Enter") << Action::EnterOnButton << true;
    QTest::newRow("keypad Enter") << Action::KeypadEnterOnButton << true;
    QTest::newRow("Space on OK") << Action::SpaceOnButton << true;
    QTest::newRow("title bar close") << Action::CloseWindow << false;
}

void AboutBoxTest::closing()
{
    QFETCH(Action, action);
    QFETCH(bool, result);

    AboutBox box;
    auto* ok = Part<QPushButton>(box, "okButton");
    // Stored by the steps and compared after the box has closed, because a failing QCOMPARE inside
    // the lambda would leave the lambda alone and the box open.
    QWidget* firstFocus = nullptr;
    const bool shown = ShowAndDo(box, [&] {
        // The key rows below send their key to the focused widget. Comparing this with the OK
        // button afterwards shows that they really tested the button.
        firstFocus = box.focusWidget();
        switch (action) {
            case Action::ClickOK: QTest::mouseClick(ok, Qt::LeftButton); break;
            case Action::EnterOnButton: QTest::keyClick(box.focusWidget(), Qt::Key_Return); break;
            // The keypad's Enter arrives as Key_Enter with the keypad modifier, the main one as
            // Key_Return, so code that handles one can miss the other.
            case Action::KeypadEnterOnButton:
                QTest::keyClick(box.focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
                break;
            case Action::SpaceOnButton: QTest::keyClick(box.focusWidget(), Qt::Key_Space); break;
            case Action::CloseWindow: box.close(); break;
        }
    });
    QCOMPARE(firstFocus, static_cast<QWidget*>(ok));
    QCOMPARE(shown, result);
    QVERIFY(!box.isVisible());
}

// QDialog by itself closes on Esc and presses the default button on Enter. These rows hold the box
// to neither: Esc does nothing wherever the focus is, and Enter does nothing while the memo has
// it.
void AboutBoxTest::keysThatKeepItOpen_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("key");
    QTest::newRow("Esc on OK") << "okButton" << int(Qt::Key_Escape);
    QTest::newRow("Esc in the memo") << "memo" << int(Qt::Key_Escape);
    QTest::newRow("Esc on the box") << "AboutBox" << int(Qt::Key_Escape);
    QTest::newRow("Enter in the memo") << "memo" << int(Qt::Key_Return);
}

void AboutBoxTest::keysThatKeepItOpen()
{
    QFETCH(QString, target);
    QFETCH(int, key);

    AboutBox box;
    // Starts as false, so the test also fails if the steps never run.
    bool stillOpen = false;
    const bool shown = ShowAndDo(box, [&] {
        QWidget* w = Part(box, qPrintable(target));
        w->setFocus();
        QTest::keyClick(w, Qt::Key(key));
        // Lets a close that the key might have queued take effect before the visibility is read.
        QCoreApplication::processEvents();
        stillOpen = box.isVisible();
        // Ends ShowAbout in the normal way. If the key had already closed the box, stillOpen would
        // be false.
        QTest::mouseClick(Part<QPushButton>(box, "okButton"), Qt::LeftButton);
    });
    QVERIFY(stillOpen);
    QVERIFY(shown);  // closed by the OK click afterwards, not by the key
}

// Writes a wrong text before each showing, so only a text set while ShowAbout runs can pass. The
// second round rules out a version that is filled in just once, at construction or at the first
// showing.
void AboutBoxTest::versionAtEveryShowing()
{
    AboutBox box;
    auto* version = Part<QLabel>(box, "version");
    for (int showing = 1; showing <= 2; ++showing) {
        version->setText(QStringLiteral("stale"));
        QString seen;
        ShowAndDo(box, [&] {
            seen = version->text();
            box.accept();
        });
        QVERIFY2(seen == QStringLiteral("1.3  (03.11.2002)"),
                 qPrintable(QStringLiteral("showing %1: %2").arg(showing).arg(seen)));
    }
}

// Takes the mouse over the parts in a fixed order and compares the override pointer after each
// move. The order is part of the test: okButton expects the hand because it leaves the earlier one
// alone, and from the panel on each part expecting the default follows one that set the hand, so
// the change is really seen.
void AboutBoxTest::pointerFollowsTheMouse()
{
    struct Move {
        const char* over;  // the part under the mouse
        QPoint at;         // inside that part; (-1, -1) means its centre
        const char* pointer;
    };
    // Parts without a handler keep whatever pointer the last handled part set.
    const Move moves[] = {
        {"addressLink", {-1, -1}, "hand"},       {"gameNameLight", {0, 0}, "hand"},
        {"gameName", {-1, -1}, "hand"},          {"version", {-1, -1}, "hand"},
        {"debugLabel", {4, 6}, "hand"},          {"okButton", {-1, -1}, "hand"},
        {"panel", {200, 80}, "default"},         {"addressShadow", {10, 0}, "hand"},
        {"programIcon", {-1, -1}, "default"},    {"addressLink", {-1, -1}, "hand"},
        {"productName", {-1, -1}, "default"},    {"addressShadow", {10, 0}, "hand"},
        {"versionCaption", {-1, -1}, "default"}, {"addressLink", {-1, -1}, "hand"},
        {"copyright", {-1, -1}, "default"},      {"addressLink", {-1, -1}, "hand"},
        {"memo", {-1, -1}, "default"},           {"addressLink", {-1, -1}, "hand"},
        {"AboutBox", {3, 250}, "default"},       {"addressLink", {-1, -1}, "hand"},
    };

    AboutBox box;
    SetAppPointer(Qt::PointingHandCursor);  // left over from somewhere else
    QString atOpening;
    QStringList faults;
    ShowAndDo(box, [&] {
        // Read before the first move: opening the box has to clear the hand left over above.
        atOpening = Pointer();
        // The native window exists only once the box is shown, so it is fetched here and not
        // before ShowAndDo.
        QWindow* window = box.windowHandle();
        // Mismatches are collected instead of ending the loop, so one run lists all the wrong
        // moves.
        for (int i = 0; i < int(std::size(moves)); ++i) {
            const Move& m = moves[i];
            QWidget* part = Part(box, m.over);
            const QPoint local = m.at == QPoint(-1, -1) ? part->rect().center() : m.at;
            const QPoint inBox = part->mapTo(&box, local);
            QWidget* hit = box.childAt(inBox);
            // childAt gives null where no child lies, as at (3, 250), left of the panel and above
            // the caption. The box itself is hit there.
            if (!hit) hit = &box;
            // Makes sure the point belongs to the part meant. A descendant is accepted because a
            // text edit is covered by its own viewport.
            if (hit != part && !part->isAncestorOf(hit))
                faults << QStringLiteral("move %1: %2 is covered by %3").arg(i + 1).arg(m.over, hit->objectName());
            // Sent to the window and not to the part, so that Qt itself picks the widget under the
            // mouse and delivers the enter, leave and move events as it does for a player.
            QTest::mouseMove(window, inBox);
            if (Pointer() != QLatin1String(m.pointer))
                faults
                    << QStringLiteral("move %1 over %2: %3 instead of %4").arg(i + 1).arg(m.over, Pointer(), m.pointer);
        }
        QTest::mouseClick(Part<QPushButton>(box, "okButton"), Qt::LeftButton);
    });
    QCOMPARE(atOpening, QStringLiteral("default"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QCOMPARE(Pointer(), QStringLiteral("default"));  // the hand does not outlive the box
}

// Whether the page could be opened is the answer the replaced opener gives; the box is expected to
// behave the same for both.
void AboutBoxTest::webAddressOpensThePage_data()
{
    QTest::addColumn<bool>("opens");
    QTest::newRow("browser opens it") << true;
    QTest::newRow("no browser") << false;
}

void AboutBoxTest::webAddressOpensThePage()
{
    QFETCH(bool, opens);

    QList<QUrl> asked;
    // Takes the place of the real opener, so no browser starts. The lambda refers to locals of
    // this function, which is why cleanup() has to drop it.
    AboutBox::openUrl = [&](const QUrl& url) {
        asked << url;
        return opens;
    };
    AboutBox box;
    auto* link = Part<QLabel>(box, "addressLink");
    QCOMPARE(link->toolTip(), QString::fromLatin1(product::kEmail));
    bool stillOpen = false;
    const bool shown = ShowAndDo(box, [&] {
        QTest::mouseClick(link, Qt::LeftButton);
        QCoreApplication::processEvents();
        stillOpen = box.isVisible();
        QTest::mouseClick(Part<QPushButton>(box, "okButton"), Qt::LeftButton);
    });
    // Comparing whole lists also checks the count: one click has to ask exactly once.
    QCOMPARE(asked, QList<QUrl>{QUrl(QStringLiteral("http://tavrena.example.org/wmorvane/"))});
    // The line above pins the address as a literal, this one ties it to the constant that the
    // label shows.
    QCOMPARE(asked.front().toString(), QStringLiteral("http://") + QString::fromLatin1(product::kWebAddress));
    QVERIFY(stillOpen);
    QVERIFY(shown);
}

void AboutBoxTest::dataFolder()
{
    AboutBox box;
    const QString folder = QStringLiteral("/home/player/games/vornex/tools/wmorvane/a/rather/long/folder/");
    box.SetDataFolder(folder);
    auto* shown = Part<QLabel>(box, "dataFolder");
    QVERIFY(shown);
    // isHidden tells whether the label was hidden explicitly, so it can be asked before the box is
    // shown; isVisible would still be false here.
    QVERIFY(!shown->isHidden());
    // The folder as the system writes it: back slashes on Windows.
    const QString native = QDir::toNativeSeparators(folder);
    // The tooltip carries the whole path, whatever the label has to cut.
    QCOMPARE(shown->toolTip(), native);
    // The text is fitted when the box is first shown, and again for a folder set later.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The middle is what gets cut: with forward slashes the text still begins with "/home" and
    // ends with "folder/".
    QVERIFY2(shown->text().startsWith(native.left(5)) && shown->text().endsWith(native.right(7)),
             qPrintable(shown->text()));
    QVERIFY(shown->fontMetrics().horizontalAdvance(shown->text()) <= shown->width());
    // Set while the box is open, so the label has to be fitted again at once and not at the next
    // showing.
    box.SetDataFolder(folder + QStringLiteral("deeper/"));
    QVERIFY2(shown->text().endsWith(QDir::toNativeSeparators(QStringLiteral("deeper/"))), qPrintable(shown->text()));
    QVERIFY(shown->fontMetrics().horizontalAdvance(shown->text()) <= shown->width());

    // It keeps clear of the button and of the bold caption on the same line.
    auto* caption = Part<QLabel>(box, "debugLabel");
    // geometry() is relative to the parent, so this comparison needs both widgets to have the same
    // one.
    QVERIFY(!shown->geometry().intersects(Part(box, "okButton")->geometry()));
    // The caption's label is 298 pixels wide, the whole box, so their rectangles would overlap in
    // any case. What counts is where its text ends.
    QVERIFY(shown->x() > caption->x() + caption->fontMetrics().horizontalAdvance(caption->text()));

    // Without a folder there is nothing to show, and the label disappears instead of standing
    // empty.
    box.SetDataFolder(QString());
    QVERIFY(shown->isHidden());
}

// Creates the QApplication and runs the slots. The moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(AboutBoxTest)
#include "aboutbox_test.moc"
