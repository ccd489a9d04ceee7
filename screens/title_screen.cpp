/*
 * Builds the opening screen and turns button clicks and slider moves into signals, leaving the
 * receivers to act on them. preload_pictures requests the background and the logo early; the
 * constructor later asks for the same pictures in the same sizes, then lays out the logo, the
 * buttons and the volume rows. The background stays in a pixmap that paintEvent draws through the
 * Stretched object. Without a logo picture the label shows text instead, and without a background
 * picture nothing is drawn.
 */
#include "screens/title_screen.h"

#include "screens/picture_loader.h"

#include <QGridLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace rillmint {

namespace {
const QString kBackgroundPath = QStringLiteral("images/Rillmint_title_image.png");
const QString kLogoPath = QStringLiteral("images/REZavod_title.png");
constexpr int kLogoWidthPx = 800;
constexpr int kLayoutSpacingPx = 20;

// A background colour inherited from a rule for every QWidget, such as the one in kWindow, would
// otherwise fill a box behind the logo.
const QString kLogoPictureStyle = QStringLiteral("background: transparent;");
const QString kLogoTextStyle = QStringLiteral("font-size: 80px; font-weight: bold; color: white; "
                                              "background-color: rgba(0,0,0,0.5); border-radius: 15px; "
                                              "padding: 10px;");
// The focused button has a gold border from the first frame on, where ゲーム開始 holds the focus before any
// key; Qt's own focus frame, which shows only after a Tab, is left out.
const QString kButtonStyle = QStringLiteral(
    "QPushButton { font-size: 22px; font-weight: bold; color: white; background-color: rgba(0, 0, 0, 0.6); "
    "border: 2px solid white; border-radius: 15px; padding: 10px 40px; min-width: 250px; } "
    "QPushButton:hover { background-color: rgba(52, 152, 219, 0.7); } "
    "QPushButton:focus { border-color: #f1c40f; outline: none; }");
const QString kVolumeNameStyle = QStringLiteral("color: white; font-size: 16px; background: transparent;");
// The minimum width keeps a short text such as "5%" from narrowing the value column below 40
// pixels and lengthening the slider beside it.
const QString kVolumeValueStyle =
    QStringLiteral("color: white; font-size: 16px; background: transparent; min-width: 40px;");
// The negative margin lets the handle reach 7 pixels above and below the 4-pixel groove, which
// would otherwise confine it. The sub-page is the filled part, from the low end up to the handle.
const QString kSliderStyle = QStringLiteral(
    "QSlider::groove:horizontal { border: 1px solid #222; height: 4px; background: #333; margin: 2px 0; "
    "border-radius: 2px; } QSlider::handle:horizontal { background: #e74c3c; border: 2px solid #f1c40f; "
    "width: 16px; height: 16px; margin: -7px 0; border-radius: 8px; } QSlider::sub-page:horizontal { "
    "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #e74c3c, stop:1 #f1c40f); border: 1px "
    "solid #444; height: 4px; border-radius: 2px; }");

// arg() replaces only the numbered marker and the last percent sign stays, so 7 gives "7%".
QString percent_text(int value) {
    return TitleScreenWidget::tr("%1%").arg(value);
}
} // namespace

// Path, room, device size and aspect mode must stay equal to those the constructor asks for, and
// `ratio` should be the one the widget will report; otherwise the early request is for another
// picture size.
void TitleScreenWidget::preload_pictures(QSize screen_size, qreal ratio) {
    pictures::preload(kBackgroundPath, pictures::kLargestWindow, pictures::device_size(screen_size, ratio),
                      Qt::IgnoreAspectRatio);
    pictures::preload(kLogoPath, logo_box(), pictures::device_size(logo_box(), ratio));
}

QSize TitleScreenWidget::logo_box() {
    // As wide as the logo is shown, whatever its height.
    return QSize(kLogoWidthPx, QWIDGETSIZE_MAX);
}

