// Settling a spin: the winning lines, the payout effects, the payout and the ending test.
#include "achievements/achievement_manager.h"
#include "app/rillmint.h"
#include "game/evaluation.h"
#include "game/status_text.h"

#include <QLabel>
#include <QPushButton>

namespace rillmint {

// Called by stop_column once the last column has stopped. It evaluates the drawn grid, not the
// labels, pays any win, then decides whether the round ends or another spin may start.
void Rillmint::check_win() {
    const bool doubled_values = active_effects.contains(effect_id::glittering_morning_sun);
    const LineEvaluation lines = evaluate_lines(grid_results, doubled_values);
    for (const WinningLine &line : lines) {
        // Each line is reported as found, before the payout effects act on the total.
        achievement_manager->add_symbol_zol(symbol_text(line.symbol), line.win);
    }
    // Works on the sum of all lines and may use up a next-win multiplier, so the achievement
    // figures above do not include its effect.
    const double total_win = settle_total_win(lines, active_effects, initial_quota);
    const int win_lines_count = lines.count;

    // Tests the settled total, not the line count, so the jackpot, the payment and the
    // highlighting all depend on a positive amount.
    if (total_win > 0) {
        if (win_lines_count >= rules::kJackpotLines) {
            achievement_manager->unlock(QStringLiteral("jackpot"));
        }
        play_se(QStringLiteral("win"));
        pay_win(*this, total_win, win_lines_count);
        result_label->setText(
            QStringLiteral("当たり！ %1 ZOLと引換券%2枚獲得！").arg(format_zol(total_win)).arg(win_lines_count));
        for (int row = 0; row < rules::kRows; ++row) {
            for (int column = 0; column < rules::kColumns; ++column) {
                // A cell shared by several winning lines is marked once; the marks stay until
                // start_spin resets the colours.
                if (lines.winning_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]) {
                    grid_labels[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]->setStyleSheet(
                        win_reel_style);
                }
            }
        }
    } else {
        result_label->setText(QStringLiteral("残念！また挑戦してね"));
    }

    update_status();

    // The quota is tested before the deadline, so reaching it on the last spin counts as success.
    // The spin button is enabled here only when neither ending applies.
    if (quota_reached(*this)) {
        achieve_quota();
    } else if (deadline_passed(*this)) {
        game_over(QStringLiteral("期限までにノルマを達成できませんでした。"));
    } else if (!any_column_turning()) {
        spin_button->setEnabled(true);
    }
}

} // namespace rillmint
