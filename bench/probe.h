#pragma once

#include <QByteArray>
#include <QEvent>
#include <QWidget>
#include <QFile>
#include <QObject>

#include <time.h>

// Small measuring helpers shared by the game's and the baseline's benchmark programs.
namespace bench {

inline long long realtime_ns() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

inline long long cpu_ns() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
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

// Calls `on_paint` once, at the first paint of `widget`.
template <typename Callback> class FirstPaint : public QObject {
public:
    FirstPaint(QWidget *widget, Callback on_paint) : on_paint_(std::move(on_paint)) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            on_paint_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Callback on_paint_;
    bool seen_ = false;
};

} // namespace bench
