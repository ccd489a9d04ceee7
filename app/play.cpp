// Playing the game in the window: a spin and its columns, its settling, a purchase, the status line and the
// endings. Each operation asks the game and shows its answer.
#include "app/rillmint.h"

#include "audio/game_audio.h"
#include "screens/shop_item_widget.h"

#include <QLabel>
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

const QString kNoEffectsText = QStringLiteral("なし");
const QString kNoEffectsStyle =
    QStringLiteral("color: #95a5a6; border: 1px dashed #7f8c8d; padding: 5px; border-radius: 5px;");
const QString kEffectsStyle =
    QStringLiteral("color: #2ecc71; border: 1px solid #27ae60; padding: 5px; border-radius: 5px;");
} // namespace

bool Rillmint::any_column_turning() const {
    return std::any_of(is_spinning.begin(), is_spinning.end(), [](bool turning) { return turning; });
}

void Rillmint::start_spin() {
    if (any_column_turning()) {
        return;
    }
    const SpinStart spin = game->begin_spin();
    result_label->setText(spin.result_text());
    if (spin.refused) {
        game_over(spin.game_over_reason());
        return;
    }
    park_focus_off_spin();
    spin_button->setEnabled(false);
    reset_colors();
    for (int column = 0; column < rules::kColumns; ++column) {
        is_spinning[static_cast<std::size_t>(column)] = true;
        timers[static_cast<std::size_t>(column)]->start(kFlickerIntervalMs);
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
    if (!is_spinning[static_cast<std::size_t>(col_index)]) {
        return;
    }
    for (int row = 0; row < rules::kRows; ++row) {
        grid_labels[static_cast<std::size_t>(row)][static_cast<std::size_t>(col_index)]->setText(
            symbol_text(game->random_symbol()));
    }
}

void Rillmint::stop_column(int col_index) {
    is_spinning[static_cast<std::size_t>(col_index)] = false;
    timers[static_cast<std::size_t>(col_index)]->stop();
    const Grid &outcome = game->grid_results();
    for (int row = 0; row < rules::kRows; ++row) {
        grid_labels[static_cast<std::size_t>(row)][static_cast<std::size_t>(col_index)]->setText(
            symbol_text(outcome[static_cast<std::size_t>(row)][static_cast<std::size_t>(col_index)]));
    }
    if (!any_column_turning()) {
        check_win();
    }
}

void Rillmint::check_win() {
    const SpinSettlement settled = game->settle_spin();
    result_label->setText(settled.result_text());
    for (int row = 0; row < rules::kRows; ++row) {
        for (int column = 0; column < rules::kColumns; ++column) {
            if (settled.winning_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]) {
                grid_labels[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]->setStyleSheet(
                    win_reel_style);
            }
        }
    }

    update_status();

    switch (settled.ending) {
    case Ending::QuotaReached:
        achieve_quota();
        break;
    case Ending::DeadlinePassed:
        game_over(settled.game_over_reason());
        break;
    case Ending::None:
        if (!any_column_turning()) {
            spin_button->setEnabled(true);
        }
        break;
    }
}

void Rillmint::purchase_item() {
    ShopItemWidget *tile = selected_item_widget;
    if (tile == nullptr) {
        return;
    }
    const Purchase bought = game->purchase(tile->item_name);
    result_label->setText(bought.result_text);
    if (!bought.bought) {
        return;
    }

    update_status();
    if (bought.quota_reached) {
        // The dialog runs its own event loop; the selection ends only after the player's answer.
        achieve_quota();
    }

    disable_purchase_button();
    // The dialog's choices may have selected another tile meanwhile; unmark the one bought.
    tile->setStyleSheet(tile->styleSheet().replace(shop_styles::kSelectedBorder, shop_styles::kHoverBorder));
    tile->set_selected(false);
    selected_item_widget = nullptr;
    item_desc_label->setText(shop_styles::kNoSelectionText);
}

void Rillmint::update_status() {
    const Status status = game->update_status();
    status_label->setText(status.status_text);
    const QString &style = status.effects_summary.isEmpty() ? kNoEffectsStyle : kEffectsStyle;
    active_effects_label->setText(status.effects_summary.isEmpty() ? kNoEffectsText : status.effects_summary);
    // An unchanged style sheet is not set again: that would re-polish the label for nothing.
    if (active_effects_label->styleSheet() != style) {
        active_effects_label->setStyleSheet(style);
    }
}

void Rillmint::achieve_quota() {
    game->achieve_quota();
    disable_all_buttons();
    QMessageBox box(this);
    box.setWindowTitle(QStringLiteral("ノルマ達成！"));
    box.setText(QStringLiteral(
        "ノルマ達成おめでとうございます！\nスタッフロールに移りますか？\nそれともまだ遊び足りない？"));
    box.setIcon(QMessageBox::Question);
    QPushButton *to_credits = box.addButton(QStringLiteral("スタッフロールへ"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("まだ続ける"), QMessageBox::RejectRole);
    box.exec();
    if (box.clickedButton() == to_credits) {
        end_game_win();
    } else {
        enter_endless_mode();
    }
}

void Rillmint::end_game_win() {
    QMessageBox::information(this, QStringLiteral("Congratulation!"),
                             QStringLiteral("ノルマ達成！\nおめでとうございます！"));
    show_credits_screen();
}

void Rillmint::enter_endless_mode() {
    result_label->setText(game->enter_endless_mode());
    spin_button->setEnabled(true);
    credits_button->show();
    update_status();
}

void Rillmint::game_over(const QString &reason) {
    game->game_over();
    audio->stop_music();
    disable_all_buttons();
    QMessageBox box(this);
    box.setWindowTitle(QStringLiteral("ゲームオーバー"));
    box.setText(QStringLiteral("%1\nもう一度挑戦しますか？").arg(reason));
    box.setIcon(QMessageBox::Warning);
    QPushButton *retry = box.addButton(QStringLiteral("もう一度遊ぶ"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("スタッフロールへ"), QMessageBox::RejectRole);
    box.exec();
    if (box.clickedButton() == retry) {
        start_game();
    } else {
        QMessageBox::information(this, QStringLiteral("Game Over"), QStringLiteral("お疲れさまでした。"));
        show_credits_screen();
    }
}

void Rillmint::reset_game() {
    const NewGame fresh = game->new_game();
    // Shown only: the last outcome stays in the game until the next spin draws a new one.
    update_grid(fresh.grid);
    update_status();
    reset_colors();
    spin_button->setEnabled(true);
    disable_purchase_button();
    credits_button->hide();
    result_label->setText(fresh.result_text);
}

void Rillmint::confirm_return_to_title() {
    const auto answer = QMessageBox::question(
        this, QStringLiteral("確認"),
        QStringLiteral("タイトル画面に戻りますか？\n（現在のゲームの進捗は失われます）"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes) {
        show_title_screen();
    }
}

void Rillmint::disable_all_buttons() {
    park_focus_off_spin();
    spin_button->setEnabled(false);
    disable_purchase_button();
}

} // namespace rillmint
