// The paste: the clipboard's lines into rows, turning to the window while it runs.
#include <QCoreApplication>

#include "app/accessibility.h"
#include "app/gridview.h"
#include "app/mainwindow.h"
#include "app/probes.h"
#include "app/qtext.h"
#include "app/told.h"
#include "paste/groupline.h"
#include "platform/clipboard.h"
#include "table/fleet.h"

bool MainWindow::ReadClipboardLines()
{
    clipboardLines.clear();
    clip::TextRead read;
    const bool tickRead = judged_ && !judged_->reoffer;
    if (tickRead && judged_->change == clip::ChangeCount())
        read.text = std::move(judged_->text);  // read by the tick that started this paste
    else if (clip::HasTextFresh())
        read = clip::Text();
    if (tickRead) judged_.reset();
    if (read.busy) {
        // The copy is still there; the player may simply try again.
        clip::ErrorBeep();
        ShowMessage(QStringLiteral("Clipboard занят другой программой, попробуйте еще раз ..."));
        return false;
    }
    if (!read.text) {
        // Nothing offered, or nothing came although text was offered (an owner slower than the
        // clipboard's timeout): the clipboard stays as it is, for another try.
        clip::ErrorBeep();
        ShowMessage(QStringLiteral("Пусто в Clipboard ..."));
        return false;
    }
    clip::Clear();
    TookClipboardText(read.text);
    // A long copy took a while to come; the window may want its turn before it is split up.
    if (pasting_ && !YieldIfDue()) return false;
    clipboardLines = ClipboardLines(ToCp(*read.text));
    if (clipboardLines.empty()) return false;
    if (RecognizeHeader(clipboardLines.front(), columnMap)) return true;
    clip::ErrorBeep();
    ShowMessage(QStringLiteral("Незнакомые данные !!!"));
    return false;
}

bool MainWindow::YieldIfDue()
{
    if (yieldClock_.elapsed() >= pasteYieldMs) {
        // The views hear of the rows pasted so far, then the window repaints and takes input.
        GridModel* model = fleetGrid->Model();
        const bool batching = model->Batching();
        if (batching) model->EndBatch();
        QCoreApplication::processEvents();
        if (batching) model->BeginBatch();
        yieldClock_.restart();
        probe::PasteYielded();
    }
    return !closed_;
}

void MainWindow::Paste()
{
    // A paste already runs further down the stack (we are inside its wait for the window).
    if (pasting_) return;
    fleetGrid->CommitEdit();
    const UndoStep step(this, QStringLiteral("вставка"));  // one step however many rows, cells typed meanwhile included
    pasting_ = true;
    pasteFailed_ = false;
    probe::PasteStarted();
    // Reading a long copy is work too: the first turn to the window comes a frame after the start.
    yieldClock_.start();
    int added = -1;  // rows this paste added; -1 while the clipboard was not taken
    const bool ok = Guarded([&] {
        clipboardLines.clear();
        if (!ReadClipboardLines()) return;
        // The lines of this paste, whatever happens to the list while the window takes input.
        const std::vector<std::string> lines = clipboardLines;
        CellGrid& grid = Grid();
        // Between two turns to the window the views hear of the changes once (see YieldIfDue).
        const GridModel::Batch batch(fleetGrid->Model());
        if (IsSummaryRow(grid)) {
            grid.SetRow(grid.RowCount() - 1);
            clearRowAction->trigger();
        }
        probe::PasteLinesRead();
        added = 0;
        for (size_t i = 1; i < lines.size(); ++i) {
            const LineOutcome line = ConvertGroupLine(lines[i], columnMap);
            if (!line.addsRow) continue;
            addRowAction->trigger();
            ++added;
            const int row = grid.RowCount() - 1;
            grid.SetRow(row);
            pasteRow_ = row;
            pasteRowLost_ = false;
            if (!YieldIfDue()) return;
            if (line.isGroup && !pasteRowLost_)
                for (int col = ColShipName; col <= ColText; ++col) grid.SetCell(col, row, line.cells[col]);
            if (!YieldIfDue()) return;
        }
    });
    pasting_ = false;
    pasteRow_ = -1;
    pasteFailed_ = !ok;
    if (ok && added >= 0) a11y::Announce(told::Pasted(added));
    probe::PasteEnded(Grid().RowCount() - 1);
}
