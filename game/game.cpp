#include "game/game.h"

#include "game/effects.h"
#include "game/evaluation.h"
#include "game/outcome.h"
#include "game/status_text.h"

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

Game::Game(std::unique_ptr<RandomSource> random, QObject *parent)
    : QObject(parent), random_(random ? std::move(random) : std::make_unique<SystemRandomSource>()) {
    setup_game_variables();
}

Game::~Game() = default;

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

SpinStart Game::begin_spin() {
    SpinStart spin;
    if (state_.is_endless_mode && state_.money < state_.spin_cost) {
        spin.refused = true;
        spin.result_text = kShortOfMoney;
        spin.game_over_reason = kScoreRanOut;
        return spin;
    }
    Q_EMIT spinAccepted();
    // In normal mode a spin is never refused for lack of money: money may go below zero.
    charge_spin(state_);
    Q_EMIT spinCounted();
    spin.sprouting_payout = process_effects_before_spin();
    spin.result_text = spin.sprouting_payout > 0
                           ? QStringLiteral("『始まった生命』の効果で%1 ZOL獲得！").arg(spin.sprouting_payout)
                           : kSpinning;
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
        Q_EMIT lineWon(symbol_text(line.symbol), line.win);
    }
    settled.total_win = settle_total_win(lines, state_.active_effects, start_.initial_quota);
    settled.win_lines_count = lines.count;
    if (settled.total_win > 0) {
        if (settled.win_lines_count >= rules::kJackpotLines) {
            Q_EMIT achievementEarned(QStringLiteral("jackpot"));
        }
        Q_EMIT winAboutToBePaid();
        pay_win(state_, settled.total_win, settled.win_lines_count);
        settled.result_text = QStringLiteral("当たり！ %1 ZOLと引換券%2枚獲得！")
                                  .arg(format_zol(settled.total_win))
                                  .arg(settled.win_lines_count);
        settled.winning_cells = lines.winning_cells;
    } else {
        settled.result_text = kNoWin;
    }

    if (quota_reached(state_)) {
        settled.ending = Ending::QuotaReached;
    } else if (deadline_passed(state_)) {
        settled.ending = Ending::DeadlinePassed;
        settled.game_over_reason = kDeadlineMissed;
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
        Q_EMIT achievementEarned(QStringLiteral("shopaholic"));
    }
    Q_EMIT purchaseAccepted();
    state_.tickets -= item->cost;
    bought.bought = true;
    bought.result_text = QStringLiteral("『%1』を購入しました！").arg(item->name);
    Q_EMIT achievementEarned(QStringLiteral("first_purchase"));

    const int sprouting_records = apply_item(*item, state_, *random_);
    if (item->effect == ItemEffect::SproutingLife) {
        Q_EMIT sproutingLifeBought();
        if (sprouting_records >= rules::kFutureInvestmentRecords) {
            Q_EMIT achievementEarned(QStringLiteral("future_investment"));
        }
    }
    // Whatever raised the money: the dice, or a sprouting-life payout at the start of a spin still turning.
    bought.quota_reached = quota_reached(state_);
    return bought;
}

Status Game::update_status() {
    if (state_.money >= rules::kMoneySmall) {
        Q_EMIT achievementEarned(QStringLiteral("money_small"));
        if (state_.money >= rules::kMoneyBig) {
            Q_EMIT achievementEarned(QStringLiteral("money_big"));
        }
    }
    return {status_text(state_), effects_summary(state_.active_effects, shop_items())};
}

void Game::achieve_quota() {
    Q_EMIT achievementEarned(QStringLiteral("first_success"));
}

QString Game::enter_endless_mode() {
    state_.is_endless_mode = true;
    state_.money -= state_.quota;
    state_.quota = 0;
    return kEndless;
}

void Game::game_over() {
    Q_EMIT achievementEarned(QStringLiteral("first_fail"));
}

} // namespace rillmint
