#include "platform/qt/clipboard_qt.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QStringList>
#include <QThread>

#include <algorithm>

#include "platform/x11/xdisplay.h"
#include "text/clipforms.h"
#include "text/errors.h"

namespace clip {
namespace {

constexpr QClipboard::Mode kMode = QClipboard::Clipboard;
constexpr int kClearAttempts = 5;

// Some owners offer UTF-8 text only under its MIME name, which Qt does not count as text.
const QString kUtf8Plain = QStringLiteral("text/plain;charset=utf-8");
// Qt shows UTF8_STRING, STRING and TEXT as text/plain; COMPOUND_TEXT under its own name, as bytes.
const QString kPlain = QStringLiteral("text/plain");
const QString kCompound = QStringLiteral("COMPOUND_TEXT");

// The formats are asked for once. On X11 every question to an owner that never answers waits for
// Qt's clipboard timeout (5 s), and a format list that came back empty is not kept: hasText()
// alone asks twice (text/plain, then text/uri-list), hasFormat() once more.
bool OffersText(const QMimeData* data)
{
    if (data == nullptr) return false;
    const QStringList formats = data->formats();
    return formats.contains(kPlain) || formats.contains(kUtf8Plain) || formats.contains(kCompound);
}

// The text in the first form offered of: UTF-8 under its MIME name, the X text targets, compound
// text. Empty when the owner sent nothing: it refused, or did not answer within Qt's 5 s.
std::u16string ReadOffered(const QMimeData* data)
{
    const QStringList formats = data->formats();
    if (formats.contains(kUtf8Plain)) return QString::fromUtf8(data->data(kUtf8Plain)).toStdU16String();
    if (formats.contains(kPlain)) {
        const QString text = data->text();
        // Qt reads UTF8_STRING as UTF-8 and STRING or TEXT as Latin-1, one character per byte, so
        // a text of nothing above U+00FF gives back the bytes the owner sent.
        const bool bytes = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
        return bytes ? DecodeLatin1OrUtf8(text.toLatin1().toStdString()) : text.toStdU16String();
    }
    if (formats.contains(kCompound)) return DecodeCompoundText(data->data(kCompound).toStdString());
    return {};
}

}  // namespace

void QtClipboard::Start() { Board(); }

bool QtClipboard::HasText()
{
    Board();
    return known_ ? hasText_ : AskAndKeep();
}

bool QtClipboard::HasTextFresh() { return AskAndKeep(); }

TextRead QtClipboard::Text()
{
    QClipboard* cb = Board();
    const unsigned before = changes_;
    const QMimeData* data = cb->mimeData(kMode);
    const std::u16string text = data != nullptr ? ReadOffered(data) : std::u16string();
    if (text.empty()) {
        // A failed read leaves the copy where it is; the watch does not ask for it again (each
        // question to a slow owner costs 5 s) until the clipboard changes. Shift+F5 still asks.
        hasText_ = false;
        known_ = changes_ == before;
        return {};
    }
    return {QString::fromStdU16String(RecoverCp1251ReadAsLatin1(text))};
}

void QtClipboard::Clear()
{
    QClipboard* cb = Board();
    // On X11 giving up another program's selection is refused silently when our last known
    // server time is older than its ownership; newer events bring the time forward, and owning
    // the selection ourselves first makes the emptying our own. Text seen after we let go of a
    // selection we held is a new owner's: a clipboard manager puts text back within a
    // millisecond, and emptying that again would only make it come back again.
    for (int attempt = 0; attempt < kClearAttempts; ++attempt) {
        if (attempt > 0) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QThread::msleep(10 * attempt);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        bool held = false;
        if (attempt > 1) {
            cb->setMimeData(new QMimeData, kMode);
            held = cb->ownsClipboard();
        }
        cb->clear(kMode);
        if (!AskAndKeep() || held) return;
    }
    // Qt empties a Wayland clipboard with our last input serial, which the compositor may refuse
    // as stale. The player can do nothing about it: the text stays, but counts as taken until the
    // clipboard changes, so the watch does not paste it again.
    if (OnWayland()) {
        hasText_ = false;
        known_ = true;
        return;
    }
    throw AppError("Не удалось очистить Clipboard");
}

void QtClipboard::SetChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }

ClipboardPath QtClipboard::Path()
{
    static const ClipboardPath path =
        platform::XClientInWaylandSession() ? ClipboardPath::Bridged : ClipboardPath::Direct;
    return path;
}

bool QtClipboard::ReportsOnlyWithFocus() { return OnWayland(); }

bool QtClipboard::OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

QClipboard* QtClipboard::Board()
{
    QClipboard* cb = QGuiApplication::clipboard();
    if (board_ != cb) {
        // First use, or a new application object with a new clipboard.
        board_ = cb;
        known_ = false;
        QObject::connect(cb, &QClipboard::dataChanged, &receiver_, [this] { Changed(); });
    }
    return cb;
}

void QtClipboard::Changed()
{
    ++changes_;
    known_ = false;
    if (onChange_) onChange_();
}

bool QtClipboard::AskAndKeep()
{
    QClipboard* cb = Board();
    const unsigned before = changes_;
    const bool has = OffersText(cb->mimeData(kMode));
    hasText_ = has;
    known_ = changes_ == before;
    return has;
}

}  // namespace clip
