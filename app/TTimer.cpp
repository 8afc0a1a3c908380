/*
 * Ticks periodically but only on request: a beat is scheduled only when the timer is both enabled
 * and armed, and each timeout uses up the arming.
 */
#include "app/TTimer.h"

#include <QTimer>

TTimer::TTimer(QObject* parent) : QObject(parent), beat_(new QTimer(this))
{
    beat_->setSingleShot(true);
    beat_->setTimerType(Qt::PreciseTimer);
    connect(beat_, &QTimer::timeout, this, [this] {
        // Cleared before the signal, so an Arm() made by a handler lasts.
        armed_ = false;
        emit timeout();
    });
}

void TTimer::setInterval(int ms)
{
    interval_ = ms;
    if (enabled_) start();
}

void TTimer::start()
{
    enabled_ = true;
    since_.start();
    beat_->stop();
    Schedule();
}

void TTimer::stop()
{
    // armed_ survives, so a later start() schedules the pending beat.
    enabled_ = false;
    beat_->stop();
}

void TTimer::Arm()
{
    armed_ = true;
    if (!beat_->isActive()) Schedule();
}

void TTimer::Schedule()
{
    if (!enabled_ || !armed_) return;
    // The next beat of a periodic timer started at since_.
    const qint64 elapsed = since_.elapsed();
    qint64 wait = 0;
    // Interval 500, elapsed 1200: (2 + 1) * 500 - 1200 = 300 ms.
    if (interval_ > 0) wait = (elapsed / interval_ + 1) * interval_ - elapsed;
    beat_->start(static_cast<int>(wait));
}
