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
#include "text/errors.h"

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
    } else if (ui_.watchBox->isChecked() && emptyPending_ && clip::ChangeCount() == emptyChange_) {
        // The last emptying met a hold: what is there was seen already, and is emptied first.
        if (EmptyForWatch()) {
            busyTicks_ = 0;
        } else {
            wait = BusyWait(wait, ++busyTicks_);
        }
        ui_.watchTimer->Arm();
    } else {
        emptyPending_ = false;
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
                watchPasting_ = true;
                ui_.pasteAction->trigger();
                watchPasting_ = false;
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
        // A hold puts the emptying off to the next ticks; the watch is on all the same.
        EmptyForWatch();
        ui_.watchTimer->Arm();
        if (const QString note = clip::TakeWatchNote(); !note.isEmpty()) ShowMessage(note);
    } else {
        ui_.watchDelay->setEnabled(true);
        emptyPending_ = false;
    }
    FocusGrid();
    EnableTimer();
}

bool MainWindow::EmptyForWatch()
{
    std::optional<QString> text;
    bool held = false;
    try {
        if (clip::HasText()) {
            clip::TextRead read = clip::Text();
            text = std::move(read.text);
            held = read.busy;
        }
        if (!held) clip::Clear();
    } catch (const AppError&) {
        held = true;  // the emptying was refused while another program held the clipboard
    }
    emptyPending_ = held;
    if (held) {
        emptyChange_ = clip::ChangeCount();
        return false;
    }
    // What a clipboard manager puts back after this emptying is no copy either.
    TookClipboardText(text);
    return true;
}

void MainWindow::EmptyAfterRead()
{
    if (!watchPasting_) {
        clip::Clear();
        return;
    }
    try {
        clip::Clear();
    } catch (const AppError&) {
        // The copy was read and is pasted; the watch empties it once the hold passes.
        emptyPending_ = true;
        emptyChange_ = clip::ChangeCount();
        ui_.watchTimer->Arm();
    }
}

void MainWindow::OnDelayEntered() { DisableTimer(); }

void MainWindow::OnDelayLeft()
{
    const QString shown = FromCp(DelayTextOnExit(ToCp(ui_.watchDelay->Text())));
    ui_.watchDelay->SetText(shown);
    EnableTimer();
}
