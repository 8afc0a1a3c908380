// The system clipboard in plain-text form, and the error sound: what the window calls. Each
// function asks the one back end installed at start-up (clipboard_backend.h).
#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <optional>

#include "platform/clipboard_path.h"

namespace clip {

// Whether text is offered, without fetching it. Cheap: while nothing has changed on the
// clipboard since the last test, no round trip to the display server is made (a back end may
// keep its answer until the clipboard reports a change: on X11 every new selection owner, the
// same program copying again included).
bool HasText();

// The same test, asked of the clipboard now whatever was kept (used after a paste).
bool HasTextFresh();

// What one read of the clipboard gave.
struct TextRead {
    // The text; nothing when none came.
    std::optional<QString> text;
    // Another program held the clipboard open all the while we tried (on Windows a clipboard
    // manager, a remote desktop or a password manager reading the copy). Its copy is still
    // there and HasText() still says so: a later read may get it.
    bool busy = false;
};

// The offered text, read from whichever text form the owner offers (UTF-8, the X text targets,
// compound text; cp1251 text that Wine read as Latin-1 comes back Cyrillic; on Windows Unicode
// text, or 8-bit text of no stated language read as cp1251). No text when the clipboard gives
// none although it announced text: the owner refused, sent an empty text or did not answer in
// time; HasText() then says no until it changes. Or busy. The clipboard is left as it is.
TextRead Text();

// Empties the clipboard (every format) and makes sure it really is empty afterwards: an
// emptying that was refused is retried (on X11 after processing pending events and, if need be,
// after taking the clipboard over first; on Windows while another program holds the clipboard
// open). Throws AppError when it still holds text.
// Text that a new owner offers as soon as we let go of the clipboard (a clipboard manager
// putting it back) is left there. May process pending events.
void Clear();

// The error sound of the error icon.
void ErrorBeep();

// Change notification: the one way the clipboard tells the window that its content may have
// changed. Every back end calls NotifyChanged() on each change it hears of (a new owner, the
// same program copying again, an owner that went away, our own emptying); that drops the kept
// answer of HasText, notes the time and emits Changed().
class Changes : public QObject {
    Q_OBJECT
signals:
    void Changed();
};
Changes* Notifier();
void NotifyChanged();

// When the latest change was reported, and how many were reported so far (the offer on the
// clipboard is the same one while the count stays).
std::chrono::steady_clock::time_point LastChange();
unsigned ChangeCount();

// How copies reach us: through a compositor's bridge when this is an X11 program in a Wayland
// session (Xwayland), directly otherwise.
ClipboardPath Path();

}  // namespace clip
