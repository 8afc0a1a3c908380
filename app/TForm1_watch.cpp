// The clipboard watch: the tick, its switch and delay, and what it takes for a re-offer.
#include <QCheckBox>
#include <chrono>

#include "app/TForm1.h"
#include "app/qtext.h"
#include "platform/clipboard.h"
#include "platform/clipboard_backend.h"
#include "text/delayfield.h"

void TForm1::Timer1Timer()
{
    DisableTimer();
    if (FirstTick) {
        FirstTick = false;
        FocusGrid();
    }
    // While a paste runs (started from the menu) the tick leaves the clipboard alone, and looks
    // again at a later tick.
    if (pasting_) {
        if (CheckBox1->isChecked()) Timer1->Arm();
    } else {
        bool offered = false;
        if (!Guarded([&] { offered = CheckBox1->isChecked() && clip::HasText() && !WatchSeesReoffer(); })) return;
        if (offered) {
            Clipboard1->trigger();
            if (pasteFailed_) return;  // the error was shown; the watch stays off until the user acts
        }
    }
    Timer1->setInterval(SpinEdit1->Value());
    EnableTimer();
}

void TForm1::ClipboardChanged()
{
    // Idle, the timer does not tick: a change is what gives the watch work.
    if (CheckBox1->isChecked()) Timer1->Arm();
}

bool TForm1::WatchSeesReoffer()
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

void TForm1::TookClipboardText(const std::optional<QString>& text)
{
    if (text) reoffers_.Emptied(ToCp(*text), std::chrono::steady_clock::now());
}

void TForm1::CheckBox1Click()
{
    DisableTimer();
    if (CheckBox1->isChecked()) {
        SpinEdit1->setEnabled(false);
        BufClipboard.clear();
        // What a clipboard manager puts back after this emptying is no copy either.
        if (!Guarded([&] {
                std::optional<QString> text;
                if (clip::HasText()) text = clip::Text();
                clip::Clear();
                TookClipboardText(text);
            }))
            return;
        Timer1->Arm();
        if (const QString note = clip::TakeWatchNote(); !note.isEmpty()) ShowMessage(note);
    } else {
        SpinEdit1->setEnabled(true);
    }
    FocusGrid();
    EnableTimer();
}

void TForm1::SpinEdit1Enter() { DisableTimer(); }

void TForm1::SpinEdit1Exit()
{
    const QString shown = FromCp(DelayTextOnExit(ToCp(SpinEdit1->Text())));
    SpinEdit1->SetText(shown);
    EnableTimer();
}
