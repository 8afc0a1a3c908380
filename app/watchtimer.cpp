/*
 * Starts a one-shot timer only while enabled and armed both hold; Arm calls made before a tick
 * share it.
 */
#include "app/watchtimer.h"

#include <QTimer>

WatchTimer::WatchTimer(QObject* parent) : QObject(parent), beat_(new QTimer(this))
{
    beat_->setSingleShot(true);
    beat_->setTimerType(Qt::PreciseTimer);
    connect(beat_, &QTimer::timeout, this, [this] {
        // Cleared before the signal, so an Arm made by a handler earns another tick.
        armed_ = false;
        emit Ticked();
    });
}

void WatchTimer::SetInterval(int ms)
{
    interval_ = ms;
    if (enabled_) Enable();
}

void WatchTimer::Enable()
{
    enabled_ = true;
    since_.start();
    beat_->stop();
    Schedule();
}

void WatchTimer::Disable()
{
    enabled_ = false;
    beat_->stop();
}

void WatchTimer::Arm()
{
    armed_ = true;
    if (!beat_->isActive()) Schedule();
}

void WatchTimer::Schedule()
{
    if (!enabled_ || !armed_) return;
    // The next beat of a periodic timer started at since_.
    const qint64 elapsed = since_.elapsed();
    // Interval 500 with 1200 elapsed waits 3 * 500 - 1200 = 300; an interval of 0 skips the
    // division.
    qint64 wait = 0;
    if (interval_ > 0) wait = (elapsed / interval_ + 1) * interval_ - elapsed;
    beat_->start(static_cast<int>(wait));
}
