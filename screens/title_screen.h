#pragma once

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
    // Starts decoding the screen\'s large pictures ahead of its construction.
    static void preload_pictures();

    explicit TitleScreenWidget(Rillmint *main_window_instance, QWidget *parent = nullptr);

    Rillmint *main_window = nullptr;
    QPixmap _background_pixmap;
    QSlider *bgm_volume_slider = nullptr;
    QLabel *bgm_volume_value_label = nullptr;
    QSlider *se_volume_slider = nullptr;
    QLabel *se_volume_value_label = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The background smoothly scaled to the screen's size, made when the size differs from the picture's
    // own and kept until the size changes, so repaints only copy it.
    QPixmap scaled_background;
    qint64 scaled_background_source = 0; // the cache key of the picture it was scaled from
};

} // namespace rillmint
