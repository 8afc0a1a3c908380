// Qt's clipboard with the X text forms: the system clipboard on Linux. It serves the X11 platform,
// Qt's own Wayland clipboard (when no data-control back end was chosen) and the offscreen
// platform of the widget tests.
#pragma once

#include <QObject>
#include <QPointer>

#include "platform/clipboard_backend.h"

class QClipboard;

namespace clip {

class QtClipboard final : public Backend {
public:
    void Start() override;
    bool HasText() override;
    bool HasTextFresh() override;
    // Never busy: Qt asks the owner (X11, Wayland) or holds the text itself (offscreen).
    TextRead Text() override;
    void Clear() override;
    void SetChangeHandler(std::function<void()> handler) override;
    ClipboardPath Path() override;
    // A Wayland compositor tells a client about the clipboard only while it has the keyboard focus.
    bool ReportsOnlyWithFocus() override;

private:
    static bool OnWayland();
    QClipboard* Board();
    void Changed();
    // Asks and keeps the answer, unless a change was reported while asking.
    bool AskAndKeep();

    QObject receiver_;            // ends the following of the clipboard with this back end
    QPointer<QClipboard> board_;  // the clipboard whose dataChanged we follow
    unsigned changes_ = 0;        // changes reported while asking tell that an answer is stale
    bool known_ = false;
    bool hasText_ = false;
    std::function<void()> onChange_;
};

}  // namespace clip