TitleScreenWidget::TitleScreenWidget(QSize screen_size, int bgm_volume, int se_volume, QWidget *parent)
    : QWidget(parent), background(kBackgroundPath) {
    const qreal ratio = devicePixelRatioF();
    // A null image becomes a null pixmap, which paintEvent tests for before drawing.
    _background_pixmap =
        QPixmap::fromImage(pictures::take(kBackgroundPath, pictures::kLargestWindow,
                                          pictures::device_size(screen_size, ratio), Qt::IgnoreAspectRatio));
    background.decoded_from_file(_background_pixmap);

    auto *layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    layout->setSpacing(kLayoutSpacingPx);

    auto *logo_label = new QLabel(this);
    const QPixmap logo = pictures::for_label(kLogoPath, logo_box(), ratio);
    if (!logo.isNull()) {
        logo_label->setPixmap(logo);
        logo_label->setStyleSheet(kLogoPictureStyle);
    } else {
        logo_label->setText(tr("Rillmint"));
        logo_label->setStyleSheet(kLogoTextStyle);
    }
    logo_label->setAlignment(Qt::AlignCenter);

    auto make_button = [this](const QString &text) {
        auto *button = new QPushButton(text, this);
        button->setStyleSheet(kButtonStyle);
        return button;
    };
    // Qt's default Tab order follows the order of creation: these three buttons from the top, then
    // the BGM slider and the SE slider.
    QPushButton *start_button = make_button(tr("ゲーム開始"));
    QPushButton *instructions_button = make_button(tr("ゲーム説明"));
    QPushButton *achievements_button = make_button(tr("実績"));
    connect(start_button, &QPushButton::clicked, this, &TitleScreenWidget::startGameRequested);
    connect(instructions_button, &QPushButton::clicked, this, &TitleScreenWidget::instructionsRequested);
    connect(achievements_button, &QPushButton::clicked, this, &TitleScreenWidget::achievementsRequested);

    auto *volume_grid = new QGridLayout();
    // The last two parameters are references to pointers, so each call fills in the member fields
    // that the valueChanged handlers below use.
    auto add_volume_row = [this, volume_grid](int row, const QString &name, int initial, QSlider *&slider,
                                              QLabel *&value_label) {
        auto *name_label = new QLabel(name, this);
        name_label->setStyleSheet(kVolumeNameStyle);
        slider = new QSlider(Qt::Horizontal, this);
        // The range comes before the value: a new slider ends at 99, so an initial volume of 100
        // set first would be cut to 99.
        slider->setRange(0, 100);
        slider->setValue(initial);
        slider->setStyleSheet(kSliderStyle);
        value_label = new QLabel(percent_text(initial), this);
        value_label->setStyleSheet(kVolumeValueStyle);
        volume_grid->addWidget(name_label, row, 0, Qt::AlignRight);
        volume_grid->addWidget(slider, row, 1);
        volume_grid->addWidget(value_label, row, 2);
    };
    add_volume_row(0, tr("BGM音量:"), bgm_volume, bgm_volume_slider, bgm_volume_value_label);
    add_volume_row(1, tr("SE音量:"), se_volume, se_volume_slider, se_volume_value_label);
    volume_grid->setColumnStretch(1, 1);

    // Connected only after the initial values are in place, so building the screen changes no volume.
    connect(bgm_volume_slider, &QSlider::valueChanged, this, [this](int value) {
        Q_EMIT bgmVolumeChanged(value);
        bgm_volume_value_label->setText(percent_text(value));
    });
    connect(se_volume_slider, &QSlider::valueChanged, this, [this](int value) {
        Q_EMIT seVolumeChanged(value);
        se_volume_value_label->setText(percent_text(value));
    });

    // The spare height is shared 2 : 1 : 2. With 500 pixels to spare, about 200 go above the logo,
    // 100 between logo and buttons, and 200 below the volume rows.
    layout->addStretch(2);
    layout->addWidget(logo_label);
    layout->addStretch(1);
    layout->addWidget(start_button, 0, Qt::AlignHCenter);
    layout->addWidget(instructions_button, 0, Qt::AlignHCenter);
    layout->addWidget(achievements_button, 0, Qt::AlignHCenter);
    layout->addLayout(volume_grid);
    layout->addStretch(2);
}

void TitleScreenWidget::paintEvent(QPaintEvent *event) {
    if (!_background_pixmap.isNull()) {
        // The painter lives only in this block, so it has finished with the widget before the base
        // class handles the event.
        QPainter painter(this);
        background.draw(painter, *this, _background_pixmap);
    }
    QWidget::paintEvent(event);
}

} // namespace rillmint
