// The questions the watch and the paste ask of the desktop's clipboard, and who answers them.
// Qt's clipboard answers unless start-up installed another back end (the Wayland data-control one
// on compositors that offer it). The window only ever calls the clip:: functions of clipboard.h.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace clip {

class Backend {
public:
    virtual ~Backend() = default;

    // Whether text is offered, without fetching it. The answer is kept until a change event.
    virtual bool HasText() = 0;
    // The same, after catching up with the clipboard's news (a bounded wait).
    virtual bool HasTextFresh() = 0;
    // The offered text; nothing when none is offered or it does not come within a few seconds.
    virtual std::optional<QString> Text() = 0;
    // Empties the clipboard. A clipboard that cannot be reached any more counts as empty.
    virtual void Clear() = 0;
    // Called on every new selection and every emptying, our own included. InstallBackend points
    // it at clip::NotifyChanged, the window's one change notification.
    virtual void SetChangeHandler(std::function<void()> handler) = 0;
};

// Chosen once at start-up, after the application object exists and before the window. While a
// back end is installed, Qt's clipboard is neither asked nor followed.
void InstallBackend(std::unique_ptr<Backend> backend);

// The installed back end, or nullptr when Qt's clipboard serves.
Backend* InstalledBackend();

// What the player should know before relying on the watch, the first time it is asked, when the
// clipboard only reports copies while our window has the focus (Qt's own Wayland clipboard).
// Empty otherwise, and on every later call.
QString TakeWatchNote();

}  // namespace clip
