// The main window's controls as a player meets them, found by their role names (objectName), so
// that the tests do not lean on how the window keeps them.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include "app/delayspinbox.h"
#include "app/gridview.h"
#include "app/mainwindow.h"
#include "app/watchtimer.h"

// The child of window named name, of type T; a missing one ends the test run with its name.
template <class T>
T* FindPart(const QWidget& window, const char* name)
{
    T* part = window.findChild<T*>(QString::fromLatin1(name));
    if (!part) qFatal("the window has no %s named \"%s\"", T::staticMetaObject.className(), name);
    return part;
}

struct WindowParts {
    explicit WindowParts(const QWidget& w)
        : aboutButton(FindPart<QToolButton>(w, "aboutButton")),
          calculateButton(FindPart<QToolButton>(w, "calculateButton")),
          watchBox(FindPart<QCheckBox>(w, "watchBox")),
          watchDelay(FindPart<DelaySpinBox>(w, "watchDelay")),
          metaTowField(FindPart<QLineEdit>(w, "metaTowField")),
          metaTowBox(FindPart<QCheckBox>(w, "metaTowBox")),
          fleetGrid(FindPart<GridView>(w, "fleetGrid")),
          speedField(FindPart<QLineEdit>(w, "speedField")),
          addRowAction(FindPart<QAction>(w, "addRowAction")),
          pasteAction(FindPart<QAction>(w, "pasteAction")),
          clearRowAction(FindPart<QAction>(w, "clearRowAction")),
          deleteLastRowAction(FindPart<QAction>(w, "deleteLastRowAction")),
          reportAction(FindPart<QAction>(w, "reportAction")),
          clearTableAction(FindPart<QAction>(w, "clearTableAction")),
          watchTimer(FindPart<WatchTimer>(w, "watchTimer")),
          tableMenu(FindPart<QMenu>(w, "tableMenu")),
          bottomBar(FindPart<QFrame>(w, "bottomBar")),
          metaTowLabel(FindPart<QLabel>(w, "metaTowLabel")),
          speedLabel(FindPart<QLabel>(w, "speedLabel")),
          notebook(FindPart<QTabWidget>(w, "notebook")),
          copyrightLabel(FindPart<QLabel>(w, "copyrightLabel")),
          metaBar(FindPart<QFrame>(w, "metaBar")),
          speedBar(FindPart<QFrame>(w, "speedBar")),
          fleetBox(FindPart<QGroupBox>(w, "fleetBox")),
          undoAction(FindPart<QAction>(w, "undoAction")),
          redoAction(FindPart<QAction>(w, "redoAction"))
    {
    }

    QToolButton* aboutButton;
    QToolButton* calculateButton;
    QCheckBox* watchBox;
    DelaySpinBox* watchDelay;
    QLineEdit* metaTowField;
    QCheckBox* metaTowBox;
    GridView* fleetGrid;
    QLineEdit* speedField;
    QAction* addRowAction;
    QAction* pasteAction;
    QAction* clearRowAction;
    QAction* deleteLastRowAction;
    QAction* reportAction;
    QAction* clearTableAction;
    WatchTimer* watchTimer;
    QMenu* tableMenu;
    QFrame* bottomBar;
    QLabel* metaTowLabel;
    QLabel* speedLabel;
    QTabWidget* notebook;
    QLabel* copyrightLabel;
    QFrame* metaBar;
    QFrame* speedBar;
    QGroupBox* fleetBox;
    QAction* undoAction;
    QAction* redoAction;
};

inline WindowParts Parts(const QWidget& window) { return WindowParts(window); }

// What a test does inside the window that a player cannot: a tick of the watch at once, a command
// run without its key, the paste's pace, the document behind the grid.
class WindowInside {
public:
    explicit WindowInside(MainWindow& w) : w_(w) {}
    CellGrid& Grid() const { return w_.doc_.Grid(); }
    const History& UndoHistory() const { return w_.doc_.UndoHistory(); }
    bool Pasting() const { return w_.doc_.Pasting(); }
    const ColumnMap& columnMap() const { return w_.doc_.Columns(); }
    const std::vector<std::string>& clipboardLines() const { return w_.doc_.PasteLines(); }
    void OnWatchTick() const { w_.OnWatchTick(); }
    void Calculate() const { w_.Calculate(); }
    void Undo() const { w_.Undo(); }
    void Redo() const { w_.Redo(); }
    bool& firstTick() const { return w_.firstTick_; }
    int& pasteYieldMs() const { return w_.pasteYieldMs_; }
    OnDemand<QFileDialog>& reportDialog() const { return w_.reportDialog_; }
    const QString& dataDir() const { return w_.dataDir_; }

private:
    MainWindow& w_;
};

inline WindowInside Inside(MainWindow& window) { return WindowInside(window); }

// Shows the window and waits until it is active, as the player first meets it.
inline void ShowActive(QWidget& window)
{
    window.show();
    if (!QTest::qWaitForWindowActive(&window)) qWarning("the window did not become active");
}

// Boxes that write what they say into `said`: an error box as "error: <text>", a message as it is.
inline MainWindow::Dialogs SayingTo(QStringList& said)
{
    MainWindow::Dialogs d;
    d.error = [&said](const QString& t) { said << "error: " + t; };
    d.message = [&said](const QString& t) { said << t; };
    d.closeUnsaved = [&said](const QString& t) {
        said << "error: " + t;
        return false;
    };
    return d;
}
