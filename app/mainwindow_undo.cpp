// Undo and redo of the table's changes. Each action of the player's is one step (UndoStep in the
// commands, the paste and the cell editor's commit); table/history.h keeps what the steps changed.
#include <QAction>
#include <QApplication>
#include <QLineEdit>

#include "app/accessibility.h"
#include "app/gridview.h"
#include "app/mainwindow.h"
#include "app/told.h"

namespace {

// A step's extra: the speed field, then what the step did, for a reader.
const char kWhatMark = '\x1f';

std::string Extra(const QString& speed, const QString& what)
{
    return (speed + QLatin1Char(kWhatMark) + what).toStdString();
}

}  // namespace

MainWindow::UndoStep::UndoStep(MainWindow* window, const QString& what) : window_(window)
{
    window_->BeginUndoStep(what);
}

MainWindow::UndoStep::~UndoStep() { window_->EndUndoStep(); }

void MainWindow::BuildUndo()
{
    // Loading the files at start is no step: the history starts empty and lives for the run.
    history_ = std::make_unique<History>(Grid());
    // Where the table's own keys work: the grid and its cell editor. Not in the popup menu.
    undoAction = AddGridKey("undoAction", {Qt::CTRL | Qt::Key_Z}, [this] { Undo(); });
    redoAction = AddGridKey("redoAction", {Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z}, [this] { Redo(); });
    // A cell typed in place is one step when the editor hands its text to the table.
    connect(fleetGrid->Model(), &GridModel::CellEditStarting, &undoContext_,
            [this] { BeginUndoStep(QStringLiteral("ввод в ячейку")); });
    connect(fleetGrid->Model(), &GridModel::CellEditEnded, &undoContext_, [this] { EndUndoStep(); });
}

// The speed field goes with each step: a calculation changes it, its undo brings it back.
void MainWindow::BeginUndoStep(const QString& what)
{
    if (!history_->InStep()) undoWhat_ = what;
    history_->BeginStep(Extra(speedField->text(), undoWhat_));
}

void MainWindow::EndUndoStep() { history_->EndStep(Extra(speedField->text(), undoWhat_)); }

void MainWindow::Undo() { UndoOrRedo(true); }

void MainWindow::Redo() { UndoOrRedo(false); }

QLineEdit* MainWindow::OpenCellEditor() const
{
    // The grid's cell editor is the one line edit in its viewport.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return editor && editor->parentWidget() == fleetGrid->viewport() ? editor : nullptr;
}

void MainWindow::UndoOrRedo(bool undo)
{
    // In the open cell editor the keys act on its text, as in any line edit (the line edit takes
    // Ctrl+Z itself; the keys its platform does not bind arrive here), even with nothing to undo:
    // the table's undo waits until the editor is closed, so no typed text is lost under it.
    if (QLineEdit* editor = OpenCellEditor()) {
        undo ? editor->undo() : editor->redo();
        return;
    }
    // While a paste waits for the window its step is still open: nothing is undone meanwhile.
    std::optional<std::string> speed;
    {
        // The views hear of the cells once; rows come and go as they do for the row commands.
        const GridModel::Batch batch(fleetGrid->Model());
        speed = undo ? history_->Undo() : history_->Redo();
    }
    if (!speed) {
        a11y::Announce(undo ? told::Undone(QString()) : told::Redone(QString()));
        return;
    }
    const QString extra = QString::fromStdString(*speed);
    const qsizetype mark = extra.indexOf(QLatin1Char(kWhatMark));
    speedField->setText(extra.left(mark));
    // The summary row, when the step brought one back, tells the speed it was calculated with.
    fleetGrid->Model()->SetSummaryNote(QStringLiteral("скорость флота ") + speedField->text());
    const QString what = mark < 0 ? QString() : extra.mid(mark + 1);
    a11y::Announce(undo ? told::Undone(what.isEmpty() ? QStringLiteral("изменение") : what)
                        : told::Redone(what.isEmpty() ? QStringLiteral("изменение") : what));
    // The current cell is back where the change happened; the view goes there.
    fleetGrid->scrollTo(fleetGrid->currentIndex());
}
