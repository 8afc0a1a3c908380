#include "app/clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QStringList>
#include <QThread>

#include "text/errors.h"

namespace clip {
namespace {

constexpr QClipboard::Mode kMode = QClipboard::Clipboard;
constexpr int kClearAttempts = 5;

// The last answer of the text test, valid until the clipboard reports a change.
struct Cache {
    QPointer<QClipboard> board;  // the clipboard whose dataChanged we follow
    unsigned changes = 0;        // dataChanged signals seen
    bool known = false;
    bool hasText = false;
};

Cache& TheCache()
{
    static Cache cache;
    return cache;
}

QClipboard* Board()
{
    QClipboard* cb = QGuiApplication::clipboard();
    Cache& c = TheCache();
    if (c.board != cb) {
        // First use, or a new application object with a new clipboard.
        c.board = cb;
        c.known = false;
        QObject::connect(cb, &QClipboard::dataChanged, cb, [] {
            Cache& cache = TheCache();
            ++cache.changes;
            cache.known = false;
        });
    }
    return cb;
}

// Some owners offer UTF-8 text only under its MIME name, which Qt does not count as text.
const QString kUtf8Plain = QStringLiteral("text/plain;charset=utf-8");

// The formats are asked for once. On X11 every question to an owner that never answers waits for
// Qt's clipboard timeout (5 s), and a format list that came back empty is not kept: hasText()
// alone asks twice (text/plain, then text/uri-list), hasFormat() once more.
bool OffersText(const QMimeData* data)
{
    if (data == nullptr)
        return false;
    const QStringList formats = data->formats();
    return formats.contains(QStringLiteral("text/plain")) || formats.contains(kUtf8Plain);
}

bool AskHasText(QClipboard* cb) { return OffersText(cb->mimeData(kMode)); }

// Asks and keeps the answer, unless a change was reported while asking.
bool AskAndKeep()
{
    QClipboard* cb = Board();
    Cache& c = TheCache();
    const unsigned before = c.changes;
    const bool has = AskHasText(cb);
    c.hasText = has;
    c.known = c.changes == before;
    return has;
}

}  // namespace

bool HasText()
{
    Board();
    const Cache& c = TheCache();
    return c.known ? c.hasText : AskAndKeep();
}

bool HasTextFresh() { return AskAndKeep(); }

std::optional<QString> Text()
{
    const QMimeData* data = Board()->mimeData(kMode);
    if (data == nullptr)
        return std::nullopt;
    const QStringList formats = data->formats();
    if (formats.contains(QStringLiteral("text/plain")))
        return data->text();
    if (formats.contains(kUtf8Plain))
        return QString::fromUtf8(data->data(kUtf8Plain));
    return std::nullopt;
}

void Clear()
{
    QClipboard* cb = Board();
    // On X11 giving up another program's selection is refused silently when our last known
    // server time is older than its ownership; newer events bring the time forward, and owning
    // the selection ourselves first makes the emptying our own.
    for (int attempt = 0; attempt < kClearAttempts; ++attempt) {
        if (attempt > 0) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QThread::msleep(10 * attempt);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        if (attempt > 1) cb->setMimeData(new QMimeData, kMode);
        cb->clear(kMode);
        if (!AskAndKeep()) return;
    }
    throw AppError("Не удалось очистить Clipboard");
}

void ErrorBeep() { QApplication::beep(); }

}  // namespace clip
