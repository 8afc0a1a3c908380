// The Win32 clipboard: the system clipboard on Windows. Changes come as WM_CLIPBOARDUPDATE to a
// message-only window of ours, which Qt's event loop dispatches like any other window's messages.
#pragma once

#include <windows.h>

#include "platform/clipboard_backend.h"

namespace clip {

class WindowsClipboard final : public Backend {
public:
    WindowsClipboard() = default;
    ~WindowsClipboard() override;
    WindowsClipboard(const WindowsClipboard&) = delete;
    WindowsClipboard& operator=(const WindowsClipboard&) = delete;

    // Makes the window and starts listening.
    void Start() override;
    // Without opening the clipboard: cheap, always the current answer.
    bool HasText() override;
    bool HasTextFresh() override { return HasText(); }
    // The owner's Unicode text; when its own form is 8-bit text, that text read as cp1251. Busy
    // when another program holds the clipboard open through all our tries to open it.
    TextRead Text() override;
    void Clear() override;
    void SetChangeHandler(std::function<void()> handler) override { onChange_ = std::move(handler); }
    ClipboardPath Path() override { return ClipboardPath::Direct; }
    void ErrorBeep() override;

    // Our window, the owner of the clipboard after an emptying.
    HWND Window() const { return window_; }

    // Tries to open the clipboard for our window, a few times while another program holds it:
    // 150 ms in all. A longer hold is waited out by asking again later, not here.
    static constexpr int kOpenAttempts = 6;

private:
    static LRESULT CALLBACK Receive(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool Open();
    // Reports a change once the clipboard's sequence number moved: when its notice comes, or
    // earlier when a question finds it moved (the notice waits for the event loop).
    void CatchUp();

    HWND window_ = nullptr;
    // The clipboard's sequence number when its text could not be read: no text until it changes.
    DWORD unreadable_ = 0;
    bool hasUnreadable_ = false;
    DWORD seen_ = 0;  // the sequence number last reported
    std::function<void()> onChange_;
};

}  // namespace clip
