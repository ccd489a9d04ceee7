#pragma once

#include "screens/picture_loader.h"

#include <QPixmap>
#include <QWidget>

class QHideEvent;
class QLabel;
class QMouseEvent;
class QPaintEvent;
class QPropertyAnimation;
class QPushButton;
class QResizeEvent;
class QShowEvent;

namespace rillmint {

class Rillmint;

// The staff roll: the credits scroll up over a background picture for thirty seconds.
class RollCreditsScreen : public QWidget {
    Q_OBJECT

public:
    explicit RollCreditsScreen(Rillmint *main_window_instance, QWidget *parent = nullptr);

    // The credits column as one rich-text document.
    static QString credits_html();

    void skip_credits();
    void start_animation();

    Rillmint *main_window = nullptr;
    QPixmap _background_pixmap;
    QLabel *credits_label = nullptr;
    QPropertyAnimation *scroll_animation = nullptr;
    QPushButton *back_button = nullptr;
    // What the background is drawn from: the picture at the screen's size in device pixels.
    pictures::Stretched background;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void take_background();
    void finish_run();

    bool background_taken = false;
};

} // namespace rillmint
