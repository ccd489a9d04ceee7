// The status line and how a game ends: the quota, endless mode, game over, a new game.
#include "achievements/achievement_manager.h"
#include "app/rillmint.h"
#include "audio/music_player.h"
#include "game/effects.h"
#include "game/outcome.h"
#include "game/status_text.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace rillmint {

// Shows the members as they stand, so it has to be called after they change. The money
// achievements hang on these calls too: a sum that rises and falls again between two of them
// unlocks nothing.
void Rillmint::update_status() {
    status_label->setText(status_text(*this));
    if (money >= rules::kMoneySmall) {
        achievement_manager->unlock(QStringLiteral("money_small"));
        if (money >= rules::kMoneyBig) {
            achievement_manager->unlock(QStringLiteral("money_big"));
        }
    }
    const QString summary = effects_summary(active_effects, shop_items);
    // The same test picks style and text, which keeps the two in step.
    const QString &style = summary.isEmpty() ? kNoEffectsStyle : kEffectsStyle;
    active_effects_label->setText(summary.isEmpty() ? kNoEffectsText : summary);
    // An unchanged style sheet is not set again: that would re-polish the label for nothing.
    if (active_effects_label->styleSheet() != style) {
        active_effects_label->setStyleSheet(style);
    }
}

void Rillmint::achieve_quota() {
    achievement_manager->unlock(QStringLiteral("first_success"));
    // exec() below waits for the answer while events go on being handled, so the buttons are
    // turned off first.
    disable_all_buttons();
    QMessageBox box(this);
    box.setWindowTitle(QStringLiteral("ノルマ達成！"));
    box.setText(QStringLiteral(
        "ノルマ達成おめでとうございます！\nスタッフロールに移りますか？\nそれともまだ遊び足りない？"));
    box.setIcon(QMessageBox::Question);
    QPushButton *to_credits = box.addButton(QStringLiteral("スタッフロールへ"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("まだ続ける"), QMessageBox::RejectRole);
    box.exec();
    // Only the credits button ends the game here; closing the box with Escape counts as the other
    // choice and leads into endless mode.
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
    is_endless_mode = true;
    // Taken off before the quota is cleared on the next line, or nothing would be subtracted.
    money -= quota;
    quota = 0;
    result_label->setText(QStringLiteral("エンドレスモードに突入！所持金が尽きるまでハイスコアを目指せ！"));
    // achieve_quota switched this button off before asking, and play could not go on without it.
    spin_button->setEnabled(true);
    credits_button->show();
    // Comes last so that the labels show the reduced money and the new mode.
    update_status();
}

// `reason` becomes the first line of the dialog, above the question whether to try again, so it
// should be a text fit for the player.
void Rillmint::game_over(const QString &reason) {
    achievement_manager->unlock(QStringLiteral("first_fail"));
    // Stopped before the dialog opens, because exec() does not return until the player has
    // answered.
    bgm_player->stop();
    disable_all_buttons();
    QMessageBox box(this);
    box.setWindowTitle(QStringLiteral("ゲームオーバー"));
    box.setText(QStringLiteral("%1\nもう一度挑戦しますか？").arg(reason));
    box.setIcon(QMessageBox::Warning);
    QPushButton *retry = box.addButton(QStringLiteral("もう一度遊ぶ"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("スタッフロールへ"), QMessageBox::RejectRole);
    box.exec();
    // Anything but the retry button, Escape included, goes on to the farewell message and then the
    // credits.
    if (box.clickedButton() == retry) {
        start_game();
    } else {
        QMessageBox::information(this, QStringLiteral("Game Over"), QStringLiteral("お疲れさまでした。"));
        show_credits_screen();
    }
}

// Starts over in the same window. The variables are set up first because update_status reads them
// further down.
void Rillmint::reset_game() {
    setup_game_variables();
    // Shown only: the last outcome stays in grid_results until the next spin draws a new one.
    update_grid(random_grid(random()));
    update_status();
    reset_colors();
    spin_button->setEnabled(true);
    disable_purchase_button();
    // enter_endless_mode shows this button, and the fresh game is back in normal mode.
    credits_button->hide();
    result_label->setText(QStringLiteral("今度こそノルマ達成を目指そう！"));
}

void Rillmint::confirm_return_to_title() {
    // No is the default button, so pressing Enter by reflex keeps the current game.
    const auto answer = QMessageBox::question(
        this, QStringLiteral("確認"),
        QStringLiteral("タイトル画面に戻りますか？\n（現在のゲームの進捗は失われます）"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes) {
        show_title_screen();
    }
}

void Rillmint::disable_all_buttons() {
    // Has to precede the disabling: when a focused widget is disabled, Qt itself passes the focus
    // on to the next widget in the chain.
    park_focus_off_spin();
    spin_button->setEnabled(false);
    disable_purchase_button();
}

} // namespace rillmint
