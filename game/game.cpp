#include "game/game.h"

#include "game/effects.h"
#include "game/evaluation.h"
#include "game/outcome.h"
#include "game/status_text.h"

#include <algorithm>

namespace rillmint {

namespace {
const QString kSpinning = QStringLiteral("Spinning...");
const QString kShortOfMoney = QStringLiteral("ZOLが足りません！");
const QString kScoreRanOut = QStringLiteral("スコアが尽きました。");
const QString kDeadlineMissed = QStringLiteral("期限までにノルマを達成できませんでした。");
const QString kNoWin = QStringLiteral("残念！また挑戦してね");
const QString kTooFewTickets = QStringLiteral("引換券が足りません！");
const QString kNewGame = QStringLiteral("今度こそノルマ達成を目指そう！");
const QString kEndless = QStringLiteral("エンドレスモードに突入！所持金が尽きるまでハイスコアを目指せ！");
} // namespace

Game::Game(std::unique_ptr<RandomSource> random)
    : random_(random ? std::move(random) : std::make_unique<SystemRandomSource>()) {
    setup_game_variables();
}

Game::~Game() = default;

void Game::add_reports(GameReports &reports) {
    reports_.push_back(&reports);
}

void Game::remove_reports(GameReports &reports) {
    reports_.erase(std::remove(reports_.begin(), reports_.end(), &reports), reports_.end());
}

Symbol Game::random_symbol() {
    return static_cast<Symbol>(random_->choice_index(kSymbolCount));
}

void Game::setup_game_variables() {
    reset_game_state(state_, start_);
}

NewGame Game::new_game() {
    setup_game_variables();
    return {random_grid(*random_), kNewGame};
}

QString SpinStart::result_text() const {
    if (refused) {
        return kShortOfMoney;
    }
    return sprouting_payout > 0 ? QStringLiteral("『始まった生命』の効果で%1 ZOL獲得！").arg(sprouting_payout)
                                : kSpinning;
}

QString SpinStart::game_over_reason() const {
    return refused ? kScoreRanOut : QString();
}

QString SpinSettlement::result_text() const {
    if (total_win > 0) {
        return QStringLiteral("当たり！ %1 ZOLと引換券%2枚獲得！")
            .arg(format_zol(total_win))
            .arg(win_lines_count);
    }
    return kNoWin;
}

QString SpinSettlement::game_over_reason() const {
    return ending == Ending::DeadlinePassed ? kDeadlineMissed : QString();
}

SpinStart Game::begin_spin() {
    SpinStart spin;
    if (state_.is_endless_mode && state_.money < state_.spin_cost) {
        spin.refused = true;
        return spin;
    }
    tell([](GameReports &listener) { listener.spin_accepted(); });
    // In normal mode a spin is never refused for lack of money: money may go below zero.
    charge_spin(state_);
    tell([](GameReports &listener) { listener.spin_counted(); });
    spin.sprouting_payout = process_effects_before_spin();
    generate_results();
    return spin;
}

int Game::process_effects_before_spin() {
    const int payout = tick_effects(state_.active_effects, shop_items());
    state_.money += payout;
    return payout;
}

void Game::generate_results() {
    draw_outcome(grid_results_, state_.active_effects, *random_);
}

SpinSettlement Game::settle_spin() {
    SpinSettlement settled;
    const bool doubled_values = state_.active_effects.contains(effect_id::glittering_morning_sun);
    const LineEvaluation lines = evaluate_lines(grid_results_, doubled_values);
    for (const WinningLine &line : lines) {
        // Each line is reported as found, before the payout effects act on the total.
        tell([&line](GameReports &listener) { listener.line_won(line.symbol, line.win); });
    }
    settled.total_win = settle_total_win(lines, state_.active_effects, start_.initial_quota);
    settled.win_lines_count = lines.count;
    if (settled.total_win > 0) {
        if (settled.win_lines_count >= rules::kJackpotLines) {
            earn(QStringLiteral("jackpot"));
        }
        tell([](GameReports &listener) { listener.win_about_to_be_paid(); });
        pay_win(state_, settled.total_win, settled.win_lines_count);
        settled.winning_cells = lines.winning_cells;
    }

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
    if (state_.tickets < item->cost) {
        bought.result_text = kTooFewTickets;
        return bought;
    }
    if (is_repeat_purchase(state_.active_effects, item->id)) {
        earn(QStringLiteral("shopaholic"));
    }
    tell([](GameReports &listener) { listener.purchase_accepted(); });
    state_.tickets -= item->cost;
    bought.bought = true;
    bought.result_text = QStringLiteral("『%1』を購入しました！").arg(item->name);
    earn(QStringLiteral("first_purchase"));

    const int sprouting_records = apply_item(*item, state_, *random_);
    if (item->effect == ItemEffect::SproutingLife) {
        tell([](GameReports &listener) { listener.sprouting_life_bought(); });
        if (sprouting_records >= rules::kFutureInvestmentRecords) {
            earn(QStringLiteral("future_investment"));
        }
    }
    // Whatever raised the money: the dice, or a sprouting-life payout at the start of a spin still turning.
    bought.quota_reached = quota_reached(state_);
    return bought;
}

Status Game::update_status() {
    if (state_.money >= rules::kMoneySmall) {
        earn(QStringLiteral("money_small"));
        if (state_.money >= rules::kMoneyBig) {
            earn(QStringLiteral("money_big"));
        }
    }
    return {status_text(state_), effects_summary(state_.active_effects, shop_items())};
}

void Game::achieve_quota() {
    earn(QStringLiteral("first_success"));
}

QString Game::enter_endless_mode() {
    state_.is_endless_mode = true;
    state_.money -= state_.quota;
    state_.quota = 0;
    return kEndless;
}

void Game::game_over() {
    earn(QStringLiteral("first_fail"));
}

} // namespace rillmint
