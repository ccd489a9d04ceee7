// Playing the game in the window: a spin and its columns, its settling, a purchase, the status line and the
// endings. Each operation asks the game and tells the panels what to show; the result line's texts and the
// dialogs' are written here.
#include "app/rillmint.h"

#include "audio/game_audio.h"
#include "screens/game_screen.h"
#include "screens/shop_panel.h"
#include "screens/shop_texts.h"
#include "screens/slot_panel.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace rillmint {

namespace {
// Each column flickers until its stop: the first a second after the press, the others half a second apart.
constexpr int kFlickerIntervalMs = 50;
constexpr int kFirstStopMs = 1000;
constexpr int kStopStepMs = 500;
} // namespace

bool Rillmint::any_column_turning() const {
    return std::any_of(is_spinning_.begin(), is_spinning_.end(), [](bool turning) { return turning; });
}

void Rillmint::start_spin() {
    if (any_column_turning()) {
        return;
    }
    const SpinStart spin = game_->begin_spin();
    if (spin.refused()) {
        slot_panel_->show_result(tr("ZOLが足りません！"));
        game_over(game_over_reason(spin.ending));
        return;
    }
    QString result;
    for (const ItemPayout &payout : spin.payouts) {
        result += tr("『%1』の効果で%2 ZOL獲得！").arg(shown_item_name(*payout.item)).arg(payout.amount);
    }
    slot_panel_->show_result(result.isEmpty() ? tr("Spinning...") : result);
    game_screen_->set_spin_enabled(false);
    reset_colors();
    for (int column = 0; column < rules::kColumns; ++column) {
        is_spinning_[static_cast<std::size_t>(column)] = true;
        timers_[static_cast<std::size_t>(column)]->start(kFlickerIntervalMs);
        schedule_column_stop(column);
    }
}

void Rillmint::schedule_column_stop(int col_index) {
    // Nothing keeps a handle on the stop: a spin, once started, always runs to its end. The stop is a
    // precise timer: by default a single shot of two seconds or more is coalesced and may fire up to 5 %
    // early, which would show the last column and evaluate before 2.0 s.
    QTimer::singleShot(kFirstStopMs + kStopStepMs * col_index, Qt::PreciseTimer, this,
                       [this, col_index] { stop_column(col_index); });
}

void Rillmint::animate_column(int col_index) {
    if (!is_spinning_[static_cast<std::size_t>(col_index)]) {
        return;
    }
    std::array<Symbol, rules::kRows> flicker{};
    for (Symbol &symbol : flicker) {
        symbol = game_->random_symbol();
    }
    slot_panel_->show_column(col_index, flicker);
}

void Rillmint::stop_column(int col_index) {
    is_spinning_[static_cast<std::size_t>(col_index)] = false;
    timers_[static_cast<std::size_t>(col_index)]->stop();
    const Grid &outcome = game_->grid_results();
    std::array<Symbol, rules::kRows> column{};
    for (int row = 0; row < rules::kRows; ++row) {
        column[static_cast<std::size_t>(row)] =
            outcome[static_cast<std::size_t>(row)][static_cast<std::size_t>(col_index)];
    }
    slot_panel_->show_column(col_index, column);
    if (!any_column_turning()) {
        check_win();
    }
}

void Rillmint::check_win() {
    const SpinSettlement settled = game_->settle_spin();
    slot_panel_->show_result(settled.total_win > 0 ? tr("当たり！ %1 ZOLと引換券%2枚獲得！")
                                                         .arg(format_zol(settled.total_win))
                                                         .arg(settled.win_lines_count)
                                                   : tr("残念！また挑戦してね"));
    slot_panel_->mark_winning_cells(settled.winning_cells);

    update_status();

    switch (settled.ending) {
    case Ending::QuotaReached:
        achieve_quota();
        break;
    case Ending::DeadlinePassed:
    case Ending::ScoreRanOut:
        game_over(game_over_reason(settled.ending));
        break;
    case Ending::None:
        if (!any_column_turning()) {
            game_screen_->set_spin_enabled(true);
        }
        break;
    }
}

