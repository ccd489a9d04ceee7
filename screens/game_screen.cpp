// The game screen: its layout, the slot panel with the reels and their styles, and Spin from the keyboard.
#include "app/rillmint.h"
#include "screens/reel_grid.h"
#include "screens/steady_line_label.h"
#include "screens/styles.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace rillmint {

namespace {
// The game screen holds the focus while Spin is greyed out (see park_focus_off_spin). A widget repaints
// itself whole when it gains or loses the focus, but the screen shows no focus of its own: that repaint,
// of the whole window at every spin's start and end, is skipped.
class GameScreenWidget : public QWidget {
protected:
    void focusInEvent(QFocusEvent *) override {}
    void focusOutEvent(QFocusEvent *) override {}
};
} // namespace

QWidget *Rillmint::create_game_screen() {
    auto *screen = new GameScreenWidget();
    main_layout = new QHBoxLayout(screen);
    game_screen = screen; // the panels are built into it before the constructor stores it
    setup_slot_ui();
    setup_shop_ui();

    for (int column = 0; column < rules::kColumns; ++column) {
        timers[static_cast<std::size_t>(column)] = new QTimer(this);
    }
    is_spinning.fill(false);
    grid_results = empty_grid();

    connect(spin_button, &QPushButton::clicked, this, &Rillmint::start_spin);
    // Space and Return spin when the focus is on Spin or parked on the screen itself (see
    // park_focus_off_spin); on the other controls they keep their own meaning. A held key spins once.
    const QList<QKeySequence> spin_keys = {QKeySequence(Qt::Key_Space), QKeySequence(Qt::Key_Return),
                                           QKeySequence(Qt::Key_Enter)};
    for (QWidget *holder : {static_cast<QWidget *>(spin_button), static_cast<QWidget *>(screen)}) {
        auto *shortcut = new QShortcut(holder);
        shortcut->setKeys(spin_keys);
        shortcut->setContext(Qt::WidgetShortcut);
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, this, &Rillmint::spin_from_keyboard);
    }
    spin_button->installEventFilter(this);
    for (int column = 0; column < rules::kColumns; ++column) {
        connect(timers[static_cast<std::size_t>(column)], &QTimer::timeout, this,
                [this, column] { animate_column(column); });
    }
    return screen;
}

void Rillmint::spin_from_keyboard() {
    if (stacked_widget->currentWidget() == game_screen && QApplication::activeModalWidget() == nullptr) {
        // A greyed-out Spin ignores the click, as it ignores the mouse.
        spin_button->click();
    }
}

void Rillmint::park_focus_off_spin() {
    if (focusWidget() == spin_button) {
        game_screen->setFocus(Qt::OtherFocusReason);
    }
}

void Rillmint::setup_slot_ui() {
    auto *panel = new QWidget();
    auto *panel_layout = new QVBoxLayout(panel);

    status_label = new QLabel(panel);
    status_label->setAlignment(Qt::AlignCenter);

    auto *reel_grid = new ReelGrid(panel);
    QGridLayout *grid_layout = reel_grid->grid();
    for (int row = 0; row < rules::kRows; ++row) {
        for (int column = 0; column < rules::kColumns; ++column) {
            auto *cell = new ReelCell(QStringLiteral("?"), reel_grid);
            cell->setAlignment(Qt::AlignCenter);
            grid_layout->addWidget(cell, row, column);
            grid_labels[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = cell;
        }
    }

    auto *effects_title = new QLabel(QStringLiteral("<b>--- 発動中の効果 ---</b>"), panel);
    effects_title->setAlignment(Qt::AlignCenter);

    active_effects_label = new QLabel(QStringLiteral("なし"), panel);
    active_effects_label->setAlignment(Qt::AlignCenter);
    active_effects_label->setWordWrap(true);
    active_effects_label->setMinimumHeight(80);

    spin_button = new QPushButton(QStringLiteral("スピン！ (%1 ZOL)").arg(spin_cost), panel);

    result_label = new SteadyLineLabel(QStringLiteral("ショップでアイテムを買って有利に進めよう！"), panel);
    result_label->setAlignment(Qt::AlignCenter);

    auto *bottom_row = new QHBoxLayout();

    credits_button = new QPushButton(QStringLiteral("スタッフロールへ"), panel);
    credits_button->setStyleSheet(styles::kNavigationButton);
    connect(credits_button, &QPushButton::clicked, this, &Rillmint::show_credits_screen);
    credits_button->hide();

    back_to_title_button = new QPushButton(QStringLiteral("タイトルへ戻る"), panel);
    back_to_title_button->setStyleSheet(styles::kNavigationButton);
    connect(back_to_title_button, &QPushButton::clicked, this, &Rillmint::confirm_return_to_title);

    bottom_row->addStretch();
    bottom_row->addWidget(credits_button);
    bottom_row->addWidget(back_to_title_button);

    panel_layout->addWidget(status_label);
    panel_layout->addWidget(reel_grid);
    panel_layout->addWidget(effects_title);
    panel_layout->addWidget(active_effects_label);
    panel_layout->addWidget(spin_button);
    panel_layout->addWidget(result_label);
    panel_layout->addLayout(bottom_row);

    main_layout->addWidget(panel);
}

void Rillmint::setup_styles() {
    setStyleSheet(styles::kWindow);
    base_reel_style = styles::kBaseReel;
    win_reel_style = QString(base_reel_style).replace(styles::kReelTextColour, styles::kWinReelTextColour);
}

void Rillmint::update_grid(const Grid &symbols_2d) {
    for (int row = 0; row < rules::kRows; ++row) {
        for (int column = 0; column < rules::kColumns; ++column) {
            grid_labels[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]->setText(
                symbol_text(symbols_2d[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]));
        }
    }
}

void Rillmint::reset_colors() {
    for (auto &row : grid_labels) {
        for (QLabel *cell : row) {
            // Setting a style sheet re-polishes the cell even when it is unchanged; at the start of every
            // spin that costs the animation a frame.
            if (cell->styleSheet() != base_reel_style) {
                cell->setStyleSheet(base_reel_style);
            }
        }
    }
}

} // namespace rillmint
