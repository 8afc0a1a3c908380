// The questions the watch and the paste ask of the desktop's clipboard, and who answers them.
// One back end per system answers (platform/qt, platform/wayland, platform/windows); start-up
// installs it. The window only ever calls the clip:: functions of clipboard.h.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/clipboard.h"
#include "platform/clipboard_path.h"

namespace clip {

class Backend {
public:
    virtual ~Backend() = default;

    // Follows the clipboard from the event loop from now on; needs the application object.
    // InstallBackend calls it.
    virtual void Start() {}
    // Whether text is offered, without fetching it. The answer may be kept until a change event.
    virtual bool HasText() = 0;
    // The same, after catching up with the clipboard's news (a bounded wait).
    virtual bool HasTextFresh() = 0;
    // The offered text; no text when none is offered or it does not come within a few seconds;
    // busy while another program holds the clipboard open (clip::TextRead).
    virtual TextRead Text() = 0;
    // Empties the clipboard. A clipboard that cannot be reached any more counts as empty. Throws
    // AppError when it still holds text afterwards.
    virtual void Clear() = 0;
    // Called on every new selection and every emptying, our own included. InstallBackend points
    // it at clip::NotifyChanged, the window's one change notification.
    virtual void SetChangeHandler(std::function<void()> handler) = 0;
    // How copies reach us (the watch's re-offer rule, paste/reoffer.h, depends on it).
    virtual ClipboardPath Path() = 0;
    // Whether copies made in other programs are only reported while our window has the focus.
    virtual bool ReportsOnlyWithFocus() { return false; }
    // The error sound of the error icon.
    virtual void ErrorBeep();
};

// The system's own clipboard: Qt's with the X text forms on Linux (X11, Qt's Wayland clipboard,
// the offscreen platform of the widget tests), the Win32 clipboard on Windows.
std::unique_ptr<Backend> SystemBackend();

// Chosen once at start-up, after the application object exists and before the window; starts
// it. Nothing installed (or nullptr) means the system's own clipboard, installed on first use.
void InstallBackend(std::unique_ptr<Backend> backend);

// The back end that answers; installs the system's own on first use.
Backend& CurrentBackend();

// The installed back end, or nullptr before the first use.
Backend* InstalledBackend();

// What the player should know before relying on the watch, the first time it is asked, when the
// clipboard only reports copies while our window has the focus (Qt's own Wayland clipboard).
// Empty otherwise, and on every later call.
QString TakeWatchNote();

}  // namespace clip
