/*
 * Runs the sequences of a spin, a purchase and an ending on one GameState and tells the listeners
 * along the way. begin_spin charges, ages the effects and leaves the outcome in grid_results_;
 * settle_spin evaluates that grid afterwards, and must run once per spin because it pays each time
 * it is called. Between the two, a purchase can still change the money and the effects that the
 * settlement reads. An ending is only returned: the caller has to follow it up, for instance with
 * enter_endless_mode.
 */
#include "game/game.h"

#include "game/effects.h"
#include "game/evaluation.h"
#include "game/outcome.h"

#include <algorithm>

namespace rillmint {

// A null source is replaced here, which is why the other methods dereference random_ without a
// test.
Game::Game(std::unique_ptr<RandomSource> random)
    : random_(random ? std::move(random) : std::make_unique<SystemRandomSource>()) {
    setup_game_variables();
}

Game::~Game() = default;

void Game::add_reports(GameReports &reports) {
    reports_.push_back(&reports);
}

void Game::remove_reports(GameReports &reports) {
    // A listener that was added twice goes altogether, and one that was never added changes
    // nothing. This must not be called from within a report, as tell is then walking the same
    // vector.
    reports_.erase(std::remove(reports_.begin(), reports_.end(), &reports), reports_.end());
}

Symbol Game::random_symbol() {
    return static_cast<Symbol>(random_->choice_index(kSymbolCount));
}

void Game::setup_game_variables() {
    reset_game_state(state_, start_);
}

Grid Game::new_game() {
    setup_game_variables();
    return random_grid(*random_);
}

SpinStart Game::begin_spin() {
    SpinStart spin;
    // Tested before any report or charge, so a refused spin leaves no trace. Money equal to the
    // cost is enough.
    if (state_.is_endless_mode && state_.money < state_.spin_cost) {
        spin.ending = Ending::ScoreRanOut;
        return spin;
    }
    tell([](GameReports &listener) { listener.spin_accepted(); });
    // In normal mode a spin is never refused for lack of money: money may go below zero.
    charge_spin(state_);
    tell([](GameReports &listener) { listener.spin_counted(); });
    // Ageing comes after the charge and before the draw: an effect that runs out here no longer
    // influences this spin, and a payout that matures here comes too late to cover its cost in
    // endless mode.
    spin.payouts = process_effects_before_spin();
    generate_results();
    return spin;
}

ItemPayouts Game::process_effects_before_spin() {
    ItemPayouts payouts = tick_effects(state_.active_effects, shop_items());
    // tick_effects only reports the amounts; this loop is what credits them, so callers must not
    // add them again.
    for (const ItemPayout &payout : payouts) {
        state_.money += payout.amount;
    }
    return payouts;
}

void Game::generate_results() {
    draw_outcome(grid_results_, state_.active_effects, shop_items(), *random_);
}

SpinSettlement Game::settle_spin() {
    SpinSettlement settled;
    // The multiplier is read from the effects as they stand now, not as they were at the draw.
    const LineEvaluation lines =
        evaluate_lines(grid_results_, value_multiplier(state_.active_effects, shop_items()));
    for (const WinningLine &line : lines) {
        // Each line is reported as found, before the payout effects act on the total.
        tell([&line](GameReports &listener) { listener.line_won(line.symbol, line.win); });
    }
    // The bonus is based on the starting quota because state_.quota is zero in endless mode, where
    // the bonus would vanish.
    settled.total_win = settle_total_win(lines, state_.active_effects, shop_items(), start_.initial_quota);
    settled.win_lines_count = lines.count;
    if (settled.total_win > 0) {
        if (settled.win_lines_count >= rules::kJackpotLines) {
            earn(QStringLiteral("jackpot"));
        }
        tell([](GameReports &listener) { listener.win_about_to_be_paid(); });
        pay_win(state_, settled.total_win, settled.win_lines_count);
        settled.winning_cells = lines.winning_cells;
    }

    // Tested after the win is paid, and the quota before the deadline: a last spin that lifts the
    // money to the quota ends as a success, though the deadline is used up as well.
    if (quota_reached(state_)) {
        settled.ending = Ending::QuotaReached;
    } else if (deadline_passed(state_)) {
        settled.ending = Ending::DeadlinePassed;
    }
    return settled;
}

Purchase Game::purchase(const QString &item_name) {
    Purchase bought;
    const ShopItem *item = shop_items().find(item_name);
    if (item == nullptr) {
        return bought;
    }
    bought.item = item;
    if (state_.tickets < item->cost) {
        bought.outcome = Purchase::Outcome::TooFewTickets;
        return bought;
    }
    // Asked before apply_item changes the effects, since afterwards the new purchase itself could
    // pass for the earlier one.
    if (is_repeat_purchase(state_.active_effects, *item)) {
        earn(QStringLiteral("shopaholic"));
    }
    tell([](GameReports &listener) { listener.purchase_accepted(); });
    state_.tickets -= item->cost;
    bought.outcome = Purchase::Outcome::Bought;
    earn(QStringLiteral("first_purchase"));

    const int records = apply_item(*item, state_, *random_);
    if (item->effect == ItemEffect::DelayedPayout) {
        tell([](GameReports &listener) { listener.delayed_payout_bought(); });
        if (records >= rules::kFutureInvestmentRecords) {
            earn(QStringLiteral("future_investment"));
        }
    }
    // Whatever raised the money: a gamble, or a delayed payout at the start of a spin still turning.
    bought.quota_reached = quota_reached(state_);
    return bought;
}

Status Game::update_status() {
    // The achievement is told again at every update while the money stays this high, so listeners
    // must cope with repeats. The nested test relies on kMoneyBig being no lower than kMoneySmall.
    if (state_.money >= rules::kMoneySmall) {
        earn(QStringLiteral("money_small"));
        if (state_.money >= rules::kMoneyBig) {
            earn(QStringLiteral("money_big"));
        }
    }
    return {state_.money,    state_.tickets,         state_.quota,
            state_.deadline, state_.is_endless_mode, effect_lines(state_.active_effects, shop_items())};
}

void Game::achieve_quota() {
    earn(QStringLiteral("first_success"));
}

void Game::enter_endless_mode() {
    state_.is_endless_mode = true;
    // The quota must be subtracted before it is cleared: money of 1200 with a quota of 1000 starts
    // the score at 200.
    state_.money -= state_.quota;
    state_.quota = 0;
}

void Game::game_over() {
    earn(QStringLiteral("first_fail"));
}

} // namespace rillmint
