// The clipboard watch: the tick, its switch and delay, and what it takes for a re-offer.
#include <QAction>
#include <QCheckBox>
#include <algorithm>
#include <chrono>

#include "app/delayspinbox.h"
#include "app/mainwindow.h"
#include "app/qtext.h"
#include "app/watchtimer.h"
#include "platform/clipboard.h"
#include "platform/clipboard_backend.h"
#include "text/delayfield.h"

namespace {

// The wait before the n-th look at a clipboard held by another program: twice the polling delay,
// doubling each time, up to two seconds (or the delay, when that is longer).
int BusyWait(int delay, int n)
{
    constexpr int kLongestMs = 2000;
    const int longest = std::max(delay, kLongestMs);
    const long long wait = static_cast<long long>(delay) << std::min(n, 8);
    return static_cast<int>(std::min<long long>(wait, longest));
}

}  // namespace

void MainWindow::OnWatchTick()
{
    DisableTimer();
    if (firstTick_) {
        firstTick_ = false;
        FocusGrid();
    }
    int wait = ui_.watchDelay->Value();
    // While a paste runs (started from the menu) the tick leaves the clipboard alone, and looks
    // again at a later tick.
    if (!doc_.WatchMayLook()) {
        if (ui_.watchBox->isChecked()) ui_.watchTimer->Arm();
    } else {
        bool offered = false;
        if (!Guarded([&] { offered = ui_.watchBox->isChecked() && clip::HasText() && !WatchSeesReoffer(); })) return;
        if (offered && judged_->busy) {
            // Another program holds the clipboard open; its copy stays. Look again, less often
            // the longer it is held, rather than wait inside the tick.
            judged_.reset();
            wait = BusyWait(wait, ++busyTicks_);
            ui_.watchTimer->Arm();
        } else {
            busyTicks_ = 0;
            if (offered) {
                ui_.pasteAction->trigger();
                if (pasteFailed_) return;  // the error was shown; the watch stays off until the user acts
            }
        }
    }
    ui_.watchTimer->SetInterval(wait);
    EnableTimer();
}

void MainWindow::OnClipboardChanged()
{
    // Idle, the timer does not tick: a change is what gives the watch work.
    if (ui_.watchBox->isChecked()) ui_.watchTimer->Arm();
}

bool MainWindow::WatchSeesReoffer()
{
    const unsigned change = clip::ChangeCount();
    if (judged_ && judged_->change == change && judged_->reoffer) return true;
    clip::TextRead read = clip::Text();
    JudgedOffer offer{change, std::move(read.text), false, read.busy};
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
    if (ui_.watchBox->isChecked()) {
        ui_.watchDelay->setEnabled(false);
        doc_.ForgetPasteLines();
        // What a clipboard manager puts back after this emptying is no copy either.
        if (!Guarded([&] {
                std::optional<QString> text;
                if (clip::HasText()) text = clip::Text().text;
                clip::Clear();
                TookClipboardText(text);
            }))
            return;
        ui_.watchTimer->Arm();
        if (const QString note = clip::TakeWatchNote(); !note.isEmpty()) ShowMessage(note);
    } else {
        ui_.watchDelay->setEnabled(true);
    }
    FocusGrid();
    EnableTimer();
}

void MainWindow::OnDelayEntered() { DisableTimer(); }

void MainWindow::OnDelayLeft()
{
    const QString shown = FromCp(DelayTextOnExit(ToCp(ui_.watchDelay->Text())));
    ui_.watchDelay->SetText(shown);
    EnableTimer();
}
