// The window's one timer as its handlers see it: enabled or not, with an interval; a periodic
// timer in all they can tell. An enabled timer wakes the process only when a tick has work
// (Arm: the first tick's focus move, a clipboard change for the watch); that tick comes when
// the periodic timer would have ticked next, counted from the time it was enabled. Arm is kept
// while the timer is disabled, so work that came meanwhile gets its tick once it is enabled.
#pragma once

#include <QElapsedTimer>
#include <QObject>

class QTimer;

class WatchTimer : public QObject {
    Q_OBJECT
public:
    explicit WatchTimer(QObject* parent = nullptr);

    bool IsEnabled() const { return enabled_; }
    int Interval() const { return interval_; }
    void SetInterval(int ms);  // an enabled timer counts again from now
    void Enable();             // and counts from now
    void Disable();

    void Arm();

signals:
    void Ticked();

private:
    void Schedule();

    QTimer* beat_;  // runs only while enabled and armed
    QElapsedTimer since_;
    int interval_ = 500;
    bool enabled_ = false;
    bool armed_ = false;
};
