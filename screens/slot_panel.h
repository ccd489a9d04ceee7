#pragma once

#include "game/constants.h"

#include <QWidget>

#include <array>

class QLabel;
class QPushButton;

namespace rillmint {

// The left half of the game screen: the status line, the 5 × 3 reel grid, the effects summary, Spin, the
// result line and the two navigation buttons. It shows what the window writes into it and tells what the
// player pressed.
class SlotPanel : public QWidget {
    Q_OBJECT

public:
    // Spin's caption names what a spin costs.
    explicit SlotPanel(int spin_cost, QWidget *parent = nullptr);

    QLabel *status_label = nullptr;
    std::array<std::array<QLabel *, rules::kColumns>, rules::kRows> grid_labels{};
    QLabel *active_effects_label = nullptr;
    QPushButton *spin_button = nullptr;
    QLabel *result_label = nullptr;
    // Shown in endless mode only.
    QPushButton *credits_button = nullptr;
    QPushButton *back_to_title_button = nullptr;

Q_SIGNALS:
    void spinRequested();
    void creditsRequested();
    void backToTitleRequested();
};

} // namespace rillmint
