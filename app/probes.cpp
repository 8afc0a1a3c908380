#include "app/probes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace probe {
namespace {

// Ends the process from the first paint of the window it watches.
class ExitAfterFirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Measured to the first paint only: no close, no save, no teardown.
            QTimer::singleShot(0, qApp, [] { std::_Exit(0); });
        }
        return false;
    }
};

// The paste's timings. The longest wait of a due timer during a paste is the longest time the
// window was deaf.
struct PasteLog {
    QPointer<QTimer> tick;  // every millisecond while a paste runs
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 maxGap = 0;
    qint64 readNs = 0;  // until the clipboard's lines were read
    int yields = 0;
};

PasteLog paste;

}  // namespace

void WindowMade(QWidget* window, int& pasteYieldMs)
{
    if (!qEnvironmentVariableIsEmpty("WM_EXIT_AFTER_FIRST_PAINT"))
        window->installEventFilter(new ExitAfterFirstPaint(window));
    if (!qEnvironmentVariableIsEmpty("WM_PERF_PASTE_EVERY_LINE")) pasteYieldMs = 0;
    if (!qEnvironmentVariableIsEmpty("WM_PERF_LOG")) {
        paste.tick = new QTimer(window);
        paste.tick->setTimerType(Qt::PreciseTimer);
        paste.tick->setInterval(1);
        QObject::connect(paste.tick, &QTimer::timeout, window, [] {
            const qint64 now = paste.clock.nsecsElapsed();
            paste.maxGap = std::max(paste.maxGap, now - paste.last);
            paste.last = now;
        });
    }
}

void PasteStarted()
{
    paste.yields = 0;
    if (!paste.tick) return;
    paste.clock.start();
    paste.last = 0;
    paste.maxGap = 0;
    paste.readNs = 0;
    paste.tick->start();
}

void PasteLinesRead()
{
    if (paste.tick) paste.readNs = paste.clock.nsecsElapsed();
}

void PasteYielded() { ++paste.yields; }

void PasteEnded(int rows)
{
    if (!paste.tick) return;
    paste.tick->stop();
    const qint64 total = paste.clock.nsecsElapsed();
    paste.maxGap = std::max(paste.maxGap, total - paste.last);
    std::fprintf(stderr, "wm-perf paste: rows=%d ms=%.1f read_ms=%.1f yields=%d max_gap_ms=%.1f end_epoch_ms=%lld\n",
                 rows, total / 1e6, paste.readNs / 1e6, paste.yields, paste.maxGap / 1e6,
                 static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    std::fflush(stderr);
}

}  // namespace probe
