#pragma once

#include <QWidget>

class QHBoxLayout;

namespace rillmint {

// The game screen: the slot panel and the shop panel side by side. Space and Return pressed on the screen
// itself, or on a widget that hands them on (see `take_spin_keys`), are a request to spin.
class GameScreen : public QWidget {
    Q_OBJECT

public:
    explicit GameScreen(QWidget *parent = nullptr);

    QHBoxLayout *main_layout = nullptr;

    // Space and Return on `holder`, when it has the focus, ask to spin too. A held key asks once.
    void take_spin_keys(QWidget *holder);

Q_SIGNALS:
    void spinKeyPressed();

protected:
    // The screen holds the focus while Spin is greyed out. A widget repaints itself whole when it gains or
    // loses the focus, but the screen shows no focus of its own: that repaint, of the whole window at every
    // spin's start and end, is skipped.
    void focusInEvent(QFocusEvent *) override {}
    void focusOutEvent(QFocusEvent *) override {}
};

} // namespace rillmint
