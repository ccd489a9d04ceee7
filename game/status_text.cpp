/*
 * Turns the game state into the rich text of the status line, leaving quota and deadline out in
 * endless mode.
 */
#include "game/status_text.h"

#include <cmath>

namespace rillmint {

QString format_zol(double amount) {
    // Halves round away from zero: 2.5 shows as 3 and -2.5 as -3, while -0.4 shows as 0 without a
    // sign.
    return QString::number(static_cast<qlonglong>(std::llround(amount)));
}

QString status_text(const GameState &state) {
    if (state.is_endless_mode) {
        return QStringLiteral(
                   "<b><font color='#f1c40f'>エンドレスモード</font></b><br><b>スコア:</b> %1 ZOL | "
                   "<b>引換券:</b> %2枚")
            .arg(format_zol(state.money))
            .arg(state.tickets);
    }
    return QStringLiteral("<b>所持金:</b> %1 ZOL | <b>引換券:</b> %2枚 | <b>ノルマ:</b> %3 | <b>期限:</b> %4")
        .arg(format_zol(state.money))
        .arg(state.tickets)
        .arg(state.quota)
        .arg(state.deadline);
}

} // namespace rillmint
