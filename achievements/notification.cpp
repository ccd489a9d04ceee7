// The banner that announces a new achievement on the game screen.
#include "app/rillmint.h"

#include <QEasingCurve>
#include <QLabel>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QTimer>

namespace rillmint {

namespace {
const QString kNotificationStyle = QStringLiteral(
    "background-color: rgba(0, 0, 0, 0.8); color: #f1c40f; font-size: 16px; font-weight: bold; "
    "border-radius: 10px; padding: 10px;");

// Replaces the held animation; the replaced one is discarded so only one of each kind lives.
QPropertyAnimation *replace_animation(QPointer<QPropertyAnimation> &held, QLabel *label, QObject *owner) {
    delete held.data();
    held = new QPropertyAnimation(label, "pos", owner);
    return held.data();
}
} // namespace

void Rillmint::setup_notification_label() {
    notification_label = new QLabel(game_screen);
    notification_label->setAlignment(Qt::AlignCenter);
    // Names can come from a hand-edited save file; they are shown as written, never as markup.
    notification_label->setTextFormat(Qt::PlainText);
    notification_label->setStyleSheet(kNotificationStyle);
    notification_label->setMinimumWidth(layout::kPopupMinWidthPx);
    notification_label->adjustSize();
    notification_label->hide();
}

void Rillmint::show_achievement_notification(const QString &name) {
    if (stacked_widget->currentWidget() != game_screen) {
        return;
    }
    notification_label->setText(QStringLiteral("実績を解除しました: %1").arg(name));
    notification_label->adjustSize();
    // Showing a child lays out the window's pending changes, which can resize the game screen; so the
    // label is shown first and placed from the settled size, before anything is painted.
    notification_label->show();
    notification_label->raise();

    const int screen_width = game_screen->width();
    const int screen_height = game_screen->height();
    const int x = screen_width / 2 - notification_label->width() / 2;
    const QPoint start(x, screen_height);
    const QPoint end(x, screen_height - notification_label->height() - layout::kPopupBottomMarginPx);

    notification_label->move(start);

    QPropertyAnimation *slide_in = replace_animation(anim, notification_label, this);
    slide_in->setDuration(durations::kPopupSlideMs);
    slide_in->setStartValue(start);
    slide_in->setEndValue(end);
    slide_in->setEasingCurve(QEasingCurve::OutCubic);
    slide_in->start();

    // Runs from the showing, not from the end of the slide-in, and nothing cancels it. A coarse timer
    // could end the rest up to 150 ms early.
    QTimer::singleShot(durations::kPopupRestMs, Qt::PreciseTimer, this,
                       &Rillmint::hide_achievement_notification);
}

void Rillmint::hide_achievement_notification() {
    const QPoint start = notification_label->pos();
    const QPoint end(start.x(), game_screen->height());

    QPropertyAnimation *slide_out = replace_animation(anim_out, notification_label, this);
    slide_out->setDuration(durations::kPopupSlideMs);
    slide_out->setStartValue(start);
    slide_out->setEndValue(end);
    slide_out->setEasingCurve(QEasingCurve::InCubic);
    connect(slide_out, &QPropertyAnimation::finished, notification_label, &QLabel::hide);
    slide_out->start();
}

} // namespace rillmint