void Rillmint::purchase_item() {
    const ShopItem *selected = shop_panel_->selected_item();
    if (selected == nullptr) {
        return;
    }
    const QString bought_name = selected->name;
    const Purchase bought = game_->purchase(bought_name);
    switch (bought.outcome) {
    case Purchase::Outcome::Bought:
        slot_panel_->show_result(tr("『%1』を購入しました！").arg(shown_item_name(*bought.item)));
        break;
    case Purchase::Outcome::TooFewTickets:
        slot_panel_->show_result(tr("引換券が足りません！"));
        return;
    case Purchase::Outcome::NoSuchItem:
        return;
    }

    update_status();
    if (bought.quota_reached) {
        // The dialog runs its own event loop; the selection ends only after the player's answer.
        achieve_quota();
    }

    game_screen_->disable_purchase();
    // The dialog's choices may have selected another tile meanwhile; the one bought is unmarked.
    shop_panel_->end_selection(bought_name);
}

void Rillmint::update_status() {
    slot_panel_->show_status(game_->update_status());
}

void Rillmint::achieve_quota() {
    game_->achieve_quota();
    disable_all_buttons();
    QMessageBox box(this);
    box.setWindowTitle(tr("ノルマ達成！"));
    box.setText(
        tr("ノルマ達成おめでとうございます！\nスタッフロールに移りますか？\nそれともまだ遊び足りない？"));
    box.setIcon(QMessageBox::Question);
    QPushButton *to_credits = box.addButton(to_credits_caption(), QMessageBox::AcceptRole);
    box.addButton(tr("まだ続ける"), QMessageBox::RejectRole);
    box.exec();
    if (box.clickedButton() == to_credits) {
        end_game_win();
    } else {
        enter_endless_mode();
    }
}

void Rillmint::end_game_win() {
    QMessageBox::information(this, tr("Congratulation!"), tr("ノルマ達成！\nおめでとうございます！"));
    show_credits_screen();
}

void Rillmint::enter_endless_mode() {
    game_->enter_endless_mode();
    slot_panel_->show_result(tr("エンドレスモードに突入！所持金が尽きるまでハイスコアを目指せ！"));
    game_screen_->set_spin_enabled(true);
    slot_panel_->set_credits_shown(true);
    update_status();
}

QString Rillmint::to_credits_caption() const {
    return tr("スタッフロールへ");
}

QString Rillmint::game_over_reason(Ending ending) const {
    switch (ending) {
    case Ending::DeadlinePassed:
        return tr("期限までにノルマを達成できませんでした。");
    case Ending::ScoreRanOut:
        return tr("スコアが尽きました。");
    case Ending::None:
    case Ending::QuotaReached:
        break;
    }
    return QString();
}

void Rillmint::game_over(const QString &reason) {
    game_->game_over();
    audio_->stop_music();
    disable_all_buttons();
    QMessageBox box(this);
    box.setWindowTitle(tr("ゲームオーバー"));
    box.setText(tr("%1\nもう一度挑戦しますか？").arg(reason));
    box.setIcon(QMessageBox::Warning);
    QPushButton *retry = box.addButton(tr("もう一度遊ぶ"), QMessageBox::AcceptRole);
    box.addButton(to_credits_caption(), QMessageBox::RejectRole);
    box.exec();
    if (box.clickedButton() == retry) {
        start_game();
    } else {
        QMessageBox::information(this, tr("Game Over"), tr("お疲れさまでした。"));
        show_credits_screen();
    }
}

void Rillmint::reset_game() {
    // Shown only: the last outcome stays in the game until the next spin draws a new one.
    update_grid(game_->new_game());
    update_status();
    reset_colors();
    game_screen_->set_spin_enabled(true);
    game_screen_->disable_purchase();
    slot_panel_->set_credits_shown(false);
    slot_panel_->show_result(tr("今度こそノルマ達成を目指そう！"));
}

void Rillmint::confirm_return_to_title() {
    const auto answer = QMessageBox::question(
        this, tr("確認"), tr("タイトル画面に戻りますか？\n（現在のゲームの進捗は失われます）"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes) {
        show_title_screen();
    }
}

void Rillmint::disable_all_buttons() {
    game_screen_->set_spin_enabled(false);
    game_screen_->disable_purchase();
}

} // namespace rillmint
