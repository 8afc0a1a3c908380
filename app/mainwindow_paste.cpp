// The paste: the clipboard's text read and emptied here, its lines added by the document's paste job
// in slices, with the window's turn to repaint and take input between two slices.
#include <QCoreApplication>

#include "app/accessibility.h"
#include "app/gridview.h"
#include "app/mainwindow.h"
#include "app/probes.h"
#include "app/qtext.h"
#include "platform/clipboard.h"

bool MainWindow::ReadClipboardText(std::string& cpText)
{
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
    EmptyAfterRead();
    TookClipboardText(read.text);
    cpText = ToCp(*read.text);
    return true;
}

bool MainWindow::YieldIfDue()
{
    if (yieldClock_.elapsed() >= pasteYieldMs_) {
        // The views hear of the rows pasted so far, then the window repaints and takes input.
        GridModel* model = ui_.fleetGrid->Model();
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
    if (!doc_.Allows(FleetDocument::Command::Paste)) return;
    ui_.fleetGrid->CommitEdit();
    if (doc_.StartPaste().refused) return;
    pasteFailed_ = false;
    probe::PasteStarted();
    // Reading a long copy is work too: the first turn to the window comes a frame after the start.
    yieldClock_.start();
    std::string text;
    bool read = false;
    bool ok = Guarded([&] { read = ReadClipboardText(text); });
    // A long copy took a while to come; the window may want its turn before it is split up.
    if (ok && read && YieldIfDue()) {
        // Between two turns to the window the views hear of the changes once (see YieldIfDue).
        const GridModel::Batch batch(ui_.fleetGrid->Model());
        Show(doc_.PasteText(text));  // not the viewer's copy: told, and nothing to add
        probe::PasteLinesRead();
        const auto due = [this] { return yieldClock_.elapsed() >= pasteYieldMs_; };
        CommandResult result;
        while (!doc_.RunPasteSlice(due, result) && YieldIfDue()) {
        }
        ok = Show(result);
    }
    const CommandResult ended = doc_.EndPaste();
    pasteFailed_ = !ok;
    if (ok) a11y::Announce(QString::fromStdString(ended.told));
    probe::PasteEnded(doc_.Grid().RowCount() - 1);
}
