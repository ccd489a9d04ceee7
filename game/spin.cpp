// The spin: charging, the outcome draw, and the three columns that flicker until their stop timers.
#include "achievements/achievement_manager.h"
#include "app/rillmint.h"
#include "game/outcome.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace rillmint {

bool Rillmint::any_column_turning() const {
    return std::any_of(is_spinning.begin(), is_spinning.end(), [](bool turning) { return turning; });
}

void Rillmint::start_spin() {
    if (any_column_turning()) {
        return;
    }
    if (money < spin_cost) {
        result_label->setText(QStringLiteral("ZOLが足りません！"));
    }
    if (is_endless_mode && money < spin_cost) {
        game_over(QStringLiteral("スコアが尽きました。"));
        return;
    }
    play_se(QStringLiteral("spin"));
    // In normal mode a spin is never refused for lack of money: money may go below zero.
    charge_spin(*this);
    achievement_manager->increment_spin_count();
    result_label->setText(QStringLiteral("Spinning..."));
    park_focus_off_spin();
    spin_button->setEnabled(false);
    reset_colors();
    process_effects_before_spin();
    generate_results();
    for (int column = 0; column < rules::kColumns; ++column) {
        is_spinning[static_cast<std::size_t>(column)] = true;
        timers[static_cast<std::size_t>(column)]->start(durations::kFlickerIntervalMs);
        schedule_column_stop(column);
    }
}

void Rillmint::schedule_column_stop(int col_index) {
    // Nothing keeps a handle on the stop: a spin, once started, always runs to its end. The stop is a
    // precise timer: by default a single shot of two seconds or more is coalesced and may fire up to 5 %
    // early, which would show the last column and evaluate before 2.0 s.
    QTimer::singleShot(durations::kFirstStopMs + durations::kStopStepMs * col_index, Qt::PreciseTimer, this,
                       [this, col_index] { stop_column(col_index); });
}

void Rillmint::generate_results() {
    draw_outcome(grid_results, active_effects, random());
}

void Rillmint::animate_column(int col_index) {
    if (!is_spinning[static_cast<std::size_t>(col_index)]) {
        return;
    }
    for (int row = 0; row < rules::kRows; ++row) {
        grid_labels[static_cast<std::size_t>(row)][static_cast<std::size_t>(col_index)]->setText(
            random().choice(symbol_keys));
    }
}

void Rillmint::stop_column(int col_index) {
    is_spinning[static_cast<std::size_t>(col_index)] = false;
    timers[static_cast<std::size_t>(col_index)]->stop();
    for (int row = 0; row < rules::kRows; ++row) {
        grid_labels[static_cast<std::size_t>(row)][static_cast<std::size_t>(col_index)]->setText(
            symbol_text(grid_results[static_cast<std::size_t>(row)][static_cast<std::size_t>(col_index)]));
    }
    if (!any_column_turning()) {
        check_win();
    }
}

} // namespace rillmint
