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

// The staff roll: the credits scroll up over a background picture for thirty seconds. It tells when the
// player skipped it and when a roll was watched to its end.
class RollCreditsScreen : public QWidget {
    Q_OBJECT

public:
    explicit RollCreditsScreen(QWidget *parent = nullptr);

    // The credits column as one rich-text document; with `checked`, a logo whose file the picture loader
    // refuses has no source.
    static QString credits_html(bool checked = false);

    void skip_credits();
    void start_animation();

    QPixmap _background_pixmap;
    QLabel *credits_label = nullptr;
    QPropertyAnimation *scroll_animation = nullptr;
    QPushButton *back_button = nullptr;
    // What the background is drawn from: the picture at the screen's size in device pixels.
    pictures::Stretched background;

Q_SIGNALS:
    // A mouse press or the back button, after the roll has stopped.
    void skipped();
    // A roll scrolled to its end; once per completed roll.
    void rollFinished();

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
    bool logos_checked = false;
};

} // namespace rillmint
