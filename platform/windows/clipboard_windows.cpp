#include "platform/windows/clipboard_windows.h"

#include <QThread>
#include <string>

#include "text/errors.h"

namespace clip {
namespace {

const wchar_t kClassName[] = L"wMorvaneClipboard";

// The form the owner itself put first: Windows lists an owner's own formats before those it
// makes from them (CF_UNICODETEXT from CF_TEXT, CF_LOCALE from the keyboard's language).
UINT OwnersTextForm()
{
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format))
        if (format == CF_UNICODETEXT || format == CF_TEXT) return format;
    return 0;
}

// Both read up to the first NUL or the end of the block, whichever comes first.
QString ReadUnicode(HANDLE data)
{
    const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
    if (!text) return {};
    const SIZE_T units = GlobalSize(data) / sizeof(wchar_t);
    SIZE_T length = 0;
    while (length < units && text[length] != L'\0') ++length;
    QString result = QString::fromWCharArray(text, qsizetype(length));
    GlobalUnlock(data);
    return result;
}

QString ReadCp1251(HANDLE data)
{
    const auto* bytes = static_cast<const char*>(GlobalLock(data));
    if (!bytes) return {};
    const SIZE_T size = GlobalSize(data);
    SIZE_T length = 0;
    while (length < size && bytes[length] != '\0') ++length;
    QString result;
    if (length > 0) {
        std::wstring wide(length, L'\0');
        const int got = MultiByteToWideChar(1251, 0, bytes, int(length), wide.data(), int(wide.size()));
        result = QString::fromWCharArray(wide.data(), got);
    }
    GlobalUnlock(data);
    return result;
}

}  // namespace

WindowsClipboard::~WindowsClipboard()
{
    if (!window_) return;
    RemoveClipboardFormatListener(window_);
    DestroyWindow(window_);
}

void WindowsClipboard::Start()
{
    if (window_) return;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &WindowsClipboard::Receive;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kClassName;
    RegisterClassW(&windowClass);  // fails harmlessly when a back end before this one registered it
    window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (!window_) return;
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    seen_ = GetClipboardSequenceNumber();
    AddClipboardFormatListener(window_);
}

LRESULT CALLBACK WindowsClipboard::Receive(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLIPBOARDUPDATE) {
        auto* self = reinterpret_cast<WindowsClipboard*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self) self->CatchUp();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void WindowsClipboard::CatchUp()
{
    const DWORD now = GetClipboardSequenceNumber();
    if (now == seen_) return;
    seen_ = now;
    if (onChange_) onChange_();
}

bool WindowsClipboard::HasText()
{
    CatchUp();
    if (hasUnreadable_ && GetClipboardSequenceNumber() == unreadable_) return false;
    hasUnreadable_ = false;
    return IsClipboardFormatAvailable(CF_UNICODETEXT) || IsClipboardFormatAvailable(CF_TEXT);
}

bool WindowsClipboard::Open()
{
    Start();
    // Another program may hold the clipboard open for a moment (a clipboard manager reading the
    // copy): the next tries come after 10, 20, ... 50 ms, 150 ms in all.
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        if (attempt > 0) QThread::msleep(10 * attempt);
        if (OpenClipboard(window_)) return true;
    }
    return false;
}

TextRead WindowsClipboard::Text()
{
    CatchUp();
    const DWORD sequence = GetClipboardSequenceNumber();
    QString text;
    if (IsClipboardFormatAvailable(CF_UNICODETEXT) || IsClipboardFormatAvailable(CF_TEXT)) {
        // Held open by another program: the copy is still there, for a later read.
        if (!Open()) return {std::nullopt, true};
        // The viewer's 8-bit text is cp1251 whatever keyboard language was on when it was copied;
        // Windows would make Unicode of it by that language (an English one gives "Êðåé").
        if (OwnersTextForm() == CF_TEXT) {
            if (HANDLE data = GetClipboardData(CF_TEXT)) text = ReadCp1251(data);
        } else if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            text = ReadUnicode(data);
        }
        CloseClipboard();
    }
    if (text.isEmpty()) {
        // Refused or empty: the watch does not ask again until it changes.
        unreadable_ = sequence;
        hasUnreadable_ = true;
        return {};
    }
    return {text};
}

void WindowsClipboard::Clear()
{
    // Text that another program puts back once we let go (a clipboard manager) stays there.
    if (Open()) {
        const bool emptied = EmptyClipboard();
        CloseClipboard();
        if (emptied) {
            // Our own emptying is told at once, as Qt tells it on X11, not when the notice comes.
            CatchUp();
            return;
        }
    }
    throw AppError("Не удалось очистить Clipboard");
}

void WindowsClipboard::ErrorBeep() { MessageBeep(MB_ICONHAND); }

std::unique_ptr<Backend> SystemBackend() { return std::make_unique<WindowsClipboard>(); }

}  // namespace clip
