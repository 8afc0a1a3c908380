// What a screen reader hears: names from captions and labels, the delay field's value, parts drawn
// twice kept out of the tree (accessibility_controls.cpp; the grid's own objects are beside the
// grid, gridview_accessible.h). Everything here waits until a reader asks: Qt makes no accessible
// object and sends no event while none is listening.
#pragma once

#include <QString>
#include <functional>

class QMenu;
class QObject;
class QModelIndex;
class QWidget;

namespace a11y {

// Puts the program's own accessible objects in place (the delay field, the tab bar, panels with
// hidden parts; the grid puts its own) and the filter of false focus events. Once per program; cheap.
void Install();

// Runs `naming` once a reader listens (at once when one already does). Naming a widget makes Qt
// build its reader's object and look for accessibility plugins: without a reader that is work
// for nobody, at every start.
void WhenReaderListens(QObject* owner, std::function<void()> naming);

// The name a reader says for w, and what it adds after a pause.
void Name(QWidget* w, const QString& name, const QString& description = QString());
// A copy drawn only for its look (a shadow, a light edge): not in the tree at all.
void HideFromReaders(QWidget* w);
// A container that only lays its children out: a reader passes over it (no name said again
// each time the focus comes back to the window).
void LayoutOnly(QWidget* w);
// A popup menu: its name, its items read with their keys, and all of them told when it opens.
void NameMenu(QMenu* menu, const QString& name);
// A field that hands the focus on at once: its own focus events would name the wrong control.
void NeverFocused(QWidget* w);

// Tells a reader once, in passing, what a command did ("Добавлена строка 5").
void Announce(const QString& text);
// Hears every text Announce is given, reader or not: tests put theirs in.
extern std::function<void(const QString&)> announced;
// The same at once.
void Say(const QString& text);
// Tells text once window is active: a box that opens, after the reader has named it; or the
// window a box gave the focus back to, afterMs later (a file dialog leaves a reader a long queue
// of its own changes, and a reader drops what comes while it catches up).
void AnnounceWhenActive(QWidget* window, const QString& text, int afterMs = 0);

// True while a reader listens.
bool Listening();

}  // namespace a11y
