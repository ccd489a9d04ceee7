#pragma once

#include "screens/picture_loader.h"

#include <QPixmap>
#include <QWidget>

class QLabel;
class QPaintEvent;
class QSlider;

namespace rillmint {

// The first screen: logo, start, instructions, achievements and the two volume sliders. It tells what the
// player chose through its signals.
class TitleScreenWidget : public QWidget {
    Q_OBJECT

public:
    // Starts decoding the screen's large pictures ahead of its construction, for a screen of that size and
    // device pixel ratio.
    static void preload_pictures(QSize screen_size, qreal ratio);
    // The room that the logo is fitted in, in logical pixels.
    static QSize logo_box();

    // The background is decoded for a screen of `screen_size`, the size it will first be shown at; the
    // sliders start at the volumes the sound starts at.
    TitleScreenWidget(QSize screen_size, int bgm_volume, int se_volume, QWidget *parent = nullptr);

    QPixmap _background_pixmap;
    QSlider *bgm_volume_slider = nullptr;
    QLabel *bgm_volume_value_label = nullptr;
    QSlider *se_volume_slider = nullptr;
    QLabel *se_volume_value_label = nullptr;
    // What the background is drawn from: the picture at the screen's size in device pixels.
    pictures::Stretched background;

Q_SIGNALS:
    void startGameRequested();
    void instructionsRequested();
    void achievementsRequested();
    // A slider moved to `value`, 0 to 100; the value's label follows once the signal has been answered.
    void bgmVolumeChanged(int value);
    void seVolumeChanged(int value);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace rillmint
