#pragma once

// Every rule number of the game, in one place.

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
inline constexpr double kCapacitorChance = 0.3;

// Payout effects.
inline constexpr int kCorruptionBonusDivisor = 100; // 1 % of the initial quota per winning line
inline constexpr int kJackpotLines = 10;

// Money achievements.
inline constexpr double kMoneySmall = 10000;
inline constexpr double kMoneyBig = 100000;

// Sprouting-life records running at once that earn "future_investment". The shop items' own numbers are in
// their records (game/shop_table.cpp).
inline constexpr int kFutureInvestmentRecords = 5;
} // namespace rules

namespace durations {
// The latency that each sound effect's stream asks of the sound server: what the server mixes ahead of
// what is heard. A sound is handed over whole, so this bounds only how soon it starts.
inline constexpr int kEffectStreamBufferMs = 50;
// How long the sound effects wait before they look for a sound server that has gone (or never was) again.
inline constexpr int kSoundServerRetryMs = 250;
// The longest that closing the game waits for the music's pipeline, and then for the sound effects'
// thread, to let go of the sound server: a server that hangs must not keep the game from ending.
inline constexpr int kSoundServerExitWaitMs = 500;
} // namespace durations

namespace audio_levels {
inline constexpr int kInitialBgmVolume = 50;
inline constexpr int kInitialSeVolume = 100;
} // namespace audio_levels

} // namespace rillmint
