#pragma once

#include "screens/picture_loader.h"

#include <QPixmap>
#include <QWidget>

class QLabel;
class QPaintEvent;
class QSlider;

namespace rillmint {

class Rillmint;

// The first screen: logo, start, instructions, achievements and the two volume sliders.
class TitleScreenWidget : public QWidget {
    Q_OBJECT

public:
    // Starts decoding the screen's large pictures ahead of its construction, for a screen of that size and
    // device pixel ratio.
    static void preload_pictures(QSize screen_size, qreal ratio);
    // The room that the logo is fitted in, in logical pixels.
    static QSize logo_box();

    explicit TitleScreenWidget(Rillmint *main_window_instance, QWidget *parent = nullptr);

    Rillmint *main_window = nullptr;
    QPixmap _background_pixmap;
    QSlider *bgm_volume_slider = nullptr;
    QLabel *bgm_volume_value_label = nullptr;
    QSlider *se_volume_slider = nullptr;
    QLabel *se_volume_value_label = nullptr;
    // What the background is drawn from: the picture at the screen's size in device pixels.
    pictures::Stretched background;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace rillmint
