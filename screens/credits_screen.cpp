#include "screens/credits_screen.h"

#include "screens/picture_loader.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>

#include <cmath>

namespace rillmint {

namespace {
const QString kBackgroundPath = QStringLiteral("images/Rillmint_end.png");
const QString kTransparentStyle = QStringLiteral("background-color: transparent;");
// Names the screen's class, so that it does not reach the back button, which keeps the window's button face.
const QString kScreenStyle = QStringLiteral("rillmint--RollCreditsScreen { background-color: transparent; }");
const QString kBackButtonStyle = QStringLiteral("font-size: 14px; padding: 5px;");
constexpr int kBackButtonWidthPx = 160;
constexpr int kBackButtonHeightPx = 40;
constexpr int kBackButtonMarginPx = 20;
constexpr int kProgramLogoWidthPx = 400;
constexpr int kLogoWidthPx = 200;
// A run starts a moment after the screen is shown and scrolls for thirty seconds.
constexpr int kStartDelayMs = 10;
constexpr int kScrollMs = 30000;

QString breaks(int count) {
    return QStringLiteral("<br>").repeated(count);
}

QString heading(const QString &text) {
    return QStringLiteral("<p style='font-size: 24px; color: #ecf0f1;'>%1</p>").arg(text);
}

QString name_line(const QString &text) {
    return QStringLiteral("<p style='font-size: 30px; color: #ecf0f1;'>%1</p>").arg(text);
}

QString closing_line(const QString &text) {
    return QStringLiteral("<p style='font-size: 40px; color: #ecf0f1;'>%1</p>").arg(text);
}

// The rich text reads its pictures itself: the file for its size, and the file for each screen's ratio, Qt's
// name@2x form where there is one. A logo whose files the picture loader refuses is left without a source
// when `checked`, so that the roll shows it as a missing one.
QString picture(const QString &path, int width, bool checked) {
    const QSize largest_shown(width, pictures::kLargestWindow.height());
    bool refused = checked && pictures::refused(path, largest_shown);
    for (int ratio = 2; checked && ratio <= std::ceil(qApp->devicePixelRatio()) && !refused; ++ratio) {
        refused = pictures::refused(qt_findAtNxFile(path, ratio), largest_shown);
    }
    return QStringLiteral("<p><img src='%1' width='%2'></p>").arg(refused ? QString() : path).arg(width);
}
} // namespace

QString RollCreditsScreen::credits_html(bool checked) {
    const QString honorific = tr(" 様");
    return breaks(12) + picture(QStringLiteral("images/Rillmintlogo.png"), kProgramLogoWidthPx, checked) +
           breaks(2) + heading(tr("- 開発者名 -")) + name_line(tr("凛野ミント")) + breaks(1) +
           heading(tr("- 開発チーム -")) +
           picture(QStringLiteral("images/team_mintreel.png"), kLogoWidthPx, checked) +
           name_line(tr("Mintreel Lab")) + breaks(1) +
           picture(QStringLiteral("images/team_riverlamp.png"), kLogoWidthPx, checked) +
           name_line(tr("Riverlamp Works")) + breaks(1) +
           picture(QStringLiteral("images/brand_zol_arcade.png"), kLogoWidthPx, checked) +
           name_line(tr("ZOL Arcade")) + breaks(1) + heading(tr("- 使用ライブラリ -")) +
           name_line(tr("Qt 6")) + breaks(1) + heading(tr("- 使用した音源 -")) +
           name_line(tr("ミントリール効果音工房") + honorific) +
           name_line(tr("リバーランプ楽団") + honorific) + breaks(1) + heading(tr("- 著作権協力 -")) +
           picture(QStringLiteral("images/partner_rill_archive.png"), kLogoWidthPx, checked) +
           name_line(tr("Rill Archive Guild")) + breaks(1) + heading(tr("- SPECIAL Thanks -")) +
           name_line(tr("プレイしてくれたプレイヤーのみなさん")) + breaks(3) +
           closing_line(tr("Thank you for playing!")) + breaks(14);
}

void RollCreditsScreen::take_background() {
    // Decoded when the roll is first shown, at the screen's size, rather than held from the title on, where
    // it would add to the memory at the title (docs/performance.md).
    if (!background_taken) {
        _background_pixmap = QPixmap::fromImage(
            pictures::take(kBackgroundPath, pictures::kLargestWindow,
                           pictures::device_size(size(), devicePixelRatioF()), Qt::IgnoreAspectRatio));
        background.decoded_from_file(_background_pixmap);
        background_taken = true;
    }
}

RollCreditsScreen::RollCreditsScreen(QWidget *parent) : QWidget(parent), background(kBackgroundPath) {
    setStyleSheet(kScreenStyle);

    credits_label = new QLabel(this);
    // The text goes in after the settings, each of which would lay it out again, and is laid out only
    // when a run starts: the rich text and its pictures would hold up start-up.
    credits_label->setAlignment(Qt::AlignCenter);
    credits_label->setWordWrap(true);
    credits_label->setStyleSheet(kTransparentStyle);
    credits_label->setText(credits_html());

    // One animation for every run; its end is connected once, so a completed run counts exactly once.
    scroll_animation = new QPropertyAnimation(credits_label, "pos", this);
    connect(scroll_animation, &QPropertyAnimation::finished, this, &RollCreditsScreen::finish_run);

    // Created after the label so that it stays above the scrolling text.
    back_button = new QPushButton(tr("タイトルへ戻る"), this);
    back_button->setFixedSize(kBackButtonWidthPx, kBackButtonHeightPx);
    back_button->setStyleSheet(kBackButtonStyle);
    connect(back_button, &QPushButton::clicked, this, &RollCreditsScreen::skip_credits);
}

void RollCreditsScreen::paintEvent(QPaintEvent *event) {
    if (!_background_pixmap.isNull()) {
        QPainter painter(this);
        background.draw(painter, *this, _background_pixmap);
    }
    QWidget::paintEvent(event);
}

void RollCreditsScreen::mousePressEvent(QMouseEvent *) {
    skip_credits();
}

void RollCreditsScreen::skip_credits() {
    scroll_animation->stop();
    Q_EMIT skipped();
}

void RollCreditsScreen::start_animation() {
    scroll_animation->stop();
    credits_label->adjustSize();
    const int start_y = height();
    const int end_y = -credits_label->height();
    const int x = static_cast<int>(std::floor((width() - credits_label->width()) / 2.0));
    credits_label->move(x, start_y);
    scroll_animation->setDuration(kScrollMs);
    scroll_animation->setStartValue(QPoint(x, start_y));
    scroll_animation->setEndValue(QPoint(x, end_y));
    scroll_animation->start();
}

void RollCreditsScreen::showEvent(QShowEvent *event) {
    take_background();
    // The logos' files are checked when the roll is first shown, before its text is first laid out, which
    // reads them: at start-up the headers' reading would hold up the window.
    if (!logos_checked) {
        logos_checked = true;
        const QString checked = credits_html(true);
        if (checked != credits_label->text()) {
            credits_label->setText(checked);
        }
    }
    QWidget::showEvent(event);
    QTimer::singleShot(kStartDelayMs, this, [this] {
        // A roll left within the delay must not start on the hidden screen: it would finish unseen,
        // unlock "ending" and pull the player back to the title from wherever they are.
        if (isVisible()) {
            start_animation();
        }
    });
}

void RollCreditsScreen::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    scroll_animation->stop();
}

void RollCreditsScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    back_button->move(width() - back_button->width() - kBackButtonMarginPx,
                      height() - back_button->height() - kBackButtonMarginPx);
    if (isVisible()) {
        start_animation();
    }
}

void RollCreditsScreen::finish_run() {
    Q_EMIT rollFinished();
}

} // namespace rillmint
