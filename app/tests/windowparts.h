// The main window's controls as a player meets them, found by their role names (objectName), so
// that the tests do not lean on how the window keeps them.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include "app/delayspinbox.h"
#include "app/gridview.h"
#include "app/mainwindow.h"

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
          clearTableAction(FindPart<QAction>(w, "clearTableAction"))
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
};

inline WindowParts Parts(const QWidget& window) { return WindowParts(window); }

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
