#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;
class QPropertyAnimation;
class QPushButton;

namespace rillmint {

class Rillmint;

// The staff roll: the credits scroll up over a background picture for thirty seconds.
class RollCreditsScreen : public QWidget {
    Q_OBJECT

public:
    explicit RollCreditsScreen(Rillmint *main_window_instance, QWidget *parent = nullptr);

    void skip_credits();
    void start_animation();

    Rillmint *main_window = nullptr;
    QPixmap _background_pixmap;
    QLabel *credits_label = nullptr;
    QPropertyAnimation *scroll_animation = nullptr;
    QPushButton *back_button = nullptr;
};

} // namespace rillmint
