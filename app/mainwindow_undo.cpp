// Undo and redo of the table's changes. Each action of the player's is one step of the document's
// history (its commands, the paste job, the cell editor's commit); the keys live on the grid.
#include <QAction>
#include <QApplication>
#include <QLineEdit>

#include "app/accessibility.h"
#include "app/gridview.h"
#include "app/mainwindow.h"

void MainWindow::BuildUndo()
{
    // Where the table's own keys work: the grid and its cell editor. Not in the popup menu.
    ui_.undoAction = AddGridKey("undoAction", {Qt::CTRL | Qt::Key_Z}, [this] { Undo(); });
    ui_.redoAction =
        AddGridKey("redoAction", {Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z}, [this] { Redo(); });
    // A cell typed in place is one step when the editor hands its text to the table.
    connect(ui_.fleetGrid->Model(), &GridModel::CellEditStarting, &undoContext_, [this] { doc_.BeginEdit(); });
    connect(ui_.fleetGrid->Model(), &GridModel::CellEditEnded, &undoContext_, [this] { doc_.EndEdit(); });
}

QLineEdit* MainWindow::OpenCellEditor() const
{
    // The grid's cell editor is the one line edit in its viewport.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return editor && editor->parentWidget() == ui_.fleetGrid->viewport() ? editor : nullptr;
}

// In the open cell editor the keys act on its text, as in any line edit (the line edit takes
// Ctrl+Z itself; the keys its platform does not bind arrive here), even with nothing to undo:
// the table's undo waits until the editor is closed, so no typed text is lost under it.
void MainWindow::Undo()
{
    if (QLineEdit* editor = OpenCellEditor()) return editor->undo();
    UndoOrRedo(true);
}

void MainWindow::Redo()
{
    if (QLineEdit* editor = OpenCellEditor()) return editor->redo();
    UndoOrRedo(false);
}

void MainWindow::UndoOrRedo(bool undo)
{
    // While a paste waits for the window the document refuses: its step is still open.
    CommandResult result;
    {
        // The views hear of the cells once; rows come and go as they do for the row commands.
        const GridModel::Batch batch(ui_.fleetGrid->Model());
        result = undo ? doc_.Undo() : doc_.Redo();
    }
    if (!Show(result)) return;
    a11y::Announce(QString::fromStdString(result.told));
    if (result.idle) return;
    ShowSpeed();
    // The summary row, when the step brought one back, tells the speed it was calculated with.
    ui_.fleetGrid->Model()->SetSummaryNote(QStringLiteral("скорость флота ") + ui_.speedField->text());
    // The current cell is back where the change happened; the view goes there.
    ui_.fleetGrid->scrollTo(ui_.fleetGrid->currentIndex());
}
