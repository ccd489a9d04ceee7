#pragma once

#include "bench/stall_log.h"

#include <QByteArray>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <time.h>

// Small measuring helpers shared by the game's and the baseline's benchmark programs.
namespace bench {

// How long both programs stay at their first screen before their memory is read a second time: long
// enough for everything that the game does after its first paint (the later screens, the sound effects).
constexpr int kStayAtTitleMs = 4000;

inline long long realtime_ns() {
    return clock_ns(CLOCK_REALTIME);
}

inline long long cpu_ns() {
    return clock_ns(CLOCK_PROCESS_CPUTIME_ID);
}

inline long long thread_cpu_ns() {
    return clock_ns(CLOCK_THREAD_CPUTIME_ID);
}

// Peak resident memory of this process so far, in KiB.
inline long long peak_rss_kib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    }
    return -1;
}

// Calls `on_paint` once, when the first paint of `widget` is done: right after the paint cycle that it is
// part of, before anything that the program queued for later.
template <typename Callback> class FirstPaint : public QObject {
public:
    FirstPaint(QWidget *widget, Callback on_paint) : on_paint_(std::move(on_paint)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, this, [this] { on_paint_(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Callback on_paint_;
    bool seen_ = false;
};

class StallProbe : public QObject {
public:
    explicit StallProbe(QObject *parent = nullptr) : QObject(parent) {
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const long long now = monotonic_ns();
            if (last_tick_ns_ > 0) {
                log.add_tick(last_tick_ns_, now);
            }
            last_tick_ns_ = now;
        });
    }
    void start() { timer_.start(int(probe_period_ns / 1000000)); }
    void stop() { timer_.stop(); }

    StallLog log;

private:
    QTimer timer_;
    long long last_tick_ns_ = 0;
};

} // namespace bench
