// The clipboard watch: the tick, its switch and delay, and what it takes for a re-offer.
#include <QCheckBox>
#include <chrono>

#include "app/mainwindow.h"
#include "app/qtext.h"
#include "platform/clipboard.h"
#include "platform/clipboard_backend.h"
#include "text/delayfield.h"

void MainWindow::OnWatchTick()
{
    DisableTimer();
    if (firstTick) {
        firstTick = false;
        FocusGrid();
    }
    // While a paste runs (started from the menu) the tick leaves the clipboard alone, and looks
    // again at a later tick.
    if (pasting_) {
        if (watchBox->isChecked()) watchTimer->Arm();
    } else {
        bool offered = false;
        if (!Guarded([&] { offered = watchBox->isChecked() && clip::HasText() && !WatchSeesReoffer(); })) return;
        if (offered) {
            pasteAction->trigger();
            if (pasteFailed_) return;  // the error was shown; the watch stays off until the user acts
        }
    }
    watchTimer->SetInterval(watchDelay->Value());
    EnableTimer();
}

void MainWindow::OnClipboardChanged()
{
    // Idle, the timer does not tick: a change is what gives the watch work.
    if (watchBox->isChecked()) watchTimer->Arm();
}

bool MainWindow::WatchSeesReoffer()
{
    const unsigned change = clip::ChangeCount();
    if (judged_ && judged_->change == change && judged_->reoffer) return true;
    JudgedOffer offer{change, clip::Text(), false};
    offer.reoffer = offer.text && reoffers_.IsReoffer(ToCp(*offer.text), clip::LastChange());
    // Neither pasted nor emptied: emptying it would only bring it back once more.
    if (offer.reoffer) offer.text.reset();
    judged_ = std::move(offer);
    return judged_->reoffer;
}

void MainWindow::TookClipboardText(const std::optional<QString>& text)
{
    if (text) reoffers_.Emptied(ToCp(*text), std::chrono::steady_clock::now());
}

void MainWindow::OnWatchToggled()
{
    DisableTimer();
    if (watchBox->isChecked()) {
        watchDelay->setEnabled(false);
        clipboardLines.clear();
        // What a clipboard manager puts back after this emptying is no copy either.
        if (!Guarded([&] {
                std::optional<QString> text;
                if (clip::HasText()) text = clip::Text();
                clip::Clear();
                TookClipboardText(text);
            }))
            return;
        watchTimer->Arm();
        if (const QString note = clip::TakeWatchNote(); !note.isEmpty()) ShowMessage(note);
    } else {
        watchDelay->setEnabled(true);
    }
    FocusGrid();
    EnableTimer();
}

void MainWindow::OnDelayEntered() { DisableTimer(); }

void MainWindow::OnDelayLeft()
{
    const QString shown = FromCp(DelayTextOnExit(ToCp(watchDelay->Text())));
    watchDelay->SetText(shown);
    EnableTimer();
}
