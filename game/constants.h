#pragma once

// Every rule number and every duration of the game, in one place; the sound's own are in
// audio/audio_constants.h.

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

// Shop items.
inline constexpr int kSproutingLifeSpins = 5;
inline constexpr int kSproutingLifePayout = 20;
inline constexpr int kFutureInvestmentRecords = 5;
inline constexpr double kDiceWinChance = 0.5;
inline constexpr int kDiceWin = 50;
inline constexpr int kDiceLoss = 10;
inline constexpr int kEmergencyKitSpins = 2;
inline constexpr int kThinkingTransistorSpins = 3;
inline constexpr int kGlitteringSunSpins = 10;
inline constexpr int kCorruptionSpins = 10;
inline constexpr int kCapacitorCharges = 3;
} // namespace rules

namespace durations {
inline constexpr int kFlickerIntervalMs = 50;
inline constexpr int kFirstStopMs = 1000;
inline constexpr int kStopStepMs = 500;
inline constexpr int kPopupSlideMs = 500;
inline constexpr int kPopupRestMs = 3000;
inline constexpr int kCreditsStartDelayMs = 10;
inline constexpr int kCreditsScrollMs = 30000;
} // namespace durations

namespace layout {
inline constexpr int kWindowX = 100;
inline constexpr int kWindowY = 100;
inline constexpr int kWindowWidth = 1100;
inline constexpr int kWindowHeight = 700;
// Room kept around the window, on a small screen, for the window manager's frame: it is not known before
// the window is first shown. The title bar is on top.
inline constexpr int kFrameTitlePx = 40;
inline constexpr int kFrameBorderPx = 8;
// Reel cells are square and follow the room the game screen has. The reel styles' symbol size is for a cell
// of kReelCellPx, and the grid asks for room for that size; it makes do with kReelCellMinPx.
inline constexpr int kReelCellPx = 100;
inline constexpr int kReelCellMinPx = 40;
inline constexpr int kReelSpacingPx = 10;
inline constexpr int kPopupMinWidthPx = 400;
inline constexpr int kPopupBottomMarginPx = 20;
} // namespace layout

} // namespace rillmint
