#pragma once

#include "game/game_state.h"

#include <QString>

namespace rillmint {

// An amount of ZOL as the player sees it: rounded, no decimals, no separators, minus sign if negative.
QString format_zol(double amount);

// The status line above the reels: money, tickets, quota and deadline, or the score in endless mode.
QString status_text(const GameState &state);

} // namespace rillmint
