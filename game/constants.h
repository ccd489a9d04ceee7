#pragma once

// Every rule number of the game, in one place; the sound's own numbers are in audio/audio_constants.h.

namespace rillmint {

namespace rules {
// A new game.
inline constexpr int kInitialMoney = 100;
inline constexpr int kInitialTickets = 0;
inline constexpr int kInitialQuota = 5000;
inline constexpr int kInitialDeadline = 50;
inline constexpr int kSpinCost = 5;

// The reel grid and its lines.
inline constexpr int kRows = 5;
inline constexpr int kColumns = 3;
inline constexpr int kLineLength = 3;
inline constexpr int kLineCount = 14;
inline constexpr int kRunStarts = kRows - kLineLength + 1;
inline constexpr int kLinePayoutFactor = 3;

// Outcome generation: each threshold is met by a fraction strictly below it.
inline constexpr double kForceLineChance = 0.7;
inline constexpr double kForceRowChance = 0.6;

// Winning lines in one spin that earn "jackpot".
inline constexpr int kJackpotLines = 10;

// Money achievements.
inline constexpr double kMoneySmall = 10000;
inline constexpr double kMoneyBig = 100000;

// Records of one item of delayed payouts running at once that earn "future_investment". The shop items' own
// numbers are in their records (game/shop_table.cpp).
inline constexpr int kFutureInvestmentRecords = 5;
} // namespace rules

} // namespace rillmint
