#include "achievements/achievement_popup.h"

#include "achievements/achievement_manager.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QTimer>

namespace rillmint {

namespace {
const QString kStyle = QStringLiteral(
    "background-color: rgba(0, 0, 0, 0.8); color: #f1c40f; font-size: 16px; font-weight: bold; "
    "border-radius: 10px; padding: 10px;");
constexpr int kMinimumWidthPx = 400;
constexpr int kBottomMarginPx = 20;
constexpr int kSlideMs = 500;
constexpr int kRestMs = 3000;

// Replaces the held animation; the replaced one is discarded so only one of each kind lives.
QPropertyAnimation *replace_animation(QPointer<QPropertyAnimation> &held, QLabel *label) {
    delete held.data();
    held = new QPropertyAnimation(label, "pos", label);
    return held.data();
}
} // namespace

AchievementPopup::AchievementPopup(QWidget *screen) : QLabel(screen) {
    setAlignment(Qt::AlignCenter);
    // Names can come from a hand-edited save file; they are shown as written, never as markup.
    setTextFormat(Qt::PlainText);
    setStyleSheet(kStyle);
    setMinimumWidth(kMinimumWidthPx);
    adjustSize();
    hide();
}

void AchievementPopup::show_name(const QString &name) {
    setText(tr("実績を解除しました: %1")
                .arg(QCoreApplication::translate(kAchievementContext, name.toUtf8().constData())));
    adjustSize();
    // Showing a child lays out the window's pending changes, which can resize the screen; so the label is
    // shown first and placed from the settled size, before anything is painted.
    show();
    raise();

    QWidget *screen = parentWidget();
    const int x = screen->width() / 2 - width() / 2;
    const QPoint start(x, screen->height());
    const QPoint end(x, screen->height() - height() - kBottomMarginPx);
    move(start);

    QPropertyAnimation *slide_in = replace_animation(anim, this);
    slide_in->setDuration(kSlideMs);
    slide_in->setStartValue(start);
    slide_in->setEndValue(end);
    slide_in->setEasingCurve(QEasingCurve::OutCubic);
    slide_in->start();

    // Runs from the showing, not from the end of the slide-in, and nothing cancels it. A coarse timer could
    // end the rest up to 150 ms early.
    QTimer::singleShot(kRestMs, Qt::PreciseTimer, this, &AchievementPopup::withdraw);
}

void AchievementPopup::withdraw() {
    const QPoint start = pos();
    const QPoint end(start.x(), parentWidget()->height());

    QPropertyAnimation *slide_out = replace_animation(anim_out, this);
    slide_out->setDuration(kSlideMs);
    slide_out->setStartValue(start);
    slide_out->setEndValue(end);
    slide_out->setEasingCurve(QEasingCurve::InCubic);
    connect(slide_out, &QPropertyAnimation::finished, this, &QLabel::hide);
    slide_out->start();
}

} // namespace rillmint
